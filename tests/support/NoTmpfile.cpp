// Preloaded (LD_PRELOAD) into a test to make the process look like it runs on a
// file system without O_TMPFILE (FAT, some FUSE and network file systems): every
// open with O_TMPFILE fails with EOPNOTSUPP, as such a file system answers.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

bool isTmpfile(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

int openAt(int folder, const char* path, int flags, va_list arguments) {
    const mode_t mode = (flags & O_CREAT) || isTmpfile(flags) ? mode_t(va_arg(arguments, int)) : 0;
    if (isTmpfile(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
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
