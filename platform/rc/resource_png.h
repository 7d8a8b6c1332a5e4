#pragma once
// Decodes an icon's PNG picture with cairo, refusing pictures larger than an icon can be before
// any pixel memory is spent on them.

// platform
#include "platform/rc/resource_set.h"
// std
#include <string>
#include <vector>

namespace platform {

// Fills image's size and pixels from image.png; false with the reason in why.
bool decodeIconPng(IconImage& image, int maxSize, std::string& why);

}  // namespace platform
