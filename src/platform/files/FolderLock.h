#pragma once

// An advisory lock (flock) on an open host folder, held by runs of this program for
// moments while they sweep leftovers, make a new file or give one its name without
// replacing another, so that two runs never do that in one folder at once. A lock
// that stays taken (by some other program) is waited for a second at most.
class FolderLock {
public:
    explicit FolderLock(int folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Held, or the file system has no locks (nothing to guard against then).
    bool isHeld() const { return m_state != State::TakenElsewhere; }

private:
    enum class State { TakenElsewhere, Locked, NoLocks };

    int m_folder;
    State m_state = State::TakenElsewhere;
};
