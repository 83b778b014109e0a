/*
 * Builds print job files in memory with the prx writer functions and checks them in two ways: byte
 * by byte at computed offsets, and by loading a file from disk through PrxLoader. Job supplies the
 * geometry, writeFile puts sections, model table and records together in the order the format
 * needs, and FileBytes reads single fields back. Offsets stored in a file count from its start, so
 * the expected positions are sums of the sizes of everything written before. The remaining tests
 * cover the index text and the scale factor for contour compensation.
 */
#include "PrxFileWriter.h"

#include "bramesh/SlcParser.h"
#include "TriMesh.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

using namespace graph;

namespace {

// Reads little-endian fields at absolute offsets of a finished file.
struct FileBytes {
    std::string data;

    // The copy through memcpy matters because fields are not aligned; the header has 64-bit values
    // at offsets 28 and 52, for example. A read past the end fails the test and yields zero
    // instead of touching foreign memory. Bytes are taken in host order, so the host must be
    // little-endian too.
    template <typename T>
    T at(std::uint64_t offset) const
    {
        EXPECT_LE(offset + sizeof(T), data.size());
        T value{};
        if (offset + sizeof(T) <= data.size())
            std::memcpy(&value, data.data() + offset, sizeof(T));
        return value;
    }
    // substr shortens a range that runs past the end, but throws if the offset itself lies beyond
    // it.
    std::string text(std::uint64_t offset, std::uint64_t size) const { return data.substr(offset, size); }
};

QByteArray png(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The layer height is set explicitly so that the tests can recognise it after loading.
std::string configText()
{
    Ambrine::slicer_config_t config{};
    Ambrine::ConfigParser parser;
    parser.set_default(config);
    config.precision.layerHeight = 0.02f;
    std::ostringstream out;
    parser.save(out, config);
    return out.str();
}

// A job with one mesh placed twice, an SLC model and one texture.
struct Job {
    // Four corners of a tetrahedron, three floats each. The face lists below index these points.
    std::vector<float> vertices{0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
    std::vector<std::uint32_t> colors{0xff0000ffu, 0xff00ff00u};
    std::vector<float> uvs{0, 0, 1, 0, 0.5f, 1};
    std::vector<std::uint32_t> solidFaces{0, 1, 2};
    std::vector<std::uint32_t> colorFaces{0, 1, 3, 1, 2, 3};
    // One index into colors per triangle corner, so two triangles need six.
    std::vector<std::uint32_t> colorIndices{0, 1, 0, 1, 1, 0};
    std::vector<std::uint32_t> textureFaces{0, 2, 3};
    std::vector<std::uint32_t> uvIndices{0, 1, 2};
    bramesh::slc_data_t slc;

    Job()
    {
        slc.minZ = 0.5f;
        slc.thickness = 0.1f;
        // Covers the shapes a layer can take: one contour of four points, no contour at all, and
        // two contours of different length (four and three points).
        slc.layers = {{{{0, 0}, {5, 0}, {5, 5}, {0, 0}}}, {}, {{{1, 1}, {2, 1}, {2, 2}, {1, 1}}, {{3, 3}, {4, 3}, {4, 4}}}};
    }

    // The view holds bare pointers into this Job's vectors, so the Job must outlive it and its
    // vectors must not be resized meanwhile. Counts are in elements, not floats: 12 floats make 4
    // vertices and 6 floats make 3 uv pairs.
    prx::MeshView mesh() const
    {
        prx::MeshView view;
        view.vertices = vertices.data();
        view.vertexCount = 4;
        view.colors = colors.data();
        view.colorCount = 2;
        view.uvs = uvs.data();
        view.uvCount = 3;
        prx::FaceGroupView solid;
        solid.facets = solidFaces.data();
        solid.triangleCount = 1;
        // Four different bytes, so a swapped byte order or channel would be noticed.
        solid.color = 0x80402010u;
        prx::FaceGroupView vertexColor;
        vertexColor.facets = colorFaces.data();
        vertexColor.triangleCount = 2;
        vertexColor.colorIndices = colorIndices.data();
        vertexColor.materialType = prx::FaceMaterial::VertexColor;
        prx::FaceGroupView texture;
        texture.facets = textureFaces.data();
        texture.triangleCount = 1;
        texture.uvIndices = uvIndices.data();
        texture.materialType = prx::FaceMaterial::Texture;
        texture.textureIndex = 0;
        // The two wrap values differ so that exchanging them in the file would fail the layout
        // test.
        texture.wrapU = 2;
        texture.wrapV = 0;
        view.groups = {solid, vertexColor, texture};
        return view;
    }
};

prx::IndexEntry entry(int id, int mode, std::uint32_t color, float tx)
{
    prx::IndexEntry e;
    e.id = id;
    e.surfaceColorMode = mode;
    e.surfaceColor = color;
    // Both colour indexes set, or both none (-1) on a coloured surface.
    const bool none = mode == 2;
    e.backgroundColor = none ? static_cast<std::uint32_t>(-1) : 6;
    e.infillColor = none ? static_cast<std::uint32_t>(-1) : 7;
    // The translation sits at indexes 3, 7 and 11, the last column of a matrix stored row by row.
    const float m[16] = {1, 0, 0, tx, 0, 1, 0, 20, 0, 0, 1, 0.1f, 0, 0, 0, 1};
    std::copy(std::begin(m), std::end(m), e.matrix);
    return e;
}

// Writes a whole file: sections, then the records of `models` in id order.
FileBytes writeFile(const prx::Sections& sections, const std::vector<std::function<void(std::ostream&)>>& models,
                    const QString& path = {})
{
    // The stream must allow going back, because the model table is filled in only after the
    // records are written.
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    prx::writeSections(out, sections);
    // The table comes before the records, whose positions are not known yet. This call returns
    // where the table lies so that fillModelTable can complete it later.
    const std::uint64_t table = prx::beginModelTable(out, static_cast<std::int32_t>(models.size()));
    std::vector<std::uint64_t> offsets;
    for (const auto& write : models) {
        // The position is taken before the record is written, so it is the record's first byte.
        // Its place in the list is the id by which index entries refer to the model.
        offsets.push_back(static_cast<std::uint64_t>(static_cast<std::streamoff>(out.tellp())));
        write(out);
    }
    prx::fillModelTable(out, table, offsets);
    FileBytes bytes{out.str()};
    if (!path.isEmpty()) {
        // The stream closes at the end of this block, so the data is on disk before a caller opens
        // the path.
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << bytes.data;
    }
    return bytes;
}

} // namespace

TEST(PrxFileWriter, HeaderAndSectionsOfAJobWithoutModels)
{
    prx::Sections sections;
    sections.thumbnail = png(280, 280, Qt::red);
    sections.preview = png(800, 600, Qt::blue);
    sections.config = configText();
    sections.printInfo = "[general]\nmagic = prx4.0\n";
    const FileBytes file = writeFile(sections, {});

    const std::uint64_t t = sections.thumbnail.size();
    const std::uint64_t p = sections.preview.size();
    const std::uint64_t c = sections.config.size();
    const std::uint64_t i = sections.printInfo.size();
    // The explicit length is needed because a plain C string would end at the first zero of the
    // padding.
    EXPECT_EQ(file.text(0, 16), std::string("prx4.0\0\0\0\0\0\0\0\0\0\0", 16));
    // Sections follow the 96-byte header without gaps, so each offset is the previous one plus
    // that section's length.
    EXPECT_EQ(file.at<std::uint64_t>(16), 96u);
    EXPECT_EQ(file.at<std::int32_t>(24), static_cast<std::int32_t>(t));
    EXPECT_EQ(file.at<std::uint64_t>(28), 96 + t);
    EXPECT_EQ(file.at<std::int32_t>(36), static_cast<std::int32_t>(p));
    EXPECT_EQ(file.at<std::uint64_t>(40), 96 + t + p);
    EXPECT_EQ(file.at<std::int32_t>(48), static_cast<std::int32_t>(c));
    EXPECT_EQ(file.at<std::uint64_t>(52), 96 + t + p + c);
    EXPECT_EQ(file.at<std::uint64_t>(60), i);
    const std::uint64_t textures = 96 + t + p + c + i;
    EXPECT_EQ(file.at<std::uint64_t>(88), textures);
    EXPECT_EQ(file.at<std::uint64_t>(68), textures + 4); // texture section: a count of 0
    EXPECT_EQ(file.at<std::int32_t>(76), 0);            // no model index text at all
    // The model table starts where the index text would, as that text has length 0.
    EXPECT_EQ(file.at<std::uint64_t>(80), textures + 4);
    EXPECT_EQ(file.at<std::int32_t>(textures), 0);
    EXPECT_EQ(file.at<std::int32_t>(textures + 4), 0); // model count
    // After the print info come just two 32-bit counts, textures and models, both 0.
    EXPECT_EQ(file.data.size(), textures + 8);
    EXPECT_EQ(QByteArray::fromStdString(file.text(96, t)), sections.thumbnail);
    EXPECT_EQ(file.text(96 + t + p, c), sections.config);

    // The loader must accept a job without models and still find its config.
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.prx");
    writeFile(sections, {}, path);
    Ambrine::slicer_config_t config{};
    Ambrine::PrxLoader().loadConfig(path, config);
    EXPECT_FLOAT_EQ(config.precision.layerHeight, 0.02f);
}

TEST(PrxFileWriter, MeshRecordLayout)
{
    const Job job;
    const prx::MeshView mesh = job.mesh();
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    out << std::string(100, 'x'); // records start anywhere
    // The return value is the start of the record, which is what a model table entry needs.
    EXPECT_EQ(prx::writeMeshRecord(out, mesh), 100u);
    const FileBytes file{out.str()};
    const std::uint64_t s = 100;

    // The first field tells the record kinds apart: 0 for a mesh, 1 for an SLC model.
    EXPECT_EQ(file.at<std::int32_t>(s), 0);
    EXPECT_EQ(file.at<std::int32_t>(s + 4), 4);
    EXPECT_EQ(file.at<std::int32_t>(s + 8), 2);
    EXPECT_EQ(file.at<std::int32_t>(s + 12), 3);
    EXPECT_EQ(file.at<std::int32_t>(s + 16), 3);
    // A 44-byte head and three 8-byte group offsets come first, so with the record at 100 the
    // vertices start at 168, the colours at 216, the uvs at 224 and the group records at 248.
    const std::uint64_t vertices = s + 44 + 3 * 8;
    const std::uint64_t colors = vertices + 4 * 12;
    const std::uint64_t uvs = colors + 2 * 4;
    const std::uint64_t groups = uvs + 3 * 8;
    EXPECT_EQ(file.at<std::uint64_t>(s + 20), vertices);
    EXPECT_EQ(file.at<std::uint64_t>(s + 28), colors);
    EXPECT_EQ(file.at<std::uint64_t>(s + 36), uvs);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(file.at<std::uint64_t>(s + 44 + 8 * g), groups + 40 * g);
    // A vertex takes 12 bytes: this is x of the second one, and the next line checks z of the
    // fourth.
    EXPECT_EQ(file.at<float>(vertices + 12 + 0), 10.0f);
    EXPECT_EQ(file.at<float>(vertices + 36 + 8), 10.0f);
    EXPECT_EQ(file.at<std::uint32_t>(colors + 4), 0xff00ff00u);
    EXPECT_EQ(file.at<float>(uvs + 16 + 4), 1.0f);

    // Group data after the three 40-byte records, group by group.
    const std::uint64_t solidFaces = groups + 120;
    // Only the arrays a group uses take up space. From 248 + 120 = 368 the solid group has faces
    // (12) and material (16), the coloured one faces (24), corner indexes (24) and material (12),
    // the textured one 12, 12 and 24, so the file ends at 504.
    const std::uint64_t solidMaterial = solidFaces + 12;
    const std::uint64_t colorFaces = solidMaterial + 16;
    const std::uint64_t colorCorners = colorFaces + 24;
    const std::uint64_t colorMaterial = colorCorners + 24;
    const std::uint64_t textureFaces = colorMaterial + 12;
    const std::uint64_t textureCorners = textureFaces + 12;
    const std::uint64_t textureMaterial = textureCorners + 12;
    // An offset of 0 means that the group has no such array.
    struct Group {
        std::int32_t faces;
        std::uint64_t faceOffset, colorOffset, uvOffset, materialOffset;
    };
    const Group expected[] = {{1, solidFaces, 0, 0, solidMaterial},
                              {2, colorFaces, colorCorners, 0, colorMaterial},
                              {1, textureFaces, 0, textureCorners, textureMaterial}};
    for (int g = 0; g < 3; ++g) {
        const std::uint64_t r = groups + 40 * g;
        EXPECT_EQ(file.at<std::int32_t>(r), expected[g].faces) << g;
        EXPECT_EQ(file.at<std::int32_t>(r + 4), 1) << g;
        EXPECT_EQ(file.at<std::uint64_t>(r + 8), expected[g].faceOffset) << g;
        EXPECT_EQ(file.at<std::uint64_t>(r + 16), expected[g].colorOffset) << g;
        EXPECT_EQ(file.at<std::uint64_t>(r + 24), expected[g].uvOffset) << g;
        EXPECT_EQ(file.at<std::uint64_t>(r + 32), expected[g].materialOffset) << g;
    }
    EXPECT_EQ(file.at<std::int32_t>(colorFaces + 20), 3);
    EXPECT_EQ(file.at<std::int32_t>(colorCorners + 4), 1);
    EXPECT_EQ(file.at<std::int32_t>(textureCorners + 8), 2);
    // Material heads: type, blend method 0, alpha 1.0, then the type's data.
    EXPECT_EQ(file.at<std::int32_t>(solidMaterial), 0);
    EXPECT_EQ(file.at<std::int32_t>(solidMaterial + 4), 0);
    EXPECT_EQ(file.at<float>(solidMaterial + 8), 1.0f);
    EXPECT_EQ(file.at<std::uint32_t>(solidMaterial + 12), 0x80402010u);
    // The vertex colour material ends after the 12-byte head, since its colours come from the
    // corner indexes.
    EXPECT_EQ(file.at<std::int32_t>(colorMaterial), 1);
    EXPECT_EQ(file.at<std::int32_t>(textureMaterial), 2);
    // Texture index, wrapU and wrapV follow the head.
    EXPECT_EQ(file.at<std::int32_t>(textureMaterial + 12), 0);
    EXPECT_EQ(file.at<std::int32_t>(textureMaterial + 16), 2);
    EXPECT_EQ(file.at<std::int32_t>(textureMaterial + 20), 0);
    EXPECT_EQ(file.data.size(), textureMaterial + 24);
}

TEST(PrxFileWriter, MeshWithoutColoursOrGroups)
{
    const Job job;
    prx::MeshView mesh = job.mesh();
    // The pointers stay set while the counts go to 0, so the writer has to go by the counts.
    mesh.colorCount = 0;
    mesh.uvCount = 0;
    mesh.groups.resize(1); // the solid group only
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    prx::writeMeshRecord(out, mesh);
    FileBytes file{out.str()};
    // Head, one group offset and four vertices: 44 + 8 + 48 = 100. Empty arrays take no bytes, so
    // their offsets coincide with what follows.
    const std::uint64_t groups = 44 + 8 + 48;
    EXPECT_EQ(file.at<std::uint64_t>(28), groups); // colorOffset = uvOffset = first group record
    EXPECT_EQ(file.at<std::uint64_t>(36), groups);
    EXPECT_EQ(file.at<std::uint64_t>(44), groups);

    // No face group: no group offset bytes, and the vertices lie where
    // vertexOffset says.
    mesh.groups.clear();
    std::stringstream empty(std::ios::in | std::ios::out | std::ios::binary);
    prx::writeMeshRecord(empty, mesh);
    file = FileBytes{empty.str()};
    EXPECT_EQ(file.at<std::int32_t>(16), 0);
    EXPECT_EQ(file.at<std::uint64_t>(20), 44u);
    EXPECT_EQ(file.at<float>(44 + 12), 10.0f);
    EXPECT_EQ(file.data.size(), 44u + 48u);
}

TEST(PrxFileWriter, SlcRecordLayout)
{
    const Job job;
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    // Four bytes in front make the record start at 4, which shows that the layer offset at 20
    // counts from the start of the file: 4 + 24 = 28.
    out << "abcd";
    prx::writeSlcRecord(out, job.slc);
    const FileBytes file{out.str()};
    EXPECT_EQ(file.at<std::int32_t>(4), 1);
    EXPECT_EQ(file.at<float>(8), 0.5f);
    EXPECT_EQ(file.at<float>(12), 0.1f);
    EXPECT_EQ(file.at<std::int32_t>(16), 3);
    EXPECT_EQ(file.at<std::uint64_t>(20), 28u);
    EXPECT_EQ(file.at<std::int32_t>(28), 1);       // layer 0: one contour
    EXPECT_EQ(file.at<std::int32_t>(32), 4);       // of four points
    EXPECT_EQ(file.at<float>(36 + 8), 5.0f);       // second point x
    EXPECT_EQ(file.at<std::int32_t>(68), 0);       // layer 1: empty
    EXPECT_EQ(file.at<std::int32_t>(72), 2);       // layer 2: two contours
    // Layer 2 has its count at 72, then 4 + 32 bytes for four points and 4 + 24 for three, so the
    // file ends at 140.
    EXPECT_EQ(file.data.size(), 76u + 4 + 32 + 4 + 24);
}

TEST(PrxFileWriter, ModelIndexJsonText)
{
    // No entries give no text at all, not "[]", which matches the length of 0 in the header of a
    // job without models.
    EXPECT_EQ(prx::modelIndexJson({}), "");
    prx::IndexEntry e = entry(3, 2, 5, 1.5f);
    // 0.1f widened to double prints as 0.10000000149011612. The text is compared literally, so key
    // order, the ".0" of whole numbers and the unsigned form of -1 are all fixed here.
    e.matrix[0] = 0.1f;
    EXPECT_EQ(prx::modelIndexJson({e}),
              "[{\"backgroundColor\":4294967295,\"id\":3,\"infillColor\":4294967295,\"matrix\":[0.10000000149011612,0.0,0.0,"
              "1.5,0.0,1.0,0.0,20.0,0.0,0.0,1.0,0.10000000149011612,0.0,0.0,0.0,1.0],\"surfaceColor\":5,"
              "\"surfaceColorMode\":2,\"surfaceOverlayXy\":0.0,\"surfaceOverlayZ\":0.0,\"type\":0}]");
}

TEST(PrxFileWriter, ContourCompensationFactor)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // The expected factor is the compensated size over the scaled size: 0.1 on an extent of 10
        // at scale 2 gives 20.1 / 20 = 1.005. A result that is not finite or not above zero falls
        // back to 1, which leaves the size alone; -20 on 10 would give -1.
        float compensation, extent, scale, factor;
    };
    const Case cases[] = {
        {0.1f, 10.0f, 1.0f, (0.1f + 10.0f) / 10.0f},
        {0.1f, 10.0f, 2.0f, (0.1f + 20.0f) / 20.0f},
        {-0.2f, 4.0f, 1.0f, (-0.2f + 4.0f) / 4.0f},
        {-20.0f, 10.0f, 1.0f, 1.0f}, // shrinks to nothing or below
        {0.1f, 0.0f, 1.0f, 1.0f},    // flat box: 0.1 / 0 is inf
        {0.0f, 0.0f, 1.0f, 1.0f},    // 0 / 0 is NaN
        {0.1f, inf, 1.0f, 1.0f},
        {0.1f, nan, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prx::compensationFactor(c.compensation, c.extent, c.scale), c.factor) << c.compensation << " "
                                                                                        << c.extent;
}

TEST(PrxFileWriter, EngineReadsEveryRecordBack)
{
    const Job job;
    prx::Sections sections;
    sections.thumbnail = png(280, 280, Qt::red);
    sections.preview = png(800, 600, Qt::blue);
    sections.config = configText();
    sections.textures = {png(4, 2, QColor(10, 20, 30)), png(8, 8, Qt::green)};
    // Four entries place three records: id 0 appears twice, at x = 10 and x = 50, id 1 is the SLC
    // model and id 2 the mesh with the solid group only.
    sections.modelIndex = prx::modelIndexJson(
        {entry(0, 0, 0, 10), entry(0, 0, 0, 50), entry(1, 1, 0xff0000ffu, 80), entry(2, 2, 3, 120)});
    prx::MeshView solidOnly = job.mesh();
    solidOnly.groups.resize(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("job.prx");
    // The lambdas run inside this call, so capturing the local objects by reference is enough.
    writeFile(sections,
              {[&](std::ostream& out) { prx::writeMeshRecord(out, job.mesh()); },
               [&](std::ostream& out) { prx::writeSlcRecord(out, job.slc); },
               [&](std::ostream& out) { prx::writeMeshRecord(out, solidOnly); }},
              path);

    Ambrine::slicer_config_t config{};
    Ambrine::PrxLoader loader;
    // The config is loaded first because loadModels takes it as input.
    loader.loadConfig(path, config);
    Ambrine::model_data_t models;
    loader.loadModels(path, config, models);
    // Placements are counted, not records: ids 0, 0 and 2 are meshes and id 1 goes to the separate
    // SLC list.
    ASSERT_EQ(models.meshRefs.size(), 3u);
    ASSERT_EQ(models.slcRefs.size(), 1u);
    const Ambrine::tri_mesh_ref_t& first = models.meshRefs[0];
    ASSERT_TRUE(first.mesh && first.mesh->data);
    EXPECT_EQ(first.mesh->vertices.size(), 4u);
    const auto& groups = first.mesh->data->groups;
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].materials.at(0).type, 0);
    EXPECT_EQ(groups[0].materials.at(0).color, 0x80402010u);
    EXPECT_EQ(groups[1].materials.at(0).type, 1);
    // Index entries are held per triangle after loading: two for the six corner indexes written,
    // and one for the texture group's three.
    EXPECT_EQ(groups[1].colorIdx.size(), 2u);
    EXPECT_EQ(groups[2].materials.at(0).type, 2);
    EXPECT_EQ(groups[2].texIdx.size(), 1u);
    EXPECT_EQ(first.mesh->data->colors, job.colors);
    // Two placements of id 0 share the stored mesh data.
    EXPECT_EQ(models.meshRefs[1].mesh->data, first.mesh->data);
    // Offsets are integers in steps of 1/10000 of a matrix unit, so the placements at 10 and 50
    // differ by 400000.
    EXPECT_EQ(models.meshRefs[1].offsetX - first.offsetX, 40 * 10000);
    // Index 2 is the model with id 2, as the SLC placement before it takes no slot in this list.
    EXPECT_EQ(models.meshRefs[2].surfaceColorMode, 2);
    EXPECT_EQ(models.meshRefs[2].surfaceColor, 3);
    // The file holds 4294967295, which must come back as -1 in the loader's signed field.
    EXPECT_EQ(models.meshRefs[2].backgroundColor, -1);
    EXPECT_EQ(models.meshRefs[2].infillColor, -1);
    EXPECT_EQ(first.backgroundColor, 6);
    EXPECT_EQ(first.infillColor, 7);
    const Ambrine::slc_ref_t& slc = models.slcRefs[0];
    ASSERT_TRUE(slc.slc);
    EXPECT_EQ(slc.slc->layers.size(), 3u);
    // The empty layer has to survive as well, or the two contours would turn up at index 1.
    EXPECT_EQ(slc.slc->layers[2].size(), 2u);
    EXPECT_FLOAT_EQ(slc.slc->thickness, 0.1f);
}
