/*
 * Makes message texts in a fixed buffer. FormatFileErrorText looks up the cause's text, works out
 * how many bytes that leaves for the path, has ShortenedPath cut the path to fit, and formats the
 * three lines. Formatting ends in wvsprintf, whichever of the two formatters is called.
 */
#include "store/file_error_text.h"

// platform
#include "platform/kernel/strings.h"
#include "platform/kernel/wsprintf.h"

// std
#include <cstring>
#include <string>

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
// Taken from the table, so the range test in FileErrorCauseText follows when a text is added.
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

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026, three bytes of UTF-8

}  // namespace

std::string ShortenedPath(const std::string& path, size_t nRoom) {
    if (path.size() <= nRoom)
        return path;
    // The ellipsis takes 3 bytes of the room: with 44, 41 are kept, 20 from the start and 21 from
    // the end.
    const size_t nKeep = nRoom > sizeof kEllipsis - 1 ? nRoom - (sizeof kEllipsis - 1) : 0;
    const size_t nHead = Utf8CutBefore(path.data(), path.size(), nKeep / 2);
    const size_t nTail = Utf8CutAfter(path.data(), path.size(), path.size() - (nKeep - nKeep / 2));
    return path.substr(0, nHead) + kEllipsis + path.substr(nTail);
}

int FormatFileErrorText(char (&szText)[kMessageSize], LPCSTR szPath, int nCause) {
    constexpr char kFormat[] = "File error:\n%s\n%s";
    LPCSTR szCause = FileErrorCauseText(nCause);
    // The bytes around the path: 13 of frame plus the cause. "The disk is full" makes 29, which
    // leaves 226 of the 255 for the path.
    const size_t nFixed = std::strlen("File error:\n\n") + std::strlen(szCause);
    const size_t nRoom = kMessageSize - 1 > nFixed ? kMessageSize - 1 - nFixed : 0;
    // A null path counts as empty and leaves the middle line blank.
    const std::string path = ShortenedPath(szPath ? szPath : "", nRoom);
    return FormatMessageText(szText, kFormat, path.c_str(), szCause);
}
