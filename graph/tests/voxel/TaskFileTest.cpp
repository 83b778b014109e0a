// The helper's task file: the layout byte for byte, and the reader that
// Ostrel uses, which must refuse every inconsistent file.
#include "TestApp.h"

#include "MultiStorageSerializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace graph;

namespace {

// Checks the binary task file from both sides: serializeToFile writes it, at() picks values out of
// the raw bytes, and readCalcTaskFile or readCalcTask turns it back into a CalcTaskData. The file
// is a 148-byte header, two zero-terminated paths, a table of 312 bytes per storage and then one
// data block per storage. Block offsets count from the start of the file, the offsets inside a
// table entry from the start of its block. The damage tests alter or cut a good file and hand it
// to the reader.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which the size checks then report.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the bytes instead of casting the pointer, because the format has no padding and a value
// may lie at an unaligned offset.
template <typename T>
T at(const QByteArray& data, std::uint64_t offset)
{
    T v{};
    EXPECT_LE(offset + sizeof(T), std::uint64_t(data.size()));
    // The EXPECT above records a failure but does not stop, so the range is tested again before
    // the copy; out of range, the result is zero.
    if (offset + sizeof(T) <= std::uint64_t(data.size()))
        std::memcpy(&v, data.constData() + offset, sizeof(T));
    return v;
}

CalcTaskData task(const QString& sdf, const QString& colour)
{
    CalcTaskData t;
    t.groupIndex = 3;
    t.sdfPath = sdf;
    t.colorPath = colour;
    t.voxelSizeX = 0.05f;
    t.voxelSizeY = 0.1f;
    t.layerHeight = 0.03f;
    t.colorThickness = 0.3f;
    t.ditherCoefficient = 0.5f;
    t.ditherSeed = 1;
    // Sixteen different values that a float holds exactly, 0.5 to 15.5, so a swapped or lost
    // element shows in a plain comparison.
    for (int i = 0; i < 16; ++i)
        t.transform.data()[i] = float(i) + 0.5f;
    return t;
}

// A square with four positions, one normal, one colour and three uvs. As floats these take 48, 12,
// 16 and 24 bytes, so the submesh table starts at byte 100 of the block.
VelmoraAdapterStorage texturedStorage()
{
    VelmoraAdapterStorage s;
    s.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    s.normals = {0, 0, 1};
    s.colors = {1, 0, 0, 1};
    s.uvs = {0, 0, 1, 0, 1, 1};
    ColorSubMeshInput a;
    a.indices = {0, 1, 2, 0, 2, 3};
    a.triangleCount = 2;
    a.normalIndices = {0, 0, 0, 0, 0, 0};
    a.uvIndices = {0, 1, 2, 0, 2, 1};
    a.colorIndices = {0, 0, 0, 0, 0, 0};
    a.materialIndex = 0;
    // Has vertex indices only and no material, so the merged arrays differ in length: 9 vertex
    // indices, but 6 each of the normal, uv and colour indices.
    ColorSubMeshInput b;
    b.indices = {1, 2, 3};
    b.triangleCount = 1;
    b.materialIndex = -1;
    s.subMeshes = {a, b};
    s.materials = {{Color(0.5f, 0.25f, 1.0f, 1.0f), 0}};
    ColorTextureInput tex;
    // Two by one pixels with four bytes each; width, height and byte count have to agree or the
    // reader refuses the file.
    tex.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    tex.width = 2;
    tex.height = 1;
    s.textures = {tex};
    s.texturePixels = {tex.pixels};
    return s;
}

class TaskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
    }
    QTemporaryDir m_dir;
};

TEST_F(TaskFileTest, EmptyTaskIsHeaderAndPaths)
{
    const CalcTaskData t = task("a.vdb", "bc.vdb");
    const QString path = m_dir.filePath("vdbFile_0");
    ASSERT_TRUE(MultiStorageSerializer::serializeToFile(t, path));
    const QByteArray data = readAll(path);
    // Five and six characters plus a terminator for each path, 13 bytes in all.
    const std::uint64_t s = 5 + 6 + 2;
    ASSERT_EQ(std::uint64_t(data.size()), 148 + s);
    EXPECT_EQ(data.left(4), QByteArray("MSLF"));
    EXPECT_EQ(at<std::uint32_t>(data, 4), 1u);
    EXPECT_EQ(at<std::uint64_t>(data, 8), 148 + s);
    EXPECT_EQ(at<std::uint64_t>(data, 16), 0u);
    EXPECT_EQ(at<std::uint32_t>(data, 24), 3u);
    EXPECT_EQ(at<float>(data, 28), 0.05f);
    EXPECT_EQ(at<float>(data, 32), 0.1f);
    EXPECT_EQ(at<float>(data, 36), 0.03f);
    EXPECT_EQ(at<float>(data, 40), 0.3f);
    EXPECT_EQ(at<float>(data, 44), 0.5f);
    EXPECT_EQ(at<std::uint32_t>(data, 48), 1u);
    // The 64 bytes of the transform run from 52 to 115, so the next field starts at 116.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(at<float>(data, 52 + 4 * i), float(i) + 0.5f);
    // From here come the header size, the length of the path area, the table offset (148 + 13 =
    // 161) and the table size, which is 0 without storages.
    EXPECT_EQ(at<std::uint64_t>(data, 116), 148u);
    EXPECT_EQ(at<std::uint64_t>(data, 124), s);
    EXPECT_EQ(at<std::uint64_t>(data, 132), 148 + s);
    EXPECT_EQ(at<std::uint64_t>(data, 140), 0u);
    // The length is given because the text contains zero bytes; without it the array would end at
    // the first one.
    EXPECT_EQ(data.mid(148, int(s)), QByteArray("a.vdb\0bc.vdb\0", int(s)));

    CalcTaskData back;
    QString error;
    ASSERT_TRUE(readCalcTaskFile(path, back, &error)) << error.toStdString();
    EXPECT_EQ(back.sdfPath, t.sdfPath);
    EXPECT_EQ(back.colorPath, t.colorPath);
    EXPECT_TRUE(back.storages.empty());
    EXPECT_EQ(back.groupIndex, 3u);
    EXPECT_EQ(back.transform.data()[15], 15.5f);
}

TEST_F(TaskFileTest, NonAsciiPathsCountBytesAndShiftTheTable)
{
    CalcTaskData t = task(QStringLiteral("/tmp/模型/sdf_0.vdb"), QStringLiteral("/tmp/Grüße/color_0.vdb"));
    t.storages.push_back(texturedStorage());
    const QString path = m_dir.filePath(QStringLiteral("vdbFile_ü"));
    ASSERT_TRUE(MultiStorageSerializer::serializeToFile(t, path));
    const QByteArray data = readAll(path);
    const std::uint64_t s = std::uint64_t(t.sdfPath.toUtf8().size() + t.colorPath.toUtf8().size() + 2);
    // The UTF-8 form is longer than the character count: two extra bytes for each of the two
    // Chinese characters, one each for ü and ß. That makes 21 + 24 + 2 = 47 bytes.
    EXPECT_EQ(s, std::uint64_t(t.sdfPath.size() + t.colorPath.size() + 2 + 2 * 2 + 2));
    EXPECT_EQ(at<std::uint64_t>(data, 124), s);
    EXPECT_EQ(at<std::uint64_t>(data, 132), 148 + s);
    EXPECT_EQ(at<std::uint64_t>(data, 140), 312u);
    // The first block right after the unpadded table.
    EXPECT_EQ(at<std::uint64_t>(data, 148 + s), 148 + s + 312);
    CalcTaskData back;
    ASSERT_TRUE(readCalcTaskFile(path, back, nullptr));
    EXPECT_EQ(back.sdfPath, t.sdfPath);
    EXPECT_EQ(back.colorPath, t.colorPath);
}

TEST_F(TaskFileTest, StorageLayoutAndData)
{
    CalcTaskData t = task("s", "c");
    t.storages.push_back(texturedStorage());
    // Only positions and one submesh, to show how empty areas are stored.
    VelmoraAdapterStorage plain;
    plain.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ColorSubMeshInput sub;
    sub.indices = {0, 1, 2};
    sub.triangleCount = 1;
    plain.subMeshes = {sub};
    t.storages.push_back(plain);
    const QString path = m_dir.filePath("task");
    ASSERT_TRUE(MultiStorageSerializer::serializeToFile(t, path));
    const QByteArray data = readAll(path);
    // The computed layout has to match the bytes really written, in total size and in table
    // offset.
    const MultiStorageSerializer::LayoutInfo layout = MultiStorageSerializer::calculateLayout(t);
    ASSERT_EQ(std::uint64_t(data.size()), layout.totalSize);
    const std::uint64_t table = 148 + 4;
    ASSERT_EQ(layout.tableOffset, table);

    // First storage: every area after the previous one.
    const auto field = [&](int storage, int index) { return at<std::uint64_t>(data, table + 312 * storage + 8 * index); };
    const std::uint64_t block = field(0, 0);
    EXPECT_EQ(block, table + 2 * 312);
    EXPECT_EQ(field(0, 2), 0u);
    EXPECT_EQ(field(0, 3), 0u);
    EXPECT_EQ(field(0, 4), 0u);                       // positions offset
    EXPECT_EQ(field(0, 5), 12u);                      // positions count
    // The areas follow one another without gaps: 12 floats end at 48, 3 more at 60, 4 at 76 and 6
    // at 100.
    EXPECT_EQ(field(0, 7), 48u);                      // normals offset
    EXPECT_EQ(field(0, 10), 60u);                     // colours offset
    EXPECT_EQ(field(0, 13), 76u);                     // uvs offset
    EXPECT_EQ(field(0, 16), 2u);                      // submeshes
    EXPECT_EQ(field(0, 17), 100u);                    // submesh table
    EXPECT_EQ(field(0, 18), 136u);                    // 2 x 68
    // With 68 bytes per submesh entry the table ends at 100 + 136 = 236, where the vertex indices
    // of both submeshes begin.
    EXPECT_EQ(field(0, 19), 236u);                    // vertex indices
    EXPECT_EQ(field(0, 20), 9u);
    // Nine vertex indices of 4 bytes take 36; the normal, uv and colour indices then take 24 each,
    // up to 344.
    EXPECT_EQ(field(0, 22), 236u + 36);               // normal indices
    EXPECT_EQ(field(0, 23), 6u);
    EXPECT_EQ(field(0, 25), 236u + 36 + 24);          // uv indices
    EXPECT_EQ(field(0, 28), 236u + 36 + 48);          // colour indices
    EXPECT_EQ(field(0, 31), 1u);                      // materials
    EXPECT_EQ(field(0, 32), 236u + 36 + 72);
    EXPECT_EQ(field(0, 34), 1u);                      // textures
    // One material takes 20 bytes and one texture record 32, so the pixels start at 396 and the
    // block ends at 404.
    EXPECT_EQ(field(0, 35), 236u + 36 + 72 + 20);
    EXPECT_EQ(field(0, 37), 236u + 36 + 72 + 20 + 32);
    EXPECT_EQ(field(0, 38), 8u);
    EXPECT_EQ(field(0, 1), field(0, 37) + 8);         // block size
    // Submesh entries: vertex offsets 0 and 6, counts 6 and 3.
    const std::uint64_t subs = block + 100;
    EXPECT_EQ(at<std::uint64_t>(data, subs), 0u);
    EXPECT_EQ(at<std::uint64_t>(data, subs + 8), 6u);
    EXPECT_EQ(at<std::uint64_t>(data, subs + 68), 6u);
    EXPECT_EQ(at<std::uint64_t>(data, subs + 68 + 8), 3u);
    // The material index is the last 4 bytes of the 68-byte entry; -1 stands for no material and
    // so has to be read as signed.
    EXPECT_EQ(at<std::int32_t>(data, subs + 64), 0);
    EXPECT_EQ(at<std::int32_t>(data, subs + 68 + 64), -1);
    // The indices are joined without being renumbered: the seventh value is still vertex 1 of the
    // shared positions.
    EXPECT_EQ(at<std::uint32_t>(data, block + 236 + 6 * 4), 1u); // second submesh's first index
    // Texture record and pixels.
    const std::uint64_t tex = block + field(0, 35);
    // The pixel offset counts from the start of the texture data, not of the block, so the first
    // texture has 0.
    EXPECT_EQ(at<std::uint64_t>(data, tex), 0u);
    EXPECT_EQ(at<std::uint64_t>(data, tex + 8), 8u);
    EXPECT_EQ(at<std::uint32_t>(data, tex + 16), 2u);
    EXPECT_EQ(at<std::uint32_t>(data, tex + 20), 1u);
    EXPECT_EQ(at<std::uint32_t>(data, tex + 24), 4u);
    EXPECT_EQ(at<std::uint32_t>(data, tex + 28), 1u);
    // \10 is octal and stands for the byte 8.
    EXPECT_EQ(data.mid(int(block + field(0, 37)), 8), QByteArray("\1\2\3\4\5\6\7\10", 8));

    // Second storage: no colours, uvs or textures.
    EXPECT_EQ(field(1, 0), block + field(0, 1));
    // An empty area takes no bytes: its offset equals that of the next area and its count is 0.
    EXPECT_EQ(field(1, 10), field(1, 13));
    EXPECT_EQ(field(1, 13), field(1, 17));
    EXPECT_EQ(field(1, 11), 0u);
    EXPECT_EQ(field(1, 14), 0u);
    EXPECT_EQ(field(1, 36), 0u);
    EXPECT_EQ(field(1, 38), 0u);
    // Without pixels the last area begins where the block ends.
    EXPECT_EQ(field(1, 37), field(1, 1));
    // The last block reaches exactly to the end of the file, with nothing after it.
    EXPECT_EQ(field(1, 0) + field(1, 1), std::uint64_t(data.size()));

    CalcTaskData back;
    QString error;
    ASSERT_TRUE(readCalcTaskFile(path, back, &error)) << error.toStdString();
    ASSERT_EQ(back.storages.size(), 2u);
    const VelmoraAdapterStorage& r = back.storages[0];
    // r is what was read back, w what was written.
    const VelmoraAdapterStorage& w = t.storages[0];
    EXPECT_EQ(r.positions, w.positions);
    EXPECT_EQ(r.normals, w.normals);
    EXPECT_EQ(r.colors, w.colors);
    EXPECT_EQ(r.uvs, w.uvs);
    ASSERT_EQ(r.subMeshes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(r.subMeshes[i].indices, w.subMeshes[i].indices);
        EXPECT_EQ(r.subMeshes[i].normalIndices, w.subMeshes[i].normalIndices);
        EXPECT_EQ(r.subMeshes[i].uvIndices, w.subMeshes[i].uvIndices);
        EXPECT_EQ(r.subMeshes[i].colorIndices, w.subMeshes[i].colorIndices);
        EXPECT_EQ(r.subMeshes[i].materialIndex, w.subMeshes[i].materialIndex);
        EXPECT_EQ(r.subMeshes[i].triangleCount, w.subMeshes[i].triangleCount);
    }
    EXPECT_EQ(r.materials[0].color, w.materials[0].color);
    EXPECT_EQ(r.materials[0].textureIndex, 0);
    EXPECT_EQ(r.textures[0].pixels, w.textures[0].pixels);
    EXPECT_EQ(back.storages[1].positions, plain.positions);
}

TEST_F(TaskFileTest, ReaderRefusesEveryInconsistency)
{
    CalcTaskData t = task("s", "c");
    t.storages.push_back(texturedStorage());
    const QString path = m_dir.filePath("task");
    ASSERT_TRUE(MultiStorageSerializer::serializeToFile(t, path));
    const QByteArray good = readAll(path);
    // The 148-byte header plus 4 bytes for the paths "s" and "c" with their terminators.
    const std::uint64_t table = 152;
    const std::uint64_t block = table + 312;
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::uint64_t value;
        int width;
    };
    // Each entry overwrites one field with a value that contradicts the rest. Submesh index start
    // 7, for instance, with a count of 3 reaches 10 where only 9 indices exist, and width 3 would
    // need 12 bytes where the texture has 8.
    const Case cases[] = {
        {"magic", 0, 0x464c534e, 4},
        {"version", 4, 2, 4},
        {"total size", 8, 1u << 30, 8},
        {"storage count", 16, std::uint64_t{1} << 40, 8},
        {"header size", 116, 147, 8},
        {"string bytes", 124, 1000, 8},
        {"table offset", 132, 151, 8},
        {"table size", 140, 313, 8},
        {"block offset", table, block + 1, 8},
        {"block size", table + 8, 1u << 20, 8},
        {"positions count", table + 40, std::uint64_t{1} << 40, 8},
        {"positions bytes", table + 48, 4, 8},
        {"submesh count", table + 128, 100, 8},
        {"vertex index count", table + 160, 1000, 8},
        {"texture data bytes", table + 304, 9, 8},
        {"submesh index range", block + 100 + 8, 10, 8},
        {"submesh index start", block + 100 + 68, 7, 8},
        {"texture pixel count", block + 236 + 36 + 72 + 20 + 8, 9, 8},
        {"texture width", block + 236 + 36 + 72 + 20 + 16, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the good file each time, so exactly one field is wrong and a refusal can be
        // laid to it.
        QByteArray bad = good;
        // Copies the first width bytes of a 64-bit value, which are its low bytes on a
        // little-endian machine.
        std::memcpy(bad.data() + c.offset, &c.value, std::size_t(c.width));
        CalcTaskData back;
        QString error;
        EXPECT_FALSE(readCalcTask(reinterpret_cast<const std::uint8_t*>(bad.constData()), std::size_t(bad.size()),
                                  back, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Every truncation and a missing terminator of the second path.
    for (int size = 0; size < good.size(); size += 7) {
        CalcTaskData back;
        EXPECT_FALSE(readCalcTask(reinterpret_cast<const std::uint8_t*>(good.constData()), std::size_t(size), back,
                                  nullptr))
            << size;
    }
    QByteArray bad = good;
    // Byte 151 is the terminator of the second path and the last byte before the table.
    bad[151] = 'x';
    CalcTaskData back;
    EXPECT_FALSE(readCalcTask(reinterpret_cast<const std::uint8_t*>(bad.constData()), std::size_t(bad.size()), back,
                              nullptr));
    EXPECT_FALSE(readCalcTaskFile(m_dir.filePath("missing"), back, nullptr));
}

TEST_F(TaskFileTest, RandomDamageNeverReadsOutsideTheFile)
{
    CalcTaskData t = task("s", "c");
    t.storages.push_back(texturedStorage());
    // A second storage, so that damage can also hit a later table entry and block.
    t.storages.push_back(texturedStorage());
    const QString path = m_dir.filePath("task");
    ASSERT_TRUE(MultiStorageSerializer::serializeToFile(t, path));
    const QByteArray good = readAll(path);
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        const int flips = 1 + int(random() % 4);
        for (int k = 0; k < flips; ++k)
            bad[int(random() % std::uint32_t(bad.size()))] = char(random());
        // A copy of exactly the file's size, so a read past its end is caught
        // by the sanitizers.
        std::vector<std::uint8_t> exact(bad.begin(), bad.end());
        CalcTaskData back;
        // The return value is not checked, since damage to a coordinate or a pixel can leave a
        // file that is still consistent.
        readCalcTask(exact.data(), exact.size(), back, nullptr);
    }
}

TEST_F(TaskFileTest, UnwritableTargetFails)
{
    const CalcTaskData t = task("s", "c");
    // The parent folders do not exist, and the serializer must report this and not claim success.
    EXPECT_FALSE(MultiStorageSerializer::serializeToFile(t, m_dir.filePath("missing/folder/task")));
}

} // namespace

namespace {

// The fuzz seeds are valid task files (so fuzzing starts from inputs the
// reader takes).
TEST(TaskFileSeeds, EverySeedReads)
{
    const QDir folder(QStringLiteral(TES_TEST_DATA_DIR) + "/fuzz/ostrel_task");
    const QStringList seeds = folder.entryList({"seed-*"}, QDir::Files);
    // Keeps an empty or moved folder from passing with no file read. The number has to be changed
    // when a seed is added.
    ASSERT_EQ(seeds.size(), 2);
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        CalcTaskData task;
        QString error;
        EXPECT_TRUE(readCalcTaskFile(folder.filePath(name), task, &error)) << error.toStdString();
    }
    // Beyond being readable, the textured seed has to give known contents: a path with non-ASCII
    // characters, the second submesh's indices and 8 pixel bytes. A change of the file format
    // needs new seeds.
    CalcTaskData task;
    ASSERT_TRUE(readCalcTaskFile(folder.filePath("seed-textured"), task, nullptr));
    EXPECT_EQ(task.sdfPath, QStringLiteral("/tmp/模型/sdf_0.vdb"));
    ASSERT_EQ(task.storages.size(), 2u);
    EXPECT_EQ(task.storages[0].subMeshes[1].indices, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(task.storages[0].textures[0].pixels.size(), 8u);
}

} // namespace
