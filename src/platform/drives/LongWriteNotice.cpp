/*
 * Keeps a stack of notices through each one's outer pointer; only the innermost listener hears
 * stillWriting, once the wait reaches After.
 */
#include "platform/drives/LongWriteNotice.h"

namespace {

// The innermost notice; there is one GUI thread.
LongWriteNotice* current = nullptr;

} // namespace

LongWriteNotice::LongWriteNotice(Listener listener) : m_listener(std::move(listener)), m_outer(current) {
    current = this;
}

LongWriteNotice::~LongWriteNotice() {
    current = m_outer;
}

void LongWriteNotice::stillWriting(std::chrono::milliseconds waited) {
    if (waited >= After && current && current->m_listener)
        current->m_listener();
}
