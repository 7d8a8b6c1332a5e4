// The profile reader against arbitrary file bytes: every value it finds must come back through
// the public calls, bounded and terminated, and every edit must change only what it names.

// platform
#include "platform/kernel/detail/profile_text.h"
#include "platform/kernel/profile.h"

// std
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// host
#include <sys/stat.h>
#include <unistd.h>

// test
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr const char* kIni = "FUZZ.INI";

// The reader's rules for blanks and names, written out again independently.
std::string trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

std::string normal(std::string_view s) {
    std::string out = trim(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values allValues(const platform::ProfileText& text) {
    Values values;
    for (std::string_view section : text.sections()) {
        for (std::string_view key : text.keys(section)) {
            auto value = text.value(section, key);
            if (!value) {
                std::abort();  // a listed key must be found
            }
            if (!value->empty() && (trim(*value).size() != value->size() ||
                                    value->find('\n') != std::string_view::npos)) {
                std::abort();  // values lose their blanks and never span lines
            }
            values[{normal(section), normal(key)}] = std::string(*value);
        }
    }
    return values;
}

// Every pair outside the touched section (and key, when there is one) reads as before.
void checkOthersKept(const Values& before, const platform::ProfileText& after,
                     const std::string& section, const std::string* key) {
    for (const auto& [names, value] : before) {
        bool touched = names.first == section && (!key || names.second == *key);
        if (touched) {
            continue;
        }
        auto now = after.value(names.first, names.second);
        if (!now || *now != value) {
            std::abort();
        }
    }
    // The bytes must read the same when parsed afresh.
    if (allValues(platform::ProfileText(after.bytes())) != allValues(after)) {
        std::abort();
    }
}

void checkEdits(const std::string& content, const std::string& section, const std::string& key,
                const std::string& value) {
    const platform::ProfileText original(content);
    const Values before = allValues(original);
    const std::string s = normal(section);
    const std::string k = normal(key);

    platform::ProfileText set = original;
    if (set.setValue(section, key, value)) {
        auto now = set.value(section, key);
        if (!now || *now != trim(value)) {
            std::abort();
        }
        checkOthersKept(before, set, s, &k);
    } else if (set.bytes() != content) {
        std::abort();
    }

    platform::ProfileText removedKey = original;
    removedKey.removeKey(section, key);
    if (removedKey.value(section, key)) {
        std::abort();
    }
    checkOthersKept(before, removedKey, s, &k);

    platform::ProfileText removedSection = original;
    removedSection.removeSection(section);
    if (!removedSection.keys(section).empty()) {
        std::abort();
    }
    checkOthersKept(before, removedSection, s, nullptr);
}

std::string settingsFile() {
    static std::string path = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir = base + "/profile_fuzz.XXXXXX";
        if (!mkdtemp(dir.data())) {
            std::abort();
        }
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        if (mkdir((dir + "/byteloom").c_str(), 0700) != 0) {
            std::abort();
        }
        return dir + "/byteloom/" + kIni;
    }();
    return path;
}

void checkCalls(const std::string& content, const std::string& section, const std::string& key,
                const std::string& value, int size) {
    std::string path = settingsFile();
    platform::ProfileText model(content);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(content.data(), 1, content.size(), f) != content.size()) {
        std::abort();
    }
    std::fclose(f);

    std::vector<char> buf(static_cast<size_t>(size) + 1);
    for (const char* k : {key.c_str(), static_cast<const char*>(nullptr)}) {
        buf.assign(buf.size(), 'Z');
        int n = GetPrivateProfileString(section.c_str(), k, "default", buf.data(), size, kIni);
        if (size == 0) {
            if (n != 0 || buf[0] != 'Z') {
                std::abort();
            }
            continue;
        }
        if (n < 0 || n >= size || buf[static_cast<size_t>(n)] != '\0' ||
            buf[static_cast<size_t>(size)] != 'Z') {
            std::abort();
        }
        if (k) {
            auto value = model.value(section, key);
            std::string expected(value ? *value : std::string_view("default"));
            expected = expected.substr(0, expected.find('\0'));
            expected = expected.substr(0, static_cast<size_t>(size - 1));
            if (std::string(buf.data(), static_cast<size_t>(n)) != expected) {
                std::abort();
            }
        } else if (size >= 2) {
            // A list ends in two zero bytes: the last name's and the list's.
            size_t at = static_cast<size_t>(n);
            bool ended = (at > 0 && buf[at - 1] == '\0') || (n + 1 < size && buf[at + 1] == '\0');
            if (!ended) {
                std::abort();
            }
        }
    }
    (void)GetPrivateProfileInt(section.c_str(), key.c_str(), 7, kIni);

    if (WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kIni)) {
        platform::ProfileText expected = model;
        expected.setValue(section, key, value);
        char back[512];
        GetPrivateProfileString(section.c_str(), key.c_str(), "", back, sizeof back, kIni);
        auto v = expected.value(section, key);
        std::string want(v ? *v : std::string_view());
        want = want.substr(0, want.find('\0')).substr(0, sizeof back - 1);
        if (want != back) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string section = in.ConsumeRandomLengthString(16);
    std::string key = in.ConsumeRandomLengthString(16);
    std::string value = in.ConsumeRandomLengthString(32);
    int bufferSize = in.ConsumeIntegralInRange<int>(0, 48);
    std::string content = in.ConsumeRemainingBytesAsString();
    checkEdits(content, section, key, value);
    // C strings end at a zero byte; the public calls see the names up to there.
    section = section.substr(0, section.find('\0'));
    key = key.substr(0, key.find('\0'));
    value = value.substr(0, value.find('\0'));
    checkCalls(content, section, key, value, bufferSize);
    return 0;
}
