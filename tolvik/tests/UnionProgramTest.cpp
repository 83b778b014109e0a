// The worker program on overlapping shells: the component union rebuilds
// them, and admesh and CGAL judge the output.
#include "WorkerSupport.h"

#include "PassMeshes.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolviktest;

TEST(WorkerUnion, InterpenetratingCubesAreUnitedByTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    repairwire::Mesh cubes = passtest::cube(10);
    passtest::append(cubes, passtest::box(5, 5, 5, 15, 15, 15));
    const QString in = dir.filePath("in.vmr");
    const QString out = dir.filePath("out.vmr");
    repairwire::writeMesh(in, cubes);
    const WorkerResult r = runWorker({in, out, "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString united = lineOf(r.out, "REPAIR_COMPONENT_UNION");
    ASSERT_FALSE(united.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(united, "components"), 2);
    EXPECT_EQ(field(united, "result"), 1);
    EXPECT_FALSE(lineOf(r.out, "REPAIR_INDEPENDENT_COMPONENTS used=0").isEmpty());
    EXPECT_FALSE(lineOf(r.out, "REPAIR_COMPONENT_MESH").isEmpty());
    const QString written = lineOf(r.out, "REPAIR_OUTPUT");
    ASSERT_FALSE(written.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(written, "bytes"), QFileInfo(out).size());
    repairwire::Mesh result;
    repairwire::readMesh(out, result);
    EXPECT_EQ(admeshDisconnectedFacets(result, dir.path().toStdString()), 0);
    EXPECT_TRUE(cgalClosedSolid(result));
}
