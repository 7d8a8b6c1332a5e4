/*
 * Turns one to eight bytes into text and such text back into bytes. Decoding loads the bytes into
 * a 64-bit integer and hands it to a formatter chosen by type; encoding runs the matching parser
 * and stores the integer it yields. Byte order matters only in the load and the store, so the
 * formatters and parsers between them work on plain integers. Formatters and parsers form pairs: a
 * change to what one prints must be matched by what the other reads, or a value shown can no
 * longer be typed back. The one text without a way back is kNoValue.
 */
#include "view/value_codec.h"

// std
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

struct TypeInfo {
    const char* szName;
    int nWidth;
};

// Indexed by int(ValueType), so the entries must stand in the order of the enumerators. The size
// comes from the enum: a type added there without an entry here would compile and get a null name
// and width 0.
constexpr TypeInfo kTypes[kValueTypeCount] = {
    {"int8", 1},     {"uint8", 1},   {"int16", 2},       {"uint16", 2},
    {"int32", 4},    {"uint32", 4},  {"int64", 8},       {"uint64", 8},
    {"float32", 4},  {"float64", 8}, {"Unix time32", 4}, {"Unix time64", 8},
    {"DOS time", 4}, {"binary", 1},  {"octal", 1},       {"char", 1},
};

// Takes the most significant byte first and shifts it up as the others follow. The bytes 01 80
// give 0x8001 when little-endian and 0x0180 when big-endian. Bits above the width stay 0, so
// signed types still need SignExtend.
uint64_t Load(const BYTE* p, int nWidth, bool bLittle) {
    uint64_t v = 0;
    for (int i = 0; i < nWidth; ++i) v = v << 8 | p[bLittle ? nWidth - 1 - i : i];
    return v;
}

// Writes the low nWidth bytes of v and drops the rest, so the range must have been checked before.
// For -2 as an int32 the upper four bytes, all 0xFF, simply fall away.
void Store(uint64_t v, int nWidth, bool bLittle, BYTE* p) {
    for (int i = 0; i < nWidth; ++i) p[bLittle ? i : nWidth - 1 - i] = BYTE(v >> (8 * i));
}

int64_t SignExtend(uint64_t v, int nWidth) {
    // Moves the value's sign bit up to bit 63, so that the signed shift back fills with copies of
    // it. At width 2 the shift is 48, and 0x8001 becomes -32767; at width 8 it is 0 and nothing
    // changes.
    const int nShift = 64 - 8 * nWidth;
    return int64_t(v << nShift) >> nShift;
}

// Calendar arithmetic on the proleptic Gregorian calendar, days counted from 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    // Division truncates toward zero; taking off 399 first makes it round down for negative years,
    // which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
    // March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, by way of the same 400-year eras and years that begin in March.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters for the final day of
    // an era alone: doe 146096 gives 145999 / 365 = 399, where leaving it out would give year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Months 10 and 11 of the March year are January and February, which belong to the next
    // calendar year.
    y = int64_t(yoe) + era * 400 + (m <= 2);
}

// Here m indexes the table, so it must be 1 to 12; both parsers of date fields test the month
// first and rely on short-circuit evaluation.
unsigned DaysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && bLeap ? 29 : kDays[m - 1];
}

// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC.
constexpr int64_t kFirstTime = -62135596800;
constexpr int64_t kLastTime = 253402300799;

std::string FormatDateTime(int64_t y, unsigned mo, unsigned d, unsigned h, unsigned mi,
                           unsigned s) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04lld-%02u-%02u %02u:%02u:%02u", (long long)y, mo, d, h, mi, s);
    return sz;
}

std::string FormatUnixTime(int64_t t) {
    // Keeps the year to the four digits that ParseDateTime reads back. It also has to come before
    // the negation below, which would overflow for the smallest int64.
    if (t < kFirstTime || t > kLastTime)
        return kNoValue;
    // Rounds down for times before 1970, so that secs is 0 to 86399. For t = -1, days is -1 and
    // secs is 86399, which is 23:59:59 of the day before.
    int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    const int64_t secs = t - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    return FormatDateTime(y, m, d, unsigned(secs / 3600), unsigned(secs / 60 % 60),
                          unsigned(secs % 60));
}

std::string FormatDosTime(uint32_t v) {
    // The date packs 7 bits of year, 4 of month and 5 of day; the time packs 5 bits of hour, 6 of
    // minute and 5 of seconds halved. 0xFF9FBF7D splits into year 127, month 12, day 31 and 23:59
    // with 29 * 2 seconds: 2107-12-31 23:59:58.
    const unsigned date = v >> 16, time = v & 0xFFFF;
    const int64_t y = 1980 + (date >> 9);
    const unsigned mo = date >> 5 & 15, d = date & 31;
    const unsigned h = time >> 11, mi = time >> 5 & 63, s = (time & 31) * 2;
    // The bit fields can hold more than a calendar or clock does, such as month 0 or 15, hour 24,
    // or 30 * 2 = 60 seconds.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return kNoValue;
    return FormatDateTime(y, mo, d, h, mi, s);
}

template <class F, class U>
std::string FormatFloat(U bits) {
    constexpr int nMantissa = sizeof(F) == 4 ? 23 : 52;
    constexpr U mantissaMask = (U(1) << nMantissa) - 1;
    // The shift binds before the &, so this is every bit but the sign, less the mantissa:
    // 0x7F800000 for a float.
    constexpr U exponentMask = ~U(0) >> 1 & ~mantissaMask;
    const bool bNegative = bits >> (sizeof(F) * 8 - 1);
    // An exponent of all ones with a mantissa other than 0 is a NaN. Its payload is written out
    // because the library's text for a NaN would not give the same bits back. Infinity has
    // mantissa 0 and goes on to to_chars.
    if ((bits & exponentMask) == exponentMask && (bits & mantissaMask) != 0) {
        char sz[40];
        std::snprintf(sz, sizeof sz, "%snan(0x%llX)", bNegative ? "-" : "",
                      (unsigned long long)(bits & mantissaMask));
        return sz;
    }
    char sz[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value,
    // whatever the locale. It adds no terminator, so the string's end comes from r.ptr.
    auto r = std::to_chars(sz, sz + sizeof sz, std::bit_cast<F>(bits));
    return std::string(sz, r.ptr);
}

std::string FormatChar(BYTE b) {
    // Each letter pairs with the byte at the same index below, 't' with 9 for example. ParseChar
    // holds the same pairs and must change along with these.
    static constexpr const char kEscapes[] = "0abtnvfr";
    static constexpr BYTE kEscaped[] = {0, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 8; ++i)
        if (b == kEscaped[i])
            return std::string("\\") + kEscapes[i];
    if (b == '\\')
        return "'\\\\'";
    if (b == '\'')
        return "'\\''";
    if (b >= 0x20 && b < 0x7F)
        return std::string("'") + char(b) + "'";
    char sz[32];
    // From 0x7F to 0xA0 lie delete, the C1 controls and the no-break space, none of which would
    // show. Above that the character takes two UTF-8 bytes: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29,
    // that is C3 A9.
    if (b <= 0xA0)
        std::snprintf(sz, sizeof sz, "\\x%02X", b);
    else  // the Latin-1 character, in UTF-8
        std::snprintf(sz, sizeof sz, "'%c%c' Latin-1", char(0xC0 | b >> 6),
                      char(0x80 | (b & 0x3F)));
    return sz;
}

// The text without surrounding blanks; '_' and '\'' between digits are dropped by the number
// parsers themselves.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number: an optional sign, then decimal digits or 0x and hexadecimal digits, with
// '_', '\'' or blanks grouping them. The magnitude stops growing past 2^64.
bool ParseInteger(std::string_view s, bool& bNegative, unsigned __int128& magnitude) {
    s = Trim(s);
    bNegative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        bNegative = s.front() == '-';
        s = Trim(s.substr(1));
    }
    int nRadix = 10;
    // Needs at least one character after the prefix. A bare "0x" stays decimal and is refused at
    // its x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        nRadix = 16;
        s.remove_prefix(2);
    }
    magnitude = 0;
    int nDigits = 0;
    for (char c : s) {
        if (c == '_' || c == '\'' || c == ' ')
            continue;
        // 99 is past either radix, so one comparison refuses both foreign characters and letters
        // in a decimal number.
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= nRadix)
            return false;
        // Tested before the multiplication, so the product stays below 2^69 and cannot overflow
        // 128 bits. Once past 64 bits the magnitude stands still, too large for any of the
        // callers' limits, while the remaining characters are still checked.
        if (magnitude <= (unsigned __int128)(~uint64_t(0)))
            magnitude = magnitude * unsigned(nRadix) + unsigned(d);
        ++nDigits;
    }
    // A text of nothing but a sign or grouping marks is no number.
    return nDigits > 0;
}

bool ParseSigned(std::string_view s, int nWidth, int64_t& v) {
    bool bNegative;
    unsigned __int128 m;
    if (!ParseInteger(s, bNegative, m))
        return false;
    // The negative side reaches one further than the positive: at width 1 the limit is 128, so
    // -128 passes and 128 does not.
    const unsigned __int128 limit = (unsigned __int128)1 << (8 * nWidth - 1);
    if (bNegative ? m > limit : m >= limit)
        return false;
    // Negated in 128 bits, because the magnitude 2^63 of the smallest int64 has no positive int64.
    v = bNegative ? int64_t(-(__int128)m) : int64_t(m);
    return true;
}

bool ParseUnsigned(std::string_view s, int nWidth, uint64_t& v) {
    bool bNegative;
    unsigned __int128 m;
    if (!ParseInteger(s, bNegative, m))
        return false;
    // "-0" passes as 0. The shift leaves the largest value of the width: 255 for one byte, 65535
    // for two.
    if ((bNegative && m != 0) || m > (unsigned __int128)(~uint64_t(0) >> (64 - 8 * nWidth)))
        return false;
    v = uint64_t(m);
    return true;
}

bool ParseDigitsIn(std::string_view s, int nRadix, unsigned nMax, unsigned& v) {
    s = Trim(s);
    v = 0;
    int nDigits = 0;
    for (char c : s) {
        if (c == '_' || c == '\'' || c == ' ')
            continue;
        int d = c - '0';
        if (d < 0 || d >= nRadix)
            return false;
        v = v * unsigned(nRadix) + unsigned(d);
        // Checked at each digit, so v cannot grow until it wraps round, however long the text is.
        if (v > nMax)
            return false;
        ++nDigits;
    }
    return nDigits > 0;
}

template <class F, class U>
bool ParseFloat(std::string_view s, U& bits) {
    constexpr int nMantissa = sizeof(F) == 4 ? 23 : 52;
    constexpr U mantissaMask = (U(1) << nMantissa) - 1;
    constexpr U exponentMask = ~U(0) >> 1 & ~mantissaMask;
    constexpr U signBit = U(1) << (sizeof(F) * 8 - 1);
    s = Trim(s);
    bool bNegative = false;
    // The sign is taken off here and put back as a bit at the end, since from_chars refuses a
    // leading '+' and a NaN needs its sign bit as well.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        bNegative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::string lower(s);
    for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.starts_with("nan")) {
        // Plain "nan" is the quiet NaN; nan(0x...) names the payload, which must not be 0
        // (that would be infinity).
        U payload = U(1) << (nMantissa - 1);
        std::string_view rest = std::string_view(lower).substr(3);
        if (!rest.empty()) {
            // The shortest form, "(0x1)", has five characters; "(0x)" would name no payload.
            if (!rest.starts_with("(0x") || !rest.ends_with(')') || rest.size() < 5)
                return false;
            // Drops the three characters "(0x" and the closing bracket: "(0x2a)" has six, which
            // leaves the two of "2a".
            rest = rest.substr(3, rest.size() - 4);
            unsigned long long ull = 0;
            auto r = std::from_chars(rest.data(), rest.data() + rest.size(), ull, 16);
            // The whole text must be used up, and a payload wider than the mantissa would run into
            // the exponent bits.
            if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || ull == 0 ||
                ull > mantissaMask)
                return false;
            payload = U(ull);
        }
        bits = (bNegative ? signBit : 0) | exponentMask | payload;
        return true;
    }
    if (lower == "inf" || lower == "infinity") {
        bits = (bNegative ? signBit : 0) | exponentMask;
        return true;
    }
    // Digits only from here: from_chars would take "inf" and "nan" forms of its own.
    if (lower.empty() || !((lower[0] >= '0' && lower[0] <= '9') || lower[0] == '.'))
        return false;
    F value;
    // Reads straight into F, so a float is rounded once and not first to a double. A number beyond
    // the type's range, such as 1e39 for a float, comes back as an error and is refused.
    auto r = std::from_chars(lower.data(), lower.data() + lower.size(), value,
                             std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != lower.data() + lower.size())
        return false;
    // Setting the bit rather than negating keeps "-0" apart from "0": 0x80000000 for a float.
    bits = std::bit_cast<U>(value) | (bNegative ? signBit : 0);
    return true;
}

// "YYYY-MM-DD HH:MM:SS" (or with 'T' between date and time); the fields must be a real
// date and time.
bool ParseDateTime(std::string_view s, int64_t& y, unsigned& mo, unsigned& d, unsigned& h,
                   unsigned& mi, unsigned& sec) {
    s = Trim(s);
    // Reads exactly nDigits digits and takes them off the front of s, which the separator lambda
    // shortens too. The calls must therefore stand in the order of the text.
    auto number = [&](size_t nDigits, int64_t& v) {
        if (s.size() < nDigits)
            return false;
        v = 0;
        for (size_t i = 0; i < nDigits; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            v = v * 10 + (s[i] - '0');
        }
        s.remove_prefix(nDigits);
        return true;
    };
    auto separator = [&](char c1, char c2) {
        if (s.empty() || (s.front() != c1 && s.front() != c2))
            return false;
        s.remove_prefix(1);
        return true;
    };
    int64_t v[5];
    // The first failure ends the chain, and the last test refuses whatever follows the seconds.
    if (!number(4, y) || !separator('-', '-') || !number(2, v[0]) || !separator('-', '-') ||
        !number(2, v[1]) || !separator(' ', 'T') || !number(2, v[2]) || !separator(':', ':') ||
        !number(2, v[3]) || !separator(':', ':') || !number(2, v[4]) || !s.empty())
        return false;
    mo = unsigned(v[0]);
    d = unsigned(v[1]);
    h = unsigned(v[2]);
    mi = unsigned(v[3]);
    sec = unsigned(v[4]);
    return y >= 1 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h <= 23 &&
           mi <= 59 && sec <= 59;
}

bool ParseChar(std::string_view s, BYTE& b) {
    // The text the row shows for a Latin-1 character reads back as well.
    s = Trim(s);
    // The suffix with its blank is 8 bytes long.
    if (s.ends_with(" Latin-1"))
        s = Trim(s.substr(0, s.size() - 8));
    // What stands between the quotes is not trimmed, so "' '" is the blank character.
    if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'')
        s = s.substr(1, s.size() - 2);
    else
        s = Trim(s);
    if (s.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        if (c < 0x20 || c >= 0x7F)
            return false;
        b = BYTE(c);
        return true;
    }
    if (s.size() == 2 && s[0] == '\\') {
        static constexpr char kEscapes[] = "0abtnvfr\\'";
        static constexpr BYTE kBytes[] = {0, 7, 8, 9, 10, 11, 12, 13, '\\', '\''};
        // Runs to the terminator of kEscapes; kBytes has none and must keep one byte for each
        // letter.
        for (int i = 0; kEscapes[i]; ++i)
            if (s[1] == kEscapes[i]) {
                b = kBytes[i];
                return true;
            }
        return false;
    }
    if (s.size() == 4 && s[0] == '\\' && (s[1] == 'x' || s[1] == 'X')) {
        unsigned v = 0;
        auto r = std::from_chars(s.data() + 2, s.data() + 4, v, 16);
        // Both characters must be digits: "\x4g" stops after the 4 and is refused.
        if (r.ec != std::errc() || r.ptr != s.data() + 4)
            return false;
        b = BYTE(v);
        return true;
    }
    // A Latin-1 character from U+00A1 on, in UTF-8.
    if (s.size() == 2) {
        const unsigned c0 = static_cast<unsigned char>(s[0]), c1 = static_cast<unsigned char>(s[1]);
        // C2 and C3 are the first bytes for U+0080 to U+00FF. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        if ((c0 == 0xC2 || c0 == 0xC3) && (c1 & 0xC0) == 0x80) {
            const unsigned cp = (c0 & 0x1F) << 6 | (c1 & 0x3F);
            if (cp >= 0xA1) {
                b = BYTE(cp);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int ValueWidth(ValueType type) {
    return kTypes[int(type)].nWidth;
}

const char* ValueName(ValueType type) {
    return kTypes[int(type)].szName;
}

std::string DecodeValue(ValueType type, const BYTE* p, bool bLittle) {
    const int nWidth = ValueWidth(type);
    const uint64_t v = Load(p, nWidth, bLittle);
    char sz[72];
    switch (type) {
        case ValueType::kInt8:
        case ValueType::kInt16:
        case ValueType::kInt32:
        case ValueType::kInt64:
            std::snprintf(sz, sizeof sz, "%lld", (long long)SignExtend(v, nWidth));
            return sz;
        case ValueType::kUInt8:
        case ValueType::kUInt16:
        case ValueType::kUInt32:
        case ValueType::kUInt64:
            std::snprintf(sz, sizeof sz, "%llu", (unsigned long long)v);
            return sz;
        case ValueType::kFloat32:
            return FormatFloat<float>(uint32_t(v));
        case ValueType::kFloat64:
            return FormatFloat<double>(v);
        case ValueType::kUnixTime32:
            // The seconds are signed: FF FF FF FF is -1 and shows as 1969-12-31 23:59:59.
            return FormatUnixTime(SignExtend(v, 4));
        case ValueType::kUnixTime64:
            return FormatUnixTime(int64_t(v));
        case ValueType::kDosDateTime:
            return FormatDosTime(uint32_t(v));
        case ValueType::kBinary:
            for (int i = 0; i < 8; ++i) sz[i] = char('0' + (v >> (7 - i) & 1));
            sz[8] = '\0';
            return sz;
        case ValueType::kOctal:
            std::snprintf(sz, sizeof sz, "%03o", unsigned(v));
            return sz;
        case ValueType::kChar:
            return FormatChar(BYTE(v));
    }
    return kNoValue;
}

// Each case leaves its value in bits or returns, and the single Store at the end is what writes to
// p. That keeps the caller's bytes untouched on a refusal.
bool EncodeValue(ValueType type, const char* szText, bool bLittle, BYTE* p) {
    const std::string_view s = szText;
    const int nWidth = ValueWidth(type);
    uint64_t bits = 0;
    switch (type) {
        case ValueType::kInt8:
        case ValueType::kInt16:
        case ValueType::kInt32:
        case ValueType::kInt64: {
            int64_t v;
            if (!ParseSigned(s, nWidth, v))
                return false;
            bits = uint64_t(v);
            break;
        }
        case ValueType::kUInt8:
        case ValueType::kUInt16:
        case ValueType::kUInt32:
        case ValueType::kUInt64:
            if (!ParseUnsigned(s, nWidth, bits))
                return false;
            break;
        case ValueType::kFloat32: {
            uint32_t u;
            if (!ParseFloat<float>(s, u))
                return false;
            bits = u;
            break;
        }
        case ValueType::kFloat64:
            if (!ParseFloat<double>(s, bits))
                return false;
            break;
        case ValueType::kUnixTime32:
        case ValueType::kUnixTime64: {
            int64_t y;
            unsigned mo, d, h, mi, sec;
            if (!ParseDateTime(s, y, mo, d, h, mi, sec))
                return false;
            // 1970-01-02 is day 1 and gives 86400, or 0x15180.
            const int64_t t = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec;
            if (type == ValueType::kUnixTime32 && (t < INT32_MIN || t > INT32_MAX))
                return false;
            bits = uint64_t(t);
            break;
        }
        case ValueType::kDosDateTime: {
            int64_t y;
            unsigned mo, d, h, mi, sec;
            // Seven bits of year reach from 1980 to 2107. Seconds are kept halved, so an odd
            // number is refused rather than rounded.
            if (!ParseDateTime(s, y, mo, d, h, mi, sec) || y < 1980 || y > 2107 || sec % 2)
                return false;
            // The fields have been checked, so none spills into its neighbour. 1980-01-01 00:00:00
            // gives 1 << 21 | 1 << 16 = 0x00210000.
            bits = uint64_t(y - 1980) << 25 | mo << 21 | d << 16 | h << 11 | mi << 5 | sec / 2;
            break;
        }
        case ValueType::kBinary:
        case ValueType::kOctal: {
            unsigned v;
            // The limit of 255 holds for both radices: eight binary ones or octal 377.
            if (!ParseDigitsIn(s, type == ValueType::kBinary ? 2 : 8, 255, v))
                return false;
            bits = v;
            break;
        }
        case ValueType::kChar: {
            BYTE b;
            if (!ParseChar(s, b))
                return false;
            bits = b;
            break;
        }
    }
    Store(bits, nWidth, bLittle, p);
    return true;
}

// The limits are written out by hand, so a change to a parser's range has to be repeated here.
// Each sentence begins with the type's name from kTypes.
std::string ValueAccepts(ValueType type) {
    switch (type) {
        case ValueType::kInt8:
            return "int8 accepts a whole number from -128 to 127.";
        case ValueType::kUInt8:
            return "uint8 accepts a whole number from 0 to 255.";
        case ValueType::kInt16:
            return "int16 accepts a whole number from -32768 to 32767.";
        case ValueType::kUInt16:
            return "uint16 accepts a whole number from 0 to 65535.";
        case ValueType::kInt32:
            return "int32 accepts a whole number from -2147483648 to 2147483647.";
        case ValueType::kUInt32:
            return "uint32 accepts a whole number from 0 to 4294967295.";
        case ValueType::kInt64:
            return "int64 accepts a whole number from -9223372036854775808 to "
                   "9223372036854775807.";
        case ValueType::kUInt64:
            return "uint64 accepts a whole number from 0 to 18446744073709551615.";
        case ValueType::kFloat32:
            return "float32 accepts a number up to 3.4028235e+38 either way, inf, -inf, nan "
                   "or nan(0x1) to nan(0x7FFFFF).";
        case ValueType::kFloat64:
            return "float64 accepts a number up to 1.7976931348623157e+308 either way, inf, "
                   "-inf, nan or nan(0x1) to nan(0xFFFFFFFFFFFFF).";
        case ValueType::kUnixTime32:
            return "Unix time32 accepts a UTC time YYYY-MM-DD HH:MM:SS from 1901-12-13 20:45:52 "
                   "to 2038-01-19 03:14:07.";
        case ValueType::kUnixTime64:
            return "Unix time64 accepts a UTC time YYYY-MM-DD HH:MM:SS from 0001-01-01 00:00:00 "
                   "to 9999-12-31 23:59:59.";
        case ValueType::kDosDateTime:
            return "DOS time accepts YYYY-MM-DD HH:MM:SS from 1980-01-01 00:00:00 to 2107-12-31 "
                   "23:59:58, with even seconds.";
        case ValueType::kBinary:
            return "binary accepts 1 to 8 binary digits.";
        case ValueType::kOctal:
            return "octal accepts an octal number from 0 to 377.";
        case ValueType::kChar:
            return "char accepts one character (a blank to ~, or Latin-1 from U+00A1), or \\0, "
                   "\\a, \\b, \\t, \\n, \\v, \\f, \\r or \\xNN.";
    }
    return {};
}
