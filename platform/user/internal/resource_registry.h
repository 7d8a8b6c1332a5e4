#pragma once
// The registered resources, for the loaders (menus, accelerators, dialogs, icons).

// platform
#include "platform/rc/resource_set.h"

namespace platform {

// Empty until a script is registered.
const ResourceSet& registeredResources();
void setRegisteredResources(ResourceSet resources);

}  // namespace platform
