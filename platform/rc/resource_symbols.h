#pragma once
// The names a resource script may use without defining them: window, dialog and control styles,
// virtual keys and the standard dialog command ids, with their Windows 3.1 values.

// std
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Names are case-sensitive, as in C.
std::optional<uint32_t> builtinSymbol(std::string_view name);

}  // namespace platform
