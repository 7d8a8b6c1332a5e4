// A clipboard manager of the tests' own, as a process of its own: it owns CLIPBOARD_MANAGER,
// and when a program asks it to SAVE_TARGETS it reads each target from the CLIPBOARD owner,
// writes it to DIR/<target>.bin (every '/' made '_'), answers, takes CLIPBOARD over and
// serves what it saved until it is stopped. DIR/ready appears once it owns the selection,
// DIR/saved (the target names, a line each) once it has answered.
//
//   test_clipboard_manager DIR [--silent]   (--silent: never answers a request)

#include "platform/driver/x11/detail/selection_owner.h"
#include "platform/driver/x11/detail/selection_reader.h"
#include "platform/driver/x11/detail/x11_connection.h"

// std
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

using namespace platform::x11;

namespace {

// Each wait for the owner at most 5 s, and the whole of one read at most a minute.
const ReadLimits kLimits{std::chrono::seconds(5), std::chrono::seconds(60)};

std::string fileNameOf(std::string target) {
    for (char& c : target)
        if (c == '/')
            c = '_';
    return target;
}

void writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [--silent]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool silent = argc > 2 && std::strcmp(argv[2], "--silent") == 0;
    ErrorLog::install();
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return 2;
    Display* d = display.get();
    Atoms atoms(d);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attrs);
    const Atom manager = atoms.intern("CLIPBOARD_MANAGER");
    XSetSelectionOwner(d, manager, w, serverTime(d, w, atoms.timestampProperty));
    if (XGetSelectionOwner(d, manager) != w)
        return 3;
    writeFile(dir + "/ready", "", 0);

    SelectionOwner clipboard(d, atoms, w, atoms.clipboard);
    std::map<std::string, std::vector<uint8_t>> saved;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != SelectionRequest || event.xselectionrequest.selection != manager) {
            bool lost = false;
            clipboard.handle(event, &lost);
            continue;
        }
        const XSelectionRequestEvent request = event.xselectionrequest;
        if (silent)
            continue;
        bool ok = false;
        if (request.target == atoms.saveTargets) {
            // The owner names what to keep; without a list, everything it offers.
            std::vector<uint32_t> targets;
            Property list;
            if (request.property != None &&
                readProperty(d, request.requestor, request.property, false, 64 * 1024, &list) ==
                    PropertyRead::Ok)
                targets = items32(list);
            if (targets.empty()) {
                SelectionData offered;
                if (readSelection(d, atoms, w, atoms.clipboard, atoms.targets, request.time,
                                  kLimits, 64 * 1024, &offered) == ReadStatus::Ok)
                    targets = items32(Property{offered.type, offered.format, offered.bytes});
            }
            saved.clear();
            std::string names;
            for (uint32_t target : targets) {
                std::string name = atoms.name(target);
                if (target == atoms.targets || target == atoms.timestamp ||
                    target == atoms.multiple || name.empty())
                    continue;
                SelectionData data;
                if (readSelection(d, atoms, w, atoms.clipboard, target, request.time, kLimits,
                                  size_t(1) << 30, &data) != ReadStatus::Ok)
                    continue;
                writeFile(dir + "/" + fileNameOf(name) + ".bin", data.bytes.data(),
                          data.bytes.size());
                saved[name] = std::move(data.bytes);
                names += name + "\n";
            }
            std::vector<std::string> types;
            for (const auto& [name, bytes] : saved) types.push_back(name);
            clipboard.claim(types, [&saved](const std::string& mime) {
                auto it = saved.find(mime);
                return it == saved.end() ? std::nullopt
                                         : std::optional<std::vector<uint8_t>>(it->second);
            });
            writeFile(dir + "/saved", names.data(), names.size());
            ok = true;
        }
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = ok ? request.property : None;
        reply.xselection.time = request.time;
        XSendEvent(d, request.requestor, False, NoEventMask, &reply);
        XFlush(d);
    }
}
