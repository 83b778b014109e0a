#include "StlLoader.h"
#include "TriMesh.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using namespace Ambrine;

namespace {

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray binaryStl(const std::vector<std::array<float, 9>>& tris, const char* header = "binary", uint32_t count = ~0u)
{
    QByteArray b(80, '\0');
    std::memcpy(b.data(), header, std::strlen(header));
    if (count == ~0u)
        count = static_cast<uint32_t>(tris.size());
    b.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : tris) {
        b.append(QByteArray(12, '\0'));
        b.append(reinterpret_cast<const char*>(t.data()), 36);
        b.append(QByteArray(2, '\0'));
    }
    return b;
}

QByteArray asciiTriangle(const char* coords)
{
    return QByteArray("solid t\nfacet normal 0 0 1\nouter loop\n") + coords + "endloop\nendfacet\nendsolid t\n";
}

} // namespace

TEST(StlLoader, SmallAsciiFileLoadsWithRounding)
{
    QTemporaryDir dir;
    const QByteArray text = asciiTriangle("vertex 1.5 -2 0.00005\nvertex 0 0 -0.00005\nvertex 1 1 1\n");
    ASSERT_LT(text.size(), 256);
    auto mesh = StlLoader::load(writeFile(dir, "a.stl", text), 0xff00ff00u);
    ASSERT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->vertices[0], (Point3i32{15000, -20000, 1}));
    EXPECT_EQ(mesh->vertices[1].z, -1);
    EXPECT_EQ(mesh->data->groups[0].materials[0].color, 0xff00ff00u);
}

TEST(StlLoader, LastVertexLineWithoutLineEndIsDropped)
{
    QTemporaryDir dir;
    // Seven vertex lines, the last without a line end: six count, two faces.
    QByteArray text("solid t\n");
    for (int k = 0; k < 7; ++k)
        text += "vertex " + QByteArray::number(k) + " " + QByteArray::number(k * k) + " 0" + (k < 6 ? "\n" : "");
    auto mesh = StlLoader::load(writeFile(dir, "b.stl", text), 0);
    EXPECT_EQ(mesh->data->groups[0].faces.size(), 2u);
}

TEST(StlLoader, BinaryFilesIncludingSolidHeaderAndSmallCounts)
{
    QTemporaryDir dir;
    const std::vector<std::array<float, 9>> one = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    auto small = StlLoader::load(writeFile(dir, "one.stl", binaryStl(one, "solid looks ascii")), 0);
    EXPECT_EQ(small->data->groups[0].faces.size(), 1u);
    EXPECT_EQ(small->box[1].x, 10000);
}

TEST(StlLoader, DamagedFilesAreRefused)
{
    QTemporaryDir dir;
    const std::vector<std::array<float, 9>> one = {{0, 0, 0, 1, 0, 0, 0, 1, 0}};
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"count beyond file size", binaryStl(one, "x", 100000000u)},
        {"truncated record", binaryStl(one).left(84 + 30)},
        {"header only", QByteArray(40, '\0')},
    };
    for (const auto& c : cases) {
        try {
            StlLoader::load(writeFile(dir, "bad.stl", c.bytes), 0);
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "read stl failed!") << c.name;
        }
    }
    EXPECT_THROW(StlLoader::load(dir.filePath("missing.stl"), 0), std::runtime_error);
}

namespace {

QByteArray slcFile(const QByteArray& headerLine, uint8_t tableSize = 1, float compensation = 0.0f,
                   uint32_t gaps = 0, bool trailing = false, float pointX = 1.0f, float firstZ = 0.5f)
{
    QByteArray b = headerLine;
    b.append(char(26));
    b.append(QByteArray(256, '\0'));
    b.append(char(tableSize));
    auto f = [&](float v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    f(firstZ);
    f(0.1f);
    f(compensation);
    f(0.0f);
    // layer 0: one triangle contour (closed by repeating the first point)
    f(0.5f);
    u(1);
    u(4);
    u(gaps);
    for (auto [x, y] : {std::pair{0.f, 0.f}, {pointX, 0.f}, {0.f, 1.f}, {0.f, 0.f}}) {
        f(x);
        f(y);
    }
    // layer 1: no contours
    f(0.6f);
    u(0);
    f(0.0f);
    u(0xFFFFFFFFu);
    if (trailing)
        b.append("garbage after the end mark");
    return b;
}

} // namespace

TEST(SlcLoader, ReadsLayersAndConvertsInches)
{
    QTemporaryDir dir;
    const SlcData mm = SlcLoader::load(writeFile(dir, "a.slc", slcFile("-SLCVER 2.0 -UNIT MM -TYPE PART\n", 1, 0, 0, true)));
    ASSERT_EQ(mm.layers.size(), 2u);
    EXPECT_EQ(mm.layers[0].size(), 1u);
    EXPECT_EQ(mm.layers[0][0].size(), 4u);
    EXPECT_TRUE(mm.layers[1].empty());
    EXPECT_FLOAT_EQ(mm.thickness, 0.1f);

    const SlcData inch = SlcLoader::load(writeFile(dir, "b.slc", slcFile("-SLCVER 2.0 -UNIT INCH -TYPE PART\r\n")));
    EXPECT_FLOAT_EQ(inch.firstZ, 0.5f * 25.4f);
    EXPECT_FLOAT_EQ(inch.layers[0][0][1].first, 25.4f);
}

TEST(SlcLoader, DamagedHeadersAreRefused)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {slcFile("-SLCVER 2.1 -UNIT MM\n"), "invalid slc SLCVER!"},
        {slcFile("-SLCVER 2.0 -UNIT  MM\n"), "invalid slc UNIT!"},
        {slcFile("-SLCVER 2.0 -TYPE BOTH\n"), "invalid slc TYPE!"},
        {slcFile("-SLCVER\n"), "invalid slc header!"},
        {slcFile("-SLCVER 2.0\n", 2), "unsupported slc Sampling Table Size!"},
        {slcFile("-SLCVER 2.0\n", 1, 0.1f), "unsupported slc Line Width Compensation!"},
        {slcFile("-SLCVER 2.0\n", 1, 0, 3), "unsupported slc Number of Gaps!"},
        {QByteArray("-SLCVER 2.0\nX"), "invalid slc header termination!"},
        {slcFile("-SLCVER 2.0\n", 1, 0, 0, false, std::numeric_limits<float>::quiet_NaN()),
         "invalid slc point: not a finite number!"},
        {slcFile("-SLCVER 2.0\n", 1, 0, 0, false, -std::numeric_limits<float>::infinity()),
         "invalid slc point: not a finite number!"},
        // Finite in inches, infinite in millimetres.
        {slcFile("-SLCVER 2.0 -UNIT INCH\n", 1, 0, 0, false, 3e38f), "invalid slc point: not a finite number!"},
        {slcFile("-SLCVER 2.0\n", 1, 0, 0, false, 1.0f, std::numeric_limits<float>::infinity()),
         "invalid slc Sampling Table: not a finite number!"},
    };
    for (const auto& c : cases) {
        try {
            SlcLoader::load(writeFile(dir, "bad.slc", c.bytes));
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_ANY_THROW(SlcLoader::load(writeFile(dir, "cut.slc", slcFile("-SLCVER 2.0\n").left(300))));
}

TEST(StlLoader, CoordinatesWithoutEngineUnitsAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* ascii;
        bool accepted;
    } cases[] = {
        {1e30f, "1e30", false},       {-1e30f, "-1e30", false},      {nan, "nan", false},
        {inf, "inf", false},          {-inf, "-inf", false},         {214749.0f, "214749", false},
        {-214749.0f, "-214749", false}, {214748.0f, "214748", true}, {-214748.0f, "-214748", true},
    };
    for (const auto& c : cases) {
        const std::vector<std::array<float, 9>> tri = {{0, 0, 0, c.value, 0, 0, 0, 1, 0}};
        const QByteArray text =
            asciiTriangle((std::string("vertex 0 0 0\nvertex ") + c.ascii + " 0 0\nvertex 0 1 0\n").c_str());
        for (const auto& [name, bytes] : {std::pair{"bin.stl", binaryStl(tri)}, std::pair{"text.stl", text}}) {
            const QString path = writeFile(dir, name, bytes);
            try {
                auto mesh = StlLoader::load(path, 0);
                EXPECT_TRUE(c.accepted) << c.ascii << " in " << name;
                EXPECT_EQ(mesh->vertices[1].x, toUnits(c.value)) << name;
            } catch (const std::runtime_error& e) {
                EXPECT_FALSE(c.accepted) << c.ascii << " in " << name << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
            }
        }
    }
}
