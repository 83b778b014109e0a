// Wire files: exact round trips, every corrupt form refused before any large
// allocation, validation rules, library views and copies back.
#include "WireSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace tolviktest;

namespace {

const char* wireError = "Invalid repair mesh data";

template <class F>
void expectWireError(F&& f)
{
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), wireError);
    }
}

repairwire::Mesh texturedMesh()
{
    repairwire::Mesh mesh = box();
    const std::size_t corners = mesh.indices.size();
    for (std::size_t i = 0; i < corners; ++i) {
        mesh.cornerUvs.push_back(static_cast<float>(i) / 7.0f);
        mesh.cornerUvs.push_back(-0.0f);
        mesh.cornerColors.insert(mesh.cornerColors.end(), {0.1f, 0.2f, std::numeric_limits<float>::quiet_NaN(), 1.0f});
    }
    mesh.uniformColor = {1, 0.5f, 0.25f, 1};
    mesh.positions[0] = std::numeric_limits<float>::denorm_min();
    mesh.faceMaterials.assign(mesh.indices.size() / 3, 1);
    mesh.faceMaterials[0] = repairwire::noMaterial;
    mesh.faceMaterials[1] = 0;
    repairwire::Material plain;
    plain.color = {0.5f, 0.5f, 0.5f, 1};
    repairwire::Material textured;
    textured.width = 3;
    textured.height = 2;
    for (int i = 0; i < 24; ++i)
        textured.pixels.push_back(static_cast<std::uint8_t>(i * 10));
    textured.wrapU = 2;
    textured.wrapV = 1;
    mesh.materials = {plain, textured};
    return mesh;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(WireMesh, RoundTripIsBitIdentical)
{
    const repairwire::Mesh mesh = texturedMesh();
    const QByteArray bytes = toBytes(mesh);
    const auto back = fromBytes<repairwire::Mesh>(bytes);
    EXPECT_TRUE(sameBits(back.positions, mesh.positions));
    EXPECT_TRUE(sameBits(back.cornerUvs, mesh.cornerUvs)); // -0 stays -0
    EXPECT_TRUE(sameBits(back.cornerColors, mesh.cornerColors)); // NaN stays NaN
    EXPECT_TRUE(sameBits(back.uniformColor, mesh.uniformColor));
    EXPECT_EQ(back.indices, mesh.indices);
    EXPECT_EQ(back.faceMaterials, mesh.faceMaterials);
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[1], mesh.materials[1]);
    EXPECT_TRUE(sameBits(back.materials[0].color, mesh.materials[0].color));
    EXPECT_EQ(toBytes(back), bytes);
    // Magic, then a big-endian count and raw little-endian floats.
    EXPECT_EQ(bytes.left(4), QByteArray("VMR1"));
    EXPECT_EQ(bytes.mid(4, 8), QByteArray::fromHex("0000000000000018"));
    float first;
    std::memcpy(&first, bytes.constData() + 12, 4);
    EXPECT_EQ(first, mesh.positions[0]);
}

TEST(WireMesh, FilesAreWrittenAtomically)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("mesh.vmr");
    repairwire::Mesh mesh = texturedMesh();
    const std::int64_t size = repairwire::writeMesh(path, mesh);
    EXPECT_EQ(size, QFile(path).size());
    repairwire::Mesh back;
    repairwire::readMesh(path, back);
    EXPECT_EQ(toBytes(back), toBytes(mesh));

    // A writer that fails after the bytes, or an invalid mesh, leaves the
    // earlier file as it was and no stray file beside it.
    repairwire::Mesh other = box(3);
    EXPECT_THROW(repairwire::writeMesh(path, other, [] { throw std::runtime_error("stop"); }), std::runtime_error);
    repairwire::Mesh invalid = box(3);
    invalid.indices.push_back(0);
    expectWireError([&] { repairwire::writeMesh(path, invalid); });
    repairwire::readMesh(path, back);
    EXPECT_EQ(toBytes(back), toBytes(mesh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mesh.vmr"});

    expectWireError([&] { repairwire::readMesh(dir.filePath("missing.vmr"), back); });
    // A file the system will not create says why, as a refused write does.
    try {
        repairwire::writeMesh(dir.filePath("no/such/folder/x.vmr"), mesh);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string(repairwire::writeFailedPrefix) + "No such file or directory");
    }
}

TEST(WireMesh, RefusedWritesNameTheirReason)
{
    // /dev/full refuses every write with ENOSPC, as a full disk does.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    full.write(QByteArray(1 << 16, 'x'));
    full.flush();
    ASSERT_NE(full.error(), QFileDevice::NoError);
    EXPECT_EQ(repairwire::writeFailure(full), "Cannot write the repair file: the disk is full");
    EXPECT_EQ(repairwire::writeFailureReason(repairwire::writeFailure(full)), "the disk is full");

    // The reason is found again in what the worker printed, among other lines.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"Cannot write the repair file: the disk is full\n", "the disk is full"},
        {"progress\nCannot write the repair file: File too large\nmore\n", "File too large"},
        {"Invalid repair mesh data\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repairwire::writeFailureReason(c.text), c.reason) << c.text;
}

// Body of a mesh file written field by field, so that counts can lie.
QByteArray rawMesh(const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(19);
    body(s);
    return bytes;
}

void writeFloats(QDataStream& s, std::initializer_list<float> values, qint64 count = -1)
{
    s << (count < 0 ? static_cast<qint64>(values.size()) : count);
    for (float v : values)
        s.writeRawData(reinterpret_cast<const char*>(&v), 4);
}

void writeU32(QDataStream& s, std::initializer_list<std::uint32_t> values, qint64 count = -1)
{
    s << (count < 0 ? static_cast<qint64>(values.size()) : count);
    for (std::uint32_t v : values)
        s.writeRawData(reinterpret_cast<const char*>(&v), 4);
}

struct CorruptCase {
    const char* name;
    QByteArray bytes;
};

TEST(WireMesh, CorruptFilesFailBeforeAllocating)
{
    const auto good = [](QDataStream& s) {
        s << qint32(0x564D5231);
        writeFloats(s, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        writeU32(s, {0, 1, 2});
    };
    const auto noAttributes = [](QDataStream& s) {
        for (int i = 0; i < 4; ++i)
            s << qint64(0);
    };
    const QByteArray valid = rawMesh([&](QDataStream& s) {
        good(s);
        noAttributes(s);
        s << qint32(0);
    });
    ASSERT_NO_THROW(fromBytes<repairwire::Mesh>(valid));

    inspectionwire::Snapshot snapshot;
    snapshot.kinds = 0x1F;
    snapshot.vertexCount = 3;
    snapshot.triangleCount = 1;

    const CorruptCase cases[] = {
        {"empty", QByteArray()},
        {"snapshot given as mesh", toBytes(snapshot)},
        {"magic only", QByteArray("VMR1")},
        {"positions count beyond the bytes", rawMesh([](QDataStream& s) {
             s << qint32(0x564D5231);
             writeFloats(s, {0, 0, 0}, qint64(1) << 40);
         })},
        {"positions count near 2^62", rawMesh([](QDataStream& s) {
             s << qint32(0x564D5231);
             writeFloats(s, {0, 0, 0}, (qint64(1) << 62) + 5);
         })},
        {"negative count", rawMesh([](QDataStream& s) {
             s << qint32(0x564D5231);
             writeFloats(s, {0, 0, 0}, -3);
         })},
        {"truncated indices", valid.left(valid.size() - 20)},
        {"material count beyond the bytes", rawMesh([&](QDataStream& s) {
             good(s);
             noAttributes(s);
             s << qint32(-1); // 0xFFFFFFFF materials
         })},
        {"pixel count beyond the bytes", rawMesh([&](QDataStream& s) {
             good(s);
             writeFloats(s, {0, 0, 0, 0, 0, 0});
             for (int i = 0; i < 3; ++i)
                 s << qint64(0);
             s << qint32(1);
             s << qint64(0);
             s << qint64(1) << 50;
         })},
        {"index beyond the vertices", rawMesh([](QDataStream& s) {
             s << qint32(0x564D5231);
             writeFloats(s, {0, 0, 0, 1, 0, 0, 0, 1, 0});
             writeU32(s, {0, 1, 3});
             for (int i = 0; i < 4; ++i)
                 s << qint64(0);
             s << qint32(0);
         })},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectWireError([&] { fromBytes<repairwire::Mesh>(c.bytes); });
    }
}

struct ValidationCase {
    const char* name;
    std::function<void(repairwire::Mesh&)> change;
    bool valid;
};

TEST(WireMesh, ValidationTable)
{
    repairwire::Material textured;
    textured.width = 1;
    textured.height = 1;
    textured.pixels = {1, 2, 3, 4};
    const ValidationCase cases[] = {
        {"box", [](repairwire::Mesh&) {}, true},
        {"no positions", [](repairwire::Mesh& m) { m.positions.clear(); }, false},
        {"no indices", [](repairwire::Mesh& m) { m.indices.clear(); }, false},
        {"positions not by three", [](repairwire::Mesh& m) { m.positions.push_back(1); }, false},
        {"index equal to vertex count", [](repairwire::Mesh& m) { m.indices[5] = 8; }, false},
        {"uvs short", [](repairwire::Mesh& m) { m.cornerUvs.assign(m.indices.size() * 2 - 1, 0); }, false},
        {"colours per corner", [](repairwire::Mesh& m) { m.cornerColors.assign(m.indices.size() * 4, 1); }, true},
        {"uniform colour of three", [](repairwire::Mesh& m) { m.uniformColor = {1, 1, 1}; }, false},
        {"two materials without face materials", [](repairwire::Mesh& m) { m.materials.resize(2); }, false},
        {"one material without face materials", [](repairwire::Mesh& m) { m.materials.resize(1); }, true},
        {"face material none", [](repairwire::Mesh& m) {
             m.materials.resize(2);
             m.faceMaterials.assign(12, 1);
             m.faceMaterials[3] = repairwire::noMaterial;
         }, true},
        {"face material equal to count", [](repairwire::Mesh& m) {
             m.materials.resize(2);
             m.faceMaterials.assign(12, 2);
         }, false},
        {"face materials short", [](repairwire::Mesh& m) { m.faceMaterials.assign(11, 0); }, false},
        {"material colour of two", [](repairwire::Mesh& m) { m.materials.push_back({{1, 1}, {}, 0, 0, 0, 0}); }, false},
        {"pixels without uvs", [&](repairwire::Mesh& m) { m.materials = {textured}; }, false},
        {"pixels with uvs", [&](repairwire::Mesh& m) {
             m.materials = {textured};
             m.cornerUvs.assign(m.indices.size() * 2, 0.5f);
         }, true},
        {"width 0x20000000", [&](repairwire::Mesh& m) {
             m.materials = {textured};
             m.materials[0].width = 0x20000000u;
             m.cornerUvs.assign(m.indices.size() * 2, 0.5f);
         }, false},
        {"height 0 with pixels", [&](repairwire::Mesh& m) {
             m.materials = {textured};
             m.materials[0].height = 0;
             m.cornerUvs.assign(m.indices.size() * 2, 0.5f);
         }, false},
        {"height negative without pixels", [](repairwire::Mesh& m) { m.materials.push_back({{}, {}, 5, -7, 9, 9}); }, true},
        {"pixel bytes not width x height x 4", [&](repairwire::Mesh& m) {
             m.materials = {textured};
             m.materials[0].pixels.push_back(0);
             m.cornerUvs.assign(m.indices.size() * 2, 0.5f);
         }, false},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        repairwire::Mesh mesh = box();
        c.change(mesh);
        if (c.valid) {
            EXPECT_NO_THROW(mesh.validate());
            EXPECT_NO_THROW(fromBytes<repairwire::Mesh>(toBytes(mesh)));
        } else {
            expectWireError([&] { mesh.validate(); });
            expectWireError([&] { toBytes(mesh); }); // the writer never produces it
        }
    }
}

TEST(WireMesh, ViewsPointIntoTheMesh)
{
    const repairwire::Mesh mesh = texturedMesh();
    const repairwire::Views views(mesh);
    const RepairMeshView& v = views.mesh();
    EXPECT_EQ(v.partId, 0u);
    EXPECT_EQ(v.positions, mesh.positions.data());
    EXPECT_EQ(v.vertexCount, 8u);
    EXPECT_EQ(v.triangleCount, 12u);
    EXPECT_EQ(v.cornerUvs, mesh.cornerUvs.data());
    EXPECT_EQ(v.uniformColor, mesh.uniformColor.data());
    ASSERT_EQ(v.materialCount, 2u);
    EXPECT_EQ(v.materials[0].color, mesh.materials[0].color.data());
    EXPECT_EQ(v.materials[0].texture, nullptr);
    ASSERT_NE(v.materials[1].texture, nullptr);
    EXPECT_EQ(v.materials[1].color, nullptr);
    EXPECT_EQ(v.materials[1].texture->byteSize, 24u);
    EXPECT_EQ(v.materials[1].texture->rowStride, 0u);
    EXPECT_EQ(v.materials[1].texture->wrapU, 2u);

    const repairwire::Mesh bare = box();
    const repairwire::Views bareViews(bare);
    EXPECT_EQ(bareViews.mesh().cornerUvs, nullptr);
    EXPECT_EQ(bareViews.mesh().faceMaterials, nullptr);
    EXPECT_EQ(bareViews.mesh().materials, nullptr);

    repairwire::Mesh broken = box();
    broken.indices.pop_back();
    expectWireError([&] { repairwire::Views bad(broken); });

    // And back: a view copied into a fresh mesh gives the same mesh.
    repairwire::Mesh copied;
    copied.copy(v);
    EXPECT_EQ(toBytes(copied), toBytes(mesh));
}

TEST(WireMesh, CopyReadsTextureRowsByStride)
{
    repairwire::Mesh mesh = box();
    mesh.cornerUvs.assign(mesh.indices.size() * 2, 0.25f);
    const std::vector<std::uint8_t> padded = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 9, 10, 11, 12, 13, 14, 15, 16, 99, 99};
    RepairTextureView texture{padded.data(), padded.size(), 2, 2, 10, 0, 1};
    RepairMaterialView material{nullptr, &texture, 0, 0};
    RepairMeshView view{};
    view.positions = mesh.positions.data();
    view.vertexCount = 8;
    view.indices = mesh.indices.data();
    view.triangleCount = 12;
    view.cornerUvs = mesh.cornerUvs.data();
    view.materials = &material;
    view.materialCount = 1;

    repairwire::Mesh strided;
    strided.copy(view);
    EXPECT_EQ(strided.materials[0].pixels,
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(strided.materials[0].wrapV, 1u);

    const std::vector<std::uint8_t> tight = strided.materials[0].pixels;
    texture = {tight.data(), tight.size(), 2, 2, 0, 0, 1};
    repairwire::Mesh zeroStride;
    zeroStride.copy(view);
    RepairTextureView explicitStride = texture;
    explicitStride.rowStride = 8;
    material.texture = &explicitStride;
    repairwire::Mesh fullStride;
    fullStride.copy(view);
    EXPECT_EQ(zeroStride.materials[0].pixels, fullStride.materials[0].pixels);

    const struct {
        const char* name;
        RepairTextureView texture;
    } bad[] = {
        {"stride below the row", {tight.data(), tight.size(), 2, 2, 7, 0, 0}},
        {"bytes short of the last row", {tight.data(), tight.size() - 1, 2, 2, 0, 0, 0}},
        {"height 0", {tight.data(), tight.size(), 2, 0, 0, 0, 0}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        material.texture = &c.texture;
        repairwire::Mesh out;
        expectWireError([&] { out.copy(view); });
    }
    RepairMeshView noPositions = view;
    noPositions.positions = nullptr;
    repairwire::Mesh out;
    expectWireError([&] { out.copy(noPositions); });
    RepairMeshView tooMany = view;
    tooMany.triangleCount = 0x55555556u;
    expectWireError([&] { out.copy(tooMany); });
}

inspectionwire::Snapshot sampleSnapshot()
{
    inspectionwire::Snapshot s;
    s.kinds = 0x1F;
    s.vertexCount = 8;
    s.triangleCount = 10;
    s.boundaryEdges = 3;
    s.shells = 1;
    s.overlappingPairs = 2;
    s.overlapTriangles = 3;
    s.reversedFaces = {1, 4, 9};
    s.intersectingFaces = {0};
    s.holes = {{1, {{0, 1, 2}, {1, 7, 3}, {0, 7, 4}}}, {0, {{2, 3, 9}}}};
    return s;
}

TEST(WireSnapshot, RoundTripAndFiles)
{
    inspectionwire::Snapshot s = sampleSnapshot();
    const QByteArray bytes = toBytes(s);
    EXPECT_EQ(bytes.left(4), QByteArray("VMI1"));
    const auto back = fromBytes<inspectionwire::Snapshot>(bytes);
    EXPECT_EQ(toBytes(back), bytes);
    EXPECT_EQ(back.reversedFaces, s.reversedFaces);
    ASSERT_EQ(back.holes.size(), 2u);
    EXPECT_EQ(back.holes[0].closed, 1u);
    EXPECT_EQ(back.holes[0].edges[1].highVertex, 7u);

    QTemporaryDir dir;
    const QString path = dir.filePath("snap.vmi");
    inspectionwire::writeSnapshot(path, s);
    inspectionwire::Snapshot read;
    inspectionwire::readSnapshot(path, read);
    EXPECT_EQ(toBytes(read), bytes);
    repairwire::Mesh notMesh;
    expectWireError([&] { repairwire::readMesh(path, notMesh); });
}

TEST(WireSnapshot, CorruptAndInvalidSnapshots)
{
    const struct {
        const char* name;
        std::function<void(inspectionwire::Snapshot&)> change;
    } cases[] = {
        {"kinds without 0x10", [](auto& s) { s.kinds = 0x0F; }},
        {"no vertices", [](auto& s) { s.vertexCount = 0; }},
        {"triangles above 2^32 - 1", [](auto& s) { s.triangleCount = 0x100000000LL; }},
        {"overlap triangles above the triangles", [](auto& s) { s.overlapTriangles = 11; }},
        {"unsorted reversed faces", [](auto& s) { s.reversedFaces = {4, 1}; }},
        {"repeated reversed face", [](auto& s) { s.reversedFaces = {1, 1}; }},
        {"face equal to the triangle count", [](auto& s) { s.intersectingFaces = {10}; }},
        {"empty hole", [](auto& s) { s.holes.push_back({0, {}}); }},
        {"closed flag 2", [](auto& s) { s.holes[0].closed = 2; }},
        {"edge low equal high", [](auto& s) { s.holes[1].edges[0] = {3, 3, 0}; }},
        {"edge vertex equal to the count", [](auto& s) { s.holes[1].edges[0] = {3, 8, 0}; }},
        {"edge face equal to the triangles", [](auto& s) { s.holes[1].edges[0] = {3, 4, 10}; }},
        {"more edges than three per triangle", [](auto& s) {
             s.holes.push_back({0, std::vector<RepairBoundaryEdge>(28, RepairBoundaryEdge{0, 1, 0})});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inspectionwire::Snapshot s = sampleSnapshot();
        c.change(s);
        expectWireError([&] { s.validate(); });
        expectWireError([&] { toBytes(s); });
    }

    // Counts that lie about the bytes behind them.
    const QByteArray good = toBytes(sampleSnapshot());
    const auto patched = [&](int offset, QByteArray value) {
        QByteArray bytes = good;
        bytes.replace(offset, value.size(), value);
        return bytes;
    };
    const int listStart = 4 + 4 + 8 * 8;
    const int holeCountAt = listStart + 8 + 12 + 8 + 4;
    const CorruptCase corrupt[] = {
        {"mesh given as snapshot", toBytes(box())},
        {"reversed count beyond the bytes", patched(listStart, QByteArray::fromHex("0000100000000000"))},
        {"hole count beyond the bytes", patched(holeCountAt, QByteArray::fromHex("7fffffff"))},
        {"edge count beyond the bytes", patched(holeCountAt + 8, QByteArray::fromHex("1000000000000000"))},
        {"truncated", good.left(good.size() - 1)},
    };
    for (const CorruptCase& c : corrupt) {
        SCOPED_TRACE(c.name);
        expectWireError([&] { fromBytes<inspectionwire::Snapshot>(c.bytes); });
    }
}

// A painted, textured sphere whose arrays each span several of the reader's
// chunks (about 280,000 triangles; the index array alone is 3.4 MB).
repairwire::Mesh largeMesh()
{
    repairwire::Mesh mesh;
    appendSphere(mesh, 1, 2, 3, 20, 350, 400);
    const std::size_t corners = mesh.indices.size();
    mesh.cornerUvs.reserve(2 * corners);
    mesh.cornerColors.reserve(4 * corners);
    for (std::size_t i = 0; i < corners; ++i) {
        mesh.cornerUvs.insert(mesh.cornerUvs.end(), {float(i % 977) / 977.0f, float(i % 613) / 613.0f});
        mesh.cornerColors.insert(mesh.cornerColors.end(), {float(i % 7) / 7.0f, 0.25f, float(i % 3) / 3.0f, 1.0f});
    }
    mesh.faceMaterials.resize(corners / 3);
    for (std::size_t f = 0; f < mesh.faceMaterials.size(); ++f)
        mesh.faceMaterials[f] = f % 5 == 4 ? repairwire::noMaterial : std::uint32_t(f % 2);
    repairwire::Material plain;
    plain.color = {0.9f, 0.1f, 0.2f, 1};
    repairwire::Material textured;
    textured.width = 64;
    textured.height = 48;
    for (int i = 0; i < 64 * 48 * 4; ++i)
        textured.pixels.push_back(static_cast<std::uint8_t>(i * 31 + 7));
    textured.wrapU = 1;
    mesh.materials = {plain, textured};
    return mesh;
}

repairwire::Mesh oneTriangle()
{
    repairwire::Mesh mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.indices = {0, 1, 2};
    return mesh;
}

repairwire::Mesh uniformBox()
{
    repairwire::Mesh mesh = box(7.5f);
    mesh.uniformColor = {0.2f, 0.4f, 0.6f, 0.8f};
    return mesh;
}

// Array by array, bit for bit (the painted meshes carry NaN and -0).
void expectSameMesh(const repairwire::Mesh& a, const repairwire::Mesh& b)
{
    EXPECT_TRUE(sameBits(a.positions, b.positions));
    EXPECT_TRUE(sameBits(a.cornerUvs, b.cornerUvs));
    EXPECT_TRUE(sameBits(a.cornerColors, b.cornerColors));
    EXPECT_TRUE(sameBits(a.uniformColor, b.uniformColor));
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.faceMaterials, b.faceMaterials);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        EXPECT_TRUE(sameBits(a.materials[i].color, b.materials[i].color));
        EXPECT_EQ(a.materials[i].pixels, b.materials[i].pixels);
        EXPECT_EQ(a.materials[i].width, b.materials[i].width);
        EXPECT_EQ(a.materials[i].height, b.materials[i].height);
        EXPECT_EQ(a.materials[i].wrapU, b.materials[i].wrapU);
        EXPECT_EQ(a.materials[i].wrapV, b.materials[i].wrapV);
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

std::string sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// The files' bytes are pinned as the first writer made them: a faster
// writer or reader changes no byte and loses no value.
TEST(WireFiles, BytesArePinnedAndReadBack)
{
    const struct {
        const char* name;
        repairwire::Mesh mesh;
        std::int64_t size;
        const char* digest;
    } cases[] = {
        {"one triangle", oneTriangle(), 104, "ac425696f0283f23da4e61a9eae54d13a94b3445d34c5d244ea54152d01fb0bd"},
        {"box", box(), 296, "5db29546a18c8b753413e39dcb52536f5a0a88102ab2db66e82512e8d420abf8"},
        {"box with a uniform colour", uniformBox(), 312,
         "abab26cb57aac077aa941d2f39c3fb2418072a95243dc6684ec521b4bbc03439"},
        {"painted and textured box", texturedMesh(), 1328,
         "5bf1c200d5c3350f6476cc51b4998e68972e8647aeaebf6c41810e82de3fd17d"},
        {"painted and textured sphere", largeMesh(), 26257248,
         "ac199630ad3375ed1e6dc2890a43ac796c821c82465c11564bea291daa065522"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("mesh.vmr");
        repairwire::Mesh mesh = c.mesh;
        const std::int64_t size = repairwire::writeMesh(path, mesh);
        const QByteArray bytes = fileBytes(path);
        EXPECT_EQ(size, bytes.size());
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(sha256(bytes), c.digest);
        EXPECT_EQ(toBytes(c.mesh), bytes); // a stream in memory writes the same
        repairwire::Mesh back;
        repairwire::readMesh(path, back);
        expectSameMesh(back, c.mesh);
        expectSameMesh(fromBytes<repairwire::Mesh>(bytes), c.mesh);
        // A record read into one that held a larger mesh keeps nothing of it.
        repairwire::Mesh reused = largeMesh();
        repairwire::readMesh(path, reused);
        expectSameMesh(reused, c.mesh);
    }

    QTemporaryDir snapshotDir;
    const QString snapshotPath = snapshotDir.filePath("snap.vmi");
    inspectionwire::Snapshot snapshot = sampleSnapshot();
    inspectionwire::writeSnapshot(snapshotPath, snapshot);
    EXPECT_EQ(sha256(fileBytes(snapshotPath)), "763cdc15676eb03288b861b71a2d595c9332b951a4f5c1e79f04e3421c09436f");

    // An empty mesh is no mesh: refused with the wire's message, no file left.
    QTemporaryDir emptyDir;
    repairwire::Mesh empty;
    expectWireError([&] { repairwire::writeMesh(emptyDir.filePath("empty.vmr"), empty); });
    EXPECT_TRUE(QDir(emptyDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Real files cut short anywhere, inside a large array too, or with a count,
// an index or the magic spoilt, are refused with the wire's message.
TEST(WireFiles, TruncatedAndCorruptFilesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    repairwire::Mesh mesh = largeMesh();
    const QString goodPath = dir.filePath("good.vmr");
    repairwire::writeMesh(goodPath, mesh);
    const QByteArray good = fileBytes(goodPath);
    const qint64 positionBytes = qint64(mesh.positions.size()) * 4;
    const qint64 indicesAt = 4 + 8 + positionBytes; // the index count
    const qint64 uvsAt = indicesAt + 8 + qint64(mesh.indices.size()) * 4;
    const auto cut = [&](qint64 size) { return good.left(int(size)); };
    const auto patched = [&](qint64 offset, const QByteArray& value) {
        QByteArray bytes = good;
        bytes.replace(int(offset), value.size(), value);
        return bytes;
    };
    QByteArray badIndex = good;
    const std::uint32_t vertexCount = std::uint32_t(mesh.positions.size() / 3);
    std::memcpy(badIndex.data() + indicesAt + 8 + 4 * 1000, &vertexCount, 4);
    const CorruptCase cases[] = {
        {"empty file", QByteArray()},
        {"cut inside the magic", cut(3)},
        {"cut after the first count", cut(12)},
        {"cut inside the positions", cut(12 + positionBytes / 2)},
        {"cut inside the indices, past the first megabyte", cut(indicesAt + 8 + (qint64(3) << 20) + 6)},
        {"cut inside the corner colours", cut(uvsAt + 8 + qint64(mesh.cornerUvs.size()) * 4 + 1000)},
        {"cut inside the texture", cut(good.size() - 1000)},
        {"one byte short", cut(good.size() - 1)},
        {"magic spoilt", patched(0, "VMR2")},
        {"index count one more than the bytes hold", patched(indicesAt, [&] {
             QByteArray count(8, 0);
             const qint64 n = qint64(mesh.indices.size()) + (good.size() - indicesAt - 8) / 4 + 1;
             for (int i = 0; i < 8; ++i)
                 count[7 - i] = char((n >> (8 * i)) & 0xFF);
             return count;
         }())},
        {"index count of 2^40", patched(indicesAt, QByteArray::fromHex("0000010000000000"))},
        {"uv count off by one", patched(uvsAt + 7, QByteArray(1, char(good[int(uvsAt + 7)] + 1)))},
        {"index beyond the vertices", badIndex},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("bad.vmr");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        repairwire::Mesh back;
        expectWireError([&] { repairwire::readMesh(path, back); });
    }
}

} // namespace

namespace {

// The fuzz seeds are valid files of each kind.
TEST(WireFiles, FuzzSeedsRead)
{
    const QString root = QStringLiteral(TES_TEST_DATA_DIR "/fuzz/");
    for (const char* name : {"seed-box", "seed-textured", "seed-uniform"}) {
        repairwire::Mesh mesh;
        EXPECT_NO_THROW(repairwire::readMesh(root + "tolvik_mesh/" + name, mesh)) << name;
    }
    for (const char* name : {"seed-holes", "seed-clean"}) {
        inspectionwire::Snapshot snapshot;
        EXPECT_NO_THROW(inspectionwire::readSnapshot(root + "tolvik_snapshot/" + name, snapshot)) << name;
    }
}

} // namespace
