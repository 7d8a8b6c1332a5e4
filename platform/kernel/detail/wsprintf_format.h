#pragma once
// The formatting engine behind wsprintf. Arguments come through an interface so that the
// engine asks for exactly the type each conversion takes; a va_list is one source, a fuzzer's
// decoded input is another.

// std
#include <cstdarg>
#include <cstddef>

namespace platform {

class FormatArgs {
public:
    virtual int nextInt() = 0;
    virtual long nextLong() = 0;
    virtual const char* nextString() = 0;

protected:
    ~FormatArgs() = default;
};

class VaListArgs final : public FormatArgs {
public:
    // Takes a copy so the caller's list stays usable.
    explicit VaListArgs(va_list args) { va_copy(m_args, args); }
    ~VaListArgs() { va_end(m_args); }
    VaListArgs(const VaListArgs&) = delete;
    VaListArgs& operator=(const VaListArgs&) = delete;

    int nextInt() override { return va_arg(m_args, int); }
    long nextLong() override { return va_arg(m_args, long); }
    const char* nextString() override { return va_arg(m_args, const char*); }

private:
    va_list m_args;
};

// Writes at most size - 1 bytes of the formatted text and a terminator into buffer (nothing
// when size is 0) and returns the count written before the terminator.
size_t formatBounded(char* buffer, size_t size, const char* format, FormatArgs& args);

}  // namespace platform
