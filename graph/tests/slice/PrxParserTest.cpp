/*
 * Saves models through PrxParser::savePrx into a temporary folder and checks the job file twice:
 * at raw byte offsets, through readJob and at(), and by loading it with the engine's PrxLoader in
 * engineRead. The fixture prepares the scene, the slice settings and the output paths; a case then
 * builds models, saves them and compares records, JSON index and matrices. Some cases call the
 * rules for part order, transparency and polishing directly, without a file. The Scene singleton
 * and the assembly resolver outlive a case, so SetUp resets the scene and the case that installs a
 * resolver must clear it.
 */
#include "TestApp.h"

#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "TriMesh.h"
#include "utils/PrxLoader.h"

#include "graph/BaseFrame.h"
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Simple3DObject.h"
#include "graph/SlcModel.h"

#include "bramesh/SlcParser.h"

#include "common/ConfigParser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace graph;

namespace {

std::string readFile(const QString& path)
{
    // Binary mode matters: text mode on Windows would translate line ends and shift the offsets
    // that the cases check. A file that cannot be opened gives an empty string, which the first
    // at() call then reports.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the bytes with memcpy because values in the job file need not be aligned: the record
// table has a 4-byte count in front of its 8-byte offsets. The bytes are taken in the byte order
// of the host.
template <typename T>
T at(const std::string& data, std::uint64_t offset)
{
    T value{};
    // A read past the end is recorded as a failure but does not stop the case; the function then
    // returns a zero value. ASSERT_LE is not possible here, since it needs a function that returns
    // void. That is why the bound is tested again before the copy.
    EXPECT_LE(offset + sizeof(T), data.size());
    if (offset + sizeof(T) <= data.size())
        std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

// A tetrahedron with two colours and three texture coordinates; sub-meshes
// are added by the cases.
std::shared_ptr<RenderMesh> tetrahedron()
{
    auto mesh = std::make_shared<RenderMesh>();
    // The extents 10, 20 and 5 differ, so a mix-up of axes shows in the results. The vertices are
    // filled through a reference, so the bounding box is computed explicitly afterwards.
    mesh->vertices() = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 5}};
    mesh->updateBoundingBox();
    return mesh;
}

// The facets are vertex indices, three to a triangle: {0, 1, 2, 0, 1, 3} makes two triangles. The
// sub-mesh is returned so that a case can still add colour indices, texture indices or a material.
std::shared_ptr<RenderSubMesh> addSubMesh(RenderMesh& mesh, std::vector<std::uint32_t> facets, ColorMode mode)
{
    auto sub = mesh.createSubMesh();
    sub->facets() = std::move(facets);
    sub->setColorMode(mode);
    return sub;
}

// A job file split just far enough for the checks. The entries of records and the value of
// textures are absolute offsets into data, so they can be passed straight to at().
struct JobFile {
    std::string data;
    nlohmann::json index;
    std::vector<std::uint64_t> records;
    std::uint64_t textures = 0;
};

// Follows the header: the index offset is at byte 68, its size at 76, the offset of the record
// table at 80 and that of the textures at 88. The table is a 4-byte count followed by 8-byte
// offsets, so entry 0 lies at table + 4 and entry 1 at table + 12.
JobFile readJob(const QString& path)
{
    JobFile job;
    job.data = readFile(path);
    const auto indexOffset = at<std::uint64_t>(job.data, 68);
    const auto indexSize = at<std::int32_t>(job.data, 76);
    // A job without models has an index of size 0. Parsing empty text would throw, so the index
    // stays null in that case.
    if (indexSize > 0)
        job.index = nlohmann::json::parse(job.data.substr(indexOffset, static_cast<std::size_t>(indexSize)));
    const auto table = at<std::uint64_t>(job.data, 80);
    const auto count = at<std::int32_t>(job.data, table);
    for (int i = 0; i < count; ++i)
        job.records.push_back(at<std::uint64_t>(job.data, table + 4 + 8 * i));
    job.textures = at<std::uint64_t>(job.data, 88);
    return job;
}

// What the engine's job reader makes of a job file.
Ambrine::model_data_t engineRead(const QString& path)
{
    // loadConfig has to come first, because its result is handed to loadModels. An exception from
    // the loader passes through to the caller, which JobWithoutModels relies on.
    Ambrine::slicer_config_t config{};
    Ambrine::PrxLoader loader;
    loader.loadConfig(path, config);
    Ambrine::model_data_t models;
    loader.loadModels(path, config, models);
    return models;
}

class PrxParserTest : public ::testing::Test {
protected:
    // Runs before each case. A failed ASSERT in here makes gtest skip the body of the case, so the
    // cases need not check the folder again.
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        // The scene is shared by the whole process. Models, scale ratio and frame left by an
        // earlier case would otherwise leak into the matrices and the channel compensation of this
        // one.
        Scene* scene = Singleton<Scene>::getInstance();
        scene->clearModel();
        scene->setScaleRatio(bramesh::Vector3(1, 1, 1));
        scene->setFrame(new BaseFrame(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 17.574f, 17.574f, 7, scene));
        // The slice folder must exist before saving: FailedWriteLeavesNoJobFile shows that savePrx
        // does not create a missing one.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("job"));
        Ambrine::ConfigParser().set_default(m_param.sliceConfig);
        m_param.paths.outputDir = m_dir.filePath("job");
        m_param.paths.jobFile = m_dir.filePath("job/job.prx");
        m_param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
        // A QImage built from a size and a format has uninitialised pixels; filling it makes the
        // saved picture the same on each run.
        m_param.thumbnail.fill(Qt::white);
        m_param.previewImage = QImage(800, 600, QImage::Format_ARGB32);
        m_param.previewImage.fill(Qt::gray);
    }

    // Builds the 16 values row by row. The first row is scaled by fx, the second by fy, and ty
    // times the fourth row is added to the second. With a fourth row of 0 0 0 1 this changes just
    // the y translation: 30 becomes 30 * fy + ty. The cases compare floats exactly, so the order
    // of the arithmetic matters.
    std::vector<float> expectedMatrix(const Model& model, float fx = 1, float fy = 1) const
    {
        const float ty = Singleton<Scene>::getInstance()->getChannelCompensate() / 2.0f;
        const bramesh::Matrix4 m = model.realTransformedMatrix();
        std::vector<float> r;
        for (int c = 0; c < 4; ++c)
            r.push_back(fx * m.m[0][c]);
        for (int c = 0; c < 4; ++c)
            r.push_back(fy * m.m[1][c] + ty * m.m[3][c]);
        for (int row = 2; row < 4; ++row) {
            for (int c = 0; c < 4; ++c)
                r.push_back(m.m[row][c]);
        }
        return r;
    }

    // JSON numbers are read as double; narrowing them to float allows an exact comparison with
    // expectedMatrix.
    static std::vector<float> matrixOf(const nlohmann::json& object)
    {
        std::vector<float> r;
        for (const auto& value : object["matrix"])
            r.push_back(static_cast<float>(value.get<double>()));
        return r;
    }

    // Static because the parser takes a plain function pointer. The list to append to travels in
    // the untyped user pointer, so the case must pass the address of a std::vector<int>.
    static void progress(int percent, void* user) { static_cast<std::vector<int>*>(user)->push_back(percent); }

    // Removes the folder with its contents on destruction. gtest builds a new fixture object for
    // each case, so no case sees the files of another.
    QTemporaryDir m_dir;
    PrxParam m_param;
    std::vector<int> m_reports;
};

} // namespace

TEST_F(PrxParserTest, JobWithoutModels)
{
    PrxParser parser(&PrxParserTest::progress, &m_reports);
    EXPECT_TRUE(parser.savePrx(m_param, {}).empty());
    // Without models just the first and the last report are made; two models add 5 and 8 between
    // them, as SharedMeshIsStoredOnce shows.
    EXPECT_EQ(m_reports, (std::vector<int>{2, 10}));
    const JobFile job = readJob(m_param.paths.jobFile);
    EXPECT_EQ(job.data.substr(0, 6), "prx4.0");
    EXPECT_EQ(at<std::int32_t>(job.data, 76), 0);
    EXPECT_TRUE(job.records.empty());
    // With nothing to store, the file ends eight bytes after the texture offset, which is room for
    // two 4-byte integers. The first of them is the texture count.
    EXPECT_EQ(job.data.size(), job.textures + 4 + 4);
    EXPECT_TRUE(QFile::exists(m_dir.filePath("job/cm.png")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("job.tsk")));
    // Comparing the complete, name-sorted list also proves that no temporary file stays behind in
    // the slice folder.
    EXPECT_EQ(QDir(m_dir.filePath("job")).entryList(QDir::Files), (QStringList{"cm.png", "job.prx"}));
    // The engine reads the configuration and refuses a job without models.
    Ambrine::slicer_config_t config{};
    Ambrine::PrxLoader().loadConfig(m_param.paths.jobFile, config);
    EXPECT_EQ(config.poly2img, m_param.sliceConfig.poly2img);
    EXPECT_ANY_THROW(engineRead(m_param.paths.jobFile));
}

// Both models point to the same RenderMesh, so the file holds one record and both index entries
// carry id 0. What differs between the models, matrix and colours, is kept in the index.
TEST_F(PrxParserTest, SharedMeshIsStoredOnce)
{
    auto mesh = tetrahedron();
    addSubMesh(*mesh, {0, 1, 2, 0, 1, 3}, ColorMode::Uniform);
    auto a = std::make_shared<MeshModel>(mesh);
    auto b = std::make_shared<MeshModel>(mesh);
    // The second argument decides how the surface colour is stored. With 0 the entry gets mode 1
    // and the packed RGBA value; with 4 it gets mode 2 and the index 4 itself.
    a->setColor(Color(1.0f, 0.5f, 0.25f, 1.0f), 0);
    b->setColor(Color(0, 0, 1, 1), 4);
    a->setTranslation({20, 30, 0});
    b->setTranslation({60, 30, 0});
    // Converted to an unsigned 32-bit value, -1 becomes 4294967295. The index stores that number
    // and the engine reads it back as -1.
    a->setBackgroundColorIndex(static_cast<std::uint32_t>(-1));
    a->setInfillColorIndex(static_cast<std::uint32_t>(-1));
    b->setBackgroundColorIndex(2);
    b->setInfillColorIndex(3);
    PrxParser parser(&PrxParserTest::progress, &m_reports);
    const ModelList written = parser.savePrx(m_param, {a, b});
    EXPECT_EQ(written, (ModelList{a, b}));
    EXPECT_EQ(m_reports, (std::vector<int>{2, 5, 8, 10}));

    const JobFile job = readJob(m_param.paths.jobFile);
    ASSERT_EQ(job.records.size(), 1u);
    ASSERT_EQ(job.index.size(), 2u);
    EXPECT_EQ(job.index[0]["id"], 0);
    EXPECT_EQ(job.index[1]["id"], 0);
    EXPECT_EQ(job.index[0]["surfaceColorMode"], 1);
    // Red is in the lowest byte and alpha in the highest. Channels are cut off, not rounded: 0.5 *
    // 255 = 127.5 gives 127, and 0.25 * 255 = 63.75 gives 63.
    EXPECT_EQ(job.index[0]["surfaceColor"], 255u | 127u << 8 | 63u << 16 | 255u << 24);
    EXPECT_EQ(job.index[0]["backgroundColor"], 4294967295u);
    EXPECT_EQ(job.index[0]["infillColor"], 4294967295u);
    EXPECT_EQ(job.index[1]["surfaceColorMode"], 2);
    EXPECT_EQ(job.index[1]["surfaceColor"], 4);
    EXPECT_EQ(job.index[1]["backgroundColor"], 2);
    EXPECT_EQ(matrixOf(job.index[0]), expectedMatrix(*a));
    EXPECT_EQ(matrixOf(job.index[1]), expectedMatrix(*b));
    EXPECT_NE(matrixOf(job.index[0]), matrixOf(job.index[1]));
    // Guards the matrix checks above: with a compensation of 0 they would also pass if the y shift
    // were not applied at all.
    EXPECT_NE(Singleton<Scene>::getInstance()->getChannelCompensate(), 0.0f);
    // Solid group of a mesh whose sub-mesh has no material: the model colour.
    const std::uint64_t r = job.records[0];
    // In a mesh record the group count is at +16 and the table of group offsets starts at +44. A
    // group keeps the offset of its material at +32; the material begins with its type, and for
    // type 0 the colour is at +12.
    EXPECT_EQ(at<std::int32_t>(job.data, r + 16), 1);
    const auto group = at<std::uint64_t>(job.data, r + 44);
    const auto material = at<std::uint64_t>(job.data, group + 32);
    EXPECT_EQ(at<std::int32_t>(job.data, material), 0);
    EXPECT_EQ(at<std::uint32_t>(job.data, material + 12), a->color().getAsRGBA());
    // Compact text with sorted keys.
    const std::string text = job.data.substr(at<std::uint64_t>(job.data, 68), at<std::int32_t>(job.data, 76));
    // rfind with position 0 can match just at the start, so this is a prefix test. The prefix ends
    // at the matrix, whose digits matrixOf has already covered.
    EXPECT_EQ(text.rfind("[{\"backgroundColor\":4294967295,\"id\":0,\"infillColor\":4294967295,\"matrix\":[", 0), 0u);

    const Ambrine::model_data_t models = engineRead(m_param.paths.jobFile);
    ASSERT_EQ(models.meshRefs.size(), 2u);
    // Equal data on both references shows that the loader shares the one stored mesh between them.
    EXPECT_EQ(models.meshRefs[0].mesh->data, models.meshRefs[1].mesh->data);
    EXPECT_EQ(models.meshRefs[0].backgroundColor, -1);
    EXPECT_EQ(models.meshRefs[1].surfaceColor, 4);
}

// Covers one sub-mesh for each way of colouring plus a fallback, all in one mesh. The groups are
// expected in the order in which the sub-meshes were added.
TEST_F(PrxParserTest, TexturedVertexColouredAndSolidGroups)
{
    auto mesh = tetrahedron();
    mesh->colors() = {0xff0000ffu, 0xff00ff00u};
    mesh->coords() = {{0, 0}, {1, 0}, {0, 1}};
    auto texture = std::make_shared<Material>();
    auto picture = std::make_shared<QImage>(4, 4, QImage::Format_RGBA8888);
    picture->fill(Qt::yellow);
    texture->setTexture(picture);
    texture->setWrapType(Material::ClampToEdge, Material::MirroredRepeat);
    auto solid = std::make_shared<Material>();
    solid->setColor(Color(0, 1, 0, 1));
    auto textured = addSubMesh(*mesh, {0, 1, 2}, ColorMode::Texture);
    textured->coordsIndices() = {0, 1, 2};
    textured->setMaterial(texture);
    auto colored = addSubMesh(*mesh, {0, 1, 3, 1, 2, 3}, ColorMode::PerCorner);
    // One colour index for each facet corner: two triangles need six entries, and each entry
    // selects one of the two colours of the mesh.
    colored->colorIndices() = {0, 1, 0, 1, 1, 0};
    auto plain = addSubMesh(*mesh, {0, 2, 3}, ColorMode::Uniform);
    plain->setMaterial(solid);
    // Textured without coordinates: falls back to a solid colour.
    auto untextured = addSubMesh(*mesh, {0, 2, 3}, ColorMode::Texture);
    untextured->setMaterial(texture);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::SubMesh, false);

    PrxParser parser;
    parser.savePrx(m_param, {model});
    const JobFile job = readJob(m_param.paths.jobFile);
    EXPECT_EQ(job.index[0]["surfaceColorMode"], 0);
    EXPECT_EQ(job.index[0]["surfaceColor"], 0);
    // Two sub-meshes refer to the texture material, but the file holds one texture.
    EXPECT_EQ(at<std::int32_t>(job.data, job.textures), 1);
    const std::uint64_t r = job.records.at(0);
    // The record stores the number of colours at +8 and the number of texture coordinates at +12.
    EXPECT_EQ(at<std::int32_t>(job.data, r + 8), 2);
    EXPECT_EQ(at<std::int32_t>(job.data, r + 12), 3);
    ASSERT_EQ(at<std::int32_t>(job.data, r + 16), 4);
    struct Expected {
        std::int32_t type;
        bool colorIndices, uvIndices;
    };
    // Material type 2 is textured, 1 takes colours by corner and 0 is one solid colour. The flags
    // tell which index arrays the group must have; an offset of 0 in the group means that the
    // array is absent.
    const Expected expected[] = {{2, false, true}, {1, true, false}, {0, false, false}, {0, false, false}};
    for (int g = 0; g < 4; ++g) {
        // Group offsets take eight bytes each, so group 3 is found through r + 68.
        const auto group = at<std::uint64_t>(job.data, r + 44 + 8 * g);
        EXPECT_EQ(at<std::uint64_t>(job.data, group + 16) != 0, expected[g].colorIndices) << g;
        EXPECT_EQ(at<std::uint64_t>(job.data, group + 24) != 0, expected[g].uvIndices) << g;
        const auto material = at<std::uint64_t>(job.data, group + 32);
        EXPECT_EQ(at<std::int32_t>(job.data, material), expected[g].type) << g;
        // The bytes from +12 on depend on the material type: a textured material has the texture
        // index and the two wrap modes there, a solid one its colour.
        if (g == 0) {
            EXPECT_EQ(at<std::int32_t>(job.data, material + 12), 0); // texture index
            EXPECT_EQ(at<std::int32_t>(job.data, material + 16), 0); // clamp
            EXPECT_EQ(at<std::int32_t>(job.data, material + 20), 2); // mirrored repeat
        }
        if (g == 2) {
            EXPECT_EQ(at<std::uint32_t>(job.data, material + 12), solid->color().getAsRGBA());
        }
        // The fallback takes the colour of the sub-mesh's own material, not that of the model.
        if (g == 3) {
            EXPECT_EQ(at<std::uint32_t>(job.data, material + 12), texture->color().getAsRGBA());
        }
    }

    const Ambrine::model_data_t models = engineRead(m_param.paths.jobFile);
    ASSERT_EQ(models.meshRefs.size(), 1u);
    const auto& groups = models.meshRefs[0].mesh->data->groups;
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].materials[0].type, 2);
    ASSERT_TRUE(groups[0].materials[0].texture.image);
    EXPECT_EQ(groups[0].materials[0].texture.image->size(), QSize(4, 4));
    EXPECT_EQ(groups[1].materials[0].type, 1);
    EXPECT_EQ(groups[2].materials[0].color, solid->color().getAsRGBA());
}

TEST_F(PrxParserTest, SliceContourModelAndMeshTogether)
{
    auto data = std::make_shared<bramesh::slc_data_t>();
    data->minZ = 0.2f;
    data->thickness = 0.1f;
    // Two layers with one contour each; the last point repeats the first to close the contour.
    data->layers = {{{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}, {{{0, 0}, {3, 0}, {3, 3}, {0, 0}}}};
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(data));
    slc->setColor(Color(1, 0, 0, 1), 0);
    slc->setBackgroundColorIndex(1);
    slc->setInfillColorIndex(1);
    auto mesh = tetrahedron();
    addSubMesh(*mesh, {0, 1, 2}, ColorMode::Uniform);
    auto meshModel = std::make_shared<MeshModel>(mesh);
    meshModel->setBackgroundColorIndex(1);
    meshModel->setInfillColorIndex(1);

    PrxParser parser;
    parser.savePrx(m_param, {slc, meshModel});
    const JobFile job = readJob(m_param.paths.jobFile);
    ASSERT_EQ(job.records.size(), 2u);
    EXPECT_EQ(job.index[0]["type"], 0);
    EXPECT_EQ(job.index[1]["id"], 1);
    const std::uint64_t r = job.records[0];
    // The first integer tells the kinds of record apart: 1 for slice contours, 0 for a mesh. The
    // fields after it differ, so +12 is the layer count here but the number of texture coordinates
    // in a mesh record.
    EXPECT_EQ(at<std::int32_t>(job.data, r), 1);
    EXPECT_EQ(at<float>(job.data, r + 4), 0.2f);
    EXPECT_EQ(at<std::int32_t>(job.data, r + 12), 2);
    // The offset is absolute and points just behind its own eight bytes: 16 + 8 = 24.
    EXPECT_EQ(at<std::uint64_t>(job.data, r + 16), r + 24);
    EXPECT_EQ(at<std::int32_t>(job.data, job.records[1]), 0);

    const Ambrine::model_data_t models = engineRead(m_param.paths.jobFile);
    ASSERT_EQ(models.slcRefs.size(), 1u);
    EXPECT_EQ(models.slcRefs[0].slc->layers.size(), 2u);
    EXPECT_EQ(models.meshRefs.size(), 1u);
}

TEST_F(PrxParserTest, ContourCompensationScalesAroundTheOrigin)
{
    auto flat = std::make_shared<RenderMesh>();
    flat->vertices() = {{0, 0, 0}, {0, 10, 0}, {0, 0, 5}}; // no X extent
    addSubMesh(*flat, {0, 1, 2}, ColorMode::Uniform);
    flat->updateBoundingBox();
    auto mesh = tetrahedron();
    addSubMesh(*mesh, {0, 1, 2}, ColorMode::Uniform);
    auto model = std::make_shared<MeshModel>(mesh);
    auto flatModel = std::make_shared<MeshModel>(flat);
    model->setTranslation({40, 50, 0});
    flatModel->setTranslation({80, 50, 0});
    auto& config = m_param.sliceConfig;
    config.ContourCompensate.enable = true;
    config.ContourCompensate.x = 0.2f;
    config.ContourCompensate.y = -0.1f;
    // The size scale takes part in the compensation factor alone; the expected matrix itself is
    // not multiplied by 1.5.
    config.size.enable = true;
    config.size.scaleX = 1.5f;
    config.size.scaleY = 1.0f;

    PrxParser parser;
    parser.savePrx(m_param, {model, flatModel});
    const JobFile job = readJob(m_param.paths.jobFile);
    // The box measures 10 by 20. In x the scaled size is 10 * 1.5 = 15, so the factor is 15.2 /
    // 15, about 1.0133; in y it is 19.9 / 20 = 0.995.
    const bramesh::Vector3 e = model->aabb().getSize();
    const float fx = (0.2f + e.x * 1.5f) / (e.x * 1.5f);
    const float fy = (-0.1f + e.y * 1.0f) / (e.y * 1.0f);
    // If the factor were 1, the matrix check below would pass without any compensation.
    EXPECT_NE(fx, 1.0f);
    EXPECT_EQ(matrixOf(job.index[0]), expectedMatrix(*model, fx, fy));
    // A flat box cannot be compensated along its flat side: factor 1.
    const bramesh::Vector3 f = flatModel->aabb().getSize();
    EXPECT_EQ(f.x, 0.0f);
    const std::vector<float> flatMatrix = matrixOf(job.index[1]);
    // The x extent is 0, and dividing by it would put infinite or undefined values into the
    // matrix. The y side is still compensated: 9.9 / 10 = 0.99.
    EXPECT_EQ(flatMatrix, expectedMatrix(*flatModel, 1.0f, (-0.1f + f.y) / f.y));
    for (float v : flatMatrix)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(engineRead(m_param.paths.jobFile).meshRefs.size(), 2u);
}

// With isWhiteToTransparent set, the model's own background index 2 and infill index 3 give way to
// 7 in the index, and the engine reads the 7 back.
TEST_F(PrxParserTest, WhiteToTransparentWritesSevens)
{
    auto mesh = tetrahedron();
    addSubMesh(*mesh, {0, 1, 2}, ColorMode::Uniform);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setBackgroundColorIndex(2);
    model->setInfillColorIndex(3);
    m_param.sliceConfig.color.isWhiteToTransparent = true;
    PrxParser().savePrx(m_param, {model});
    const JobFile job = readJob(m_param.paths.jobFile);
    EXPECT_EQ(job.index[0]["backgroundColor"], 7);
    EXPECT_EQ(job.index[0]["infillColor"], 7);
    EXPECT_EQ(engineRead(m_param.paths.jobFile).meshRefs.at(0).infillColor, 7);
}

TEST_F(PrxParserTest, AssemblyPartsByPriority)
{
    auto group = std::make_shared<ModelGroup>("assembly", 0);
    // Builds a part with a mesh of its own in the common group. The cases below vary just priority
    // and colour mode, so these two alone explain the order.
    auto make = [&](int priority, ColorMode mode) {
        auto mesh = tetrahedron();
        addSubMesh(*mesh, {0, 1, 2}, ColorMode::Uniform);
        auto model = std::make_shared<MeshModel>(mesh);
        model->setModelGroup(group);
        model->setModelAssembled(ModelAssembledAttr::Assembled);
        model->setAssemblyPartPriority(priority);
        model->setColorMode(mode, false);
        return model;
    };
    auto loose = std::make_shared<MeshModel>(tetrahedron());
    auto first = make(2, ColorMode::Uniform);
    auto second = make(1, ColorMode::Uniform);
    auto full = make(0, ColorMode::Texture);
    auto plain = make(0, ColorMode::Uniform);
    // Explicit priorities: priority 1 last; a full-colour part after a plain one.
    EXPECT_EQ(PrxParser::orderedSliceModels({second, loose, first}), (ModelList{first, loose, second}));
    EXPECT_EQ(PrxParser::orderedSliceModels({full, plain}), (ModelList{plain, full}));
    // The model outside the assembly keeps its place in these lists: above, the two parts swap
    // around it, and here a single part has nothing to swap with.
    EXPECT_EQ(PrxParser::orderedSliceModels({loose, plain}), (ModelList{loose, plain}));
}

TEST_F(PrxParserTest, TransparencyRule)
{
    // The two models differ in the infill index alone, so it is the 7 that turns the rule on.
    auto shell = std::make_shared<MeshModel>(tetrahedron());
    shell->setInfillColorIndex(7);
    auto other = std::make_shared<MeshModel>(tetrahedron());
    auto& config = m_param.sliceConfig;
    config.transparent.enable = true;
    config.transparent.transparency = 0.5f;
    config.transparent.isInnerColor = true;
    config.dither.enable = false;
    config.dither.ditherCoefficient = 0.7f;

    // configureTransparency changes its argument, so each check works on a copy and m_param stays
    // available for comparison.
    PrxParam untouched = m_param;
    PrxParser::configureTransparency(untouched, {other});
    EXPECT_EQ(untouched.sliceConfig, m_param.sliceConfig);

    PrxParam changed = m_param;
    // One such model among others is enough, and the settings change for the whole job.
    EXPECT_TRUE(PrxParser::hasThinTintedShell({other, shell}));
    PrxParser::configureTransparency(changed, {other, shell});
    EXPECT_FALSE(changed.sliceConfig.transparent.enable);
    EXPECT_EQ(changed.sliceConfig.transparent.transparency, 0.0f);
    EXPECT_FALSE(changed.sliceConfig.transparent.isInnerColor);
    EXPECT_TRUE(changed.sliceConfig.dither.enable);
    // Dither was off, so it is switched on with a coefficient of 0, and the stored 0.7 is dropped.
    EXPECT_EQ(changed.sliceConfig.dither.ditherCoefficient, 0.0f);

    // Dither already on keeps its coefficient.
    m_param.sliceConfig.dither.enable = true;
    PrxParam kept = m_param;
    PrxParser::configureTransparency(kept, {shell});
    EXPECT_EQ(kept.sliceConfig.dither.ditherCoefficient, 0.7f);
}

TEST_F(PrxParserTest, FailedWriteLeavesNoJobFile)
{
    // An older, complete job file in the way.
    {
        QFile old(m_param.paths.jobFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("prx4.0 older job");
    }
    auto mesh = tetrahedron();
    addSubMesh(*mesh, {0, 1, 2}, ColorMode::Uniform);
    auto model = std::make_shared<MeshModel>(mesh);
    struct Cancel {
        static void callback(int percent, void*)
        {
            // With a single model the report of 8 comes before the final 10, so the exception
            // interrupts savePrx while the job is unfinished. savePrx must let it through to the
            // caller.
            if (percent >= 8)
                throw std::runtime_error("cancelled");
        }
    };
    PrxParser parser(&Cancel::callback, nullptr);
    EXPECT_THROW(parser.savePrx(m_param, {model}), std::runtime_error);
    // The older file does not describe this job: nothing may take it as one.
    EXPECT_FALSE(QFile::exists(m_param.paths.jobFile));
    // The folder must be empty: no thumbnail and no temporary file may be left beside the removed
    // job.
    EXPECT_TRUE(QDir(m_dir.filePath("job")).entryList(QDir::Files).isEmpty());

    m_param.paths.jobFile = m_dir.filePath("missing/job.prx");
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand; FAIL covers the
    // path on which nothing is thrown.
    try {
        PrxParser().savePrx(m_param, {model});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "open file failed: " + m_param.paths.jobFile.toStdString());
    }
    EXPECT_TRUE(QDir(m_dir.filePath("job")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(m_dir.filePath("missing")).exists());
}

TEST_F(PrxParserTest, ResolvedAssemblyPartsReplaceOrDropTheirModels)
{
    auto group = std::make_shared<ModelGroup>("assembly", 0);
    auto part = [&](float size) {
        auto mesh = std::make_shared<RenderMesh>();
        mesh->vertices() = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
        addSubMesh(*mesh, {0, 1, 2, 0, 1, 3}, ColorMode::Uniform);
        mesh->updateBoundingBox();
        auto model = std::make_shared<MeshModel>(mesh);
        model->setModelGroup(group);
        model->setModelAssembled(ModelAssembledAttr::Assembled);
        return model;
    };
    auto outer = part(10);
    auto covered = part(2);
    auto trimmed = part(5);
    auto smaller = tetrahedron();
    addSubMesh(*smaller, {0, 1, 2}, ColorMode::Uniform);
    // The map decides for each part: a null mesh drops the model, another mesh replaces its own,
    // and a part that is not listed, such as outer, is written as it is.
    PrxParser::setAssemblyResolver([&](const ModelList&) {
        return std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>>{{covered, nullptr}, {trimmed, smaller}};
    });
    PrxParser parser;
    const ModelList written = parser.savePrx(m_param, {outer, covered, trimmed});
    // The resolver is static and its lambda refers to local variables of this case. It has to be
    // cleared before the first ASSERT, which may return early and leave a resolver with dangling
    // references to later cases.
    PrxParser::setAssemblyResolver({});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], outer);
    const auto replaced = std::dynamic_pointer_cast<MeshModel>(written[1]);
    ASSERT_TRUE(replaced);
    // The replacement is a new MeshModel around the smaller mesh, so the caller's model keeps its
    // geometry.
    EXPECT_NE(replaced, trimmed);
    EXPECT_EQ(replaced->getModelMesh(), smaller);
    EXPECT_EQ(trimmed->getModelMesh()->vertices().size(), 4u); // the input is left alone

    const JobFile job = readJob(m_param.paths.jobFile);
    EXPECT_EQ(job.index.size(), 2u);
    ASSERT_EQ(job.records.size(), 2u);
    EXPECT_EQ(at<std::int32_t>(job.data, job.records[1] + 16), 1); // the smaller mesh's one group
    EXPECT_EQ(engineRead(m_param.paths.jobFile).meshRefs.size(), 2u);
}

TEST_F(PrxParserTest, PolishingPolicySelectsOpaquePartsInsideTranslucentOnes)
{
    // No cube is moved, so size, group and translucency are all that separate them. An alpha of
    // 0.5 makes a cube translucent.
    auto cubeAt = [](float size, const std::shared_ptr<ModelGroup>& group, bool translucent) {
        auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(size));
        if (group)
            model->setModelGroup(group);
        model->setColorMode(ColorMode::Uniform, false);
        model->setColor(translucent ? Color(1, 1, 1, 0.5f) : Color(1, 0, 0, 1), 0);
        return model;
    };
    auto assembly = std::make_shared<ModelGroup>("a", 0);
    auto other = std::make_shared<ModelGroup>("b", 0);
    auto shell = cubeAt(10, assembly, true);
    auto inside = cubeAt(4, assembly, false);
    auto same = cubeAt(10, assembly, false);
    auto elsewhere = cubeAt(4, other, false);
    auto loose = cubeAt(4, nullptr, false);
    const auto selected = assemblyPolishingPolicy({shell, inside, same, elsewhere, loose});
    // Just one part qualifies: same has the size of the shell and so is not inside it, elsewhere
    // belongs to another group, and loose has none.
    EXPECT_EQ(selected, (std::set<std::shared_ptr<Model>>{inside}));
}

TEST_F(PrxParserTest, MeshWithoutSubMeshesKeepsItsVerticesWhereTheRecordSays)
{
    auto bare = tetrahedron(); // vertices only
    auto model = std::make_shared<MeshModel>(bare);
    model->setBackgroundColorIndex(1);
    model->setInfillColorIndex(1);
    PrxParser().savePrx(m_param, {model});
    const JobFile job = readJob(m_param.paths.jobFile);
    ASSERT_EQ(job.records.size(), 1u);
    const std::uint64_t r = job.records[0];
    EXPECT_EQ(at<std::int32_t>(job.data, r + 16), 0);
    const auto vertices = at<std::uint64_t>(job.data, r + 20);
    // With no groups the offset table at +44 is empty, so the vertices start right there. The
    // stored offset must agree with that.
    EXPECT_EQ(vertices, r + 44);
    // A vertex takes 12 bytes, three floats. The x of the second is at +12 and the y of the third
    // at 2 * 12 + 4 = 28; the four vertices take 48 bytes and end the file.
    EXPECT_EQ(at<float>(job.data, vertices + 12), 10.0f); // second vertex x
    EXPECT_EQ(at<float>(job.data, vertices + 28), 20.0f); // third vertex y
    EXPECT_EQ(job.data.size(), vertices + 4 * 12);
    const Ambrine::model_data_t models = engineRead(m_param.paths.jobFile);
    ASSERT_EQ(models.meshRefs.size(), 1u);
    EXPECT_EQ(models.meshRefs[0].mesh->vertices.size(), 4u);
}
