/*
 * Holds one process-wide ResourceSet; setting replaces its contents in place, so a reference
 * obtained earlier sees the new set.
 */
#include "platform/user/internal/resource_registry.h"

namespace platform {

namespace {

ResourceSet& registry() {
    static ResourceSet resources;
    return resources;
}

}  // namespace

const ResourceSet& registeredResources() {
    return registry();
}

void setRegisteredResources(ResourceSet resources) {
    registry() = std::move(resources);
}

}  // namespace platform
