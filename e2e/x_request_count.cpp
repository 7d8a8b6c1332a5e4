// Loaded into a program by the scroll measurement (LD_PRELOAD) to count the X requests it
// sends: when the program closes its connection, the request serials used on it are appended
// to the file named by BYTELOOM_X_REQUESTS_FILE. Any build can be counted, old or new.

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <dlfcn.h>

// std
#include <cstdio>
#include <cstdlib>

extern "C" int XCloseDisplay(Display* display) {
    using Close = int (*)(Display*);
    static Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "XCloseDisplay"));
    if (const char* path = std::getenv("BYTELOOM_X_REQUESTS_FILE"); path && display) {
        if (FILE* out = std::fopen(path, "a")) {
            // Serials start at 1 with the connection; the next one has not been used.
            std::fprintf(out, "%lu\n", NextRequest(display) - 1);
            std::fclose(out);
        }
    }
    return real ? real(display) : 0;
}
