/*
 * Reduces a check's outcome, or a mesh alone, to one 64-bit number by feeding its fields one after
 * another into a fresh digest object. checkDigest reads three sources in turn: the result record,
 * the lists and repair mesh of the check state, and the adjacency, shell ids and flags stored in
 * the mesh. meshDigest reads the mesh's own arrays only, so it suits a mesh that repairs have
 * rewritten. Numbers pinned in tests hold for this choice and order of fields; changing either
 * calls for new reference numbers.
 */
#pragma once

// Digests of everything the classic check leaves behind (the result record,
// the check state's lists, every vertex, edge and face record, what it
// writes into the mesh) and of a mesh, for holding two builds or a test's
// reference against each other.

#include <cstdint>

#include <bramesh/Mesh.h>

// By its path: the check's unit test program links no broken-mesh library.
#include "../../../../tests/brokenmesh/ByteDigest.h"

#include "brarepair/ModelRepairImpl.h"

namespace brarepair::digest {

class Digest : public brokenmesh::ByteDigest
{
public:
    // Takes the three coordinates one by one rather than the object's bytes, so padding or further
    // members of the type cannot enter the digest.
    void vec(const bramesh::Vector3& v)
    {
        value(v.x);
        value(v.y);
        value(v.z);
    }
};

inline std::uint64_t checkDigest(const bramesh::meshCheck_t& r, ModelRepairImpl& impl, const bramesh::Mesh& mesh)
{
    Digest d;
    d.value(r.errLevel);
    // Counts are widened to 64 bits so that the digest does not depend on the platform's size
    // type.
    d.value(static_cast<std::uint64_t>(r.shells.size()));
    for (const auto& s : r.shells) {
        d.list(s.faces);
        d.value(s.volume);
        d.value(s.area);
        d.value(s.faceCount);
        d.value(s.isValid);
        d.value(s.isNoise);
        d.value(s.index);
        // Only the number of hole lists is recorded here, not what they hold.
        d.value(static_cast<std::uint64_t>(s.holeLists.size()));
    }
    d.value(static_cast<std::uint64_t>(r.antiNormalFaces.size()));
    for (const auto& g : r.antiNormalFaces)
        d.list(g);
    d.value(static_cast<std::uint64_t>(r.intersectFaces.size()));
    for (const auto& perShell : r.intersectFaces) {
        d.value(static_cast<std::uint64_t>(perShell.size()));
        for (const auto& f : perShell) {
            d.value(f.faceId);
            d.list(f.intersectFaces);
        }
    }
    d.list(r.overlapFaces);
    d.value(static_cast<std::uint64_t>(r.holes.size()));
    for (const auto& h : r.holes) {
        d.value(h.shellId);
        d.value(h.type);
        d.value(h.reserved);
        d.list(h.vertexIds);
        for (const auto& p : h.points)
            d.vec(p);
    }
    d.list(r.isolatedFaces);
    d.list(r.deletedFaces);
    d.value(r.extraErrorCount);
    d.value(r.faceCount);

    d.list(impl.boundaryEdges);
    d.list(impl.multiFaceEdges);
    d.list(impl.overlapFaceIds);
    d.list(impl.intersectFaceIds);
    d.value(static_cast<std::uint64_t>(impl.stitchHoles.size()));
    for (const auto& s : impl.stitchHoles) {
        d.value(s.edgeId);
        d.value(s.fromId);
        d.value(s.toId);
        d.list(s.onEdgeIds);
    }

    const RepairMesh& rm = impl.repairMesh;
    for (const auto& p : rm.points)
        d.vec(p);
    for (const Vertex& v : rm.vertices) {
        d.value(v.id);
        d.value(v.pointIndex);
        d.value(v.flags);
        d.list(v.edges);
        d.list(v.faces);
    }
    for (const Edge& e : rm.edges) {
        d.value(e.id);
        d.value(e.flags);
        d.value(e.vMin);
        d.value(e.vMax);
        d.list(e.faces);
    }
    for (const Face& f : rm.faces) {
        // The condition covers the id alone: the other fields of a deleted face still go in below.
        if (!f.isDeleted())
            d.value(f.id);
        // sizeof must see a real array here; on a pointer it would give the pointer's size and cut
        // the record short.
        d.bytes(f.vertex, sizeof f.vertex);
        d.bytes(f.edge, sizeof f.edge);
        d.value(f.area);
        d.value(f.shellId);
        d.vec(f.bboxMin);
        d.vec(f.bboxMax);
        d.value(f.flags);
        d.vec(f.normal);
        d.value(f.girth);
        d.list(f.adjFaces);
        d.list(f.intersectFaces);
        d.list(f.overlapFaces);
    }

    d.value(mesh.m_hasVertexAdj);
    for (const auto& rec : mesh.m_vertexAdjVertexs) {
        d.bytes(rec.vertexIdx, sizeof rec.vertexIdx);
        for (const auto& l : rec.adjVertexs)
            d.list(l);
    }
    d.list(mesh.m_faceShellIds);
    d.value(mesh.m_shellsNum);
    for (const auto& f : mesh.m_faceFlags)
        d.value(f.bits());
    return d.get();
}

inline std::uint64_t meshDigest(const bramesh::Mesh& mesh)
{
    Digest d;
    for (const auto& p : mesh.m_vertices)
        d.vec(p);
    d.list(mesh.m_indices);
    for (const auto& n : mesh.m_normals)
        d.vec(n);
    for (const auto& f : mesh.m_faceFlags)
        d.value(f.bits());
    d.list(mesh.m_faceShellIds);
    d.value(mesh.m_shellsNum);
    return d.get();
}

} // namespace brarepair::digest
