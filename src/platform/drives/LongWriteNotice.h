#pragma once

#include <chrono>
#include <functional>

// Tells a window that waits for a save that a write to a drive is taking long (a
// stalled USB disk, a busy network share). Such a write is never cut short, since
// a write cut between its steps can damage the volume; the user is told that it is
// still going on instead. The window installs a listener for as long as the object
// lives; the writer calls stillWriting() while it waits, about ten times a second.
class LongWriteNotice {
public:
    using Listener = std::function<void()>;
    // How long a write runs before the listener hears of it.
    static constexpr std::chrono::milliseconds After{2000};

    explicit LongWriteNotice(Listener listener);
    ~LongWriteNotice();
    LongWriteNotice(const LongWriteNotice&) = delete;
    LongWriteNotice& operator=(const LongWriteNotice&) = delete;

    // A write has been waiting for `waited`; nothing happens before After.
    static void stillWriting(std::chrono::milliseconds waited);

private:
    Listener m_listener;
    LongWriteNotice* m_outer;
};
