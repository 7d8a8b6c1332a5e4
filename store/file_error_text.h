#pragma once
// The texts of the program's messages: the cause texts of file errors, and formatting a
// message into the fixed buffer every message box text is made in.

// platform
#include "platform/kernel/win_types.h"

// std
#include <cstdarg>
#include <string>

// A message shows at most kMessageSize - 1 characters; a longer text is cut.
constexpr int kMessageSize = 256;

// The text for a CFileException cause; any value outside the known causes is "unspecified".
LPCSTR FileErrorCauseText(int nCause);

// wsprintf-style formatting into the message buffer, cut and terminated inside it. Returns the
// count of characters written.
int FormatMessageTextV(char (&szText)[kMessageSize], LPCSTR szFormat, va_list args);
[[gnu::format(printf, 2, 3)]] int FormatMessageText(char (&szText)[kMessageSize], LPCSTR szFormat,
                                                    ...);

// A path too long for nRoom bytes of a message keeps its start and its end, the file's name,
// with an ellipsis between. Cuts never split a character.
std::string ShortenedPath(const std::string& path, size_t nRoom);

// "File error:", the path and the cause's text, one per line.
int FormatFileErrorText(char (&szText)[kMessageSize], LPCSTR szPath, int nCause);
