#include "util/WaitEvent.h"

WaitEvent::WaitEvent(bool initial) : m_state(initial) {}

bool WaitEvent::get() const { return m_state.get(); }

// Nobody waits for false here, so setting false wakes nobody.
void WaitEvent::set(bool value) { m_state.set(value); }

void WaitEvent::waitTrue(unsigned long timeoutMs) { m_state.waitFor(true, timeoutMs); }
