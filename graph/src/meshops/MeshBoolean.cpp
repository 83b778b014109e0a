/*
 * Runs boolean operations on triangle meshes through a meshbool3d engine, one engine per
 * MeshBoolean object. init must come first, since it installs the factory that the constructor
 * calls; uninit stops further engines from being made. In the step-by-step use, operands are added
 * on channels, an operation is run, and the result is read as a mesh or a volume. subtractForSlice
 * does all of this in one call on its own engine, and tags every face with an id so that result
 * faces can be traced back to their sub-mesh, material and corner data. The factory pointers and
 * the engine count are shared by all objects and are changed under one mutex.
 */
#include "graph/MeshBoolean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "graph/AssemblyGeometryCache.h"
#include "graph/CornerLook.h"
#include "graph/MeshBool3d.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

void* MeshBoolean::s_hModule = nullptr;
meshbool3d::Processor* (*MeshBoolean::s_meshbool3dCreate)() = nullptr;

namespace {

// Guards the factory pointers as well as its own fields. liveEngines tells uninit whether the
// pointers can be dropped, and shuttingDown refuses new engines even while the pointers are still
// set.
struct BooleanLifetime
{
    std::mutex mutex;
    std::int32_t liveEngines = 0;
    bool shuttingDown = false;
};

// Never freed: engines may be destroyed during static destruction.
BooleanLifetime& booleanLifetime()
{
    static BooleanLifetime* lifetime = new BooleanLifetime();
    return *lifetime;
}

// Where a target triangle came from: its sub-mesh, and the position of its first corner in that
// sub-mesh's per-corner lists. subtractForSlice stores the triangle with id n at index n - 1.
struct SourceFace
{
    std::uint32_t subMesh;
    std::uint64_t firstCorner;
};

bramesh::Vector3 transformPoint(const bramesh::Matrix4& m, const bramesh::Vector3& p)
{
    return m * p;
}

// Sets the operand's points to the mesh's vertices placed by the matrix and
// makes room for its faces.
bool loadPoints(meshbool3d::Object* object, const RenderMesh& mesh, const bramesh::Matrix4& matrix)
{
    std::vector<meshbool3d::Point3f> points;
    points.reserve(mesh.vertices().size());
    for (const auto& v : mesh.vertices()) {
        const bramesh::Vector3 p = transformPoint(matrix, v);
        points.push_back({p.x, p.y, p.z});
    }
    return object->SetPoints(points.data(), unsigned(points.size())) &&
           object->SetNumFaces(unsigned(mesh.facetCount()));
}

// A mirroring placement turns the mesh inside out; its faces are wound the
// other way round to keep them facing outward.
bool mirrors(const bramesh::Matrix4& m)
{
    // Subtracting the image of the origin removes the translation, leaving the three transformed
    // axes. Their triple product has the sign of the determinant: scaling by (-1, 1, 1) gives -1,
    // so it mirrors, while a flattening matrix gives 0 and does not.
    const bramesh::Vector3 o = m * bramesh::Vector3(0, 0, 0);
    const bramesh::Vector3 ex = m * bramesh::Vector3(1, 0, 0) - o;
    const bramesh::Vector3 ey = m * bramesh::Vector3(0, 1, 0) - o;
    const bramesh::Vector3 ez = m * bramesh::Vector3(0, 0, 1) - o;
    return ex.cross(ey).dot(ez) < 0.0f;
}

// The triangle at corner c of f, wound for the placement.
std::array<std::uint32_t, 3> placedTriangle(const std::vector<std::uint32_t>& f, std::size_t c, bool mirrored)
{
    return {f[c], mirrored ? f[c + 2] : f[c + 1], mirrored ? f[c + 1] : f[c + 2]};
}

// Enclosed volume by a fan of tetrahedra from the first point; faces are
// given as (corner count, index pointer) through get.
template <typename Point, typename FaceAt>
double enclosedVolume(const Point* points, std::size_t pointCount, std::size_t faceCount, FaceAt faceAt)
{
    if (pointCount < 4)
        return 0.0;
    // For a closed surface the reference point does not change the total. Measuring from one of
    // the mesh's own points keeps the terms small when the mesh lies far from the origin.
    const double rx = points[0].x, ry = points[0].y, rz = points[0].z;
    double sum = 0.0;
    for (std::size_t f = 0; f < faceCount; ++f) {
        unsigned count = 0;
        const std::uint32_t* idx = nullptr;
        if (!faceAt(f, count, idx) || count < 3 || !idx)
            continue;
        const Point& c0 = points[idx[0]];
        const double ax = c0.x - rx, ay = c0.y - ry, az = c0.z - rz;
        // Splits a face into triangles around its first corner: four corners give 0, 1, 2 and 0,
        // 2, 3.
        for (unsigned j = 1; j + 1 < count; ++j) {
            const Point& b = points[idx[j]];
            const Point& c = points[idx[j + 1]];
            const double bx = b.x - rx, by = b.y - ry, bz = b.z - rz;
            const double cx = c.x - rx, cy = c.y - ry, cz = c.z - rz;
            sum += ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
        }
    }
    // Each term is six times a signed tetrahedron volume. Taking the absolute value of the sum,
    // not of the terms, lets overlapping tetrahedra cancel and makes the result the same for
    // inward and outward winding.
    return std::abs(sum) / 6.0;
}

double meshVolume(const RenderMesh& mesh)
{
    const auto& v = mesh.vertices();
    if (v.empty())
        return 0.0;
    std::vector<std::uint32_t> corners;
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        // Drops an incomplete last triangle: 8 indices contribute 6.
        corners.insert(corners.end(), f.begin(), f.begin() + f.size() / 3 * 3);
    }
    // An index out of range makes the volume 0, which subtractForSlice treats as a target it
    // cannot compare.
    for (const auto c : corners)
        if (c >= v.size())
            return 0.0;
    return enclosedVolume(v.data(), v.size(), corners.size() / 3,
                          [&](std::size_t f, unsigned& count, const std::uint32_t*& idx) {
                              count = 3;
                              idx = corners.data() + f * 3;
                              return true;
                          });
}

} // namespace

bool MeshBoolean::init(std::string)
{
    BooleanLifetime& life = booleanLifetime();
    std::lock_guard<std::mutex> lock(life.mutex);
    // Cleared so that engines can be made again after an earlier uninit.
    life.shuttingDown = false;
    s_meshbool3dCreate = &createMacBoolean;
    // Serves as a non-null mark that init has run; the constructor only tests it for null.
    s_hModule = reinterpret_cast<void*>(&s_meshbool3dCreate);
    return true;
}

void MeshBoolean::uninit()
{
    // Called before the lock is taken, because creating or destroying a MeshBoolean on another
    // thread needs the same mutex.
    stopAssemblyPreviewTasks();
    BooleanLifetime& life = booleanLifetime();
    std::lock_guard<std::mutex> lock(life.mutex);
    life.shuttingDown = true;
    // While engines are alive the pointers stay set, and shuttingDown alone keeps the constructor
    // from making more.
    if (life.liveEngines == 0) {
        s_hModule = nullptr;
        s_meshbool3dCreate = nullptr;
    }
}

MeshBoolean::MeshBoolean()
{
    BooleanLifetime& life = booleanLifetime();
    std::lock_guard<std::mutex> lock(life.mutex);
    // Leaves m_engine null instead of failing loudly; the other methods test for that and return
    // false, 0 or null.
    if (life.shuttingDown || !s_hModule || !s_meshbool3dCreate)
        return;
    m_engine = s_meshbool3dCreate();
    if (m_engine)
        ++life.liveEngines;
}

MeshBoolean::~MeshBoolean()
{
    if (!m_engine)
        return;
    // Destroyed before the count drops, so a count of zero means that no engine is still being
    // torn down.
    m_engine->Destroy();
    BooleanLifetime& life = booleanLifetime();
    std::lock_guard<std::mutex> lock(life.mutex);
    --life.liveEngines;
}

bool MeshBoolean::addMesh(const BooleanOperand& operand, BooleanChannel channel)
{
    if (!m_engine || !operand.first)
        return false;
    meshbool3d::Object* object = m_engine->AddSource(channel, nullptr);
    if (!object)
        return false;
    const RenderMesh& mesh = *operand.first;
    loadPoints(object, mesh, operand.second);
    const bool mirrored = mirrors(operand.second);
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        // Stops before an incomplete last triangle: 7 indices make two faces.
        for (std::size_t i = 0; i + 3 <= f.size(); i += 3)
            object->NewFace(3, placedTriangle(f, i, mirrored).data());
    }
    return true;
}

bool MeshBoolean::doBoolean(BooleanMode mode)
{
    return m_engine && m_engine->Process(meshbool3d::boolean_mode(mode), 4);
}

bool MeshBoolean::getMesh(std::shared_ptr<RenderMesh>& out)
{
    meshbool3d::Object* result = m_engine ? m_engine->GetResult() : nullptr;
    // out must be created by the caller and hold no vertices yet, because the result's indices are
    // copied below without an offset.
    if (!result || !out)
        return false;
    const meshbool3d::Point3f* points = nullptr;
    unsigned pointCount = 0;
    result->GetPoints(&points, &pointCount);
    auto& vertices = out->vertices();
    vertices.reserve(vertices.size() + pointCount);
    for (unsigned i = 0; i < pointCount; ++i)
        vertices.emplace_back(points[i].x, points[i].y, points[i].z);
    auto sub = out->createSubMesh();
    auto& facets = sub->facets();
    const unsigned faceCount = result->GetNumFaces();
    facets.reserve(std::size_t(faceCount) * 3);
    for (unsigned f = 0; f < faceCount; ++f) {
        meshbool3d::Face face{};
        if (result->GetFace(f, &face) && face.indices)
            facets.insert(facets.end(), face.indices, face.indices + face.cornerCount);
    }
    out->generateNormal();
    out->updateBoundingBox();
    return true;
}

double MeshBoolean::resultVolume() const
{
    meshbool3d::Object* result = m_engine ? m_engine->GetResult() : nullptr;
    // Zero also stands for a missing engine, a missing result or unreadable points, so callers
    // cannot tell these from an empty result.
    if (!result)
        return 0.0;
    const meshbool3d::Point3f* points = nullptr;
    unsigned pointCount = 0;
    if (!result->GetPoints(&points, &pointCount) || !points)
        return 0.0;
    return enclosedVolume(points, pointCount, result->GetNumFaces(),
                          [&](std::size_t f, unsigned& count, const std::uint32_t*& idx) {
                              meshbool3d::Face face{};
                              if (!result->GetFace(unsigned(f), &face))
                                  return false;
                              count = face.cornerCount;
                              idx = face.indices;
                              return true;
                          });
}

bool MeshBoolean::hasResultVolume() const
{
    // The margin keeps rounding residue from counting as a solid: a cube 0.01 wide (1e-6) counts,
    // one 0.0001 wide (1e-12) does not.
    return resultVolume() > 1e-9;
}

void MeshBoolean::reset()
{
    if (m_engine)
        m_engine->Reset();
}

// Returns null on failure and an empty mesh when the cutter removes the whole target, so callers
// must tell the two apart. The local job owns the engine and releases it on every return path.
std::shared_ptr<RenderMesh> MeshBoolean::subtractForSlice(const std::shared_ptr<RenderMesh>& target,
                                                          const BooleanOperand& cutter)
{
    MeshBoolean job;
    if (!job.m_engine || !target || target->vertices().empty() || !cutter.first || cutter.first->vertices().empty())
        return nullptr;
    meshbool3d::Processor* engine = job.m_engine;
    meshbool3d::Object* first = engine->AddSource(0, nullptr);
    meshbool3d::Object* second = engine->AddSource(1, nullptr);
    if (!first || !second)
        return nullptr;

    // The target goes in unplaced, so the result stays in its coordinates and the cutter's matrix
    // must lead into that same space.
    if (!loadPoints(first, *target, bramesh::Matrix4::identity))
        return nullptr;
    const auto& targetSubs = target->subMeshes();
    std::vector<SourceFace> sources;
    sources.reserve(target->facetCount());
    for (std::uint32_t k = 0; k < targetSubs.size(); ++k) {
        const RenderSubMesh& sub = *targetSubs[k];
        const auto& f = sub.facets();
        // Colour and texture indices must be absent or match the corners one to one, since a
        // single corner position later addresses all three lists. With 6 facet indices, each of
        // the others needs 0 or 6.
        if (f.size() % 3 != 0 || (!sub.colorIndices().empty() && sub.colorIndices().size() != f.size()) ||
            (!sub.coordsIndices().empty() && sub.coordsIndices().size() != f.size()))
            return nullptr;
        for (std::size_t c = 0; c < f.size(); c += 3) {
            const int face = first->NewFace(3, f.data() + c);
            // Added before the id is set, so that the new size is the id: the first triangle gets
            // 1, and 0 never marks a source.
            sources.push_back({k, c});
            if (face < 0 || !first->SetMtlID(unsigned(face), unsigned(sources.size())))
                return nullptr;
        }
    }

    const RenderMesh& cutterMesh = *cutter.first;
    const bramesh::Matrix4& m = cutter.second;
    if (!loadPoints(second, cutterMesh, m))
        return nullptr;
    const bool mirrored = mirrors(m);
    // One past the last target id: 12 target triangles use 1 to 12 and the cutter gets 13. All
    // cutter faces share it, as their exact origin is not needed.
    const std::uint32_t cutterId = std::uint32_t(sources.size()) + 1;
    for (const auto& sub : cutterMesh.subMeshes()) {
        const auto& f = sub->facets();
        if (f.size() % 3 != 0)
            return nullptr;
        for (std::size_t c = 0; c < f.size(); c += 3) {
            const int face = second->NewFace(3, placedTriangle(f, c, mirrored).data());
            if (face < 0 || !second->SetMtlID(unsigned(face), cutterId))
                return nullptr;
        }
    }

    auto out = std::make_shared<RenderMesh>(target->name());
    meshbool3d::Object* result = nullptr;
    if (engine->Process(meshbool3d::BOOLEAN_DIFFERENCE_AB, 128))
        result = engine->GetResult();
    if (!result) {
        // A cutter that holds the whole target leaves nothing, which is a
        // result, not a failure.
        const double volume = meshVolume(*target);
        // Both operands are still loaded, so the engine can intersect them. If that volume matches
        // the target's within a millionth, the target lies wholly inside the cutter; a target of
        // volume 1000 allows a difference of 0.001. Without a positive volume there is nothing to
        // compare, and the call fails.
        if (volume > 0.0 && engine->Process(meshbool3d::BOOLEAN_INTERSECTION, 128) &&
            std::abs(job.resultVolume() - volume) <= volume * 1e-6)
            return out;
        return nullptr;
    }
    const unsigned faceCount = result->GetNumFaces();
    if (faceCount == 0)
        return out;

    const meshbool3d::Point3f* points = nullptr;
    unsigned pointCount = 0;
    if (!result->GetPoints(&points, &pointCount) || !points)
        return nullptr;
    auto& vertices = out->vertices();
    vertices.reserve(pointCount);
    for (unsigned i = 0; i < pointCount; ++i)
        vertices.emplace_back(points[i].x, points[i].y, points[i].z);

    // One slot per target sub-mesh, and a last one for the surface left by the cutter. Slots are
    // filled on first use, so a sub-mesh that was cut away entirely leaves no empty one behind,
    // and the output order follows the result's faces.
    std::vector<std::shared_ptr<RenderSubMesh>> subSlots(targetSubs.size() + 1);
    for (unsigned f = 0; f < faceCount; ++f) {
        meshbool3d::Face face{};
        // A face that is not a triangle or carries an unknown id cannot be traced to a source, so
        // the whole result is given up.
        if (!result->GetFace(f, &face) || face.cornerCount != 3 || !face.indices || face.mtlId < 1 ||
            face.mtlId > cutterId)
            return nullptr;
        const RenderSubMesh* source = nullptr;
        std::size_t slotIndex = targetSubs.size();
        std::uint64_t firstCorner = 0;
        if (face.mtlId != cutterId) {
            const SourceFace& s = sources[face.mtlId - 1];
            slotIndex = s.subMesh;
            source = targetSubs[s.subMesh].get();
            firstCorner = s.firstCorner;
        }
        auto& slot = subSlots[slotIndex];
        if (!slot) {
            slot = out->createSubMesh();
            // Cutter faces have no source, so their sub-mesh takes no colour mode or material from
            // the target.
            if (source) {
                slot->setColorMode(source->colorMode());
                slot->setMaterial(source->material());
            }
        }
        const bool withCoords = source && !source->coordsIndices().empty();
        const bool withColors = source && !source->colorIndices().empty();
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t index = face.indices[corner];
            if (index >= pointCount)
                return nullptr;
            slot->facets().push_back(index);
            // Cutting can put a corner anywhere on its source triangle, so its colour and texture
            // data are worked out from the new position and not copied. Either flag being set
            // implies that source is not null.
            if ((withCoords || withColors) &&
                !appendBlendedCorner(*out, *slot, *target, *source, firstCorner, vertices[index], withCoords,
                                     withColors))
                return nullptr;
        }
    }
    out->generateNormal();
    out->updateBoundingBox();
    return out;
}

} // namespace graph
