#include "ReadingNeed.h"

#include <algorithm>

namespace Ambrine::reading {

namespace {

// A node of the standard hash tables the mesh builds (a pointer, the key
// and value, the cached hash) is a 48-byte heap chunk; their bucket arrays
// grow to twice their size, the old one still held while the new one fills.
constexpr uint64_t kNode = 48;
constexpr uint64_t kBuckets = 32;

constexpr uint64_t kPoint = 12;    // Point3i32
constexpr uint64_t kTriple = 12;   // one face's three indices
constexpr uint64_t kAdjacent = 24; // tri_adjacent_t

uint64_t rowBytes(int width, int depth) { return ((uint64_t(width) * uint64_t(depth) + 31) >> 5) << 2; }

} // namespace

uint64_t adjacencyBytes(uint64_t faces)
{
    // Each edge stays open from its first face to its second: in a random
    // face order three quarters of the faces' count at most at once.
    return faces * kAdjacent + openEdges(faces) * kOpenEdgeBytes;
}

uint64_t soupMeshBytes(uint64_t faces)
{
    const uint64_t soup = 3 * faces * kPoint;
    const uint64_t vertices = soupVertices(faces);
    // The welded vertices grow by doubling: up to twice their count, and
    // the half before while it moves.
    const uint64_t welded = 3 * vertices * kPoint;
    const uint64_t welding = soup + faces * kTriple + vertices * (kNode + kBuckets) + welded;
    const uint64_t adjacency = vertices * kPoint + faces * kTriple + adjacencyBytes(faces);
    // And a twentieth for the heap's own rounding and the pages it keeps.
    return std::max(welding, adjacency) / 20 * 21;
}

uint64_t indexedMeshBytes(uint64_t vertices, uint64_t faces, int indexLists, uint64_t colors, uint64_t uvs)
{
    // The file's floats beside their transformed points, then the lists.
    const uint64_t points = 2 * vertices * kPoint;
    const uint64_t kept = vertices * kPoint + faces * kTriple * uint64_t(std::max(indexLists, 1)) + colors * 4 + uvs * 8;
    return std::max(points, kept + adjacencyBytes(faces));
}

uint64_t textureBytes(QSize size, QImage::Format decoded, uint64_t encoded)
{
    if (size.isEmpty())
        return encoded;
    const uint64_t kept = rowBytes(size.width(), 32) * uint64_t(size.height());
    // Qt converts these four to RGBA8888 in place; an unknown form is
    // counted as the widest a reader makes.
    const bool inPlace = decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32 ||
                         decoded == QImage::Format_RGBX8888 || decoded == QImage::Format_RGBA8888;
    const int depth = decoded == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const uint64_t first = inPlace ? 0 : rowBytes(size.width(), depth) * uint64_t(size.height());
    return encoded + kept + first;
}

} // namespace Ambrine::reading
