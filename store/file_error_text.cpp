#include "store/file_error_text.h"

// platform
#include "platform/kernel/wsprintf.h"

namespace {

// Indexed by cause code.
constexpr LPCSTR kCauseTexts[] = {
    "No error occurred",
    "An unspecified error occurred",
    "The file not found",
    "All or part of the path is invalid",
    "The permitted number of open files was exceeded",
    "Access to the file denied",
    "There was an attempt to use an invalid file handle",
    "Current working directory cannot be removed",
    "There are no more directory entries",
    "There was an error trying to set the file pointer",
    "There was a hardware error",
    "SHARE.EXE was not loaded, or shared region was locked",
    "There was an attempt to lock a region that was already locked",
    "The disk is full",
    "The end of file was reached",
};
constexpr int kCauseCount = int(sizeof kCauseTexts / sizeof kCauseTexts[0]);

}  // namespace

LPCSTR FileErrorCauseText(int nCause) {
    return nCause >= 0 && nCause < kCauseCount ? kCauseTexts[nCause] : kCauseTexts[1];
}

int FormatMessageTextV(char (&szText)[kMessageSize], LPCSTR szFormat, va_list args) {
    return wvsprintf(szText, szFormat, args);
}

int FormatMessageText(char (&szText)[kMessageSize], LPCSTR szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    int n = FormatMessageTextV(szText, szFormat, args);
    va_end(args);
    return n;
}

int FormatFileErrorText(char (&szText)[kMessageSize], LPCSTR szPath, int nCause) {
    return FormatMessageText(szText, "File error:\n%s\n%s", szPath, FileErrorCauseText(nCause));
}
