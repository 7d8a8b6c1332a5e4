#pragma once
// Profile files held in memory, for fuzz targets that would otherwise spend nearly all their
// time writing and syncing files: the profile calls run the same parsing and editing code on
// them as on the disk.

// platform
#include "platform/kernel/detail/profile_file.h"

// std
#include <map>
#include <optional>
#include <string>

class MemoryProfileStore final : public platform::ProfileStore {
public:
    MemoryProfileStore() { platform::useProfileStore(this); }
    ~MemoryProfileStore() override { platform::useProfileStore(nullptr); }
    MemoryProfileStore(const MemoryProfileStore&) = delete;
    MemoryProfileStore& operator=(const MemoryProfileStore&) = delete;

    std::optional<std::string> read(const std::string& path) override {
        auto found = m_files.find(path);
        return found == m_files.end() ? std::string() : found->second;
    }
    bool exists(const std::string& path) override { return m_files.count(path) != 0; }
    bool update(const std::string& path, bool, const Change& change) override {
        std::optional<std::string> replacement = change(read(path).value());
        if (replacement) {
            m_files[path] = std::move(*replacement);
        }
        return true;
    }

    std::map<std::string, std::string> m_files;  // by the full path the calls use
};
