/*
 * Splits tall models into overlapping slabs of up to 1024 layers and builds one closed-off mesh
 * per model and slab. The constructor fixes the slab heights and records each model's bounds;
 * buildSlabMesh then cuts the slab out of what remains of the model. That remainder is shared
 * state which shrinks from below, so the slabs of a model must be asked for in rising order,
 * starting at 0.
 */
#include "VoxelSlabGenerator.h"

#include "Logger.h"
#include "MeshInspector.h"
#include "RepairServices.h"

#include <algorithm>
#include <cmath>

namespace hlv {

VoxelSlabGenerator::VoxelSlabGenerator(std::vector<MeshData>& models, const VoxelSliceConfig& config)
    : meshes(models), remains(models.size())
{
    float maxZ = -3.4028235e38f, minZ = 3.4028235e38f;
    for (const MeshData& m : meshes) {
        Vec3f lo, hi;
        m.computeBoundingBox(lo, hi);
        min_corners.push_back({lo[0], lo[1], lo[2]});
        max_corners.push_back({hi[0], hi[1], hi[2]});
        maxZ = std::max(maxZ, hi[2]);
        minZ = std::min(minZ, lo[2]);
    }
    // With no mesh, or nothing above z = 0, the slab list stays empty, so there is no valid slab
    // index to build.
    if (meshes.empty() || maxZ <= 0.0f || minZ > maxZ) {
        return;
    }
    const float t = config.thickness;
    const std::int32_t last = std::min(static_cast<std::int32_t>(std::ceil(maxZ / t)),
        static_cast<std::int32_t>(std::floor(config.size_z / t) - 1.0f));
    const std::int32_t first = std::max(0, static_cast<std::int32_t>(std::floor(minZ / t)));
    // Rounds up to whole slabs: layers 0 to 2499 give 3523 / 1024 = 3, and the last slab holds
    // layers 2048 to 2499.
    const std::int32_t count = std::max(1, (last - first + 1024) / 1024);
    const std::int32_t margin = std::max(76, static_cast<std::int32_t>(std::ceil(config.color_thickness / t)));
    for (std::int32_t k = 0; k < count; ++k) {
        VoxelSlabInfo s;
        s.first_layer = first + 1024 * k;
        s.last_layer = std::min(last, s.first_layer + 1023);
        // The margin makes neighbours overlap. With a margin of 76, slab 0 reaches up to layer
        // 1104 while slab 1 starts at layer 944.
        s.z_bottom = static_cast<float>(s.first_layer - margin - 4) * t;
        s.z_top = static_cast<float>(s.last_layer + margin + 5) * t;
        slabs.push_back(s);
    }
}

// Moves the model into the cutter's format and empties the source mesh, so a second call for the
// same model would leave nothing to cut. The bounds needed later were saved by the constructor.
void VoxelSlabGenerator::initRemainingMesh(std::int32_t i)
{
    MeshData& m = meshes[std::size_t(i)];
    graph::cut_out_mesh_t& r = remains[std::size_t(i)];
    r.vexs.clear();
    r.indexs.clear();
    r.vexs.reserve(m.vertices.size());
    for (const Vec3f& v : m.vertices) {
        r.vexs.push_back(graph::cut_vec3_t{v[0], v[1], v[2]});
    }
    r.indexs.reserve(m.triangles.size() * 3);
    for (const Triangle& t : m.triangles) {
        r.indexs.insert(r.indexs.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    m.vertices = {};
    m.triangles = {};
    m.normals = {};
}

void VoxelSlabGenerator::cutRemainingMesh(std::int32_t i, float z, graph::cut_out_mesh_t& front,
    graph::cut_out_mesh_t& back)
{
    const graph::cut_out_mesh_t& r = remains[std::size_t(i)];
    // Only borrows the buffers of remains, so they must not change until the cut is done.
    // buildSlabMesh therefore cuts into local meshes first.
    const graph::cut_in_mesh_t in{static_cast<std::uint32_t>(r.vexs.size()),
        static_cast<std::uint32_t>(r.indexs.size() / 3), r.vexs.data(),
        reinterpret_cast<const std::int32_t*>(r.indexs.data())};
    graph::PlaneCut cut;
    cut.cutMesh(in, graph::cut_vec3_t{0.0f, 0.0f, z}, graph::cut_vec3_t{0.0f, 0.0f, 1.0f}, front, back);
}

void VoxelSlabGenerator::makeSlabMesh(const graph::cut_out_mesh_t& half, MeshData& out)
{
    out.vertices.clear();
    out.triangles.clear();
    out.vertices.reserve(half.vexs.size());
    for (const graph::cut_vec3_t& v : half.vexs) {
        out.vertices.emplace_back(v.x, v.y, v.z);
    }
    out.triangles.reserve(half.indexs.size() / 3);
    for (std::size_t k = 0; k + 2 < half.indexs.size(); k += 3) {
        Triangle t;
        t.indices[0] = half.indexs[k];
        t.indices[1] = half.indexs[k + 1];
        t.indices[2] = half.indexs[k + 2];
        out.triangles.push_back(t);
    }
    // Runs before the normals are computed, because a repair can replace the triangles.
    repairSlabMesh(out);
    out.computeNormals();
}

void VoxelSlabGenerator::repairSlabMesh(MeshData& mesh)
{
    std::uint64_t nonManifold = 0, boundary = 0;
    MeshInspector::detectBadEdges(mesh, nonManifold, boundary);
    if (nonManifold == 0 && boundary == 0) {
        return;
    }
    Logger::info("repair slab mesh");
    // The repair works on a copy, so a failure leaves the cut mesh as it was and the slab is still
    // used.
    MeshData copy = mesh;
    if (repair_api::services::watertightBuiltIn(copy)) {
        mesh.vertices = std::move(copy.vertices);
        mesh.triangles = std::move(copy.triangles);
        mesh.normals = std::move(copy.normals);
    } else {
        Logger::warning("VoxelSlabGenerator::repairSlabMesh repair failed");
    }
}

void VoxelSlabGenerator::buildSlabMesh(std::int32_t i, std::int32_t s, MeshData& out)
{
    if (s == 0) {
        initRemainingMesh(i);
    }
    graph::cut_out_mesh_t& r = remains[std::size_t(i)];
    if (r.indexs.size() < 3) {
        out.clear();
        return;
    }
    const VoxelSlabInfo& slab = slabs[std::size_t(s)];
    const float minZ = min_corners[std::size_t(i)][2];
    const float maxZ = max_corners[std::size_t(i)][2];
    // The model starts above this slab. Its remainder stays whole for the later ones.
    if (minZ >= slab.z_top) {
        out.clear();
        return;
    }
    // Drops for good what lies below this slab; later slabs start higher and no longer need it.
    if (slab.z_bottom > minZ) {
        graph::cut_out_mesh_t front, back;
        cutRemainingMesh(i, slab.z_bottom, front, back);
        r = std::move(front);
    }
    // The upper cut goes only into the output. The remainder keeps its top, since the next slab
    // begins below this one's z_top.
    if (maxZ > slab.z_top) {
        graph::cut_out_mesh_t front, back;
        cutRemainingMesh(i, slab.z_top, front, back);
        makeSlabMesh(back, out);
    } else {
        makeSlabMesh(r, out);
    }
}

} // namespace hlv
