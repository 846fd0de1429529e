/*
 * Repeats ::write on the unwritten remainder, advancing by each partial count, until all bytes are
 * out or a call fails.
 */
#include "platform/files/WriteAll.h"

#include <cerrno>
#include <unistd.h>

FileResult writeAll(int fd, QByteArrayView data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero would otherwise loop forever.
        if (written <= 0)
            return FileResult::fromErrno(written < 0 ? errno : ENOSPC);
        done += written;
    }
    return FileResult::success();
}
