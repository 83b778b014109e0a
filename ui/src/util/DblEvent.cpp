/*
 * Forwards its calls to the WaitableFlag member, which holds the state and does the blocking and
 * waking.
 */
#include "util/DblEvent.h"

DblEvent::DblEvent(bool initial) : m_state(initial) {}

bool DblEvent::get() const { return m_state.get(); }

void DblEvent::set(bool value) { m_state.set(value); }

void DblEvent::waitTrue(unsigned long timeoutMs) { m_state.waitFor(true, timeoutMs); }

void DblEvent::waitFlse(unsigned long timeoutMs) { m_state.waitFor(false, timeoutMs); }
