#pragma once

#include "util/ThreadFlagWait.h"

// A flag that other threads can wait on until it is true (a worker's
// "context ready", a thread's start request). Waits behave as DblEvent's.
class WaitEvent
{
public:
    explicit WaitEvent(bool initial);
    WaitEvent(const WaitEvent&) = delete;
    WaitEvent& operator=(const WaitEvent&) = delete;

    bool get() const;
    // Setting true wakes every waiter; setting false wakes nobody.
    void set(bool value);
    void waitTrue(unsigned long timeoutMs);

private:
    tes::detail::WaitableFlag m_state;
};
