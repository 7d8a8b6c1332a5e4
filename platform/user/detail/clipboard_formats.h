#pragma once
// Clipboard format numbers and the host's names for them. Registered formats live for the
// whole run, as Win16's atoms do; each is offered to the host under a MIME-style name made
// from its own, so that two copies of the program (or anything that knows the name) meet.

// platform
#include "platform/kernel/win_types.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace platform::user {

inline constexpr UINT kFirstRegisteredFormat = 0xC000;

// 0 for a null or empty name, or when every number is taken.
UINT registerClipboardFormat(const char* name);
// The registered name, or nothing for a predefined or unknown number.
std::optional<std::string> clipboardFormatName(UINT format);
// Every registered format, in the order of registration.
std::vector<UINT> registeredClipboardFormats();

// "Byteloom binary data" -> "application/x-byteloom-binary-data": ASCII letters lower-cased,
// characters that a MIME subtype cannot hold (blanks among them) become '-'.
std::string mimeTypeForFormatName(const std::string& name);

// The host targets a format is offered under: four for CF_TEXT, one for a registered format,
// none for anything else.
std::vector<std::string> hostTypesForFormat(UINT format);
// The host targets that carry text, best first, as they are read.
const std::vector<std::string>& hostTextTypes();
// Whether a target offered by the host is one of them; MIME names compare without case and
// blanks ("text/plain; charset=UTF-8").
bool isHostTextType(const std::string& mime);
// The entry of hostTextTypes() that an offered target matches, or nothing.
std::optional<std::string> canonicalHostTextType(const std::string& mime);

}  // namespace platform::user
