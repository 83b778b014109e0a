#pragma once
// Opening and closing the program's printer link in the printer tests, and
// the ink boxes they feed it.

#include <com/ComMgr.h>
#include <com/ComTypes.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include "EventWait.h"

namespace printertest {

// Connects the link to a simulator on 127.0.0.1 and waits until it is up.
inline void connectLink(quint16 port)
{
    com::ComMgr* link = com::ComMgr::inst();
    QSignalSpy changed(link, &com::ComMgr::connectChanged);
    ASSERT_TRUE(link->connect("127.0.0.1", port, QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
    ASSERT_TRUE(link->isConnect());
    QCoreApplication::processEvents();
}

// Closes the link when it is open and waits until every listener heard it.
inline void disconnectLink()
{
    com::ComMgr* link = com::ComMgr::inst();
    if (!link->isConnect())
        return;
    QSignalSpy changed(link, &com::ComMgr::connectChanged);
    link->disconnect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
}

// An ink box of 1000 g on printer channel `index`.
inline com::material_t inkBox(int index, double grams, double limit = 50)
{
    com::material_t box;
    box.physicsIndex = index;
    box.curWeight = grams;
    box.totalWeight = 1000;
    box.limitWeight = limit;
    return box;
}

} // namespace printertest
