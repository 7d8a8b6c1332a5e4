/*
 * Registers an embedded resource script in two steps, parsing the text in full before the registry
 * is touched, so that a failed parse can only write its message and return FALSE.
 */
#include "platform/user/resource.h"

// platform
#include "platform/rc/resource_parser.h"
#include "platform/user/internal/resource_registry.h"
#include "platform/user/internal/resource_sources.h"
// std
#include <algorithm>
#include <cstring>
#include <string>

BOOL RegisterResourceScript(LPCSTR script, DWORD length, const RESOURCEFILE* files, UINT count,
                            LPSTR errorText, int errorSize) {
    if (errorText && errorSize > 0) {
        errorText[0] = '\0';
    }
    std::string_view text = script ? std::string_view(script, length) : std::string_view();
    platform::ResourceScriptParse parse =
        platform::parseResourceScript(text, platform::embeddedFileSource(files, count));
    if (!parse.resources) {
        if (errorText && errorSize > 0) {
            std::string message = parse.error.text();
            // One byte is held back for the terminator: an errorSize of 8 copies at most 7
            // characters, and 1 leaves an empty string.
            size_t n = std::min(message.size(), static_cast<size_t>(errorSize - 1));
            std::memcpy(errorText, message.data(), n);
            errorText[n] = '\0';
        }
        return FALSE;
    }
    platform::setRegisteredResources(std::move(*parse.resources));
    return TRUE;
}
