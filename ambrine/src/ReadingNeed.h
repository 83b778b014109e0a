#pragma once

// What reading a model or a texture takes at its peak, from what its file
// says before anything is read: the engine holds it against the room its
// limits leave, so a file too large ends as out of memory, not killed.

#include <QImage>
#include <QSize>

#include <cstdint>

namespace Ambrine::reading {

// What one vertex more than counted takes while a soup is welded, and one
// open edge more while the adjacency is made.
constexpr uint64_t kWeldedVertexBytes = 48 + 32 + 36;
constexpr uint64_t kOpenEdgeBytes = 48 + 32;

// The vertices and open edges the counts below allow for.
inline uint64_t soupVertices(uint64_t faces) { return faces / 2 + 2; }
inline uint64_t openEdges(uint64_t faces) { return faces * 3 / 4; }

// A triangle soup of `faces` faces (an STL file) welded into a mesh: the
// soup, the welding's vertex index and the faces, then the faces' adjacency
// with its table of open edges. A closed mesh has half as many vertices as
// faces.
uint64_t soupMeshBytes(uint64_t faces);

// An indexed mesh of a job file: its vertices as read and transformed,
// `indexLists` index triples per face (vertices, colours, texture
// coordinates), its colours and texture coordinates and the adjacency.
uint64_t indexedMeshBytes(uint64_t vertices, uint64_t faces, int indexLists, uint64_t colors, uint64_t uvs);

// The adjacency's table of open edges over `faces` faces in no helpful order.
uint64_t adjacencyBytes(uint64_t faces);

// A texture of `size` that decodes to `decoded` and is kept as RGBA8888, its
// `encoded` bytes held while it decodes. The forms Qt converts in place
// take no second copy; any other does.
uint64_t textureBytes(QSize size, QImage::Format decoded, uint64_t encoded);

} // namespace Ambrine::reading
