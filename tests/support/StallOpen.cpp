// Preloaded (LD_PRELOAD) into a second run of the program to stall it at one moment:
// the first open of a file whose name is VLM_STALL_OPEN (any case) creates the file
// VLM_STALL_SIGNAL and waits until that file is gone again (a minute at most), so
// that a test can act while the run stands still there.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

bool stalled = false;

void stallAt(const char* path) {
    const char* name = std::getenv("VLM_STALL_OPEN");
    const char* signal = std::getenv("VLM_STALL_SIGNAL");
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (stalled || !name || !signal || strcasecmp(base, name) != 0)
        return;
    stalled = true;
    static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    const int marker = real(AT_FDCWD, signal, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0)
        close(marker);
    for (int waited = 0; waited < 6000 && access(signal, F_OK) == 0; ++waited)
        usleep(10'000);
}

int openAt(int folder, const char* path, int flags, va_list arguments) {
    const mode_t mode =
        (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
    stallAt(path);
    static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    return real(folder, path, flags, mode);
}

} // namespace

// open(path, ...) is openat(AT_FDCWD, path, ...); the 64 forms are the same calls.
extern "C" {

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openAt(folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openAt(folder, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openAt(AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openAt(AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

} // extern "C"
