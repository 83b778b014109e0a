#include "TestFiles.h"
#include <graph_model/LoadNotes.h>
#include <graph_model/ThreeMfFormat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <QtGlobal>

namespace fs = std::filesystem;
using graph::model::MeshData;
using graph::model::PlacedMesh;
using graph::model::ThreeMfFormat;

namespace {

const fs::path kData = fs::path(TES_TEST_DATA_DIR) / "3mf";

std::set<std::uint32_t> usedColors(const MeshData& m)
{
    std::set<std::uint32_t> out;
    for (const auto& s : m.subMeshes) {
        for (std::uint32_t i : s.colorIndices) {
            out.insert(m.colors.at(i));
        }
    }
    return out;
}

// Collects the Qt warnings of its lifetime (the program's log takes them from Qt).
class LoggedWarnings
{
public:
    LoggedWarnings() { s_lines.clear(), m_previous = qInstallMessageHandler(&LoggedWarnings::handle); }
    ~LoggedWarnings() { qInstallMessageHandler(m_previous); }
    bool contains(const std::string& text) const
    {
        for (const std::string& line : s_lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg) {
            s_lines.push_back(message.toStdString());
        }
    }
    static inline std::vector<std::string> s_lines;
    QtMessageHandler m_previous = nullptr;
};

bool hasTexture(const MeshData& m)
{
    for (const auto& s : m.subMeshes) {
        if (s.material && !s.material->texture.isNull() && s.coordsIndices.size() == s.facets.size()) {
            return true;
        }
    }
    return false;
}

// The consortium's sample files: object count, colours and textures as
// their model XML declares them.
TEST(ThreeMfFormat, ConsortiumSamples)
{
    struct Sample
    {
        const char* file;
        std::size_t models;
        std::size_t minColours; // distinct colours used by the first model
        bool textured;
    };
    const Sample samples[] = {
        {"box.3mf", 1, 0, false},
        {"cube_gears.3mf", 17, 0, false},
        {"cylinder.3mf", 1, 0, false},
        {"multiple_cylinders.3mf", 6, 1, false},
        {"pyramid_vertexcolor.3mf", 1, 4, false},
        {"rhombicuboctahedron_color.3mf", 1, 3, false},
        {"sphere_logo.3mf", 1, 0, true},
    };
    for (const Sample& s : samples) {
        std::vector<PlacedMesh> models;
        ASSERT_EQ(ThreeMfFormat::load((kData / s.file).string(), models, nullptr, nullptr), 0) << s.file;
        ASSERT_EQ(models.size(), s.models) << s.file;
        const MeshData& m = *models[0].mesh;
        EXPECT_TRUE(m.indicesValid()) << s.file;
        EXPECT_GT(m.facetCount(), 0u) << s.file;
        EXPECT_GE(usedColors(m).size(), s.minColours) << s.file;
        EXPECT_EQ(m.isUniform(), s.minColours == 0 && !s.textured) << s.file;
        EXPECT_EQ(hasTexture(m), s.textured) << s.file;
    }
}

std::size_t textureCount(const MeshData& m)
{
    std::set<const graph::model::MaterialData*> textures;
    for (const auto& s : m.subMeshes) {
        if (s.material && !s.material->texture.isNull()) {
            textures.insert(s.material.get());
        }
    }
    return textures.size();
}

// Each must-pass file against what its model XML holds: build items, the
// triangles of the object, the distinct colours and textures its triangles use.
TEST(ThreeMfFormat, MustPassFilesLoadAndPlaceItems)
{
    struct Expected
    {
        const char* file;
        std::size_t models;
        std::size_t triangles;
        std::size_t colours;
        std::size_t textures;
    };
    const Expected cases[] = {
        {"MUSTPASS_Chapter2.1_PartsRelationships.3mf", 1, 12, 0, 6},
        {"MUSTPASS_Chapter2.2_PartNaming.3mf", 1, 12, 0, 6},
        {"MUSTPASS_Chapter2.3a_IgnorableMarkup.3mf", 1, 12, 0, 0},
        {"MUSTPASS_Chapter3.2b_UnitsMeasurementMM.3mf", 1, 12, 0, 0},
        {"MUSTPASS_Chapter3.2c_MultipleItemsTransform.3mf", 2, 30, 0, 0},
        {"MUSTPASS_Chapter3.4.1c_MustIgnoreUndefinedMetadataName.3mf", 1, 12, 0, 6},
        {"MUSTPASS_Chapter3.4.2_MetaData_Resources_Build.3mf", 1, 12, 4, 1},
    };
    int n = 0;
    for (const auto& e : fs::directory_iterator(kData / "mustpass")) {
        (void)e;
        ++n;
    }
    EXPECT_EQ(n, static_cast<int>(std::size(cases))) << "every must-pass file has a row";
    for (const Expected& c : cases) {
        std::vector<PlacedMesh> models;
        ASSERT_EQ(ThreeMfFormat::load((kData / "mustpass" / c.file).string(), models, nullptr, nullptr), 0) << c.file;
        ASSERT_EQ(models.size(), c.models) << c.file;
        for (const PlacedMesh& pm : models) {
            EXPECT_TRUE(pm.mesh->indicesValid()) << c.file;
            EXPECT_EQ(pm.mesh->facetCount(), c.triangles) << c.file;
            EXPECT_EQ(usedColors(*pm.mesh).size(), c.colours) << c.file;
            EXPECT_EQ(textureCount(*pm.mesh), c.textures) << c.file;
        }
    }
    std::vector<PlacedMesh> items;
    ASSERT_EQ(ThreeMfFormat::load((kData / "mustpass/MUSTPASS_Chapter3.2c_MultipleItemsTransform.3mf").string(),
                                  items, nullptr, nullptr), 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[1].matrix[0][3], 30.f);
    EXPECT_FLOAT_EQ(items[1].matrix[1][3], 40.f);
    EXPECT_FLOAT_EQ(items[0].matrix[0][3], 0.f);
}

// Files the 3MF core says a consumer must refuse for their structure,
// object types, build or undefined properties: refused with the warning's
// text, and every warning of a read goes to the log.
TEST(ThreeMfFormat, StructurallyInvalidFilesAreRefusedWithTheWarning)
{
    const struct
    {
        const char* file;
        const char* warning;
    } cases[] = {
        {"other_item.3mf", "Build-item must not reference object of type OTHER."},
        {"other_only.3mf", "Build-item must not reference object of type OTHER."},
        {"bad_type.3mf", "invalid model object tpye"},
        {"two_parts.3mf", "Ambiguous relationship type"},
        // Faults lib3mf 1.8 passes over, found in the model's XML.
        {"no_pid.3mf", "object 1 has triangle properties without a property group"},
        {"mixed_pid.3mf", "object 1 has triangles with and without properties and no default property"},
        {"texture_no_part.3mf", "texture 4 names no part of the package"},
        {"undeclared_namespace.3mf", "undeclared namespace prefix q in mc:Ignorable"},
    };
    for (const auto& c : cases) {
        std::vector<PlacedMesh> models;
        testing::internal::CaptureStdout();
        const LoggedWarnings logged;
        graph::model::clearLoadNotes();
        const int rc = ThreeMfFormat::load((kData / "refused" / c.file).string(), models, nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, ThreeMfFormat::LoadUnreadable) << c.file;
        EXPECT_TRUE(models.empty()) << c.file;
        EXPECT_NE(out.find(c.warning), std::string::npos) << c.file << ": " << out;
        EXPECT_TRUE(logged.contains(c.warning)) << c.file;
        // The user is told the same reason.
        EXPECT_EQ(graph::model::currentLoadNotes().fault, graph::model::LoadFault::ReaderRefused) << c.file;
        EXPECT_EQ(graph::model::currentLoadNotes().faultDetail, c.warning) << c.file;
    }
}

// Packages lib3mf refuses with the name of the step it failed in ("Could
// not create OPC Part", "Could not get XML Namespace", ...): the reason the
// user is given names the cause found in the package's parts instead, and
// the log keeps it too.
TEST(ThreeMfFormat, PackageFaultsAreNamedByTheirCause)
{
    const struct
    {
        const char* file;
        const char* cause;
    } cases[] = {
        {"thumbnail_missing.3mf",
         "relationship rel1 of /_rels/.rels names the part /Metadata/thumbnail.png, which the package does not hold"},
        {"texture_rel_missing.3mf", "relationship rel1 of /3D/_rels/3dmodel.model.rels names the part "
                                    "/3D/Texture/wood.png, which the package does not hold"},
        {"external_target.3mf",
         "relationship rel1 of /_rels/.rels points outside the package, to http://example.com/thumbnail.png"},
        {"rel_no_target.3mf", "relationship rel1 of /_rels/.rels names no target"},
        {"utf16_model.3mf", "part /3D/3dmodel.model is encoded in UTF-16, not UTF-8"},
        {"latin1_model.3mf", "part /3D/3dmodel.model is encoded in ISO-8859-1, not UTF-8"},
        {"undefined_prefix.3mf", "part /3D/3dmodel.model: undeclared namespace prefix in q:colour"},
        // Relationships of a type no 3MF reader follows are not the cause.
        {"prefix_beside_other_rel.3mf", "part /3D/3dmodel.model: undeclared namespace prefix in q:colour"},
        {"rels_undefined_prefix.3mf", "part /_rels/.rels: undeclared namespace prefix in q:Relationship"},
        {"no_content_types.3mf", "the package has no content types part ([Content_Types].xml)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<PlacedMesh> models;
        const LoggedWarnings logged;
        graph::model::clearLoadNotes();
        testing::internal::CaptureStdout();
        const int rc = ThreeMfFormat::load((kData / "refused" / c.file).string(), models, nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, ThreeMfFormat::LoadUnreadable);
        EXPECT_TRUE(models.empty());
        EXPECT_EQ(graph::model::currentLoadNotes().fault, graph::model::LoadFault::ReaderRefused);
        EXPECT_EQ(graph::model::currentLoadNotes().faultDetail, c.cause);
        EXPECT_TRUE(logged.contains(c.cause));
        EXPECT_NE(out.find(c.cause), std::string::npos) << out;
    }
}

// Metadata carries nothing the print needs: a name given twice, missing or
// unprefixed and undefined is logged with lib3mf's warning and reported,
// and the geometry and colours load as usual.
TEST(ThreeMfFormat, MetadataFaultsAreReportedAndTheModelLoads)
{
    const struct
    {
        const char* file;
        const char* warning; // lib3mf's, or the XML check's when lib3mf says nothing
        std::size_t triangles;
        std::size_t colours;
    } cases[] = {
        // The consortium's colour sample names its "Description" twice.
        {"dodeca_chain_loop_color.3mf", "duplicate model metadata", 7680, 9},
        {"metadata/meta_twice.3mf", "duplicate model metadata", 4, 0},
        {"metadata/meta_noname.3mf", "invalid model metadata", 4, 0},
        {"metadata/meta_group_noname.3mf", "metadata is malformed", 12, 0},
        {"metadata/meta_unknown.3mf", "Unknown Model Metadata", 4, 0},
        {"mustpass/MUSTPASS_Chapter3.4.1c_MustIgnoreUndefinedMetadataName.3mf", "Unknown Model Metadata", 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<PlacedMesh> models;
        const LoggedWarnings logged;
        bool malformed = false;
        ASSERT_EQ(ThreeMfFormat::load((kData / c.file).string(), models, nullptr, nullptr, &malformed),
                  ThreeMfFormat::LoadOk);
        EXPECT_TRUE(malformed);
        EXPECT_TRUE(logged.contains(c.warning));
        EXPECT_TRUE(logged.contains("metadata is malformed"));
        ASSERT_EQ(models.size(), 1u);
        EXPECT_TRUE(models[0].mesh->indicesValid());
        EXPECT_EQ(models[0].mesh->facetCount(), c.triangles);
        EXPECT_EQ(usedColors(*models[0].mesh).size(), c.colours);
    }
    // A file with sound metadata says nothing of it.
    std::vector<PlacedMesh> models;
    bool malformed = true;
    ASSERT_EQ(ThreeMfFormat::load((kData / "box.3mf").string(), models, nullptr, nullptr, &malformed),
              ThreeMfFormat::LoadOk);
    EXPECT_FALSE(malformed);
}

// Property rules around the one refusal of a mixed object: with a default
// property every triangle has one, and an attribute of a declared namespace
// that no 3MF extension defines and the model does not require is ignored, as
// a reader passes over markup it does not understand unless it is required.
TEST(ThreeMfFormat, DefaultPropertiesAndUnrequiredNamespacesLoad)
{
    std::vector<PlacedMesh> models;
    ASSERT_EQ(ThreeMfFormat::load((kData / "mixed_pid_with_default.3mf").string(), models, nullptr, nullptr),
              ThreeMfFormat::LoadOk);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].mesh->facetCount(), 12u);
    EXPECT_EQ(usedColors(*models[0].mesh).size(), 3u);

    models.clear();
    ASSERT_EQ(ThreeMfFormat::load((kData / "undefined_namespace_attribute.3mf").string(), models, nullptr, nullptr),
              ThreeMfFormat::LoadOk);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].mesh->facetCount(), 4u);
}

// Files the 3MF format says a consumer must reject, all of them faults of
// the materials extension: refused, with the fault named, never a crash.
TEST(ThreeMfFormat, MustFailFilesAreRefused)
{
    int files = 0;
    for (const auto& e : fs::directory_iterator(kData / "mustfail")) {
        std::vector<PlacedMesh> models;
        testing::internal::CaptureStdout();
        graph::model::clearLoadNotes();
        const int rc = ThreeMfFormat::load(e.path().string(), models, nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, ThreeMfFormat::LoadUnreadable) << e.path();
        EXPECT_TRUE(models.empty()) << e.path();
        EXPECT_NE(out.find("3mf read fail: "), std::string::npos) << e.path();
        // The reason reaches the user as the reader gave it, never a bare "damaged".
        const graph::model::LoadNotes& notes = graph::model::currentLoadNotes();
        EXPECT_EQ(notes.fault, graph::model::LoadFault::ReaderRefused) << e.path();
        EXPECT_FALSE(notes.faultDetail.empty()) << e.path();
        EXPECT_NE(out.find(notes.faultDetail), std::string::npos) << e.path() << ": " << notes.faultDetail;
        ++files;
    }
    EXPECT_EQ(files, 14);
}

// Faces coloured through a multi-properties group keep their colours: the
// first layer's colour group gives each corner its colour.
TEST(ThreeMfFormat, MultiPropertiesColoursLoad)
{
    std::vector<PlacedMesh> models;
    ASSERT_EQ(ThreeMfFormat::load((kData / "multiproperties_cube.3mf").string(), models, nullptr, nullptr),
              ThreeMfFormat::LoadOk);
    ASSERT_EQ(models.size(), 1u);
    const MeshData& m = *models[0].mesh;
    ASSERT_EQ(m.subMeshes.size(), 1u);
    const graph::model::SubMeshData& sub = m.subMeshes[0];
    EXPECT_EQ(sub.colorMode, graph::model::kColorPerVertex);
    ASSERT_EQ(sub.facets.size(), 36u);
    ASSERT_EQ(sub.colorIndices.size(), 36u);
    const std::uint32_t expected[6] = {
        graph::model::packRgba(255, 0, 0, 255), graph::model::packRgba(0, 255, 0, 255),
        graph::model::packRgba(0, 0, 255, 255), graph::model::packRgba(255, 255, 0, 255),
        graph::model::packRgba(0, 255, 255, 255), graph::model::packRgba(255, 0, 255, 255)};
    // Two triangles per face, faces in file order, each face one colour.
    for (std::size_t corner = 0; corner < 36; ++corner) {
        ASSERT_LT(sub.colorIndices[corner], m.colors.size());
        EXPECT_EQ(m.colors[sub.colorIndices[corner]], expected[corner / 6]) << corner;
    }
    EXPECT_EQ(usedColors(m).size(), 6u);
}

// A triangle on a vertex its object does not hold refuses the file, never a
// model loaded with a hole.
TEST(ThreeMfFormat, ATriangleOnAMissingVertexRefusesTheFile)
{
    const fs::path file = fs::path(TES_TEST_DATA_DIR) / "fuzz/model_3mf/regression-triangle-on-missing-vertex.3mf";
    std::vector<PlacedMesh> models;
    graph::model::clearLoadNotes();
    testing::internal::CaptureStdout();
    const int rc = ThreeMfFormat::load(file.string(), models, nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, ThreeMfFormat::LoadUnreadable) << out;
    EXPECT_TRUE(models.empty());
    const graph::model::LoadNotes& notes = graph::model::currentLoadNotes();
    EXPECT_TRUE(notes.fault == graph::model::LoadFault::MissingVertices
                || notes.fault == graph::model::LoadFault::ReaderRefused)
        << int(notes.fault) << ": " << notes.faultDetail;
    EXPECT_FALSE(notes.faultDetail.empty());
}

TEST(ThreeMfFormat, MalformedInputs)
{
    modeltest::Scratch dir;
    std::vector<PlacedMesh> models;
    testing::internal::CaptureStdout();
    const std::string damaged = dir.write("a.3mf", "not a zip");
    EXPECT_EQ(ThreeMfFormat::load(damaged, models, nullptr, nullptr), ThreeMfFormat::LoadUnreadable);
    const std::string out = testing::internal::GetCapturedStdout();
    // Said to be damaged and named, not an unknown error.
    EXPECT_NE(out.find("the 3MF file is damaged: " + damaged), std::string::npos) << out;
    EXPECT_EQ(out.find("unknown"), std::string::npos) << out;
    EXPECT_EQ(ThreeMfFormat::load(dir.path("missing.3mf"), models, nullptr, nullptr), ThreeMfFormat::LoadUnreadable);
    std::string truncated;
    {
        std::ifstream in(kData / "sphere_logo.3mf", std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    truncated.resize(truncated.size() / 2);
    EXPECT_NE(ThreeMfFormat::load(dir.write("half.3mf", truncated), models, nullptr, nullptr), 0);
    EXPECT_TRUE(models.empty());
}

// Colour groups, a texture and placements survive a save and a load; a
// triangle without any property stays in the mesh as a plain sub-mesh.
TEST(ThreeMfFormat, RoundTripColoursTextureAndPlacement)
{
    auto mesh = std::make_shared<MeshData>();
    mesh->name = "part";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh->colors = {graph::model::packRgba(255, 0, 0, 255), graph::model::packRgba(0, 0, 255, 255)};
    mesh->coords = {{0, 0}, {1, 0}, {1, 1}};
    graph::model::SubMeshData coloured;
    coloured.facets = {0, 1, 2};
    coloured.colorIndices = {0, 1, 0};
    coloured.colorMode = graph::model::kColorPerVertex;
    auto mat = std::make_shared<graph::model::MaterialData>();
    mat->texture = QImage(4, 4, QImage::Format_ARGB32);
    mat->texture.fill(QColor(0, 128, 0));
    mat->texture.setPixel(3, 0, qRgb(200, 10, 10));
    mat->wrapU = 2;
    graph::model::SubMeshData textured;
    textured.facets = {0, 2, 3};
    textured.coordsIndices = {0, 1, 2};
    textured.colorMode = graph::model::kColorMaterial;
    textured.material = mat;
    graph::model::SubMeshData plain;
    plain.facets = {0, 3, 4};
    mesh->subMeshes = {coloured, textured, plain};
    bramesh::Matrix4 place = bramesh::Matrix4::identity;
    place[0][3] = 12.5f;
    place[0][0] = 2.f;

    modeltest::Scratch dir;
    const std::string path = dir.path("rt.3mf");
    ASSERT_EQ(ThreeMfFormat::save(path, {{mesh, place}, {mesh, bramesh::Matrix4::identity}}), 0);
    std::vector<PlacedMesh> back;
    ASSERT_EQ(ThreeMfFormat::load(path, back, nullptr, nullptr), 0);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_FLOAT_EQ(back[0].matrix[0][3], 12.5f);
    EXPECT_FLOAT_EQ(back[0].matrix[0][0], 2.f);
    const MeshData& m = *back[0].mesh;
    EXPECT_EQ(m.name, "part");
    EXPECT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ(m.facetCount(), 3u);
    // 3MF needs an object default once some triangles carry a property: the
    // plain triangle comes back in that default white.
    ASSERT_EQ(m.subMeshes.size(), 2u);
    const std::uint32_t white = graph::model::packRgba(255, 255, 255, 255);
    EXPECT_EQ(usedColors(m), (std::set<std::uint32_t>{mesh->colors[0], mesh->colors[1], white}));
    const auto& t = m.subMeshes[1];
    ASSERT_TRUE(t.material);
    EXPECT_EQ(t.material->wrapU, 2);
    ASSERT_EQ(t.material->texture.size(), QSize(4, 4));
    EXPECT_EQ(QColor(t.material->texture.pixel(3, 0)), QColor(200, 10, 10));
    EXPECT_FLOAT_EQ(m.coords[t.coordsIndices[1]].x, 1.f);
    // Both models share one written texture.
    EXPECT_EQ(back[1].mesh->subMeshes[1].material, t.material);
}

// A file whose triangles carry a property only in part: without an object
// default the others have no defined property and the file is refused; with
// one they take it. Centimetres are placed in millimetres.
// A save that fails says why: lib3mf's own words when it refuses the mesh,
// the system's when the file cannot be made; an earlier file stays.
TEST(ThreeMfFormat, AFailedSaveSaysWhy)
{
    const auto triangle = [](float far) {
        auto mesh = std::make_shared<MeshData>();
        mesh->vertices = {{0, 0, 0}, {far, 0, 0}, {0, 1, 0}};
        graph::model::SubMeshData sub;
        sub.facets = {0, 1, 2};
        mesh->subMeshes = {sub};
        return mesh;
    };
    modeltest::Scratch dir;
    const std::string kept = dir.write("kept.3mf", "earlier");
    const struct
    {
        const char* name;
        std::string path;
        float far;
        int result;
        const char* reason;
    } cases[] = {
        {"beyond lib3mf's coordinate limit", kept, 2e9f, ThreeMfFormat::SaveConvertFailed,
         "The coordinates exceed NMR_MESH_MAXCOORDINATE (= 1 billion mm)"},
        {"no such folder", dir.path("none/x.3mf"), 1.f, ThreeMfFormat::SaveWriteFailed, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph::model::FileFailure failure;
        EXPECT_EQ(ThreeMfFormat::save(c.path, {{triangle(c.far), bramesh::Matrix4::identity}}, &failure), c.result);
        EXPECT_FALSE(failure.isDiskFull);
        EXPECT_EQ(failure.reason.toStdString(), c.reason);
    }
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "earlier");
}

TEST(ThreeMfFormat, TrianglesPartlyWithPropertiesNeedTheObjectsDefault)
{
    modeltest::Scratch dir;
    dir.write("pkg/[Content_Types].xml",
              R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
              R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
              R"(<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/></Types>)");
    dir.write("pkg/_rels/.rels",
              R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
              R"(<Relationship Target="/3D/3dmodel.model" Id="rel0" Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>)");
    for (const bool withDefault : {false, true}) {
        SCOPED_TRACE(withDefault ? "with a default property" : "without a default property");
        const std::string object = withDefault ? R"(<object id="2" type="model" pid="1" pindex="1">)"
                                               : R"(<object id="2" type="model">)";
        dir.write("pkg/3D/3dmodel.model",
                  R"(<?xml version="1.0" encoding="UTF-8"?><model unit="centimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02" )"
                  R"(xmlns:m="http://schemas.microsoft.com/3dmanufacturing/material/2015/02"><resources>)"
                  R"(<m:colorgroup id="1"><m:color color="#FF0000FF"/><m:color color="#00FF00FF"/></m:colorgroup>)" +
                      object +
                      R"(<mesh><vertices>)"
                      R"(<vertex x="0" y="0" z="0"/><vertex x="1" y="0" z="0"/><vertex x="0" y="1" z="0"/><vertex x="0" y="0" z="1"/>)"
                      R"(</vertices><triangles><triangle v1="0" v2="2" v3="1" pid="1" p1="0"/><triangle v1="0" v2="1" v3="3"/>)"
                      R"(</triangles></mesh></object></resources><build><item objectid="2" transform="1 0 0 0 1 0 0 0 1 1 0 0"/></build></model>)");
        const std::string file = withDefault ? "with.3mf" : "without.3mf";
        const std::string cmd = "cd '" + dir.path("pkg") + "' && zip -q -r -X ../" + file + " '[Content_Types].xml' _rels 3D";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::vector<PlacedMesh> models;
        testing::internal::CaptureStdout();
        const int rc = ThreeMfFormat::load(dir.path(file), models, nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        if (!withDefault) {
            EXPECT_EQ(rc, ThreeMfFormat::LoadUnreadable);
            EXPECT_TRUE(models.empty());
            EXPECT_NE(out.find("object 2 has triangles with and without properties and no default property"),
                      std::string::npos)
                << out;
            continue;
        }
        ASSERT_EQ(rc, ThreeMfFormat::LoadOk);
        ASSERT_EQ(models.size(), 1u);
        const MeshData& m = *models[0].mesh;
        EXPECT_EQ(m.facetCount(), 2u);
        EXPECT_EQ(usedColors(m), (std::set<std::uint32_t>{graph::model::packRgba(255, 0, 0, 255),
                                                          graph::model::packRgba(0, 255, 0, 255)}));
        EXPECT_FLOAT_EQ(models[0].matrix[0][3], 10.f); // centimetres placed in millimetres
        EXPECT_FLOAT_EQ(models[0].matrix[0][0], 10.f);
    }
}

TEST(ThreeMfFormat, ManifoldCheckIsReal)
{
    MeshData tetra;
    tetra.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    graph::model::SubMeshData s;
    s.facets = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    tetra.subMeshes = {s};
    EXPECT_TRUE(graph::model::isManifoldAndOriented(tetra));
    std::swap(tetra.subMeshes[0].facets[0], tetra.subMeshes[0].facets[1]); // one face flipped
    EXPECT_FALSE(graph::model::isManifoldAndOriented(tetra));
    tetra.subMeshes[0].facets.resize(9); // open
    EXPECT_FALSE(graph::model::isManifoldAndOriented(tetra));
}

} // namespace
