#pragma once
// Where a script's pictures come from: the table the program embeds, or the files beside a
// script on disk (for tests that check every script in the source tree).

// platform
#include "platform/rc/resource_parser.h"
#include "platform/user/resource.h"
// std
#include <string>

namespace platform {

// Names match exactly. The table must outlive the source.
ResourceFileSource embeddedFileSource(const RESOURCEFILE* files, UINT count);

// Regular files under directory, named by relative paths without "..", read up to the icon
// size limit (a longer file comes back one byte over it, so the parser can refuse it).
ResourceFileSource directoryFileSource(std::string directory);

// Reads the script at path and parses it with the files beside it.
ResourceScriptParse parseResourceScriptFile(const std::string& path);

}  // namespace platform
