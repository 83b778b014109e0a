#pragma once

// Waits on real work (a window mapped by the X server, a page loaded, a task
// ended) end on the event; the limit only stops a test that would otherwise
// hang, so it is far beyond anything a loaded or slow machine takes.

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace uitest {

constexpr int kEventWaitMs = 60000;

inline bool waitExposed(QWidget* widget) { return QTest::qWaitForWindowExposed(widget, kEventWaitMs); }
inline bool waitExposed(QWindow* window) { return QTest::qWaitForWindowExposed(window, kEventWaitMs); }
inline bool waitActive(QWidget* widget) { return QTest::qWaitForWindowActive(widget, kEventWaitMs); }
inline bool waitActive(QWindow* window) { return QTest::qWaitForWindowActive(window, kEventWaitMs); }

template <typename Predicate>
bool waitFor(Predicate predicate)
{
    return QTest::qWaitFor(predicate, kEventWaitMs);
}

} // namespace uitest
