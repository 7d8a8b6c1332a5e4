// Preloaded into the program by the save fault test: the Nth write into one file fails with
// EIO, as a failing disk would. BYTELOOM_SHIM_PATH names the file (as realpath gives it),
// BYTELOOM_SHIM_FAIL_AT the write; every other write goes through.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long g_count;

static int isTarget(int fd) {
    const char* target = getenv("BYTELOOM_SHIM_PATH");
    if (!target)
        return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0)
        return 0;
    path[n] = '\0';
    return strcmp(path, target) == 0;
}

static int failsNow(int fd) {
    const char* at = getenv("BYTELOOM_SHIM_FAIL_AT");
    if (!at || !isTarget(fd))
        return 0;
    if (++g_count != atol(at))
        return 0;
    errno = EIO;
    return 1;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    if (failsNow(fd))
        return -1;
    return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
    return pwrite(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (failsNow(fd))
        return -1;
    return real(fd, buf, count);
}
