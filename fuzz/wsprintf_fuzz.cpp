// wsprintf against arbitrary formats and buffer sizes. The engine asks its argument source
// for each argument by type, so a format from the input can only take arguments of the type
// it names, decoded from the input too. Two checks: the result is always inside the buffer
// and terminated; and a format built of C-compatible conversions prints exactly what the C
// library prints for each piece, cut at the buffer.

// platform
#include "platform/kernel/detail/wsprintf_format.h"
#include "platform/kernel/wsprintf.h"

// std
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// test
#include <fuzzer/FuzzedDataProvider.h>

namespace {

const std::string& longText() {
    static const std::string s(2000, 'w');
    return s;
}

const char* pickString(FuzzedDataProvider& in, bool allowNull) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            return "";
        case 1:
            return "Access to the file denied";
        case 2:
            return "\xc3\xa9t\xc3\xa9\xff";
        case 3:
            return longText().c_str();
        default:
            return allowNull ? nullptr : "x";
    }
}

class InputArgs final : public platform::FormatArgs {
public:
    explicit InputArgs(FuzzedDataProvider& in) : m_in(in) {}
    int nextInt() override { return m_in.ConsumeIntegral<int>(); }
    long nextLong() override { return m_in.ConsumeIntegral<long>(); }
    const char* nextString() override { return pickString(m_in, true); }

private:
    FuzzedDataProvider& m_in;
};

void checkBounds(FuzzedDataProvider& in) {
    size_t size = in.ConsumeIntegralInRange<size_t>(0, 300);
    std::string format = in.ConsumeRandomLengthString(256);
    // Exactly the buffer's size on the heap, so any write past it is caught.
    std::unique_ptr<char[]> buf(new char[size ? size : 1]);
    InputArgs args(in);
    size_t n = platform::formatBounded(size ? buf.get() : nullptr, size, format.c_str(), args);
    if (size == 0 ? n != 0 : (n >= size || buf[n] != '\0')) {
        std::abort();
    }
}

void checkAgainstC(FuzzedDataProvider& in) {
    size_t size = in.ConsumeIntegralInRange<size_t>(1, 400);
    std::string format;
    std::string expected;
    struct Arg {
        char kind;
        long number;
        const char* text;
    };
    Arg args[8];
    int nArgs = 0;
    char piece[512];
    while (nArgs < 8 && in.remaining_bytes() > 0) {
        if (in.ConsumeBool()) {
            std::string literal = in.ConsumeRandomLengthString(8);
            literal = literal.substr(0, literal.find_first_of(std::string("%\0", 2)));
            format += literal;
            expected += literal;
            continue;
        }
        const char conversions[] = "diuxXcs";
        char conv = conversions[in.ConsumeIntegralInRange<int>(0, 6)];
        bool isLong = conv != 'c' && conv != 's' && in.ConsumeBool();
        std::string spec = "%";
        if (in.ConsumeBool()) {
            spec += '-';
        }
        // The C library leaves '0' undefined for %c and %s, and '#' for all but hex.
        if (conv != 'c' && conv != 's' && in.ConsumeBool()) {
            spec += '0';
        }
        if ((conv == 'x' || conv == 'X') && in.ConsumeBool()) {
            spec += '#';
        }
        if (in.ConsumeBool()) {
            spec += std::to_string(in.ConsumeIntegralInRange<int>(0, 40));
        }
        if (conv != 'c' && in.ConsumeBool()) {
            spec += "." + std::to_string(in.ConsumeIntegralInRange<int>(0, 40));
        }
        if (isLong) {
            spec += 'l';
        }
        spec += conv;
        format += spec;

        Arg& arg = args[nArgs++];
        arg.kind = conv == 's' ? 's' : isLong ? 'l' : 'i';
        int length = 0;
        if (arg.kind == 's') {
            arg.text = pickString(in, false);
            length = std::snprintf(piece, sizeof piece, spec.c_str(), arg.text);
        } else if (arg.kind == 'l') {
            arg.number = in.ConsumeIntegral<long>();
            length = std::snprintf(piece, sizeof piece, spec.c_str(), arg.number);
        } else {
            arg.number = in.ConsumeIntegral<int>();
            length = std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<int>(arg.number));
        }
        expected.append(piece, std::min(static_cast<size_t>(length), sizeof piece - 1));
    }

    class ArrayArgs final : public platform::FormatArgs {
    public:
        ArrayArgs(const Arg* args, int count) : m_args(args), m_count(count) {}
        int nextInt() override { return static_cast<int>(take('i').number); }
        long nextLong() override { return take('l').number; }
        const char* nextString() override { return take('s').text; }

    private:
        const Arg& take(char kind) {
            // The format was built with these arguments: any other request is an engine fault.
            if (m_next >= m_count || m_args[m_next].kind != kind) {
                std::abort();
            }
            return m_args[m_next++];
        }
        const Arg* m_args;
        int m_count;
        int m_next = 0;
    } source(args, nArgs);

    std::unique_ptr<char[]> buf(new char[size]);
    size_t n = platform::formatBounded(buf.get(), size, format.c_str(), source);
    expected = expected.substr(0, size - 1);
    if (n != expected.size() || std::memcmp(buf.get(), expected.data(), n) != 0 || buf[n] != '\0') {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        checkBounds(in);
    } else {
        checkAgainstC(in);
    }
    return 0;
}
