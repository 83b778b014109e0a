/*
 * Scales the placed models and cuts them into model outlines, one volume per model and layer.
 * Meshes are cut face by face into directed segments, which are chained through face adjacency
 * into closed contours; leftover chains may go to the gap linker. SLC models already hold
 * contours, so the matching stored layer is picked and transformed. Slice works on a batch of
 * layers and keeps its segments in members, so one object can run just one batch at a time. Both
 * slicers widen the shared placedBoxes under modelsBoxLock.
 */
#include "Slice.h"

#include "EngineHooks.h"
#include "LinkOpenPoly.h"
#include "Polygon.h"
#include "SliceData.h"
#include "SliceUtils.h"
#include "TriMesh.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Ambrine {

// ---------------------------------------------------------------- size craft

void Size::scale_models(model_data_t& models, const slicer_config_t& cfg)
{
    if (!cfg.size.enable)
        return;
    const float sx = cfg.size.scaleX, sy = cfg.size.scaleY, sz = cfg.size.scaleZ;
    // Refs can share one mesh, and the set lets it be scaled once; a second pass at factor 2 would
    // make it four times as large.
    std::set<TriMesh*> scaled;
    for (size_t i = 0; i < models.meshRefs.size(); ++i) {
        if (i < models.meshModels.size() && models.meshModels[i].type != 0)
            continue;
        tri_mesh_ref_t& ref = models.meshRefs[i];
        if (ref.mesh && scaled.insert(ref.mesh.get()).second)
            ref.mesh->scale(sx, sy, sz);
        ref.offsetX = static_cast<int32_t>(static_cast<float>(ref.offsetX) * sx);
        ref.offsetY = static_cast<int32_t>(static_cast<float>(ref.offsetY) * sy);
        if (ref.mesh) {
            // The ref's box is rebuilt from the scaled mesh box plus the scaled offset. A box with
            // min above max is empty and must not be shifted.
            ref.box[0] = ref.mesh->box[0];
            ref.box[1] = ref.mesh->box[1];
            if (!(ref.box[0].x > ref.box[1].x)) {
                ref.box[0].x += ref.offsetX;
                ref.box[1].x += ref.offsetX;
                ref.box[0].y += ref.offsetY;
                ref.box[1].y += ref.offsetY;
            }
        }
    }
    for (size_t j = 0; j < models.slcRefs.size(); ++j) {
        if (j < models.slcModels.size() && models.slcModels[j].type != 0)
            continue;
        Matrix4f& m = models.slcRefs[j].matrix;
        // Scales the result of the transform, hence whole rows including the translation in column
        // 3. Column 2 of the x and y rows is left out, since get_layer_polys does not read it.
        for (int c : {0, 1, 3}) {
            m[0][c] *= sx;
            m[1][c] *= sy;
        }
        m[2][2] *= sz;
        m[2][3] *= sz;
    }
}

// ---------------------------------------------------------------- mesh slicing

Slice::Slice(const std::vector<tri_mesh_ref_t>& meshRefs, const std::vector<opt_model_t>& meshModels,
             const std::vector<int>& thicknesses, const std::vector<int>& planes)
    : m_meshRefs(meshRefs), m_meshModels(meshModels), m_thicknesses(thicknesses), m_planes(planes)
{
    // Weights share out the progress by face count. Two refs to one mesh of 1000 faces weigh 1000
    // and 10, or about 0.99 and 0.01 of the batch. Each ref needs a mesh here, as it is
    // dereferenced unchecked.
    std::vector<double> w(meshRefs.size(), 0.0);
    double sum = 0.0;
    for (size_t i = 0; i < meshRefs.size(); ++i) {
        for (const auto& g : meshRefs[i].mesh->data->groups)
            w[i] += static_cast<double>(g.faces.size());
        auto [it, inserted] = m_firstRef.emplace(meshRefs[i].mesh.get(), static_cast<int32_t>(i));
        if (!inserted)
            w[i] /= 100.0; // a copy costs little
        sum += w[i];
    }
    for (double v : w)
        m_weights.push_back(sum > 0 ? static_cast<float>(v / sum) : 0.0f);
}

// Cuts the layers from first up to first + count, clipped to the layers that exist. Volumes are
// looked up by ref index, so volume i of a layer must come from ref i; refs are handled in order
// and each adds one volume per layer.
void Slice::doCraft(slice_data_t& data, int first, int count)
{
    const slicer_config_t& cfg = data.config;
    m_precision = static_cast<int32_t>(cfg.precision.general * 10000.0f);
    m_linkOpenPaths = cfg.fixOpenPoly.enable;
    m_maxGap = static_cast<int32_t>(cfg.fixOpenPoly.maxGapDist * 10000.0f);
    m_maxGapRatio = cfg.fixOpenPoly.maxGapRatio;
    // Slots count from the start of the batch: layer k uses slot k - first.
    m_segments.assign(static_cast<size_t>(std::max(count, 0)), {});
    m_segmentFaces.assign(static_cast<size_t>(std::max(count, 0)), {});
    const int end = std::min(first + count, static_cast<int>(m_thicknesses.size()));
    const double total = std::max(1, data.layers.size());
    double p = first / total;
    const double s = count / total;
    for (size_t i = 0; i < m_meshRefs.size(); ++i) {
        const tri_mesh_ref_t& ref = m_meshRefs[i];
        const int j = m_firstRef.at(ref.mesh.get());
        // The first ref of a mesh does the cutting; later ones copy its volumes.
        if (j == static_cast<int>(i)) {
            sliceVolume(*ref.mesh, first, end, data);
            if (ref.offsetX != 0 || ref.offsetY != 0)
                translateVolume(data, static_cast<int>(i), first, end, ref.offsetX, ref.offsetY);
        } else {
            for (int k = first; k < end; ++k) {
                layer_data_t& layer = data.layers[k];
                volume_data_t copy = layer.volumes[static_cast<size_t>(j)];
                layer.volumes.push_back(std::move(copy));
            }
            // The copied volume already carries the first ref's offset, so just the difference is
            // applied: offsets of 50000 and 80000 move the copy by 30000.
            const int dx = ref.offsetX - m_meshRefs[j].offsetX;
            const int dy = ref.offsetY - m_meshRefs[j].offsetY;
            if (dx != 0 || dy != 0)
                translateVolume(data, static_cast<int>(i), first, end, dx, dy);
        }
        AABB2i placed;
        for (int k = first; k < end; ++k)
            placed.widen(data.layers[k].volumes[i].box);
        // The box is gathered without the lock, which is then held for a single update.
        if (!placed.isEmpty()) {
            std::lock_guard<std::mutex> guard(data.modelsBoxLock);
            data.placedBoxes[static_cast<int>(i)].widen(placed);
        }
        p += m_weights[i] * s;
        engineProgress(2, "slice", static_cast<float>(p));
    }
}

void Slice::sliceVolume(const TriMesh& mesh, int first, int end, slice_data_t& data)
{
    // Ascending group and face order leaves each slot's face list sorted, which the binary search
    // in getAdjacentSegments depends on.
    const auto& groups = mesh.data->groups;
    for (int32_t g = 0; g < static_cast<int32_t>(groups.size()); ++g)
        for (int32_t f = 0; f < static_cast<int32_t>(groups[g].faces.size()); ++f)
            instrectFace(mesh, g, f, first, end);
    for (int k = first; k < end; ++k) {
        const int slot = k - first;
        data.layers[k].thickness = m_thicknesses[static_cast<size_t>(k)];
        Paths paths;
        generatePolygons(*mesh.data, slot, paths);
        SliceUtils::insertVolume(data, k, paths, volume_type_t::model, part_poly_type_t::outline);
        // Releases the memory and leaves the slot empty for the next mesh, whose segments would
        // otherwise be chained with these.
        std::vector<segment_t>().swap(m_segments[static_cast<size_t>(slot)]);
        std::vector<FaceId>().swap(m_segmentFaces[static_cast<size_t>(slot)]);
    }
}

// Adds at most one segment per plane the face crosses. The planes must be in ascending order for
// the two searches.
void Slice::instrectFace(const TriMesh& mesh, int32_t g, int32_t f, int first, int end)
{
    const Triple& face = mesh.data->groups[g].faces[f];
    const Point3i32* p[3] = {&mesh.vertices[face[0]], &mesh.vertices[face[1]], &mesh.vertices[face[2]]};
    const int zmin = std::min({p[0]->z, p[1]->z, p[2]->z});
    const int zmax = std::max({p[0]->z, p[1]->z, p[2]->z});
    const auto begin = m_planes.begin() + first;
    const auto stop = m_planes.begin() + end;
    auto lo = std::lower_bound(begin, stop, zmin);
    auto hi = std::upper_bound(lo, stop, zmax);
    for (auto it = lo; it != hi; ++it) {
        const int h = *it;
        // A vertex on the plane counts as above. With corners at z 0, 10, 10 the plane at 10
        // yields the upper edge; with 10, 10, 20 it yields nothing. An edge lying in the plane is
        // thus taken from the face below it, not twice, and flat faces add nothing.
        const bool below[3] = {p[0]->z < h, p[1]->z < h, p[2]->z < h};
        const int nBelow = below[0] + below[1] + below[2];
        if (nBelow == 0 || nBelow == 3)
            continue;
        // The lone vertex is the one on the side of its own.
        const bool loneBelow = nBelow == 1;
        int lone = 0;
        while (below[lone] != loneBelow)
            ++lone;
        const Point3i32& L = *p[lone];
        const Point3i32& A = *p[(lone + 1) % 3];
        const Point3i32& B = *p[(lone + 2) % 3];
        // The swapped order keeps one direction: a segment starts on the edge that goes down
        // through the plane in the face's winding and ends on the one going up. A neighbour of the
        // same winding runs the shared edge the other way, so one segment's end is the next one's
        // start.
        const segment_t seg = loneBelow ? instrectZ(L, B, A, h) : instrectZ(L, A, B, h);
        const size_t slot = static_cast<size_t>(it - m_planes.begin() - first);
        m_segments[slot].push_back(seg);
        m_segmentFaces[slot].emplace_back(g, f);
    }
}

Slice::segment_t Slice::instrectZ(const Point3i32& L, const Point3i32& P, const Point3i32& Q, int h)
{
    // Interpolates from the lower end whichever way the edge is given, so both faces at an edge
    // round alike and their points match exactly. From x 0 at z 0 to x 10 at z 3, height 1 gives
    // 3; computed from the upper end, it would give 4. dz cannot be zero here, as the ends lie on
    // different sides of h.
    auto cut = [h](const Point3i32& a, const Point3i32& b, int32_t& x, int32_t& y) {
        const Point3i32& lower = a.z <= b.z ? a : b;
        const Point3i32& upper = a.z <= b.z ? b : a;
        const int64_t dz = int64_t(upper.z) - lower.z;
        const int64_t t = int64_t(h) - lower.z;
        x = static_cast<int32_t>(lower.x + ((int64_t(upper.x) - lower.x) * t) / dz);
        y = static_cast<int32_t>(lower.y + ((int64_t(upper.y) - lower.y) * t) / dz);
    };
    segment_t s{};
    cut(L, P, s.x0, s.y0);
    cut(L, Q, s.x1, s.y1);
    return s;
}

// Gives the segments that the face's three neighbours left in this slot, or -1 where there is no
// neighbour or it does not cross this plane. A position in the face list is also the segment's
// index, because both lists are filled together.
void Slice::getAdjacentSegments(const TriMeshData& mesh, int slot, int d, int out[3]) const
{
    const auto& faces = m_segmentFaces[static_cast<size_t>(slot)];
    const FaceId id = faces[static_cast<size_t>(d)];
    const tri_adjacent_t& adj = mesh.groups[id.first].adjacents[id.second];
    for (int k = 0; k < 3; ++k) {
        out[k] = -1;
        if (adj.groups[k] == tri_adjacent_t::kEmpty)
            continue;
        const FaceId n(adj.groups[k], adj.faces[k]);
        auto it = std::lower_bound(faces.begin(), faces.end(), n);
        if (it != faces.end() && *it == n)
            out[k] = static_cast<int>(it - faces.begin());
    }
}

// Joins the segments of a non-empty chain by their end points, skipping ends that repeat the point
// before. With simplify, a chain of under three points is refused; without it, the line is passed
// on as it is.
bool Slice::makePolygon(int slot, const std::vector<int>& chain, Paths& out, bool simplify) const
{
    const auto& segs = m_segments[static_cast<size_t>(slot)];
    Path path;
    path.emplace_back(segs[chain[0]].x0, segs[chain[0]].y0);
    for (int c : chain) {
        const ClipperLib::IntPoint e(segs[c].x1, segs[c].y1);
        if (!(e == path.back()))
            path.push_back(e);
    }
    if (!simplify) {
        out.push_back(std::move(path));
        return true;
    }
    if (path.size() < 3)
        return false;
    // A closed chain returns to its start, so the path holds that point twice; with a precision of
    // at least 1 the filter drops one. It may also empty the path, which generatePolygons removes
    // at the end.
    Polygon::optimizePolygon(path, m_precision);
    out.push_back(std::move(path));
    return true;
}

// Follows each unused segment forward from neighbour to neighbour until it meets its own start or
// finds no way on. Starting in the middle of an open line leaves the part before it to a later
// chain.
void Slice::generatePolygons(const TriMeshData& mesh, int slot, Paths& out) const
{
    const auto& segs = m_segments[static_cast<size_t>(slot)];
    const int n = static_cast<int>(segs.size());
    std::vector<bool> used(static_cast<size_t>(n), false);
    std::vector<std::vector<int>> open;
    for (int s = 0; s < n; ++s) {
        if (used[s])
            continue;
        std::vector<int> chain{s};
        while (true) {
            const int d = chain.back();
            used[d] = true;
            int cand[3];
            getAdjacentSegments(mesh, slot, d, cand);
            bool extended = false;
            for (int c : cand) {
                // Adjacency alone is not enough: the neighbour must start exactly where this
                // segment ends, which also rules out the one just left.
                if (c < 0 || segs[c].x0 != segs[d].x1 || segs[c].y0 != segs[d].y1)
                    continue;
                if (!used[c]) {
                    chain.push_back(c);
                    extended = true;
                    break;
                }
                // Back at the start. The cleared chain marks success; if makePolygon refuses, the
                // chain stays filled and is treated as open.
                if (c == s && makePolygon(slot, chain, out, true)) {
                    chain.clear();
                    break;
                }
            }
            if (!extended)
                break;
        }
        if (!chain.empty())
            open.push_back(std::move(chain));
    }
    linkOpenPaths(slot, open, out);
    Polygon::removeInvalidElem(out, 3);
}

// When linking is off, open chains are dropped and leave no outline.
void Slice::linkOpenPaths(int slot, const std::vector<std::vector<int>>& chains, Paths& out) const
{
    if (!m_linkOpenPaths || chains.empty())
        return;
    Paths lines;
    for (const auto& chain : chains)
        makePolygon(slot, chain, lines, false);
    // A chain whose points all coincide has shrunk to one point and has no ends to link.
    Polygon::removeInvalidElem(lines, 2);
    LinkOpenPoly linker;
    Paths closed = linker.link_open_polys(lines, lines, static_cast<float>(m_maxGap), m_maxGapRatio);
    Polygon::optimizePolygons(closed, m_precision);
    for (auto& p : closed)
        out.push_back(std::move(p));
}

// Moves points and boxes together, at polygon and volume level, so the boxes still bound the
// contours.
void Slice::translateVolume(slice_data_t& data, int index, int first, int end, int dx, int dy)
{
    auto moveBox = [dx, dy](AABB2i& b) {
        if (b.isEmpty())
            return; // an empty box stays empty instead of overflowing
        b.minX += dx;
        b.maxX += dx;
        b.minY += dy;
        b.maxY += dy;
    };
    for (int k = first; k < end; ++k) {
        volume_data_t& v = data.layers[k].volumes[static_cast<size_t>(index)];
        for (part_data_t& part : v.parts) {
            for (size_t e = 0; e < part.polys.size(); ++e) {
                poly_data_t& poly = part.polys.entry(e).second;
                for (Path& path : poly.paths)
                    for (auto& pt : path) {
                        pt.X += dx;
                        pt.Y += dy;
                    }
                moveBox(poly.box);
            }
        }
        moveBox(v.box);
    }
}

// ---------------------------------------------------------------- SLC slicing

SliceSlc::SliceSlc(const std::vector<slc_ref_t>& slcRefs, const std::vector<opt_model_t>& slcModels,
                   const std::vector<int>& thicknesses, const std::vector<int>& planes)
    : m_slcRefs(slcRefs), m_slcModels(slcModels), m_thicknesses(thicknesses), m_planes(planes)
{
}

// Turns one stored layer into engine units, rounding halves away from zero: 12345.6 becomes 12346.
// The index must lie within the stored layers.
Paths SliceSlc::get_layer_polys(const slc_ref_t& ref, int index)
{
    const Matrix4f& m = ref.matrix;
    auto round = [](float v) {
        return static_cast<int64_t>(static_cast<int32_t>(v > 0 ? v + 0.5f : v - 0.5f));
    };
    Paths out;
    for (const auto& contour : ref.slc->layers[static_cast<size_t>(index)]) {
        if (contour.empty())
            continue;
        Path path;
        // Starts at the second point, so the first one is kept just where the contour repeats it
        // at its end.
        for (size_t k = 1; k < contour.size(); ++k) {
            const float x = contour[k].first, y = contour[k].second;
            path.emplace_back(round((m[0][0] * x + m[0][1] * y + m[0][3]) * 10000.0f),
                              round((m[1][0] * x + m[1][1] * y + m[1][3]) * 10000.0f));
        }
        out.push_back(std::move(path));
    }
    return out;
}

// Finds the stored layer that the slicing plane falls into. Models the plane misses add no volume
// here, so a volume's position does not tell its ref and slcRef records it.
void SliceSlc::doCraft(slice_data_t& data, int layer)
{
    data.layers[layer].thickness = m_thicknesses[static_cast<size_t>(layer)];
    const int precision = static_cast<int>(data.config.precision.general * 10000.0f);
    const float zp = static_cast<float>(m_planes[static_cast<size_t>(layer)]) / 10000.0f;
    for (size_t r = 0; r < m_slcRefs.size(); ++r) {
        const slc_ref_t& ref = m_slcRefs[r];
        const SlcData& slc = *ref.slc;
        const Matrix4f& m = ref.matrix;
        const float n = static_cast<float>(slc.layers.size());
        const float bottom = m[2][2] * slc.firstZ + m[2][3];
        const float top = (n * slc.thickness + slc.firstZ) * m[2][2] + m[2][3];
        const float step = std::fabs(m[2][2] * slc.thickness);
        float index = 0;
        // With 50 layers of 0.1 from z 0, a plane at 1.25 picks layer 12. Mirrored by a z scale of
        // -1 and moved up by 5, top lies below bottom and counting runs from the other end: 49 -
        // 12 gives layer 37.
        if (top > bottom)
            index = std::trunc((zp - bottom) / step);
        else
            index = n - 1 - std::trunc((zp - top) / step);
        if (!(index >= 0 && index < n))
            continue; // also NaN from a flat matrix
        Paths paths = get_layer_polys(ref, static_cast<int>(index));
        Polygon::optimizePolygons(paths, precision);
        SliceUtils::insertVolume(data, layer, paths, volume_type_t::model, part_poly_type_t::outline);
        volume_data_t& volume = data.layers[layer].volumes.back();
        volume.slcRef = static_cast<int32_t>(r);
        if (!volume.box.isEmpty()) {
            std::lock_guard<std::mutex> guard(data.modelsBoxLock);
            // Mesh refs use the keys from 0 up, so SLC refs take the negative ones: ref 0 is -1,
            // ref 2 is -3.
            data.placedBoxes[-1 - static_cast<int>(r)].widen(volume.box);
        }
    }
}

} // namespace Ambrine
