#pragma once
// text/uri-list as dropped by file managers: the local files it names, as host paths.

// std
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// Lines end in CRLF (a bare LF is accepted too); '#' lines are comments. file:///path,
// file://localhost/path and file://<localHost>/path become /path, percent-decoded; any
// other URI, a malformed escape or an encoded NUL drops that line only.
std::vector<std::string> pathsFromUriList(std::string_view text, std::string_view localHost = {});

}  // namespace platform::x11
