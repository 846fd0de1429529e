/*
 * Tries a non-blocking exclusive flock on the folder up to 100 times, 10 ms apart, and unlocks in
 * the destructor only if the lock was taken.
 */
#include "platform/files/FolderLock.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int LockTries = 100;
constexpr useconds_t LockWaitMicroseconds = 10'000;

} // namespace

FolderLock::FolderLock(int folder) : m_folder(folder) {
    for (int attempt = 0; attempt < LockTries; ++attempt) {
        if (flock(m_folder, LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Locked;
            return;
        }
        // Any other error ends the wait as NoLocks, which isHeld() treats as held.
        if (errno != EWOULDBLOCK) {
            m_state = State::NoLocks;
            return;
        }
        usleep(LockWaitMicroseconds);
    }
}

FolderLock::~FolderLock() {
    if (m_state == State::Locked)
        flock(m_folder, LOCK_UN);
}
