// What the worker program loads: OpenVDB comes with the union module or the
// repair library's voxel module, on a run that needs voxels, never with a
// run mended on the surface. The dynamic loader's own log of the child says
// which files it opened.
#include "WorkerSupport.h"

#include "PassMeshes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolviktest;

namespace {

// Every file the loader opened in the child (LD_DEBUG=files), as logged.
QString loadedFiles(const QTemporaryDir& dir)
{
    QString all;
    for (const QString& name : QDir(dir.path()).entryList({"ld.*"}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromLocal8Bit(file.readAll());
    }
    return all;
}

WorkerResult runLogged(const QTemporaryDir& dir, const QStringList& arguments, const QString& program = {})
{
    for (const QString& name : QDir(dir.path()).entryList({"ld.*"}, QDir::Files))
        QFile::remove(dir.filePath(name));
    const QStringList environment{"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + dir.filePath("ld")};
    if (program.isEmpty())
        return runWorker(arguments, 240000, {}, environment);
    return runWorker(arguments, 240000, program, environment);
}

repairwire::Mesh holedCube()
{
    repairwire::Mesh holed = passtest::cube(10);
    holed.indices.resize(holed.indices.size() - 3);
    return holed;
}

repairwire::Mesh crossingCubes()
{
    repairwire::Mesh cubes = passtest::cube(10);
    passtest::append(cubes, passtest::box(5, 5, 5, 15, 15, 15));
    return cubes;
}

} // namespace

TEST(WorkerLoads, OpenVdbOnlyOnRunsThatNeedVoxels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        repairwire::Mesh mesh;
        QStringList extra;
        bool voxelRebuilt;
        const char* module; // loaded with OpenVDB; null: neither
    } cases[] = {
        {"holed cube, default road", holedCube(), {}, false, nullptr},
        {"holed cube, mesh road", holedCube(), {"--mesh-only"}, false, nullptr},
        {"crossing cubes united", crossingCubes(), {"--voxel-mm", "0.25"}, true, "libTolvikUnion.so"},
        {"self-cutting shell rebuilt by the library", passtest::selfCuttingShell(), {"--voxel-mm", "0.25"}, true,
         "libHalvaneVoxel.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath("in.vmr");
        repairwire::Mesh mesh = c.mesh;
        repairwire::writeMesh(in, mesh);
        const WorkerResult r = runLogged(dir, QStringList{in, dir.filePath("out.vmr")} + c.extra);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(field(lineOf(r.out, "REPAIR_REPORT"), "voxel_rebuilt"), c.voxelRebuilt ? 1 : 0)
            << r.out.toStdString();
        const QString files = loadedFiles(dir);
        ASSERT_TRUE(files.contains("libHalvane.so")) << "the loader logged the child's files";
        EXPECT_EQ(files.contains("libopenvdb"), c.module != nullptr) << files.toStdString();
        if (c.module)
            EXPECT_TRUE(files.contains(c.module)) << files.toStdString();
    }
}

// The program and its library copied without the modules beside them: a
// run that needs voxels fails naming the missing module, with the exit of a
// failed run or of a failed conversion, and one mended on the surface still
// succeeds.
TEST(WorkerLoads, WithoutTheModulesAVoxelRunFailsNamingThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin") && QDir(dir.path()).mkpath("Frameworks"));
    const QString program = dir.filePath("bin/Tolvik");
    ASSERT_TRUE(QFile::copy(workerProgram(), program));
    const QString frameworks = QFileInfo(workerProgram()).absolutePath() + "/../Frameworks/";
    ASSERT_TRUE(QFile::copy(frameworks + "libHalvane.so", dir.filePath("Frameworks/libHalvane.so")));

    // The folder as the program reaches it (through its own bin/).
    const QRegularExpression inCopy_(QRegularExpression::escape(dir.path()) + "/[^ ]*Frameworks/");
    const auto inCopy = [&](const char* file) {
        return QRegularExpression(inCopy_.pattern() + QRegularExpression::escape(file));
    };
    const QString in = dir.filePath("in.vmr");
    repairwire::Mesh cubes = crossingCubes();
    repairwire::writeMesh(in, cubes);
    WorkerResult r = runLogged(dir, {in, dir.filePath("out.vmr"), "--voxel-mm", "0.25"}, program);
    EXPECT_EQ(r.exitCode, 9) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Component union module unavailable: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(inCopy("libTolvikUnion.so"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.vmr")));
    EXPECT_FALSE(loadedFiles(dir).contains("libopenvdb"));

    // With the union's module back, the library's voxel step fails as a
    // failed conversion does.
    ASSERT_TRUE(QFile::copy(frameworks + "libTolvikUnion.so", dir.filePath("Frameworks/libTolvikUnion.so")));
    repairwire::Mesh shell = passtest::selfCuttingShell();
    repairwire::writeMesh(in, shell);
    r = runLogged(dir, {in, dir.filePath("out.vmr"), "--voxel-mm", "0.25"}, program);
    EXPECT_EQ(r.exitCode, 6) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Voxel module unavailable: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(inCopy("libHalvaneVoxel.so"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.vmr")));

    repairwire::Mesh holed = holedCube();
    repairwire::writeMesh(in, holed);
    r = runLogged(dir, {in, dir.filePath("out.vmr")}, program);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(loadedFiles(dir).contains(inCopy("libHalvane.so"))) << "the copy's library, not the build's";
}
