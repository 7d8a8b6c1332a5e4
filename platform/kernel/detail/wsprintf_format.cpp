/*
 * Expands a printf-style format into a fixed buffer, cutting the text to fit and ending it with a
 * zero byte. formatBounded walks the format once: plain bytes go straight to Output, and a '%'
 * starts a Spec that collects flags, width, precision and 'l' in that order. The conversion letter
 * then decides which argument is pulled from FormatArgs and whether putNumber or putField lays it
 * out. Output holds the only write position, so the layout code can ask for more than fits.
 */
#include "platform/kernel/detail/wsprintf_format.h"

// std
#include <cstring>

namespace platform {

namespace {

// Widths and precisions beyond this are cut to it; the output is cut at the buffer anyway.
constexpr size_t kMaxField = 1u << 20;

class Output {
public:
    // One byte is held back for the terminator: size 8 leaves room for 7 characters, size 1 for
    // none.
    Output(char* buffer, size_t size) : m_buffer(buffer), m_capacity(size ? size - 1 : 0) {}

    bool full() const { return m_count == m_capacity; }
    size_t count() const { return m_count; }

    void put(char c) {
        if (!full()) {
            m_buffer[m_count++] = c;
        }
    }
    void put(const char* text, size_t length) {
        // Compared with the room left rather than by adding to m_count, so a huge length cannot
        // wrap around.
        size_t n = length < m_capacity - m_count ? length : m_capacity - m_count;
        std::memcpy(m_buffer + m_count, text, n);
        m_count += n;
    }
    void repeat(char c, size_t n) {
        while (n-- > 0 && !full()) {
            m_buffer[m_count++] = c;
        }
    }

private:
    char* m_buffer;
    size_t m_capacity;
    size_t m_count = 0;
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    bool isLong = false;
};

// Leaves p on the first byte that is not a digit; no digits at all give 0. Cutting inside the loop
// keeps n * 10 from overflowing however many digits follow.
size_t readNumber(const char*& p) {
    size_t n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + static_cast<size_t>(*p - '0');
        if (n > kMaxField) {
            n = kMaxField;
        }
        ++p;
    }
    return n;
}

// Text and characters are padded with blanks only, so the zero flag has no effect here. A width
// smaller than the text does not cut it.
void putField(Output& out, const Spec& spec, const char* text, size_t length) {
    size_t pad = spec.width > length ? spec.width - length : 0;
    if (!spec.left) {
        out.repeat(' ', pad);
    }
    out.put(text, length);
    if (spec.left) {
        out.repeat(' ', pad);
    }
}

// Digits as C's printf lays them out: precision is the least count of digits, and the zero
// flag pads to the width after the sign or prefix unless a precision or '-' is given.
void putNumber(Output& out, const Spec& spec, unsigned long magnitude, bool negative, unsigned base,
               bool upper) {
    char digits[24];
    size_t nDigits = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are written back to front below. Zero yields none, so the
    // default minimum of 1 supplies its "0", while an explicit precision of 0 prints no digit.
    for (unsigned long v = magnitude; v != 0; v /= base) {
        digits[nDigits++] = alphabet[v % base];
    }
    size_t minDigits = spec.hasPrecision ? spec.precision : 1;
    size_t zeros = minDigits > nDigits ? minDigits - nDigits : 0;

    char prefix[2];
    size_t nPrefix = 0;
    if (negative) {
        prefix[nPrefix++] = '-';
    } else if (spec.alternate && base == 16 && magnitude != 0) {
        prefix[nPrefix++] = '0';
        prefix[nPrefix++] = upper ? 'X' : 'x';
    }

    size_t length = nPrefix + zeros + nDigits;
    size_t pad = spec.width > length ? spec.width - length : 0;
    bool zeroPad = spec.zero && !spec.left && !spec.hasPrecision;
    // The padding becomes zeros placed after the sign: -42 with "%05d" has length 3 and pad 2,
    // giving "-0042".
    if (zeroPad) {
        zeros += pad;
        pad = 0;
    }
    if (!spec.left) {
        out.repeat(' ', pad);
    }
    out.put(prefix, nPrefix);
    out.repeat('0', zeros);
    while (nDigits > 0) {
        out.put(digits[--nDigits]);
    }
    if (spec.left) {
        out.repeat(' ', pad);
    }
}

}  // namespace

size_t formatBounded(char* buffer, size_t size, const char* format, FormatArgs& args) {
    if (!buffer || size == 0) {
        return 0;
    }
    Output out(buffer, size);
    const char* p = format ? format : "";
    while (*p && !out.full()) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        const char* start = p++;
        Spec spec;
        // Flags may come in any order and repeat. Leading zeros are taken here as flags, so the
        // width starts at a nonzero digit.
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '0') {
                spec.zero = true;
            } else if (*p == '#') {
                spec.alternate = true;
            } else {
                break;
            }
        }
        spec.width = readNumber(p);
        // A '.' without digits counts as precision 0.
        if (*p == '.') {
            ++p;
            spec.hasPrecision = true;
            spec.precision = readNumber(p);
        }
        if (*p == 'l') {
            spec.isLong = true;
            ++p;
        }
        switch (*p) {
            case '%':
                out.put('%');
                break;
            case 'd':
            case 'i': {
                long v = spec.isLong ? args.nextLong() : args.nextInt();
                // Negated as unsigned because the lowest long has no positive counterpart.
                unsigned long magnitude =
                    v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
                putNumber(out, spec, magnitude, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                // Without 'l' the value passes through unsigned int, so -1 prints as ffffffff even
                // where long is 64 bits wide.
                unsigned long v = spec.isLong ? static_cast<unsigned long>(args.nextLong())
                                              : static_cast<unsigned int>(args.nextInt());
                putNumber(out, spec, v, false, *p == 'u' ? 10 : 16, *p == 'X');
                break;
            }
            case 'c': {
                char c = static_cast<char>(args.nextInt());
                putField(out, spec, &c, 1);
                break;
            }
            case 's': {
                const char* s = args.nextString();
                if (!s) {
                    s = "(null)";
                }
                // With a precision at most that many bytes are examined, so the string need not be
                // terminated within them.
                size_t length = spec.hasPrecision ? strnlen(s, spec.precision) : std::strlen(s);
                putField(out, spec, s, length);
                break;
            }
            default:
                // Not a conversion: the text stands as written and takes no argument. A lone '%'
                // at the end is kept too.
                out.put(start, static_cast<size_t>(p - start));
                // Skips the step below: p may stand on the terminator, and an unknown letter is
                // copied as plain text on the next pass.
                continue;
        }
        ++p;
    }
    buffer[out.count()] = '\0';
    return out.count();
}

}  // namespace platform
