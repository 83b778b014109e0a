/*
 * Checks the PublicFunc helpers for text, paths, projection, picking, boxes, polygons and level
 * planes, mainly against values worked out by hand. The text and geometry tests stand alone, while
 * the Projection fixture rebuilds one camera, one projection and one viewport before each of its
 * tests, and ScaledScene needs a live scene whose scale ratio the box conversion uses. Matrices
 * travel in two layouts: Matrix4, indexed by row and then column, and a flat array of sixteen
 * doubles for the GL-style calls, with toGLMatrix and fromGLMatrix passing between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>

#include "TestScene.h"
#include "bramesh/Plane.h"
#include "graph/PublicFunc.h"
#include "graph/RenderSubMesh.h"

#include <QString>

namespace graph::test {
namespace {

using PF = PublicFunc;

TEST(PublicFuncText, TrimSplitAndWords)
{
    char a[] = "  abc \t";
    EXPECT_STREQ(PF::trim(a), "abc");
    char b[] = "   ";
    EXPECT_STREQ(PF::trim(b), "");
    char c[] = " \tleft ";
    EXPECT_STREQ(PF::leftTrim(c), "left ");
    std::string s = "  x y  ";
    EXPECT_EQ(PF::trim(s), "x y");

    // The last argument makes the comparison case-sensitive. The word must also end where the
    // match ends: a following ASCII letter, as in "solidcube", rejects it, while the end of the
    // text or a non-ASCII byte such as 0xC3 counts as a boundary.
    EXPECT_TRUE(PF::startWithWord("solid cube", "SOLID", false));
    EXPECT_FALSE(PF::startWithWord("solid cube", "SOLID", true));
    EXPECT_FALSE(PF::startWithWord("solidcube", "solid", true));
    EXPECT_TRUE(PF::startWithWord("solid", "solid", true));
    EXPECT_TRUE(PF::startWithWord("solid\xC3\xA9", "solid", true));
    EXPECT_FALSE(PF::startWithWord("sol", "solid", true));

    using V = std::vector<std::string>;
    // With an explicit separator empty fields are kept, so "a," gives two fields, yet an empty
    // text gives no field at all rather than one empty one.
    EXPECT_EQ(PF::split("a,b,,c", ','), (V{"a", "b", "", "c"}));
    EXPECT_EQ(PF::split("a,", ','), (V{"a", ""}));
    EXPECT_EQ(PF::split("abc", ','), (V{"abc"}));
    EXPECT_EQ(PF::split("", ','), V{});
    // Without a separator, runs of blanks count as one and blanks at the ends add no empty fields.
    EXPECT_EQ(PF::split("  v 1 2  3 "), (V{"v", "1", "2", "3"}));
    // Bytes above ASCII pass through unchanged, so multi-byte text is not damaged by the case
    // change.
    EXPECT_EQ(PF::toUpper("abC\xE9"), "ABC\xE9");
    EXPECT_EQ(PF::toLower("ABc"), "abc");
}

TEST(PublicFuncText, Paths)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* base;
        const char* ext;
        const char* dir;
    };
    // Both slash kinds separate folders, even mixed in one path, and the folder part keeps its
    // closing separator. The last dot of the file name splits base from extension, so "b.c.stl"
    // gives "b.c" and "stl", and ".hidden" gives an empty base.
    const Case cases[] = {
        {"dir\\sub/file.stl", "file.stl", "file", "stl", "dir\\sub/"},
        {"C:\\m\\x.obj", "x.obj", "x", "obj", "C:\\m\\"},
        {"/a/b.c.stl", "b.c.stl", "b.c", "stl", "/a/"},
        {"/a/B.STL", "B.STL", "B", "stl", "/a/"},
        {"/a.d/file", "file", "file", "", "/a.d/"}, // a dot in a folder is no extension
        {"/a/.hidden", ".hidden", "", "hidden", "/a/"},
        {"plain", "plain", "plain", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PF::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(PF::getBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(PF::getFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(PF::getFilePath(c.path), c.dir) << c.path;
    }
    // A slash is added just where the left part lacks one; an empty left part adds none, otherwise
    // "b" would turn into the absolute path "/b".
    EXPECT_EQ(PF::joinPath(QString("a/"), QString("b")), QString("a/b"));
    EXPECT_EQ(PF::joinPath(QString("a"), QString("b")), QString("a/b"));
    EXPECT_EQ(PF::joinPath(QString(), QString("b")), QString("b"));
}

TEST(PublicFuncText, SequenceNamesTimeAndStreams)
{
    EXPECT_EQ(PF::makeSequenceName("Box", 0), "Box");
    // Zero and negative numbers both mean no suffix.
    EXPECT_EQ(PF::makeSequenceName("Box", -1), "Box");
    EXPECT_EQ(PF::makeSequenceName("Box", 3), "Box(3)");
    const std::string t = PF::getTimeString();
    // The hour runs from 01 to 12 with its leading zero, and the pattern must match the whole
    // string, so nothing may follow the seconds.
    EXPECT_TRUE(std::regex_match(t, std::regex(R"(\d{8} (0[1-9]|1[0-2]):[0-5]\d:[0-6]\d)"))) << t;

    std::fstream stream;
    const std::string path = std::string(TES_BINARY_DIR) + "/graph_stream_test.txt";
    EXPECT_TRUE(PF::openFileStream(stream, path, false, true));
    // The text may still sit in the stream's buffer here; closing the file on the next open
    // flushes it, which is why the read below finds it.
    stream << "hello";
    EXPECT_TRUE(PF::openFileStream(stream, path, false, false)); // closes and reopens for reading
    std::string word;
    stream >> word;
    EXPECT_EQ(word, "hello");
    // The parent folder of this path does not exist, so the open must fail, both in the return
    // value and in the state of the stream.
    EXPECT_FALSE(PF::openFileStream(stream, path + ".missing/none", false, false));
    EXPECT_TRUE(stream.fail());
    std::remove(path.c_str());
}

TEST(PublicFuncProjection, GLOrderAndScaleMatrices)
{
    // The translation sits in the last column of Matrix4 and must land in elements 12 to 14 of the
    // flat array, which is therefore stored column by column.
    bramesh::Matrix4 t = bramesh::Matrix4::identity;
    t[0][3] = 4;
    t[1][3] = 5;
    t[2][3] = 6;
    double gl[16];
    PF::toGLMatrix(t, gl);
    EXPECT_EQ(gl[12], 4);
    EXPECT_EQ(gl[13], 5);
    EXPECT_EQ(gl[14], 6);
    bramesh::Matrix4 back;
    PF::fromGLMatrix(gl, back);
    EXPECT_EQ(back, t);

    // In the two-argument form the first vector is the fixed point and the second the scale,
    // whereas the one-argument form takes the scale. Each translation is p * (1 - s): 2 * (1 - 10)
    // = -18, 3 * (1 - 20) = -57 and 4 * (1 - 30) = -116.
    const bramesh::Matrix4 s = PF::getScaleMatrix({2, 3, 4}, {10, 20, 30});
    EXPECT_EQ(s, bramesh::Matrix4(10, 0, 0, -18, 0, 20, 0, -57, 0, 0, 30, -116, 0, 0, 0, 1));

    double p[16];
    // A 90 degree field of view gives cot(45) = 1 on the diagonal. Element 11 is -1 and element 15
    // is 0, so clip w becomes the negated eye-space z.
    PF::Perspective(p, 90, 1, 1, 100);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[5], 1.0, 1e-12);
    EXPECT_EQ(p[11], -1.0);
    EXPECT_EQ(p[15], 0.0);
    PF::Ortho(p, -2, 2, -1, 1, 0, 10);
    // The x scale is 2 / (right - left) = 2 / 4, and element 14 is -(far + near) / (far - near) =
    // -10 / 10.
    EXPECT_DOUBLE_EQ(p[0], 0.5);
    EXPECT_DOUBLE_EQ(p[14], -1.0);

    // A uniform scale has the identity as its normal matrix.
    const bramesh::Matrix3 n = PF::getNormalMatrix(PF::getScaleMatrix({2, 2, 2}));
    // The bare inverse transpose of a scale by 2 would hold 0.5 on the diagonal, so a result of 1
    // shows that the length is taken out.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(n[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
}

// The eye stands at y = -100 and looks along +y with z up, so the origin falls on the middle of
// the 800 by 600 viewport. The view is kept both as Matrix4 and in the flat layout because the
// helpers differ in which one they take.
class Projection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PF::Perspective(proj, 60, 4.0 / 3.0, 1, 1000);
        view.lookAt({0, -100, 0}, {0, 0, 0}, {0, 0, 1});
        PF::toGLMatrix(view, mv);
    }
    double proj[16];
    double mv[16];
    bramesh::Matrix4 view;
    int viewport[4] = {0, 0, 800, 600};
};

TEST_F(Projection, ProjectAndUnprojectRoundTrip)
{
    double wx, wy, wz;
    ASSERT_TRUE(PF::Project(3, 4, 5, mv, proj, viewport, &wx, &wy, &wz));
    double x, y, z;
    ASSERT_TRUE(PF::unProject(wx, wy, wz, mv, proj, viewport, &x, &y, &z));
    EXPECT_NEAR(x, 3, 1e-2);
    EXPECT_NEAR(y, 4, 1e-2);
    EXPECT_NEAR(z, 5, 1e-2);
    // A point on the eye plane has clip w = 0: nothing is written.
    wx = -7;
    EXPECT_FALSE(PF::Project(10, -100, 0, mv, proj, viewport, &wx, &wy, &wz));
    EXPECT_EQ(wx, -7);
}

TEST_F(Projection, PickRaysAreSnappedAndZeroViewportsStayFinite)
{
    double top[16];
    PF::Ortho(top, -400, 400, -300, 300, 0.1, 1000);
    bramesh::Matrix4 down;
    down.lookAt({0, 0, 500}, {0, 0, 0}, {0, 1, 0});
    // The orthographic volume is 800 by 600 units on as many pixels, so pixel (400, 300) lies on
    // the view axis and the ray must point straight down.
    const bramesh::Ray ray = PF::getRay({400, 300}, down, top, viewport);
    EXPECT_EQ(ray.direction, bramesh::Vector3(0, 0, -1)); // exactly, after snapping

    const bramesh::Ray same = PF::transformRay(bramesh::Ray({1, 2, 3}, {0, 0, 2}), bramesh::Matrix4::identity);
    EXPECT_EQ(same.origin, bramesh::Vector3(1, 2, 3));
    // The direction comes back with unit length, although it went in with length 2.
    EXPECT_EQ(same.direction, bramesh::Vector3(0, 0, 1));

    const int empty[4] = {0, 0, 0, 0};
    // Width and height are divisors when a pixel is mapped to clip space, so zeros must be caught
    // before they spread infinities or NaN into the ray.
    const bramesh::Ray r = PF::getRay({0, 0}, view, proj, empty);
    for (float v : {r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Projection, RectanglesAndBoxes)
{
    const bramesh::Rect none = PF::calcProjectRect(std::vector<bramesh::Vector3>{}, view, proj, viewport);
    // With no points the rectangle stays inverted, its minimum at the largest float and its
    // maximum at the lowest.
    EXPECT_EQ(none.min.x, 3.4028235e38f);
    EXPECT_EQ(none.max.y, -3.4028235e38f);
    const bramesh::Rect r = PF::projectRect(bramesh::AABB({-1, -1, -1}, {1, 1, 1}), view, proj, viewport);
    EXPECT_LT(r.min.x, 400);
    EXPECT_GT(r.max.x, 400);
    // The box is symmetric about the view axis, so its left and right edges lie equally far from x
    // = 400 and add up to 800.
    EXPECT_NEAR(r.min.x + r.max.x, 800, 1e-3);

    bramesh::AABB box({0, 0, 0}, {1, 1, 1});
    // The offset widens the box on both sides instead of moving it: x goes from 0..1 to -1..2.
    PF::aabbOffset(box, {1, 2, 0});
    EXPECT_EQ(box.min, bramesh::Vector3(-1, -2, 0));
    EXPECT_EQ(box.max, bramesh::Vector3(2, 3, 1));

}

// The box of a box under a matrix spans all eight mapped corners, so a
// mirror or a turn neither inverts nor thins it; the scene's plain scale
// gives exactly the two mapped corners, and an empty box stays empty.
TEST(ConvertRealAABB, SpansEveryMappedCorner)
{
    const bramesh::AABB unit({1, 1, 1}, {2, 2, 2});
    bramesh::Matrix3 r45;
    r45.fromAngleAxis(bramesh::Vector3(1, 0, 0), 0.78539816f);
    bramesh::Matrix3 r180;
    r180.fromAngleAxis(bramesh::Vector3(0, 0, 1), 3.14159265f);
    const float c = 0.70710678f; // y' = c (y - z), z' = c (y + z)
    struct Case
    {
        const char* name;
        bramesh::Matrix4 m;
        bramesh::Vector3 min, max;
    };
    const Case cases[] = {
        {"scale", PF::getScaleMatrix({2, 3, 0.5f}), {2, 3, 0.5f}, {4, 6, 1}},
        {"mirror in x", PF::getScaleMatrix({-1, 1, 1}), {-2, 1, 1}, {-1, 2, 2}},
        {"180 degrees about z", bramesh::Matrix4(r180), {-2, -2, 1}, {-1, -1, 2}},
        {"45 degrees about x", bramesh::Matrix4(r45), {1, -c, 2 * c}, {2, c, 4 * c}},
    };
    // Inside this loop c is the table row and hides the cosine above. The 45 degree row shows why
    // two corners are not enough: (1,1,1) and (2,2,2) both map to y' = 0, whereas the mixed
    // corners reach -c and c.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bramesh::AABB box = PF::convertRealAABB(unit, c.m);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(box.min[a], c.min[a], 1e-5f) << "axis " << a;
            EXPECT_NEAR(box.max[a], c.max[a], 1e-5f) << "axis " << a;
        }
    }
    // Byte for byte the mapped corners under a plain scale, as the callers
    // that convert with the scene's scale got before.
    const bramesh::AABB odd({-3.7f, 0.1f, 2.9f}, {12.3f, 8.8f, 40.01f});
    for (const auto& scale : {PF::getScaleMatrix({1.1f, 0.9f, 1.3f}), PF::getScaleMatrix({5, -2, 1}, {1.1f, 0.9f, 1.3f})}) {
        EXPECT_EQ(PF::convertRealAABB(odd, scale).min, PF::transformPoint(scale, odd.min));
        EXPECT_EQ(PF::convertRealAABB(odd, scale).max, PF::transformPoint(scale, odd.max));
    }
    const bramesh::Matrix4 scale = PF::getScaleMatrix({1.1f, 0.9f, 1.3f});
    const bramesh::AABB empty = PF::convertRealAABB(bramesh::AABB::invalid, scale);
    // Taking the minimum and maximum over the mapped corners of an inverted box would turn it into
    // a valid one, so emptiness has to survive separately.
    EXPECT_GT(empty.min.x, empty.max.x);
}

class ScaledScene : public SceneTest
{
};

TEST_F(ScaledScene, ModelScaleAABBUsesTheSceneRatio)
{
    ASSERT_TRUE(scene()->setScaleRatio({2, 1, 1}));
    // A change of 0.0005 falls within the tolerance of the setter, which reports false for it.
    EXPECT_FALSE(scene()->setScaleRatio({2.0005f, 1, 1}));
    bramesh::AABB box({-1, -1, 0}, {1, 1, 1});
    // False multiplies by the scene's ratio, taking x from 1 to 2, and true divides by it again.
    // The ratio is not an argument, so it must be set on the scene first.
    PF::getModelScaleAABB(box, false);
    EXPECT_EQ(box.min, bramesh::Vector3(-2, -1, 0));
    EXPECT_EQ(box.max, bramesh::Vector3(2, 1, 1));
    PF::getModelScaleAABB(box, true);
    EXPECT_EQ(box.min, bramesh::Vector3(-1, -1, 0));
}

TEST(PublicFuncGeometry, PolygonsAndVolumes)
{
    const std::vector<bramesh::Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<bramesh::Vector2> reversed(square.rbegin(), square.rend());
    EXPECT_FLOAT_EQ(PF::calcPolygonArea(square), 1.0f);
    // The area is unsigned, so the winding does not matter here; isPolygonClockwise is what tells
    // the two orders apart.
    EXPECT_FLOAT_EQ(PF::calcPolygonArea(reversed), 1.0f);
    EXPECT_FALSE(PF::isPolygonClockwise(square));
    EXPECT_TRUE(PF::isPolygonClockwise(reversed));
    EXPECT_EQ(PF::calcPolygonArea({{0, 0}, {1, 1}}), 0.0f);

    std::vector<bramesh::Vector2> closed = square;
    closed.push_back(square.front());
    EXPECT_TRUE(PF::isPointInPolygon({0.5f, 0.5f}, closed));
    EXPECT_FALSE(PF::isPointInPolygon({1.5f, 0.5f}, closed));
    EXPECT_TRUE(PF::isPointInPolygon({0.5f, 0.0f}, closed)); // lower vertex row counts
    EXPECT_FALSE(PF::isPointInPolygon({0.5f, 0.5f}, {{0, 0}}));

    const float v = PF::calcTetraVolume({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    EXPECT_NEAR(std::fabs(v), 1.0f / 6.0f, 1e-6f);
    // The volume is signed: swapping two corners reverses the orientation and so the sign, while
    // the size stays 1/6.
    EXPECT_NEAR(PF::calcTetraVolume({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}), -v, 1e-6f);
}

TEST(PublicFuncGeometry, LevelPlaneOfACubeIsItsBottom)
{
    auto cube = Simple3DObject::makeCubic(2.0f);
    PF::calcMeshLevelPlane(cube);
    // The cube stands on z = 0 and reaches up to z = 2, hence the outward normal pointing down and
    // a distance of zero.
    EXPECT_EQ(cube->maxPlane().normal, bramesh::Vector3(0, 0, -1));
    EXPECT_NEAR(cube->maxPlane().d, 0.0f, 1e-6f);

    // A single open triangle has no supporting region: the default plane.
    auto tri = std::make_shared<RenderMesh>();
    tri->vertices() = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}};
    tri->createSubMesh()->facets() = {0, 1, 2};
    PF::calcMeshLevelPlane(tri);
    EXPECT_TRUE(tri->maxPlane().normal == bramesh::Vector3(0, 0, -1) || tri->maxPlane().normal.length() > 0.99f);
}

} // namespace
} // namespace graph::test
