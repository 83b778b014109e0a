/*
 * Cuts triangle meshes and stacked contour models into layers of 2D parts, on a grid of 1/10000
 * mm. PrxConsume::getSliceData sorts the models and fetches integer meshes through TriMeshMgr,
 * which shares one mesh between placements that differ only by a shift in X and Y. Slicer::doSlice
 * then fixes the cutting heights and divides the progress range. StlSlicer must run before
 * SlcSlicer: it finds volumes in a layer by mesh index, so mesh volumes have to come first.
 * Repeated meshes are cut once and copied with an offset.
 */
#include "graph/Slicer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/RenderSubMesh.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

void report(ProgressCallback callback, void* user, float value)
{
    if (callback)
        callback(int(value), user);
}

} // namespace

// ---- integer meshes --------------------------------------------------------

TriMeshIdx::TriMeshIdx(const MeshOperand& operand)
{
    initFacets(operand.first);
    generateAdjacents();
}

// The indices of the sub-meshes are joined in order with no offset added, so they must refer to
// the vertex list of the whole mesh. One or two left-over indices at the end are dropped by the
// division.
void TriMeshIdx::initFacets(const std::shared_ptr<RenderMesh>& mesh)
{
    facets.clear();
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(mesh->facetCount()) * 3);
    for (const auto& sub : mesh->subMeshes())
        indices.insert(indices.end(), sub->facets().begin(), sub->facets().end());
    facets.resize(indices.size() / 3);
    for (std::size_t k = 0; k < facets.size(); ++k)
        for (int c = 0; c < 3; ++c)
            facets[k].vertices[c] = std::int32_t(indices[k * 3 + std::size_t(c)]);
}

// Pairs facets that run along a shared edge in opposite directions. With facets (0,1,2) and
// (2,1,3), the first leaves 1 to 2 open and the second, at 2 to 1, finds it and links both. Facets
// that run along the edge in the same direction are not linked by it. Slots fill in order of
// discovery, so a slot number does not tell which edge it belongs to.
void TriMeshIdx::generateAdjacents()
{
    std::unordered_multimap<TriEdge, std::int32_t, TriEdgeHash> open;
    open.max_load_factor(1.0f);
    open.reserve(facets.size() * 3 / 2 + 1);
    auto link = [](TriFacet& facet, std::int32_t other) {
        for (auto& slot : facet.adjacents)
            if (slot == kNoNeighbour) {
                slot = other;
                return;
            }
        facet.adjacents[2] = other;
    };
    for (std::size_t j = 0; j < facets.size(); ++j) {
        const auto* v = facets[j].vertices;
        const TriEdge edges[3] = {{v[2], v[0]}, {v[0], v[1]}, {v[1], v[2]}};
        for (const TriEdge& e : edges) {
            const auto it = open.find(TriEdge{e.to, e.from});
            if (it != open.end()) {
                const std::int32_t h = it->second;
                link(facets[j], h);
                link(facets[std::size_t(h)], std::int32_t(j));
                // A matched edge leaves the map, so when more than two facets share an edge they
                // are linked in pairs.
                open.erase(it);
            } else {
                open.emplace(e, std::int32_t(j));
            }
        }
    }
}

TriMesh::TriMesh(const MeshOperand& operand, const std::shared_ptr<TriMeshIdx>& index) : meshIdx(index)
{
    convertVertices(operand.first, operand.second);
    for (const auto& p : vertices) {
        aabb[0] = std::min(aabb[0], p.x);
        aabb[1] = std::min(aabb[1], p.y);
        aabb[2] = std::min(aabb[2], p.z);
        aabb[3] = std::max(aabb[3], p.x);
        aabb[4] = std::max(aabb[4], p.y);
        aabb[5] = std::max(aabb[5], p.z);
    }
}

void TriMesh::convertVertices(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& m)
{
    const auto& in = mesh->vertices();
    vertices.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const float x = in[i].x, y = in[i].y, z = in[i].z;
        const float w = 1.0f / (m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3]);
        const float px = (m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]) * w * 10000.0f;
        const float py = (m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]) * w * 10000.0f;
        const float pz = (m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]) * w * 10000.0f;
        // The cast cuts towards zero: 1.23456 mm becomes 12345.
        vertices[i] = {std::int32_t(std::int64_t(px)), std::int32_t(std::int64_t(py)), std::int32_t(std::int64_t(pz))};
    }
}

// Orders the cache keys. Slots 3 and 7 hold the X and Y shift and are left out, so moved copies of
// a mesh compare equal. std::less is used because plain < on unrelated pointers has no guaranteed
// order.
bool operator<(const TriMeshId& a, const TriMeshId& b)
{
    if (a.type != b.type)
        return a.type < b.type;
    if (a.mesh.get() != b.mesh.get())
        return std::less<const RenderMesh*>()(a.mesh.get(), b.mesh.get());
    for (int i = 0; i < 12; ++i) {
        if (i == 3 || i == 7)
            continue;
        if (a.matrix[i] < b.matrix[i])
            return true;
        if (b.matrix[i] < a.matrix[i])
            return false;
    }
    return false;
}

// A model that is not a MeshModel yields a null mesh, which the index builder cannot take;
// getSliceData checks the type and the mesh before it calls.
TriMeshRef TriMeshMgr::getTriMeshRef(const std::shared_ptr<Model>& model, SliceModelType type)
{
    const auto* meshModel = dynamic_cast<const MeshModel*>(model.get());
    return getTriMeshRef(MeshOperand{meshModel ? meshModel->getModelMesh() : nullptr, model->fullTransformedMatrix()},
                         type);
}

// On a hit the returned mesh still has the vertices of the first placement, and only the offsets
// tell the placements apart. Copies at X 10 mm and 30 mm get offsets 100000 and 300000, and
// copyVolume later shifts by the difference. The type belongs in the key because a copied volume
// keeps the type of its source.
TriMeshRef TriMeshMgr::getTriMeshRef(const MeshOperand& operand, SliceModelType type)
{
    const bramesh::Matrix4& m = operand.second;
    TriMeshId key;
    key.type = type;
    key.mesh = operand.first;
    for (int i = 0; i < 12; ++i)
        key.matrix[i] = m.data()[i];
    key.matrix[3] = 0.0f;
    key.matrix[7] = 0.0f;
    TriMeshRef ref;
    auto it = m_meshes.find(key);
    if (it != m_meshes.end()) {
        ref.mesh = it->second;
    } else {
        // Keyed by mesh alone, so a rotated or scaled copy gets new vertices but reuses the facets
        // and their adjacency.
        auto& index = m_indices[operand.first.get()];
        if (!index)
            index = std::make_shared<TriMeshIdx>(operand);
        ref.mesh = std::make_shared<TriMesh>(operand, index);
        m_meshes.emplace(std::move(key), ref.mesh);
    }
    ref.offsetX = float(std::int64_t(m[0][3] * 10000.0f));
    ref.offsetY = float(std::int64_t(m[1][3] * 10000.0f));
    ref.type = type;
    return ref;
}

// ---- triangle-mesh slicer --------------------------------------------------

StlSlicer::StlSlicer(const std::vector<int>& thicknesses, const std::vector<int>& heights, ProgressCallback callback,
                     void* user, float progressStart, float progressEnd)
    : m_callback(callback), m_user(user), m_progressStart(progressStart), m_progressEnd(progressEnd),
      m_thicknesses(thicknesses), m_heights(heights)
{
}

// Cuts each distinct mesh once and copies the result for later references to it. The layers should
// hold no volumes on entry, because copyVolume uses the mesh index as the volume index.
void StlSlicer::doSlice(const std::vector<TriMeshRef>& meshes, slice_data_t& data)
{
    const std::size_t n = m_heights.size();
    if (n == 0)
        return;
    // Layers are cut in blocks to limit how many segment buffers exist at once: 10 layers give
    // blocks of 3, and from 596 layers on a block is 150.
    const std::size_t block = std::min<std::size_t>(n / 4, 149) + 1;
    m_segments.assign(block, {});
    m_facetMaps.assign(block, {});
    data.layers.resize(n);

    double total = 0.0;
    m_firstRefs.clear();
    for (std::size_t r = 0; r < meshes.size(); ++r) {
        const double facets = double(meshes[r].mesh->meshIdx->facets.size());
        // emplace fails for a repeated mesh, so the map keeps its first index. A copy counts as a
        // hundredth of a cut, and the same weight is applied to share below.
        total += m_firstRefs.emplace(meshes[r].mesh.get(), int(r)).second ? facets : facets / 100.0;
    }
    float sum = 0.0f;
    for (std::size_t r = 0; r < meshes.size(); ++r) {
        float share = total > 0.0 ? float(double(meshes[r].mesh->meshIdx->facets.size()) / total) : 0.0f;
        const int firstRef = m_firstRefs[meshes[r].mesh.get()];
        if (firstRef == int(r)) {
            for (std::size_t o = 0; o < n; o += block)
                sliceVolume(meshes[r], o, std::min(n, o + block), data);
        } else {
            copyVolume(firstRef, int(r), 0, n, meshes, data);
            share = share / 100.0f;
        }
        sum += share;
        report(m_callback, m_user, m_progressStart + (m_progressEnd - m_progressStart) * sum);
    }
}

void StlSlicer::sliceVolume(TriMeshRef ref, std::size_t first, std::size_t end, slice_data_t& data)
{
    m_blockFirst = first;
    const auto& vertices = ref.mesh->vertices;
    const auto& facets = ref.mesh->meshIdx->facets;
    for (std::size_t k = 0; k < facets.size(); ++k)
        instrectFace(vertices, facets, k, first, end);
    for (std::size_t layer = first; layer < end; ++layer) {
        auto& segments = m_segments[layer - first];
        auto& facetMap = m_facetMaps[layer - first];
        data.layers[layer].thickness = m_thicknesses[layer];
        IntPaths contours;
        generatePolygons(facets, segments, facetMap, contours);
        SliceUtils::insertVolume(data.layers[layer], contours, SliceUtils::modelTypeToVolumeType(ref.type), 0);
        // The buffers are reused by the next block and the next mesh, so they must be left empty.
        segments.clear();
        facetMap.clear();
    }
}

void StlSlicer::copyVolume(int source, int target, std::size_t first, std::size_t end,
                           const std::vector<TriMeshRef>& meshes, slice_data_t& data)
{
    const std::int32_t dx = std::int32_t(meshes[std::size_t(target)].offsetX - meshes[std::size_t(source)].offsetX);
    const std::int32_t dy = std::int32_t(meshes[std::size_t(target)].offsetY - meshes[std::size_t(source)].offsetY);
    for (std::size_t layer = first; layer < end; ++layer) {
        auto& volumes = data.layers[layer].volumes;
        volume_data_t copy = volumes[std::size_t(source)];
        for (auto& part : copy.parts)
            for (std::size_t e = 0; e < part.polys.size(); ++e) {
                poly_data_t& poly = part.polys[e].second;
                for (auto& path : poly.paths)
                    for (auto& p : path) {
                        p.X += dx;
                        p.Y += dy;
                    }
                poly.aabb.minX += dx;
                poly.aabb.maxX += dx;
                poly.aabb.minY += dy;
                poly.aabb.maxY += dy;
            }
        volumes.push_back(std::move(copy));
    }
}

// Cuts one facet at the heights of the block that fall within its Z range. With heights 500, 1500
// and 2500 and a facet from 600 to 2500, lo is 1 and hi is 3, so layers 1 and 2 are tried. The
// binary searches need ascending heights.
void StlSlicer::instrectFace(const std::vector<Point3i32>& vertices, const std::vector<TriFacet>& facets,
                             std::size_t facet, std::size_t first, std::size_t end)
{
    const TriFacet& f = facets[facet];
    const Point3i32* v[3];
    for (int c = 0; c < 3; ++c) {
        if (f.vertices[c] < 0 || std::size_t(f.vertices[c]) >= vertices.size())
            return;
        v[c] = &vertices[std::size_t(f.vertices[c])];
    }
    const int zmin = std::min({v[0]->z, v[1]->z, v[2]->z});
    const int zmax = std::max({v[0]->z, v[1]->z, v[2]->z});
    const std::size_t lo = std::size_t(std::lower_bound(m_heights.begin(), m_heights.end(), zmin) - m_heights.begin());
    const std::size_t hi = std::size_t(std::upper_bound(m_heights.begin(), m_heights.end(), zmax) - m_heights.begin());
    for (std::size_t layer = std::max(lo, first); layer < std::min(hi, end); ++layer) {
        const int q = m_heights[layer];
        // A vertex exactly on the plane counts as above, so the plane either misses a facet or
        // crosses exactly two edges. A flat facet, or one that only touches the plane from above,
        // gives no segment.
        const bool up[3] = {v[0]->z >= q, v[1]->z >= q, v[2]->z >= q};
        if (up[0] == up[1] && up[1] == up[2])
            continue;
        const int apex = up[0] != up[1] && up[0] != up[2] ? 0 : (up[1] != up[0] && up[1] != up[2] ? 1 : 2);
        const int next = (apex + 1) % 3, prev = (apex + 2) % 3;
        segment_t segment;
        // The start lies on the edge that runs downward in winding order and the end on the one
        // that runs upward. A neighbour with matching winding walks the shared edge the other way,
        // so its start meets this end.
        if (!up[apex])
            instrectZ(*v[apex], *v[prev], *v[next], q, segment);
        else
            instrectZ(*v[apex], *v[next], *v[prev], q, segment);
        segment.facet = std::int32_t(facet);
        auto& segments = m_segments[layer - first];
        m_facetMaps[layer - first].try_emplace(std::int32_t(facet), segments.size());
        segments.push_back(segment);
    }
}

void StlSlicer::instrectZ(const Point3i32& a, const Point3i32& b, const Point3i32& c, int height, segment_t& segment)
{
    // From the lower endpoint, so that both facets of an edge agree exactly.
    auto at = [height](const Point3i32& p, const Point3i32& q, std::int32_t& x, std::int32_t& y) {
        const Point3i32& l = p.z <= q.z ? p : q;
        const Point3i32& h = p.z <= q.z ? q : p;
        const std::int64_t dz = std::int64_t(h.z) - l.z;
        const std::int64_t t = std::int64_t(height) - l.z;
        // dz is not zero, as the endpoints lie on opposite sides of the plane. Division truncates,
        // so the direction matters: halfway along an X span from 0 to 7 the lower end gives 3, the
        // upper would give 4.
        x = std::int32_t(l.x + (std::int64_t(h.x - l.x) * t) / dz);
        y = std::int32_t(l.y + (std::int64_t(h.y - l.y) * t) / dz);
    };
    at(a, b, segment.startX, segment.startY);
    at(a, c, segment.endX, segment.endY);
}

// ---- contour-model slicer ---------------------------------------------------

SlcSlicer::SlcSlicer(const std::vector<int>& thicknesses, const std::vector<int>& heights, ProgressCallback callback,
                     void* user, float progressStart, float progressEnd)
    : m_callback(callback), m_user(user), m_progressStart(progressStart), m_progressEnd(progressEnd),
      m_thicknesses(thicknesses), m_heights(heights)
{
}

void SlcSlicer::doSlice(const std::vector<const SlcModel*>& models, slice_data_t& data, bool keepContours)
{
    // Layers already filled by StlSlicer are kept, and the contour volumes are added behind them.
    if (data.layers.empty())
        data.layers.resize(m_thicknesses.size());
    const std::size_t count = data.layers.size();
    for (std::size_t i = 0; i < count && i < m_heights.size(); ++i) {
        data.layers[i].thickness = m_thicknesses[i];
        for (const SlcModel* model : models) {
            if (!model || !model->data() || !model->data()->data())
                continue;
            sliceVolumeLayer(model->data()->data().get(), model->realTransformedMatrix(), int(i), data, keepContours);
        }
        report(m_callback, m_user,
               m_progressStart + (m_progressEnd - m_progressStart) * (float(i) / float(count)));
    }
}

void SlcSlicer::sliceVolumeLayer(const bramesh::slc_data_t* contours, const bramesh::Matrix4& m, int layer,
                                 slice_data_t& data, bool keepContours)
{
    const int n = int(contours->layers.size());
    const float z = float(m_heights[std::size_t(layer)]) / 10000.0f;
    const float bottom = m[2][2] * contours->minZ + m[2][3];
    const float upper = (float(n) * contours->thickness + contours->minZ) * m[2][2] + m[2][3];
    const float d = std::abs(m[2][2] * contours->thickness);
    int k;
    // Finds the contour layer holding z. Mirrored models count from the other end: with 10 layers
    // of 0.1 mm, bottom at 1, upper at 0 and z 0.25, k is 9 - 2 = 7.
    if (upper > bottom)
        k = int((z - bottom) / d);
    else
        k = n - 1 - int((z - upper) / d);
    // Outside the model no volume is added, so a contour volume's position does not identify its
    // model.
    if (k < 0 || k >= n)
        return;
    IntPaths paths;
    for (const auto& contour : contours->layers[std::size_t(k)]) {
        if (contour.size() < 2)
            continue;
        IntPath path;
        path.reserve(contour.size() - 1);
        // Point 0 is skipped, so five points give a path of four; Clipper closes the path itself.
        for (std::size_t p = 1; p < contour.size(); ++p) {
            const float x = contour[p].x, y = contour[p].y;
            path.emplace_back(ClipperLib::cInt(std::int64_t((m[0][0] * x + m[0][1] * y + m[0][3]) * 10000.0f)),
                              ClipperLib::cInt(std::int64_t((m[1][0] * x + m[1][1] * y + m[1][3]) * 10000.0f)));
        }
        if (!keepContours)
            Polygon::optimizePolygon(path, 1000);
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    layer_data_t& target = data.layers[std::size_t(layer)];
    // insertVolume groups outlines with their holes. With keepContours each contour instead
    // becomes a part of its own, unsimplified, and holes are not matched to outlines.
    if (!keepContours) {
        SliceUtils::insertVolume(target, paths, 0, 0);
        return;
    }
    volume_data_t volume;
    volume.type = 0;
    volume.parts.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        poly_data_t entry;
        entry.aabb = Polygon::aabb(paths[i]);
        entry.paths.push_back(std::move(paths[i]));
        volume.parts[i].polys.insert({0, std::move(entry)});
    }
    target.volumes.push_back(std::move(volume));
}

// ---- driver -----------------------------------------------------------------

Slicer::Slicer(ProgressCallback callback, void* user, float progressStart, float progressEnd)
    : m_callback(callback), m_user(user), m_progressStart(progressStart), m_progressEnd(progressEnd)
{
}

// Weighs a facet as 2.5 contour points to divide the progress range: 1000 facets and 2500 points
// give a ratio of 0.5, so a range of 10 to 90 splits at 50.
void Slicer::doSlice(const std::vector<TriMeshRef>& meshes, const std::vector<const SlcModel*>& slcModels,
                     float layerHeight, slice_data_t& data, int startHeight, bool keepContours)
{
    const int top = SliceUtils::getMaxZ(meshes, slcModels);
    std::vector<int> thicknesses, heights;
    SliceUtils::getSliceHeights(layerHeight, top, thicknesses, heights, startHeight);

    double facets = 0.0, points = 0.0;
    for (const auto& ref : meshes)
        facets += double(ref.mesh->meshIdx->facets.size());
    for (const SlcModel* model : slcModels)
        if (model && model->data() && model->data()->data())
            for (const auto& layer : model->data()->data()->layers)
                for (const auto& contour : layer)
                    points += double(contour.size());
    // Nothing to weigh: the mesh slicer would own the whole range.
    const float ratio = points + 2.5 * facets > 0.0 ? float(2.5 * facets / (points + 2.5 * facets)) : 1.0f;
    const int split = int(m_progressStart + std::round((m_progressEnd - m_progressStart) * ratio));

    if (!meshes.empty())
        StlSlicer(thicknesses, heights, m_callback, m_user, m_progressStart, float(split)).doSlice(meshes, data);
    if (!slcModels.empty())
        SlcSlicer(thicknesses, heights, m_callback, m_user, float(split), m_progressEnd)
            .doSlice(slcModels, data, keepContours);
}

void PrxConsume::getSliceData(const std::vector<std::shared_ptr<Model>>& models, const PrxParam&, slice_data_t& data,
                              float progressStart, float progressEnd, float layerHeight, int startHeight,
                              bool keepContours)
{
    TriMeshMgr cache;
    std::vector<TriMeshRef> meshes;
    std::vector<const SlcModel*> slcModels;
    for (const auto& model : models) {
        if (!model)
            continue;
        // typeid matches the exact class, so models of a derived class are skipped.
        if (typeid(*model) == typeid(MeshModel)) {
            if (static_cast<const MeshModel&>(*model).getModelMesh())
                meshes.push_back(cache.getTriMeshRef(model, 0));
        }
        else if (typeid(*model) == typeid(SlcModel))
            slcModels.push_back(static_cast<const SlcModel*>(model.get()));
    }
    // The first 10 progress points cover the preparation, so progressEnd should lie above
    // progressStart + 10.
    report(m_callback, m_user, progressStart + 10.0f);
    Slicer(m_callback, m_user, progressStart + 10.0f, progressEnd)
        .doSlice(meshes, slcModels, layerHeight, data, startHeight, keepContours);
}

} // namespace graph
