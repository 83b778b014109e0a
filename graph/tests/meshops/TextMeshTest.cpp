/*
 * Checks that MakeFontMesh turns text into outlines with makePolys and into closed solids with
 * makeMesh, and that makeFontMesh does both for each UTF-16 unit of a string. Results are judged
 * by contour counts, by topology and signed volume, and by scale against a 256 pixel font. All
 * tests need the font chosen once by the fixture, because outlines and widths depend on it.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <map>

#include "MeshopsFixtures.h"
#include "bramesh/Mesh.h"
#include "graph/MakeFontMesh.h"

namespace graph {
namespace {

class TextMeshes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(meshopstest::useShippedBoldFont());
    }
};

// Every edge used once in each direction.
bool closed(const bramesh::Mesh& mesh)
{
    // Counts directed edges, keyed by start and end vertex, so the two uses of an edge by
    // neighbouring facets fall under different keys.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    const auto& f = mesh.m_indices;
    for (std::size_t i = 0; i + 2 < f.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{f[i + k], f[i + (k + 1) % 3]}];
    // A count of 2 means two facets run the same way along an edge; a missing reverse means a
    // hole.
    for (const auto& [e, n] : edges)
        if (n != 1 || edges.count({e.second, e.first}) != 1 || edges.at({e.second, e.first}) != 1)
            return false;
    // An empty mesh has no bad edge but must not pass as closed.
    return !edges.empty();
}

// Adds the signed volumes of the tetrahedra between the origin and each facet, a . (b x c) / 6.
// The sum is positive when facets run counter-clockwise seen from outside, and is independent of
// the origin only for a closed mesh.
double volume(const bramesh::Mesh& mesh)
{
    double sum = 0;
    const auto& f = mesh.m_indices;
    const auto& v = mesh.m_vertices;
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
        const auto& a = v[f[i]];
        const auto& b = v[f[i + 1]];
        const auto& c = v[f[i + 2]];
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
               double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum / 6;
}

TEST_F(TextMeshes, Characters)
{
    struct Case
    {
        const char* text;
        int contours;
    };
    // Holes and separate pieces each count as a contour: B has an outline and two holes, i a stem
    // and a dot.
    const Case cases[] = {{"o", 2}, {"B", 3}, {"i", 2}, {"L", 1}, {"8", 3}};
    MakeFontMesh maker;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float width = 0;
        const auto polys = maker.makePolys(QString(c.text), 0, 10.0f, width);
        EXPECT_EQ(polys.size(), c.contours);
        EXPECT_GT(width, 1.0f);
        std::vector<std::shared_ptr<bramesh::Mesh>> meshes;
        std::vector<float> widths;
        maker.makeFontMesh(QString(c.text), 10.0f, 2.0f, meshes, widths);
        ASSERT_EQ(meshes.size(), 1u);
        ASSERT_EQ(widths.size(), 1u);
        EXPECT_FLOAT_EQ(widths[0], width);
        EXPECT_TRUE(closed(*meshes[0]));
        EXPECT_GT(volume(*meshes[0]), 0.0); // outward: a positive volume
        // Upright letters above the baseline: y grows upward after the flip.
        float top = -1e9f;
        for (const auto& v : meshes[0]->m_vertices)
            top = std::max(top, v.y);
        EXPECT_GT(top, 5.0f);
    }
}

TEST_F(TextMeshes, EmptyBlankAndSurrogates)
{
    MakeFontMesh maker;
    std::vector<std::shared_ptr<bramesh::Mesh>> meshes;
    std::vector<float> widths;
    maker.makeFontMesh(QString(), 10.0f, 1.0f, meshes, widths);
    EXPECT_TRUE(meshes.empty());
    EXPECT_TRUE(widths.empty());

    // A blank still gets a mesh, without vertices, and a width, so both lists stay in step with
    // the text. Size 2.56 on 256 pixels makes the scale 0.01.
    maker.makeFontMesh(QString(" "), 2.56f, 1.0f, meshes, widths);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_TRUE(meshes[0]->m_vertices.empty());
    const QFontMetrics metrics([] {
        QFont f = QGuiApplication::font();
        f.setPixelSize(256);
        f.setWeight(75);
        return f;
    }());
    const QRect rect = metrics.boundingRect(QString(" "));
    // QRect::right() is left + width - 1, so the 1 is added back.
    EXPECT_FLOAT_EQ(widths[0], float(0.01 * (rect.right() - rect.left() + 1)));

    maker.makeFontMesh(QString::fromUtf8("\xF0\x9F\x98\x80"), 10.0f, 1.0f, meshes, widths); // one emoji, two units
    // Results are appended: one entry from the blank plus one for each half of the surrogate pair.
    EXPECT_EQ(meshes.size(), 3u);
    EXPECT_EQ(widths.size(), 3u);
}

TEST_F(TextMeshes, ScaleAndHeights)
{
    MakeFontMesh maker;
    float width = 0;
    // Size 256 equals the pixel size, so these points are unscaled and serve as the reference.
    const auto pixels = maker.makePolys("A", 0, 256.0f, width);
    const auto scaled = maker.makePolys("A", 0, 2.56f, width);
    ASSERT_EQ(pixels.size(), scaled.size());
    ASSERT_FALSE(pixels.isEmpty());
    EXPECT_NEAR(scaled[0][1].x(), pixels[0][1].x() / 100.0, 1e-6);
    EXPECT_NEAR(scaled[0][1].y(), pixels[0][1].y() / 100.0, 1e-6);

    const auto mesh = maker.makeMesh(scaled, 0.7f);
    const std::size_t half = mesh->m_vertices.size() / 2;
    // makeMesh stores the raised face's vertices first and the base's after them, in equal
    // numbers.
    for (std::size_t i = 0; i < mesh->m_vertices.size(); ++i)
        EXPECT_FLOAT_EQ(mesh->m_vertices[i].z, i < half ? 0.7f : 0.0f);
}

} // namespace
} // namespace graph
