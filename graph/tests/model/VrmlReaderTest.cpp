/*
 * Feeds small VRML texts to the reader through real files and checks the mesh_t records that come
 * back. The VrmlReader tests write each text into a scratch folder and call
 * VRMLWrapper::load_model directly, while the last test goes through the free load_model, which
 * picks a reader by file extension. The return value is checked first because it carries the
 * outcome: a positive number counts the records, and 0 or -1 means that nothing was loaded.
 * Positions and colours are then read per triangle corner, three entries in a row for each
 * triangle.
 */
#include <graph_model/MeshRecord.h>
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <string>

namespace {

// One face of four corners, which the reader splits into two triangles, so a record made from it
// holds 6 vertices rather than 4. It has no header line; each test puts its own in front.
const std::string kQuad = "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }"
                          " coordIndex [0 1 2 3 -1] } }\n";

struct VrmlCase
{
    const char* name;
    std::string text;
    // Number of records when positive; 0 for a text with a VRML header that yields no model, -1
    // when the start of the file is not taken as a VRML header.
    int result;
    std::size_t vertices; // of the first record
};

class VrmlReader : public ::testing::Test
{
protected:
    // Returns the reader's own result. The path string is a temporary that lives until the call
    // ends, so its c_str() stays valid for the read.
    int load(const std::string& text, std::vector<mesh_t>& out)
    {
        return VRMLWrapper::load_model(m_dir.write("m.wrl", text).c_str(), out);
    }
    modeltest::Scratch m_dir;
};

TEST_F(VrmlReader, CasesTable)
{
    const std::string h = "#VRML V2.0 utf8\n";
    // Vertex counts are triangle corners: the default box has 12 triangles and so 36. A USE adds a
    // record of its own, a USE of a name not yet defined is passed over, and a PROTO counts once
    // per instance, not for its definition. A last face without its closing -1 is kept if it has
    // three indices (3 + 3 = 6 vertices) and refuses the file if it has two.
    const VrmlCase cases[] = {
        {"quad", h + kQuad, 1, 6},
        {"byte order mark", "\xEF\xBB\xBF" + h + kQuad, -1, 0},
        {"version 1", "#VRML V1.0 ascii\n" + kQuad, 0, 0},
        {"other text", "solid x\n", -1, 0},
        {"def use", h + "DEF B " + kQuad + "USE B\n", 2, 6},
        {"use before def", h + "USE X\nDEF X " + kQuad, 1, 6},
        {"proto twice", h + "PROTO P [ field SFFloat a 1 ] { " + kQuad + " }\nP { a 2 }\nP { }\n", 2, 6},
        {"commas", h + "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0,1 0 0,1 1 0] }"
                       " coordIndex [0,1,2,-1] } }\n", 1, 3},
        {"switch choices", h + "Switch { choice [ " + kQuad + kQuad + " ] }\n", 2, 6},
        {"bad second face set",
         h + kQuad + "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] }"
                     " coordIndex [0 1 -1] } }\n", 0, 0},
        {"index past points",
         h + "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] }"
             " coordIndex [0 1 3 -1] } }\n", 0, 0},
        {"open last face of three",
         h + "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 1, 2 2 2, 3 1 1] }"
             " coordIndex [0 1 2 -1 3 4 5] } }\n", 1, 6},
        {"open last face of two",
         h + "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 1, 2 2 2] }"
             " coordIndex [0 1 2 -1 3 4] } }\n", 0, 0},
        {"line set", h + "Shape { geometry IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }"
                         " coordIndex [0 1 2 3 -1] } }\n", 1, 6},
        {"line set index out of range",
         h + "Shape { geometry IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] }"
             " coordIndex [0 1 7 -1] } }\n", 0, 0},
        {"no shape", h + "Group { children [ ] }\n", 0, 0},
        {"over-long token", h + "Shape { geometry Box { size " + std::string(4000, '7') + " 1 1 } }\n", 0, 0},
        {"default box", h + "Shape { geometry Box { } }\n", 1, 36},
        {"cone", h + "Shape { geometry Cone { } }\n", 1, 120},
        {"cylinder", h + "Shape { geometry Cylinder { } }\n", 1, 240},
        {"comment inside", h + "Shape { # a comment { with braces\n geometry Box { } }\n", 1, 36},
    };
    for (const VrmlCase& c : cases) {
        std::vector<mesh_t> out;
        EXPECT_EQ(load(c.text, out), c.result) << c.name;
        // The size is asserted before out[0] is read, since a short result would make that access
        // invalid. Corners are not shared between triangles, hence as many indices as vertices.
        if (c.result > 0) {
            ASSERT_EQ(out.size(), std::size_t(c.result)) << c.name;
            EXPECT_EQ(out[0].num_vertices, c.vertices) << c.name;
            EXPECT_EQ(out[0].indices.size(), c.vertices) << c.name;
        } else {
            // A refusal leaves no partial result: in "bad second face set" the sound first quad is
            // dropped too.
            EXPECT_TRUE(out.empty()) << c.name;
        }
    }
}

TEST_F(VrmlReader, MaterialAndPerFaceColours)
{
    std::vector<mesh_t> out;
    ASSERT_EQ(load("#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 1 0 0 } }"
                   " geometry Box { } }\n", out), 1);
    ASSERT_TRUE(out[0].has_colors[0]);
    EXPECT_FLOAT_EQ(out[0].colors[0][5].r, 1.f);
    EXPECT_FLOAT_EQ(out[0].colors[0][5].g, 0.f);
    EXPECT_FLOAT_EQ(out[0].colors[0][5].a, 1.f);

    out.clear();
    // With colorPerVertex FALSE each face takes one colour, repeated on its three corners: 0 to 2
    // are red, and corner 3, the first of the second face, is blue.
    ASSERT_EQ(load("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, "
                   "1 1 0, 0 1 0] } color Color { color [1 0 0, 0 0 1] } colorPerVertex FALSE "
                   "coordIndex [0 1 2 -1 0 2 3 -1] } }\n", out), 1);
    ASSERT_EQ(out[0].colors[0].size(), 6u);
    EXPECT_FLOAT_EQ(out[0].colors[0][0].r, 1.f);
    EXPECT_FLOAT_EQ(out[0].colors[0][3].b, 1.f);

    out.clear();
    // The same shape with a blue of 1.5, beyond the 0 to 1 range of a colour component, refuses
    // the whole file.
    EXPECT_EQ(load("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, "
                   "1 1 0, 0 1 0] } color Color { color [1 0 0, 0 0 1.5] } colorPerVertex FALSE "
                   "coordIndex [0 1 2 -1 0 2 3 -1] } }\n", out), 0);
}

// Scale acts before rotation: (1, 0, 0) scaled by 2 along x, then turned a
// quarter about z, lands on (0, 2, 0); then the outer translation applies.
TEST_F(VrmlReader, TransformsScaleThenRotateThenTranslate)
{
    std::vector<mesh_t> out;
    // The rotation axis has length 2, so the result is right only if the reader normalises it.
    // With the outer translation the first point ends at (10, 2, 0); rotating before scaling would
    // give y = 1.
    ASSERT_EQ(load("#VRML V2.0 utf8\nTransform { translation 10 0 0 children [ Transform { scale 2 1 1 "
                   "rotation 0 0 2 1.5707963 children [ Shape { geometry IndexedFaceSet { coord Coordinate "
                   "{ point [1 0 0, 0 0 0, 0 0 1] } coordIndex [0 1 2 -1] } } ] } ] }\n", out), 1);
    EXPECT_NEAR(out[0].positions[0].x, 10.f, 1e-5);
    EXPECT_NEAR(out[0].positions[0].y, 2.f, 1e-5);
    EXPECT_NEAR(out[0].positions[0].z, 0.f, 1e-5);
}

TEST_F(VrmlReader, SphereIsClosedAndFacesOutward)
{
    std::vector<mesh_t> out;
    ASSERT_EQ(load("#VRML V2.0 utf8\nShape { geometry Sphere { radius 2 } }\n", out), 1);
    const auto& p = out[0].positions;
    ASSERT_EQ(p.size(), 5760u);
    for (std::size_t t = 0; t < p.size(); t += 3) {
        // Two edges from the first corner; their cross product is the normal given by the winding
        // order.
        const float ax = p[t + 1].x - p[t].x, ay = p[t + 1].y - p[t].y, az = p[t + 1].z - p[t].z;
        const float bx = p[t + 2].x - p[t].x, by = p[t + 2].y - p[t].y, bz = p[t + 2].z - p[t].z;
        const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        // The sum of the corners points the same way as the triangle's centre, and only the sign
        // matters below. As the sphere is centred on the origin, a positive dot product means the
        // face looks outward; a triangle without area would give 0 and fail.
        const float cx = p[t].x + p[t + 1].x + p[t + 2].x, cy = p[t].y + p[t + 1].y + p[t + 2].y,
                    cz = p[t].z + p[t + 1].z + p[t + 2].z;
        ASSERT_GT(nx * cx + ny * cy + nz * cz, 0.f) << "triangle " << t / 3;
        EXPECT_NEAR(std::sqrt(p[t].x * p[t].x + p[t].y * p[t].y + p[t].z * p[t].z), 2.f, 1e-4);
    }
}

// Hostile inputs end in a clean refusal, never a crash or a runaway load.
TEST_F(VrmlReader, HostileInputsAreRefused)
{
    std::string deep = "#VRML V2.0 utf8\n";
    // 5000 nested groups, none of them closed.
    for (int i = 0; i < 5000; ++i) {
        deep += "Group { children [ ";
    }
    std::vector<mesh_t> out;
    EXPECT_EQ(load(deep, out), 0);

    std::string bomb = "#VRML V2.0 utf8\nDEF A0 Group { children [ " + kQuad + " ] }\n";
    // Each group uses the one before twice, so the quads double per line: A1 holds 2, A2 holds 4
    // and A39 holds 2^39. A short text would thus expand without practical end unless the reader
    // limits it.
    for (int i = 1; i < 40; ++i) {
        bomb += "DEF A" + std::to_string(i) + " Group { children [ USE A" + std::to_string(i - 1) + " USE A"
            + std::to_string(i - 1) + " ] }\n";
    }
    out.clear();
    EXPECT_EQ(load(bomb, out), 0);
    // A file that cannot be opened gives -1, unlike the 0 of the refused texts above.
    EXPECT_EQ(VRMLWrapper::load_model(m_dir.path("missing.wrl").c_str(), out), -1);
}

TEST(ModelRouter, RoutesByLowerCasedExtension)
{
    modeltest::Scratch dir;
    std::vector<mesh_t> out;
    // The content is valid VRML, yet .vrml is not a routed extension, so the result is 0. The same
    // text as .WRL loads its one record.
    EXPECT_EQ(load_model(dir.write("a.vrml", "#VRML V2.0 utf8\n" + kQuad).c_str(), out), 0);
    EXPECT_EQ(load_model(dir.write("a.WRL", "#VRML V2.0 utf8\n" + kQuad).c_str(), out), 1);
    EXPECT_EQ(load_model(dir.write("a.3ds", "x").c_str(), out), 0);
}

} // namespace
