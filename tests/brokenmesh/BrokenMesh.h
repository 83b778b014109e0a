#pragma once
// Broken meshes with known defects, for the mesh check and repair tests and
// benchmarks: from a closed, consistently wound mesh it plants punched holes,
// lone and patched flipped faces, duplicated faces, non-manifold fins,
// T-junction cracks and self-intersections (a vertex pushed through the
// opposite wall of its own shell), each far from the others, and reports
// exact counts. Fixed seed: the same input gives the same output.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brokenmesh {

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct Mesh
{
    std::vector<Vec3> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Defect classes, combinable.
enum Defect : unsigned {
    Holes = 1u << 0,
    FlippedFaces = 1u << 1,
    FlippedPatches = 1u << 2,
    DuplicateFaces = 1u << 3,
    Fins = 1u << 4,
    Cracks = 1u << 5,
    SelfIntersections = 1u << 6,
    AllDefects = (1u << 7) - 1,
};

struct Options
{
    std::uint32_t seed = 22;
    int holes = 3;
    int flippedFaces = 3;
    int flippedPatches = 2;
    int duplicates = 3;
    int fins = 2;
    int cracks = 2;
    int intersections = 2;
};

// What was planted, and what a check of the written file must find.
struct Manifest
{
    int holes = 0;           // punched holes: loops to fill, one each
    int holePoints = 0;      // their loop points in total
    int flippedFaces = 0;    // lone reversed faces: one inverted group each
    int flippedPatches = 0;  // reversed patches: one inverted group each
    int patchFaces = 0;      // faces in the reversed patches
    int duplicates = 0;      // faces repeated on the same corners
    int fins = 0;            // one-face fins on an edge: a third face there
    int cracks = 0;          // T-junction cracks: a loop with a vertex on its long edge
    int intersections = 0;   // vertices pushed through the opposite wall
    // Expected figures of the in-process check, which drops repeated faces
    // before it counts and joins faces into shells only across edges that
    // exactly two faces share (a fin is a shell of its own).
    int shells = 0;
    int boundaryEdges = 0;
    int nonManifoldEdges = 0;
    // The same mesh under the library inspection's definitions: every face
    // as it stands counts (a repeated face makes its three edges
    // non-manifold) and a shared vertex joins faces into one shell. Boundary
    // edges agree; the inspection's holes are the punched holes and the
    // cracks' loops.
    int vertexShells = 0;
    int nonManifoldEdgesAllFaces = 0;
    int invertedGroups = 0;
    int invertedFaces = 0;
    int outlines = 0; // loops that are no holes (the fins' own borders)
    std::size_t triangles = 0;

    std::string text() const;
};

// A closed torus with a wavy tube, about the given number of triangles.
Mesh wavyTorus(std::size_t triangles);

// A UV sphere of n rings by n segments (each pole a ring of coincident
// corners), with `holes` faces left out along the equator.
Mesh holedSphere(int n, float radius, int holes);

// A cylinder of radius 10 and height 20 whose wall has `wallSides` sides and
// whose caps, fans of `capSides` sides round a centre of their own, lie on
// the same circle, wound outward: where the sides differ, the caps' rims
// cross the wall's in their plane and leave crescent gaps between them.
Mesh cylinderWithCaps(int wallSides, int capSides);

// A finely tessellated CAD part, closed and wound outward, with sharp
// 90-degree folds, convex and concave: a solid of lattice cells of `cell` mm
// (per axis), those in any of the blocks (lowest cell, then the cell past
// the highest, per axis), its sides grids of rectangles split in two. The
// blocks must meet over sides, not along an edge alone.
Mesh blockPart(const std::vector<std::array<int, 6>>& blocks, Vec3 cell);

// The mesh's vertex nearest to the point.
std::uint32_t nearestVertex(const Mesh& mesh, Vec3 point);

// A hole cut round a vertex as a scanner leaves one: every face with a
// corner within `radius` of the centre, reached from it over shared corners.
struct BallHole
{
    std::uint32_t centre = 0;
    float radius = 0; // a fraction of the bounding box's diagonal
};

// A scan's defects planted together, where they fall: the holes cut first,
// then of the faces left every `flipEvery`-th one (counted from
// flipEvery / 2) that has no corner on a hole's rim turned, and after every
// `repeatEvery`-th one (counted from 7) a copy of it, as it then stands.
// The mesh needs not be closed.
Mesh scanDefects(const Mesh& mesh, const std::vector<BallHole>& holes, int repeatEvery, int flipEvery);

// The holes cut into `whole` (scanDefects, on the same vertices) with their
// rims' faces wound the wrong way, as a scan comes whose faces round a hole
// were turned: every face of `cut`'s largest sheet (faces joined across
// edges of two faces) with an edge on a rim `whole` does not have. Pieces
// that hang on the sheet by corners alone keep their winding: no edge says
// which way they face.
Mesh turnCutRims(const Mesh& cut, const Mesh& whole);

// Plants the chosen defects into a closed, consistently wound mesh (one
// shell). Fewer defects than asked are planted when the mesh has no room for
// them; the manifest says how many.
Mesh breakMesh(const Mesh& closed, unsigned defects, const Options& options, Manifest& manifest);

// Binary STL (normals computed from the corners). False when the file cannot
// be written.
bool writeStl(const std::string& path, const Mesh& mesh);
// Binary or ASCII STL, exactly equal positions merged. False on failure.
bool readStl(const std::string& path, Mesh& mesh);
// An OFF file of triangles. False when it cannot be read.
bool readOff(const std::string& path, Mesh& mesh);

} // namespace brokenmesh
