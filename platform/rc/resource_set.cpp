/*
 * Builds and compares resource keys and finds parsed resources by them. A Win16 name argument
 * becomes a key in fromWin16; the find methods pass a key to findIn, which returns a pointer to
 * the first match in the list, or null. The pointer is good only until that list changes.
 */
#include "platform/rc/resource_set.h"

// platform
#include "platform/kernel/strings.h"

// std
#include <cstdlib>

namespace platform {

namespace {

template <class Resource>
const Resource* findIn(const std::vector<Resource>& list, const ResourceKey& key) {
    for (const Resource& resource : list) {
        if (resource.key.matches(key)) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace

ResourceKey ResourceKey::number(WORD value) {
    ResourceKey key;
    key.m_number = value;
    return key;
}

ResourceKey ResourceKey::name(std::string value) {
    ResourceKey key;
    key.m_isNumber = false;
    key.m_name = std::move(value);
    return key;
}

std::optional<ResourceKey> ResourceKey::fromWin16(LPCSTR name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    auto bits = reinterpret_cast<uintptr_t>(name);
    // With nothing above the low 16 bits this is a number, not an address, and must not be read
    // through.
    if ((bits >> 16) == 0) {
        return number(static_cast<WORD>(bits));
    }
    if (name[0] == '\0') {
        return std::nullopt;
    }
    // "#100" becomes 100. The loop stops once the value passes 0xFFFF, so it cannot overflow;
    // "#70000" and "#12a" fall through and stay names.
    if (name[0] == '#' && name[1] != '\0') {
        unsigned long value = 0;
        const char* p = name + 1;
        for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p) {
            value = value * 10 + static_cast<unsigned long>(*p - '0');
        }
        if (*p == '\0' && value <= 0xFFFF) {
            return number(static_cast<WORD>(value));
        }
    }
    // Qualified because the parameter hides the method.
    return ResourceKey::name(name);
}

bool ResourceKey::matches(const ResourceKey& other) const {
    if (m_isNumber != other.m_isNumber) {
        return false;
    }
    if (m_isNumber) {
        return m_number == other.m_number;
    }
    // The C-string comparison stops at a NUL, so the lengths must agree too.
    return m_name.size() == other.m_name.size() &&
           lstrcmpi(m_name.c_str(), other.m_name.c_str()) == 0;
}

std::string ResourceKey::describe() const {
    return m_isNumber ? std::to_string(m_number) : "\"" + m_name + "\"";
}

const IconImage& IconResource::imageFor(int size) const {
    const IconImage* best = &images.front();
    for (const IconImage& image : images) {
        int distance = std::abs(image.width - size);
        int bestDistance = std::abs(best->width - size);
        // With widths 16, 32 and 48, a size of 24 is 8 away from both 16 and 32, and 32 wins.
        // Equal widths keep the earlier image.
        if (distance < bestDistance || (distance == bestDistance && image.width > best->width)) {
            best = &image;
        }
    }
    return *best;
}

const MenuResource* ResourceSet::findMenu(const ResourceKey& key) const {
    return findIn(menus, key);
}

const AccelTableResource* ResourceSet::findAccelTable(const ResourceKey& key) const {
    return findIn(accelTables, key);
}

const DialogTemplate* ResourceSet::findDialog(const ResourceKey& key) const {
    return findIn(dialogs, key);
}

const IconResource* ResourceSet::findIcon(const ResourceKey& key) const {
    return findIn(icons, key);
}

}  // namespace platform
