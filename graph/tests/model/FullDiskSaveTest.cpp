// Every model format saved onto a file system that really runs full, with
// files of a few hundred bytes to a few KB: small enough to sit whole in a
// writer's buffer until the commit.

#include <graph_model/FileFailure.h>
#include <graph_model/MeshData.h>
#include <graph_model/ObjFormat.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <FullDisk.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using graph::model::FileFailure;
using graph::model::MeshData;
using graph::model::ObjFormat;
using graph::model::PlacedMesh;
using graph::model::StlFormat;
using graph::model::ThreeMfFormat;

namespace {

// A cube of 12 triangles (a 684-byte binary STL); its first face carries a
// material whose colour follows the size, so an OBJ brings its library (and
// a texture when asked).
std::shared_ptr<MeshData> cube(float size, bool textured = true)
{
    auto mesh = std::make_shared<MeshData>();
    for (int i = 0; i < 8; ++i)
        mesh->vertices.emplace_back(size * float(i & 1), size * float((i >> 1) & 1), size * float((i >> 2) & 1));
    mesh->coords = {{0, 0}, {1, 0}, {0, 1}};
    auto material = std::make_shared<graph::model::MaterialData>();
    material->color = {0.2f * size, 0.4f, 0.8f, 1.f};
    if (textured) {
        material->texture = QImage(4, 4, QImage::Format_ARGB32);
        material->texture.fill(QColor(200, 40, 10));
    }
    graph::model::SubMeshData first;
    first.facets = {0, 2, 1};
    first.coordsIndices = {0, 2, 1};
    first.colorMode = graph::model::kColorMaterial;
    first.material = material;
    graph::model::SubMeshData rest;
    rest.facets = {1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3,
                   3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->subMeshes = {first, rest};
    return mesh;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using Save = std::function<bool(const std::string&, const std::vector<PlacedMesh>&, FileFailure*)>;

} // namespace

TEST(FullDiskSave, EveryFormatFailsWholeAndKeepsTheEarlierFiles)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    const struct
    {
        const char* name;
        QString file;
        QStringList sides; // written with it, as one save
        Save save;
        bool textured = true;
        int room = 0; // bytes the full disk still takes
    } cases[] = {
        {"binary STL", "binary.stl", {},
         [](const std::string& p, const std::vector<PlacedMesh>& m, FileFailure* f) {
             return StlFormat::save(p, m, true, nullptr, nullptr, f) == 0;
         }},
        {"ASCII STL", "ascii.stl", {},
         [](const std::string& p, const std::vector<PlacedMesh>& m, FileFailure* f) {
             return StlFormat::save(p, m, false, nullptr, nullptr, f) == 0;
         }},
        {"OBJ with its library and texture", "cube.obj", {"cube.mtl", "cube_mat1.png"},
         [](const std::string& p, const std::vector<PlacedMesh>& m, FileFailure* f) {
             return ObjFormat::save(p, m, nullptr, nullptr, f) == 0;
         }},
        // Room for the library, not for the OBJ: neither replaces its file.
        {"OBJ whose library alone has room", "plain.obj", {"plain.mtl"},
         [](const std::string& p, const std::vector<PlacedMesh>& m, FileFailure* f) {
             return ObjFormat::save(p, m, nullptr, nullptr, f) == 0;
         },
         false, 100},
        {"3MF", "cube.3mf", {},
         [](const std::string& p, const std::vector<PlacedMesh>& m, FileFailure* f) {
             return ThreeMfFormat::save(p, m, f) == ThreeMfFormat::SaveOk;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList files = QStringList{c.file} + c.sides;
        const std::string target = disk.path(c.file).toStdString();
        // The earlier files, by the same writer, with room.
        ASSERT_TRUE(c.save(target, {{cube(1.f, c.textured)}}, nullptr));
        std::map<QString, QByteArray> earlier;
        for (const QString& name : files) {
            earlier[name] = readAll(disk.path(name));
            EXPECT_LT(earlier[name].size(), 8192) << name.toStdString();
        }
        const QStringList before = disk.entries();

        FileFailure failure;
        bool saved = true;
        {
            const auto full = disk.fill(c.room);
            saved = c.save(target, {{cube(2.f, c.textured)}}, &failure);
        }
        EXPECT_FALSE(saved);
        if (disk.isReallyFull()) {
            EXPECT_TRUE(failure.isDiskFull) << failure.reason.toStdString();
        } else {
            EXPECT_EQ(failure.reason, disk.refusal());
        }
        for (const QString& name : files)
            EXPECT_EQ(readAll(disk.path(name)), earlier[name]) << name.toStdString();
        EXPECT_EQ(disk.entries(), before) << "a temporary is left";

        // With room again the same save replaces them all.
        ASSERT_TRUE(c.save(target, {{cube(2.f, c.textured)}}, nullptr));
        for (const QString& name : files) {
            if (!name.endsWith(".png")) {
                EXPECT_NE(readAll(disk.path(name)), earlier[name]) << name.toStdString();
            }
        }
        EXPECT_EQ(disk.entries(), before);
    }
}
