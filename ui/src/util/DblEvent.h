#pragma once

#include "util/ThreadFlagWait.h"

// A two-state flag that other threads can wait on, for either state. The task
// workers keep their busy state in one. A wait returns when the flag has the
// awaited value, when it took that value at any moment since the wait began
// (even if it has changed back since), or at the time-out; a spurious wake-up
// never ends it. The time-out is in milliseconds; ULONG_MAX (-1) waits
// without limit. Neither copied nor moved.
class DblEvent
{
public:
    explicit DblEvent(bool initial);
    DblEvent(const DblEvent&) = delete;
    DblEvent& operator=(const DblEvent&) = delete;

    bool get() const;
    // Wakes the waiters of the new value; setting the current value does nothing.
    void set(bool value);
    void waitTrue(unsigned long timeoutMs);
    // Waits for false.
    void waitFlse(unsigned long timeoutMs);

private:
    tes::detail::WaitableFlag m_state;
};
