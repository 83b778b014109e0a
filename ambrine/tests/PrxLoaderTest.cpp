#include "TriMesh.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <cstring>
#include <functional>
#include <sstream>

using namespace Ambrine;

namespace {

template <class T>
void put(QByteArray& b, T v)
{
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Group {
    std::vector<Triple> faces;
    std::vector<Triple> colorIdx;
    std::vector<Triple> uvIdx;
    int32_t materialType = 0;
    int32_t blend = 0;
    float alpha = 1.0f;
    uint32_t color = 0xff00ff00u;
    int32_t texture = 0;
    int32_t materialCount = 1;
};

Group group(std::vector<Triple> faces, std::vector<Triple> colorIdx = {}, std::vector<Triple> uvIdx = {},
            int32_t materialType = 0)
{
    Group g;
    g.faces = std::move(faces);
    g.colorIdx = std::move(colorIdx);
    g.uvIdx = std::move(uvIdx);
    g.materialType = materialType;
    return g;
}

using Record = std::function<QByteArray(uint64_t start)>;

// A mesh record laid out as the job writer does.
Record meshRecord(std::vector<std::array<float, 3>> vertices, std::vector<Group> groups,
                  std::vector<uint32_t> colors = {}, std::vector<std::pair<float, float>> uvs = {})
{
    return [=](uint64_t start) {
        const uint64_t groupCount = groups.size();
        const uint64_t vOff = start + 44 + 8 * groupCount;
        const uint64_t cOff = vOff + 12 * vertices.size();
        const uint64_t uOff = cOff + 4 * colors.size();
        const uint64_t gRecOff = uOff + 8 * uvs.size();
        QByteArray data; // group payloads
        uint64_t dataOff = gRecOff + 40 * groupCount;
        QByteArray recs;
        for (const Group& g : groups) {
            const uint64_t fOff = dataOff + data.size();
            for (const Triple& t : g.faces)
                for (int32_t i : t)
                    put(data, i);
            uint64_t ciOff = 0, uiOff = 0;
            if (!g.colorIdx.empty()) {
                ciOff = dataOff + data.size();
                for (const Triple& t : g.colorIdx)
                    for (int32_t i : t)
                        put(data, i);
            }
            if (!g.uvIdx.empty()) {
                uiOff = dataOff + data.size();
                for (const Triple& t : g.uvIdx)
                    for (int32_t i : t)
                        put(data, i);
            }
            const uint64_t mOff = dataOff + data.size();
            put(data, g.materialType);
            put(data, g.blend);
            put(data, g.alpha);
            if (g.materialType == 0)
                put(data, g.color);
            if (g.materialType == 2) {
                put(data, g.texture);
                put(data, int32_t(1));
                put(data, int32_t(2));
            }
            put(recs, int32_t(g.faces.size()));
            put(recs, g.materialCount);
            put(recs, fOff);
            put(recs, ciOff);
            put(recs, uiOff);
            put(recs, mOff);
        }
        QByteArray b;
        put(b, int32_t(0));
        put(b, int32_t(vertices.size()));
        put(b, int32_t(colors.size()));
        put(b, int32_t(uvs.size()));
        put(b, int32_t(groupCount));
        put(b, vOff);
        put(b, cOff);
        put(b, uOff);
        for (size_t g = 0; g < groupCount; ++g)
            put(b, gRecOff + 40 * g);
        for (const auto& v : vertices)
            for (float c : v)
                put(b, c);
        for (uint32_t c : colors)
            put(b, c);
        for (const auto& uv : uvs) {
            put(b, uv.first);
            put(b, uv.second);
        }
        return b + recs + data;
    };
}

Record slcRecord()
{
    return [](uint64_t start) {
        QByteArray b;
        put(b, int32_t(1));
        put(b, 0.0f);
        put(b, 0.1f);
        put(b, int32_t(2));
        put(b, start + 24);
        for (int l = 0; l < 2; ++l) {
            put(b, int32_t(1));
            put(b, int32_t(4));
            for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
                put(b, v);
        }
        return b;
    };
}

QByteArray pngTexture()
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray prxFile(const std::string& config, const std::string& index, const std::vector<Record>& models,
                   const std::vector<QByteArray>& textures = {}, const char* magic = "prx4.0")
{
    const uint64_t configOff = 96;
    const uint64_t texOff = configOff + config.size();
    QByteArray tex;
    put(tex, int32_t(textures.size()));
    uint64_t recOff = texOff + 4 + 8 * textures.size();
    QByteArray texRecs;
    for (const QByteArray& t : textures) {
        put(tex, recOff + texRecs.size());
        put(texRecs, int32_t(t.size()));
        texRecs += t;
    }
    tex += texRecs;
    const uint64_t indexOff = texOff + tex.size();
    const uint64_t tableOff = indexOff + index.size();
    QByteArray table;
    put(table, int32_t(models.size()));
    uint64_t next = tableOff + 4 + 8 * models.size();
    QByteArray recs;
    for (const Record& r : models) {
        put(table, next + recs.size());
        recs += r(next + recs.size());
    }
    QByteArray b(16, '\0');
    std::memcpy(b.data(), magic, std::strlen(magic));
    put(b, uint64_t(96));
    put(b, int32_t(0));
    put(b, uint64_t(96));
    put(b, int32_t(0));
    put(b, configOff);
    put(b, int32_t(config.size()));
    put(b, texOff);
    put(b, uint64_t(0));
    put(b, indexOff);
    put(b, int32_t(index.size()));
    put(b, tableOff);
    put(b, texOff);
    EXPECT_EQ(b.size(), 96);
    return b + QByteArray::fromStdString(config) + tex + QByteArray::fromStdString(index) + table + recs;
}

std::string entry(int id, const std::string& extra = "", const char* overlayXy = "0.0", const char* m03 = "0.0",
                  const char* m23 = "0.0", int mode = 1)
{
    return "{\"backgroundColor\":4294967295,\"id\":" + std::to_string(id) +
           ",\"infillColor\":4294967295,\"matrix\":[1.0,0.0,0.0," + m03 + ",0.0,1.0,0.0,0.0,0.0,0.0,1.0," + m23 +
           ",0.0,0.0,0.0,1.0],\"surfaceColor\":16711935,\"surfaceColorMode\":" + std::to_string(mode) +
           ",\"surfaceOverlayXy\":" + overlayXy + ",\"surfaceOverlayZ\":0.0,\"type\":0" + extra + "}";
}

Record cube()
{
    std::vector<std::array<float, 3>> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return meshRecord(v, {group({{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}})});
}

slicer_config_t defaults()
{
    slicer_config_t cfg;
    ConfigParser(Variant::Engine).set_default(cfg);
    return cfg;
}

class PrxLoaderTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString("job%1.prx").arg(m_n++));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    void load(const QByteArray& bytes, model_data_t& models, const slicer_config_t& cfg = defaults())
    {
        testing::internal::CaptureStdout();
        try {
            PrxLoader().loadModels(write(bytes), cfg, models);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        m_stdout = testing::internal::GetCapturedStdout();
    }
    std::string refuse(const QByteArray& bytes, const slicer_config_t& cfg = defaults())
    {
        model_data_t models;
        try {
            load(bytes, models, cfg);
        } catch (const std::ios_base::failure& e) {
            return std::string("other: ") + e.what(); // the stream's own failure
        } catch (const std::runtime_error& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
        return "accepted";
    }
    QTemporaryDir m_dir;
    int m_n = 0;
    std::string m_stdout;
};

} // namespace

TEST_F(PrxLoaderTest, ReadsConfigAndMeshesAndSlcModels)
{
    slicer_config_t written = defaults();
    written.precision.layerHeight = 0.02f;
    std::ostringstream ini;
    ConfigParser(Variant::Engine).save(ini, written);
    const std::string index = "[" + entry(0, "", "0.5", "0.00019", "0.0") + "," + entry(0, "", "0.0", "2.0") + "," +
                              entry(0, "", "0.0", "0.0", "1.0") + "," + entry(1) + "]";
    const QByteArray file = prxFile(ini.str(), index, {cube(), slcRecord()});

    slicer_config_t cfg = defaults();
    PrxLoader().loadConfig(write(file), cfg);
    EXPECT_FLOAT_EQ(cfg.precision.layerHeight, 0.02f);

    model_data_t models;
    load(file, models, cfg);
    ASSERT_EQ(models.meshRefs.size(), 3u);
    ASSERT_EQ(models.meshModels.size(), 3u);
    ASSERT_EQ(models.slcRefs.size(), 1u);
    ASSERT_EQ(models.slcModels.size(), 1u);
    EXPECT_EQ(models.slcModels[0].format, 1);
    const auto& r = models.meshRefs;
    EXPECT_EQ(r[0].offsetX, 1); // 0.00019 mm truncated to units
    EXPECT_EQ(r[0].backgroundColor, -1);
    EXPECT_EQ(r[0].surfaceColor, 16711935);
    EXPECT_FLOAT_EQ(r[0].surfaceOverlayXy, 0.5f);
    EXPECT_EQ(r[0].mesh, r[1].mesh); // only x/y differ: one mesh
    EXPECT_EQ(r[1].offsetX, 20000);
    EXPECT_EQ(r[1].box[0].x, 20000);
    EXPECT_NE(r[0].mesh, r[2].mesh); // z differs: own vertices, shared data
    EXPECT_EQ(r[0].mesh->data, r[2].mesh->data);
    EXPECT_EQ(r[2].mesh->box[0].z, 10000);
    EXPECT_EQ(r[0].mesh->box[1].x, 10000);
    for (const auto& adj : r[0].mesh->data->groups[0].adjacents)
        EXPECT_NE(adj.groups[2], tri_adjacent_t::kEmpty);
    EXPECT_EQ(models.slcRefs[0].slc->layers.size(), 2u);
    EXPECT_NE(m_stdout.find("infillColor: -1\n"), std::string::npos);
}

TEST_F(PrxLoaderTest, MaterialsAndTextures)
{
    std::vector<std::array<float, 3>> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Group vertexColour = group({{0, 1, 2}}, {{0, 1, 0}}, {}, 1);
    Group textured = group({{0, 1, 2}}, {}, {{0, 1, 1}}, 2);
    textured.texture = 0;
    const QByteArray file = prxFile("", "[" + entry(0) + "]", {meshRecord(v, {vertexColour, textured}, {1u, 2u}, {{0, 0}, {1, 1}})},
                                    {pngTexture()});
    model_data_t models;
    load(file, models);
    const auto& groups = models.meshRefs[0].mesh->data->groups;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].colorIdx.size(), 1u);
    ASSERT_TRUE(groups[1].materials[0].texture.image);
    EXPECT_EQ(groups[1].materials[0].texture.image->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(groups[1].materials[0].texture.wrapV, 2);
}

TEST_F(PrxLoaderTest, TransparencyRuleSetsColourIndexes)
{
    slicer_config_t cfg = defaults();
    cfg.transparent.enable = true;
    cfg.transparent.isInnerColor = false;
    // Keys missing entirely are fine: every record gets 7.
    std::string noColours = entry(0);
    noColours.replace(noColours.find("\"backgroundColor\":4294967295,"), 29, "");
    model_data_t models;
    load(prxFile("", "[" + noColours + "," + noColours + "]", {cube()}), models, cfg);
    EXPECT_EQ(models.meshRefs[1].infillColor, 7);
    EXPECT_EQ(models.meshRefs[0].backgroundColor, 7);

    cfg.transparent.isInnerColor = true;
    model_data_t inner;
    load(prxFile("", "[" + entry(0) + "," + entry(0) + "]", {cube()}), inner, cfg);
    EXPECT_EQ(inner.meshRefs[0].infillColor, 7);
    EXPECT_EQ(inner.meshRefs[1].infillColor, -1);
}

TEST_F(PrxLoaderTest, DamagedFilesAreRefused)
{
    std::vector<std::array<float, 3>> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Group badVertex = group({{0, 1, 3}});
    Group noTexCoords = group({{0, 1, 2}}, {}, {}, 2);
    noTexCoords.texture = 5; // refused for the missing coordinates before the index
    Group badBlend = group({{0, 1, 2}});
    badBlend.blend = 3;
    Group badAlpha = group({{0, 1, 2}});
    badAlpha.alpha = 1.5f;
    Group noMaterials = group({{0, 1, 2}});
    noMaterials.materialCount = 0;
    Group badType = group({{0, 1, 2}});
    badType.materialType = 7;
    Group vertexColourNoIdx = group({{0, 1, 2}}, {}, {}, 1);
    const std::string one = "[" + entry(0) + "]";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::array<float, 3>> nanVertex = {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}};
    const std::vector<std::array<float, 3>> hugeVertex = {{0, 0, 0}, {1e30f, 0, 0}, {0, 1, 0}};
    const std::vector<std::array<float, 3>> far = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const struct {
        const char* name;
        QByteArray file;
        std::string message;
    } cases[] = {
        {"prx3", prxFile("", one, {cube()}, {}, "prx3.0"), "unsupported prx file format"},
        {"minor version", prxFile("", one, {cube()}, {}, "prx4.7"), "accepted"},
        {"id == count", prxFile("", "[" + entry(1) + "]", {cube()}), "invalid prx model id"},
        {"integer overlay", prxFile("", "[" + entry(0, "", "1") + "]", {cube()}), "other: "},
        {"mode 0 without indexes", prxFile("", "[" + entry(0, "", "0.0", "0.0", "0.0", 0) + "]", {cube()}),
         "unsupported model color mode"},
        {"slc mode 0", prxFile("", "[" + entry(0, "", "0.0", "0.0", "0.0", 0) + "]", {slcRecord()}),
         "invalid slc model surface color mode"},
        {"overlay range", prxFile("", "[" + entry(0, "", "5.5") + "]", {cube()}), "surface overlay xy is out of range"},
        {"vertex index", prxFile("", one, {meshRecord(v, {badVertex})}), "invalid prx vertex index"},
        {"texture without coordinates", prxFile("", one, {meshRecord(v, {noTexCoords})}),
         "the number of texcoord index is 0, when using texture material"},
        {"vertex colours without indexes", prxFile("", one, {meshRecord(v, {vertexColourNoIdx})}),
         "the number of color index is 0, when using vertex color material"},
        {"blend", prxFile("", one, {meshRecord(v, {badBlend})}), "invalid prx material blend method"},
        {"alpha", prxFile("", one, {meshRecord(v, {badAlpha})}), "invalid prx material alpha"},
        {"no materials", prxFile("", one, {meshRecord(v, {noMaterials})}), "the number of materils is 0"},
        {"material type", prxFile("", one, {meshRecord(v, {badType})}), "invalid prx material type"},
        {"bad texture", prxFile("", one, {cube()}, {QByteArray("not a png")}), "prx load texture failed."},
        {"no models", prxFile("", "", {}), "other: "},
        {"truncated", prxFile("", one, {cube()}).left(200), "other: "},
        {"short header", QByteArray("prx4.0"), "other: "},
        {"huge translation", prxFile("", "[" + entry(0, "", "0.0", "1e30") + "]", {cube()}),
         "prx model 0: coordinate out of range"},
        {"translation beyond units", prxFile("", "[" + entry(0, "", "0.0", "214749.0") + "]", {cube()}),
         "prx model 0: coordinate out of range"},
        {"box moved beyond units", prxFile("", "[" + entry(0, "", "0.0", "214747.9") + "]", {meshRecord(far, {group({{0, 1, 2}})})}),
         "prx model 0: coordinate out of range"},
        {"huge z translation", prxFile("", "[" + entry(0, "", "0.0", "0.0", "1e30") + "]", {cube()}),
         "prx model 0: coordinate out of range"},
        {"NaN vertex", prxFile("", one, {meshRecord(nanVertex, {group({{0, 1, 2}})})}),
         "prx model 0: coordinate out of range"},
        {"huge vertex", prxFile("", one, {meshRecord(hugeVertex, {group({{0, 1, 2}})})}),
         "prx model 0: coordinate out of range"},
    };
    for (const auto& c : cases) {
        const std::string got = refuse(c.file);
        if (c.message == "other: ")
            EXPECT_EQ(got.rfind("other: ", 0), 0u) << c.name << ": " << got;
        else
            EXPECT_EQ(got, c.message) << c.name;
    }
}

TEST(PrxModelIndex, NestingLimitAndLow32Bits)
{
    // The index array and its entry are two levels; the extra member adds the rest.
    auto arrays = [](int levels, bool filled) {
        return std::string(levels, '[') + (filled ? "0" : "") + std::string(levels, ']');
    };
    auto objects = [](int levels, bool filled) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += i + 1 < levels ? "{\"a\":" : (filled ? "{\"a\":0" : "{");
        return s + std::string(levels, '}');
    };
    const struct {
        const char* name;
        std::string nested;
        bool accepted;
    } cases[] = {
        {"32 arrays, empty", arrays(30, false), true},      {"32 arrays, filled", arrays(30, true), true},
        {"33 arrays, empty", arrays(31, false), false},     {"33 arrays, filled", arrays(31, true), false},
        {"32 objects, empty", objects(30, false), true},    {"32 objects, filled", objects(30, true), true},
        {"33 objects, empty", objects(31, false), false},   {"33 objects, filled", objects(31, true), false},
    };
    for (const auto& c : cases) {
        const std::string text = "[" + entry(0, ",\"extra\":" + c.nested) + "]";
        testing::internal::CaptureStdout();
        bool accepted = true;
        try {
            PrxLoader::parseModelIndex(text, defaults());
        } catch (const std::exception&) {
            accepted = false;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }

    std::string deep(40, '[');
    deep += std::string(40, ']');
    EXPECT_ANY_THROW(PrxLoader::parseModelIndex(deep, defaults()));
    testing::internal::CaptureStdout();
    const auto refs = PrxLoader::parseModelIndex("[" + entry(0) + "]", defaults());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].infillColor, -1);
    EXPECT_FLOAT_EQ(refs[0].matrix[2][2], 1.0f);
}

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, format);
    return bytes;
}

QImage noise(int w, int h, QImage::Format format)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u)) | (x % 3 ? 0xff000000u : 0x40000000u));
    return img.convertToFormat(format);
}

} // namespace

// A job's reading need: each texture as its header says it decodes (a
// second copy where its form is not converted in place) beside its mesh,
// not the file's compressed bytes.
TEST_F(PrxLoaderTest, ReadingBytesFollowTheTexturesHeaders)
{
    const std::string one = "[" + entry(0) + "]";
    const QByteArray plain = prxFile("", one, {cube()});
    const uint64_t mesh = PrxLoader::readingBytes(write(plain));
    EXPECT_GT(mesh, 0u);
    EXPECT_LT(mesh, 4096u);
    struct Case {
        const char* name;
        QImage image;
        uint64_t decodedBytesEach; // beyond the four kept
    };
    const Case cases[] = {
        {"colour", noise(1024, 512, QImage::Format_RGB32), 0},
        {"with alpha", noise(1024, 512, QImage::Format_ARGB32), 0},
        {"grey", noise(1024, 512, QImage::Format_Grayscale8), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = encoded(c.image, "PNG");
        const QByteArray job = prxFile("", one, {cube()}, {png, png});
        const uint64_t pixels = 1024 * 512;
        // Both kept; the second's encoded bytes and first copy beside the
        // first, or the mesh read after them, whichever is more.
        EXPECT_EQ(PrxLoader::readingBytes(write(job)),
                  8 * pixels + std::max(uint64_t(png.size()) + c.decodedBytesEach * pixels, mesh));
    }
    EXPECT_EQ(PrxLoader::readingBytes(m_dir.filePath("none.prx")), 0u);
}

// Textures decode to the pixels they always did (decoded, then converted
// to RGBA8888), now converted in place where Qt can.
TEST_F(PrxLoaderTest, TexturesDecodeToTheSamePixels)
{
    for (const QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8,
                                   QImage::Format_Indexed8}) {
        for (const char* format : {"PNG", "JPG"}) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(int(f)));
            const QImage source = f == QImage::Format_Indexed8 ? noise(97, 61, QImage::Format_ARGB32).convertToFormat(f, Qt::ThresholdDither)
                                                               : noise(97, 61, f);
            const QByteArray bytes = encoded(source, format);
            QImage before;
            ASSERT_TRUE(before.loadFromData(bytes));
            before = before.convertToFormat(QImage::Format_RGBA8888);
            const QImage now = PrxLoader::decodeTexture(bytes);
            ASSERT_EQ(now.format(), QImage::Format_RGBA8888);
            EXPECT_EQ(now, before);
        }
    }
    EXPECT_TRUE(PrxLoader::decodeTexture("not a picture").isNull());
}
