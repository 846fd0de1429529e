// Preloaded (LD_PRELOAD) into a test to make the process look like it runs on a
// file system without O_TMPFILE (FAT, some FUSE and network file systems): every
// open with O_TMPFILE fails with EOPNOTSUPP, as such a file system answers. While
// VLM_REFUSE_RENAME_NOREPLACE is set, renameat2 with flags fails with EINVAL, and
// while VLM_REFUSE_LINKS is set, linkat fails with EPERM, as file systems without
// them answer.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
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

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (flags != 0 && std::getenv("VLM_REFUSE_RENAME_NOREPLACE")) {
        errno = EINVAL;
        return -1;
    }
    using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<RenameAt2>(dlsym(RTLD_NEXT, "renameat2"));
    return real(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (std::getenv("VLM_REFUSE_LINKS")) {
        errno = EPERM;
        return -1;
    }
    using LinkAt = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<LinkAt>(dlsym(RTLD_NEXT, "linkat"));
    return real(fromFolder, from, toFolder, to, flags);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openAt(AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

} // extern "C"
