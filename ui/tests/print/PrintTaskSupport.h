/*
 * Sets up what the print tests share: a live link to a simulated printer and a slice folder on
 * disk. Printer opens the link before a test and closes it afterwards, while SliceFolder writes
 * the task file, settings and layer archives that a send reads. The two are independent, so a test
 * can take either alone.
 */
#pragma once

#include "FacadeFixture.h"
#include "ModalDriver.h"
#include "ZipFixtures.h"
#include "EventWait.h"

#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>
#include <slice/PrxParam.h>
#include <slice/PrxTaskFile.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace printtest {

// The in-process printer simulator on 127.0.0.1 with the link connected.
class Printer : public ::testing::Test {
public:
    void SetUp() override
    {
        sim = std::make_unique<comsim::PrinterSim>();
        ASSERT_TRUE(sim->start());
        com::ComMgr* link = com::ComMgr::inst();
        // The spy has to exist before connect is called, or a change signalled during the call
        // would be missed.
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        ASSERT_TRUE(link->connect("127.0.0.1", sim->port(), QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        ASSERT_TRUE(link->isConnect());
    }
    void TearDown() override
    {
        com::ComMgr* link = com::ComMgr::inst();
        // A test may have dropped the link itself; waiting for another change would then run into
        // the timeout.
        if (link->isConnect()) {
            QSignalSpy changed(link, &com::ComMgr::connectChanged);
            link->disconnect();
            EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        }
        // The simulator goes last, so the link is closed while its peer still answers.
        sim.reset();
    }
    std::unique_ptr<comsim::PrinterSim> sim;
};

// A finished slice folder "<root>/<name>" beside its task file, as the
// engine and the print-job writer leave it.
struct SliceFolder {
    QTemporaryDir root;
    QString folder;
    graph::PrxParam job;

    explicit SliceFolder(const QString& name = "job_1700000000", int layers = 3, const QString& taskId = "Part 3")
    {
        folder = root.filePath(name);
        QDir().mkpath(folder);
        job.paths.outputDir = folder;
        job.taskId = taskId;
        job.layers = layers;
        job.estimateTime = 3725;
        job.materials = {1.5f, 0.25f, 2.0f, 0.0f, 4.0f, 2.0f, 3.5f};
        job.printModeName = "Fine";
        job.volume = "10x20.5x30";
        job.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
        job.thumbnail.fill(Qt::red);
        graph::PrxTaskFile::write(job);
        ziptest::writeFile(folder + "/config", "[color]\ndpiX=600\n");
        ziptest::writeFile(folder + "/cm.json", "{\"layerCnt\":3}");
        for (int n = 0; n < layers; ++n)
            writeArchive(n);
    }
    // The task file lies beside the folder, not in it: folder "job_1700000000" gives
    // "<root>/job_1700000000.tsk".
    QString taskFile() const { return root.filePath(QFileInfo(folder).fileName() + ".tsk"); }
    QString archive(int n) const { return folder + "/cm-" + QString::number(n) + ".zip"; }
    void writeArchive(int n) const
    {
        ziptest::Entry e;
        e.name = "layer.tzl";
        // Size and seed both depend on n, so a mixed-up archive shows when contents are compared:
        // layer 0 asks for 40000, layer 2 for 42000.
        e.data = ziptest::layerBytes(40000 + 1000 * n, unsigned(n + 1));
        ziptest::writeFile(archive(n), ziptest::build({e}).bytes);
    }
};

} // namespace printtest
