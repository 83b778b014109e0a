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

// Defects inside one shell only: the shells are repaired one by one (the
// broken one rebuilt through voxels and cleaned like every voxel result), and
// the appearance transfer takes each place's colour from the shell that owns it.
TEST(WorkerUnion, ShellsRepairedOneByOneKeepTheirOwnColours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    repairwire::Mesh mesh = passtest::cube(10);
    passtest::append(mesh, passtest::selfCuttingShell());
    const std::size_t cubeCorners = 36;
    for (std::size_t k = 0; k < mesh.indices.size(); ++k) {
        const bool cube = k < cubeCorners;
        mesh.cornerColors.insert(mesh.cornerColors.end(), {cube ? 1.0f : 0.0f, 0.0f, cube ? 0.0f : 1.0f, 1.0f});
    }
    const QString in = dir.filePath("in.vmr");
    const QString out = dir.filePath("out.vmr");
    repairwire::writeMesh(in, mesh);
    const WorkerResult r = runWorker({in, out, "--voxel-mm", "0.7"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString independent = lineOf(r.out, "REPAIR_INDEPENDENT_COMPONENTS");
    ASSERT_FALSE(independent.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(independent, "used"), 1) << r.out.toStdString();
    EXPECT_EQ(field(independent, "preserved"), 1);
    EXPECT_EQ(field(independent, "rebuilt"), 1);
    EXPECT_EQ(field(lineOf(r.out, "REPAIR_COMPONENT_UNION"), "result"), 1);
    ASSERT_FALSE(lineOf(r.out, "REPAIR_TEXTURE_TRANSFER").isEmpty()) << r.out.toStdString();

    repairwire::Mesh result;
    repairwire::readMesh(out, result);
    EXPECT_EQ(admeshDisconnectedFacets(result, dir.path().toStdString()), 0);
    ASSERT_EQ(result.cornerColors.size(), 4 * result.indices.size());
    std::size_t cube = 0, shell = 0, right = 0;
    for (std::size_t k = 0; k < result.indices.size(); ++k) {
        const float x = result.positions[3 * result.indices[k]];
        const float red = result.cornerColors[4 * k], blue = result.cornerColors[4 * k + 2];
        if (x < 12) {
            ++cube;
            right += red > 0.9f && blue < 0.1f;
        } else if (x > 18) {
            ++shell;
            right += blue > 0.9f && red < 0.1f;
        }
    }
    EXPECT_EQ(cube, cubeCorners); // the clean cube is kept as it was
    EXPECT_GT(shell, 100u);
    EXPECT_EQ(right, cube + shell);
}
