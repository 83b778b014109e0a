// The run's colour data on generated cubes: solid, vertex-coloured and
// textured surfaces, the background band, and what never has a colour.

#include "TriMesh.h"
#include "driver/ColorData.h"

#include "common/ConfigParser.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace Ambrine;

namespace {

constexpr uint32_t kRed = 0xff0000ffu;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xffff0000u;
constexpr int32_t kSide = 50000; // 5 mm

// A 5 mm cube at the origin: corner i has x = bit 0, y = bit 1, z = bit 2.
std::vector<Triple> cubeFaces()
{
    return {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
            {1, 3, 7}, {1, 7, 5}, {3, 2, 6}, {3, 6, 7}, {2, 0, 4}, {2, 4, 6}};
}

tri_mesh_ref_t cubeRef(std::vector<uint32_t> colours, std::vector<std::pair<float, float>> uvs, material_t material)
{
    std::vector<Point3i32> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({kSide * (i & 1), kSide * ((i >> 1) & 1), kSide * ((i >> 2) & 1)});
    tri_face_group_t g;
    g.faces = cubeFaces();
    if (!colours.empty())
        g.colorIdx = g.faces;
    if (!uvs.empty())
        g.texIdx = g.faces;
    g.materials.push_back(material);
    auto data = std::make_shared<const TriMeshData>(std::move(colours), std::move(uvs),
                                                    std::vector<tri_face_group_t>{g});
    tri_mesh_ref_t ref;
    ref.mesh = std::make_shared<TriMesh>(v, data);
    ref.box[0] = ref.mesh->box[0];
    ref.box[1] = ref.mesh->box[1];
    ref.surfaceColorMode = 0;
    ref.backgroundColor = 6;
    ref.infillColor = 6;
    return ref;
}

material_t solid(uint32_t colour)
{
    material_t m;
    m.type = 0;
    m.color = colour;
    return m;
}

slicer_config_t config(float backgroundMm = 0)
{
    slicer_config_t cfg;
    ConfigParser(Variant::Engine).set_default(cfg);
    cfg.color.colorThickness = 0.7f;
    cfg.color.backgroundThickness = backgroundMm;
    cfg.color.voxelSizeX = 0.05f;
    cfg.color.voxelSizeY = 0.1f;
    cfg.color.voxelSizeZ = 0.01f;
    return cfg;
}

struct Probe {
    bool found = false;
    int mode = -1;
    uint32_t colour = 0;
};

Probe probe(ColorData& c, const model_data_t& models, int volume, Point3i32 p)
{
    c.prepare_color_data(models, p.z);
    Probe r;
    r.found = c.get_color(volume, p, r.mode, r.colour);
    return r;
}

uint8_t byteOf(uint32_t colour, int b) { return uint8_t(colour >> (8 * b)); }

// A cube with vertex colours: red at its foot, blue at its head.
tri_mesh_ref_t redFootBlueHeadCube()
{
    std::vector<uint32_t> colours(8);
    for (int i = 0; i < 8; ++i)
        colours[size_t(i)] = (i & 4) ? kBlue : kRed;
    material_t vertex;
    vertex.type = 1;
    return cubeRef(colours, {}, vertex);
}

} // namespace

TEST(ColorData, SolidCubeActsAsOneColourAndReleasesItsMesh)
{
    model_data_t models;
    models.meshRefs.push_back(cubeRef({}, {}, solid(kRed)));
    ColorData c;
    c.init(models, config());
    EXPECT_EQ(c.voxelizeInfos()[0].surface_color_mode, 1); // promoted from own materials
    EXPECT_EQ(c.cellSize()[2], 7000);
    EXPECT_NEAR(c.initProgress(), 1.0, 0.01);
    EXPECT_FALSE(models.meshRefs[0].mesh) << "sampled whole, then released";

    const struct {
        Point3i32 p;
        bool found;
    } cases[] = {
        {{1000, 25000, 25000}, true},   // 0.1 mm inside the x = 0 wall
        {{25000, 25000, 49000}, true},  // just below the top
        {{25000, 25000, 25000}, false}, // deep inside: infill
        {{25000, 10000, 12000}, false}, // 1 mm deep
    };
    for (const auto& k : cases) {
        const Probe r = probe(c, models, 0, k.p);
        EXPECT_EQ(r.found, k.found) << k.p.x << "," << k.p.y << "," << k.p.z;
        if (r.found) {
            EXPECT_EQ(r.mode, 1);
            EXPECT_EQ(r.colour, kRed);
        }
    }
    int mode = 7;
    uint32_t colour = 9;
    EXPECT_FALSE(c.get_color(1, {1000, 25000, 49000}, mode, colour)) << "no such volume";
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(colour, 9u);
}

TEST(ColorData, OneColourWithoutBackgroundOrInfillSearchesNoTree)
{
    // Such a volume only asks whether a column holds points: its trees are
    // never built, and it answers as a volume whose trees are searched.
    const struct {
        int32_t background, infill;
        bool built;
    } kinds[] = {{-1, -1, false}, {6, 6, true}, {-1, 6, true}, {6, -1, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(std::to_string(kind.background) + "/" + std::to_string(kind.infill));
        model_data_t models;
        models.meshRefs.push_back(cubeRef({}, {}, solid(kRed)));
        models.meshRefs[0].backgroundColor = kind.background;
        models.meshRefs[0].infillColor = kind.infill;
        ColorData c;
        c.init(models, config());
        EXPECT_EQ(c.builtTrees() > 0, kind.built);
        EXPECT_NEAR(c.initProgress(), 1.0, 0.01);
        const struct {
            Point3i32 p;
            bool found;
        } cases[] = {
            {{1000, 25000, 2000}, true},    // inside the x = 0 wall, first cell
            {{25000, 25000, 49000}, true},  // just below the top
            {{25000, 25000, 25000}, false}, // deep inside: infill
        };
        for (const auto& k : cases) {
            const Probe r = probe(c, models, 0, k.p);
            EXPECT_EQ(r.found, k.found) << k.p.x << "," << k.p.y << "," << k.p.z;
            if (r.found) {
                EXPECT_EQ(r.mode, 1);
                EXPECT_EQ(r.colour, kRed);
            }
        }
    }
}

TEST(ColorData, OneColourColumnsKeepTheirOwnPointsAndAnswerAsColumnsWithEveryNearPoint)
{
    // A one-colour cube with a background colour asks whether a point lies
    // within the colour band; a cube of vertex colours, all red, asks for the
    // nearest point within the same band, from columns that hold a copy of
    // every point near them. Both find a colour at the same positions, the
    // first from about a ninth of the points.
    model_data_t solidModels, vertexModels;
    solidModels.meshRefs.push_back(cubeRef({}, {}, solid(kRed)));
    material_t vertex;
    vertex.type = 1;
    vertexModels.meshRefs.push_back(cubeRef(std::vector<uint32_t>(8, kRed), {}, vertex));
    ColorData one, every;
    one.init(solidModels, config());
    every.init(vertexModels, config());
    ASSERT_EQ(one.voxelizeInfos()[0].surface_color_mode, 1);
    ASSERT_EQ(every.voxelizeInfos()[0].surface_color_mode, 0);
    int compared = 0, found = 0;
    for (const int32_t z : {2000, 9000, 25000, 44000, 49500}) {
        one.prepare_color_data(solidModels, z);
        every.prepare_color_data(vertexModels, z);
        EXPECT_LT(one.treePoints() * 5, every.treePoints()) << z;
        for (int32_t y = -3000; y <= 53000; y += 1700)
            for (int32_t x = -3000; x <= 53000; x += 650) {
                int mode = 0;
                uint32_t colour = 0;
                const bool a = one.get_color(0, {x, y, z}, mode, colour);
                const bool b = every.get_color(0, {x, y, z}, mode, colour);
                EXPECT_EQ(a, b) << x << "," << y << "," << z;
                ++compared;
                found += a;
            }
    }
    EXPECT_GT(found, compared / 10);
    EXPECT_LT(found, compared);
}

TEST(ColorData, StagedCellsAnswerAsPreparedOnes)
{
    // The trees of the next cell made aside while the current cell answers:
    // the current cell keeps its answers meanwhile, the staged cell answers
    // as one prepared directly, and once it is prepared the cell left still
    // answers as before for its layers drawn meanwhile. Solid (presence
    // trees) and vertex colours (nearest-colour trees).
    const tri_mesh_ref_t refs[] = {cubeRef({}, {}, solid(kRed)), redFootBlueHeadCube()};
    for (const tri_mesh_ref_t& ref : refs) {
        model_data_t direct, staged;
        direct.meshRefs.push_back(ref);
        staged.meshRefs.push_back(ref);
        ColorData a, b;
        a.init(direct, config());
        b.init(staged, config());
        const auto answers = [](const ColorData& c, int32_t z) {
            std::vector<uint64_t> out;
            for (int32_t x = -2000; x <= 52000; x += 3000)
                for (int32_t y = -2000; y <= 52000; y += 3500) {
                    int mode = -1;
                    uint32_t colour = 0;
                    const bool found = c.get_color(0, {x, y, z}, mode, colour);
                    out.push_back(found ? (uint64_t(mode + 1) << 32 | colour) : 0);
                }
            return out;
        };
        for (int32_t z = 500; z < kSide; z += 7000) {
            SCOPED_TRACE(z);
            a.prepare_color_data(direct, z);
            b.prepare_color_data(staged, z);
            const std::vector<uint64_t> before = answers(b, z);
            EXPECT_EQ(before, answers(a, z));
            b.stage_color_data(staged, z + 7000);
            EXPECT_EQ(answers(b, z), before) << "staging leaves the current cell alone";
            if (z + 7000 < kSide) {
                EXPECT_TRUE(b.staged(z + 7000));
                b.prepare_color_data(staged, z + 7000);
                EXPECT_EQ(b.treeCell(), b.colourCell(z + 7000));
                EXPECT_EQ(answers(b, z), before) << "the cell left answers for its layers still drawn";
            }
        }
    }
}

TEST(ColorData, VertexColoursComeFromTheNearestPoint)
{
    model_data_t models;
    models.meshRefs.push_back(redFootBlueHeadCube());
    ColorData c;
    c.init(models, config());
    EXPECT_EQ(c.voxelizeInfos()[0].surface_color_mode, 0);
    const Probe low = probe(c, models, 0, {200, 25000, 1000});
    ASSERT_TRUE(low.found);
    EXPECT_EQ(low.mode, 0);
    EXPECT_GT(byteOf(low.colour, 0), 200);
    EXPECT_LT(byteOf(low.colour, 2), 55);
    const Probe high = probe(c, models, 0, {200, 25000, 49000});
    ASSERT_TRUE(high.found);
    EXPECT_GT(byteOf(high.colour, 2), 200);
    EXPECT_LT(byteOf(high.colour, 0), 55);
}

// A drawing thread keeps the last column between look-ups: the answers stay
// those of a fresh look-up wherever the next pixel lies, in another column,
// another volume or no volume at all.
TEST(ColorData, RememberedColumnsGiveTheSameAnswers)
{
    model_data_t models;
    models.meshRefs.push_back(cubeRef({}, {}, solid(kRed)));
    models.meshRefs.push_back(redFootBlueHeadCube());
    for (const float background : {0.0f, 0.3f}) {
        SCOPED_TRACE(background);
        model_data_t run = models;
        ColorData c;
        c.init(run, config(background));
        for (int32_t z = 500; z < kSide; z += 12000) {
            c.prepare_color_data(run, z);
            ColourLookup last;
            int answered = 0;
            for (int32_t y = -2000; y <= 52000; y += 700)
                for (int32_t x = -2000; x <= 52000; x += 450) {
                    // Mostly runs along a row, as the drawing does; now and
                    // then another volume or none.
                    const int volume = (x / 450) % 17 == 0 ? 1 : (x / 450) % 23 == 0 ? 5 : 0;
                    int mode = -1, cachedMode = -1;
                    uint32_t colour = 0, cachedColour = 0;
                    const bool found = c.get_color(volume, {x, y, z}, mode, colour);
                    ASSERT_EQ(c.get_color_cached(volume, {x, y, z}, cachedMode, cachedColour, last), found)
                        << x << "," << y << "," << z << " volume " << volume;
                    if (found) {
                        EXPECT_EQ(cachedMode, mode);
                        EXPECT_EQ(cachedColour, colour);
                        ++answered;
                    }
                }
            EXPECT_GT(answered, 100) << z;
        }
    }
}

TEST(ColorData, TexturedCubeTakesTheTextureColour)
{
    auto image = std::make_shared<QImage>(2, 2, QImage::Format_RGBA8888);
    image->fill(QColor(0, 255, 0));
    material_t m;
    m.type = 2;
    m.texture.image = image;
    std::vector<std::pair<float, float>> uvs;
    for (int i = 0; i < 8; ++i)
        uvs.push_back({0.25f + 0.5f * float(i & 1), 0.25f + 0.5f * float((i >> 1) & 1)});
    model_data_t models;
    models.meshRefs.push_back(cubeRef({}, uvs, m));
    ColorData c;
    c.init(models, config());
    const Probe r = probe(c, models, 0, {25000, 300, 20000});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(byteOf(r.colour, 1), 255);
    EXPECT_EQ(byteOf(r.colour, 0), 0);
}

TEST(ColorData, BackgroundBandBelowTheColourBand)
{
    model_data_t models;
    tri_mesh_ref_t ref = cubeRef({}, {}, solid(kGreen));
    ref.backgroundColor = 3;
    models.meshRefs.push_back(ref);
    ColorData c;
    c.init(models, config(0.5f)); // colour 0.7 mm, background to 1.2 mm
    const struct {
        int32_t depth;
        bool found;
        int mode;
        uint32_t colour;
    } cases[] = {{3000, true, 1, kGreen}, {10000, true, 2, 3u}, {20000, false, -1, 0}};
    for (const auto& k : cases) {
        const Probe r = probe(c, models, 0, {k.depth, 25000, 25000});
        EXPECT_EQ(r.found, k.found) << k.depth;
        if (k.found) {
            EXPECT_EQ(r.mode, k.mode) << k.depth;
            EXPECT_EQ(r.colour, k.colour) << k.depth;
        }
    }
}

TEST(ColorData, IndexColouredVolumeOfOneColourHasNoPoints)
{
    model_data_t models;
    tri_mesh_ref_t ref = cubeRef({}, {}, solid(kGreen));
    ref.surfaceColorMode = 2;
    ref.surfaceColor = 6;
    models.meshRefs.push_back(ref);
    ColorData c;
    c.init(models, config());
    EXPECT_FALSE(probe(c, models, 0, {200, 25000, 25000}).found);
}

TEST(ColorData, UnlimitedBandsColourEveryPixelWithATree)
{
    model_data_t models;
    tri_mesh_ref_t ref = cubeRef({}, {}, solid(kGreen));
    ref.surfaceColorMode = 1;
    ref.surfaceColor = int32_t(kBlue);
    ref.backgroundColor = -1;
    ref.infillColor = -1;
    models.meshRefs.push_back(ref);
    ColorData c;
    c.init(models, config());
    // The cell next to the wall has a tree; deep pixels in it still get the
    // surface colour.
    const Probe r = probe(c, models, 0, {6000, 25000, 25000});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.colour, kBlue);
    EXPECT_EQ(r.mode, 1);
}

TEST(ColorData, RefusesVoxelsTheGridCannotUse)
{
    model_data_t models;
    models.meshRefs.push_back(cubeRef({}, {}, solid(kRed)));
    slicer_config_t cfg = config();
    cfg.color.voxelSizeZ = 0.0f;
    ColorData c;
    EXPECT_THROW(c.init(models, cfg), std::invalid_argument);
}
