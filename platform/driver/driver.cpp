/*
 * Chooses, builds and keeps the one driver through which the process reaches its host. A host
 * driver is made first, from the environment or a registered factory, and is then wrapped if the
 * chosen scale is above 1. The result lives in a static slot that driver() fills on first use and
 * setDriver replaces. A host driver must therefore be registered before the call that chooses it.
 */
#include "platform/driver/driver.h"

// platform
#include "platform/driver/headless/headless_driver.h"
#include "platform/driver/scaled_driver.h"

// std
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

namespace {

std::unique_ptr<Driver>& current() {
    static std::unique_ptr<Driver> driver;
    return driver;
}

// Built on first call, so a registration made during another file's static initialisation finds
// the table ready.
std::map<std::string, DriverFactory>& factories() {
    static std::map<std::string, DriverFactory> table;
    return table;
}

}  // namespace

namespace {

std::unique_ptr<Driver> createHostDriver(std::string* error) {
    const char* requested = std::getenv("BYTELOOM_DRIVER");
    // A variable set to the empty string counts as unset, and so does DISPLAY below.
    std::string name = requested && *requested ? requested : "";
    if (name.empty()) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (error)
                *error =
                    "no display: DISPLAY is not set; set it to run on X11, or set "
                    "BYTELOOM_DRIVER=headless to run without a screen";
            return nullptr;
        }
        name = "x11";
    }
    if (name == "headless")
        return std::make_unique<HeadlessDriver>();
    // Reached only after the headless test, so a factory registered as "headless" is not used.
    auto found = factories().find(name);
    if (found != factories().end())
        return found->second(error);
    if (error) {
        if (name == "x11")
            *error = "this program was built without the X11 driver";
        else
            *error = "unknown BYTELOOM_DRIVER \"" + name + "\" (use headless or x11)";
    }
    return nullptr;
}

// The host's DPI decides the scale unless the environment names one.
std::unique_ptr<Driver> scaledForHost(std::unique_ptr<Driver> host) {
    // The failure passes through untouched; its reason is already in the caller's error string.
    if (!host)
        return host;
    std::string warning;
    const int scale =
        chooseScale(std::getenv("BYTELOOM_SCALE"), std::getenv("GDK_SCALE"), host->dpi(), &warning);
    if (!warning.empty())
        std::fprintf(stderr, "byteloom: %s\n", warning.c_str());
    if (scale <= 1)
        return host;
    return std::make_unique<ScaledDriver>(std::move(host), scale);
}

}  // namespace

std::unique_ptr<Driver> createDriverFromEnvironment(std::string* error) {
    return scaledForHost(createHostDriver(error));
}

// A second registration under one name replaces the first, but a driver already made stays in use.
void registerDriverFactory(const std::string& name, DriverFactory factory) {
    factories()[name] = factory;
}

// The reference holds only until setDriver replaces the driver, so callers should not keep it
// across that.
Driver& driver() {
    std::unique_ptr<Driver>& d = current();
    if (!d) {
        std::string error;
        d = createDriverFromEnvironment(&error);
        if (!d) {
            std::fprintf(stderr, "byteloom: %s\n", error.c_str());
            std::exit(1);
        }
    }
    return *d;
}

void setDriver(std::unique_ptr<Driver> driver) {
    current() = std::move(driver);
}

bool hasDriver() {
    return current() != nullptr;
}

}  // namespace platform
