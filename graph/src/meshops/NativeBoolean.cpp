// The in-process boolean engine behind the meshbool3d interface, on the
// exact-predicate corefinement of meshkernel. Each input triangle's
// material id rides through the operation as its face id.

#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "graph/MeshBool3d.h"
#include "meshkernel/MeshBooleanKernel.h"

namespace graph {

namespace {

// SetPoints and GetPoints cast between arrays of Point3f and the flat float vector, so padding
// inside Point3f would shift the coordinates of the points after the first.
static_assert(sizeof(meshbool3d::Point3f) == 3 * sizeof(float));

// Points and corners are kept as the kernel reads and writes them, so
// operands and results are handed over without copies.
class Mesh final : public meshbool3d::Object
{
public:
    std::vector<float> coords;           // x, y, z per point
    std::vector<std::uint32_t> corners;  // three per face
    std::vector<std::uint32_t> mtlIds;   // one per face
    // Cleared by NewFace when it refuses a face. run() then fails the whole operation instead of
    // computing with a mesh that lacks one of its faces.
    bool valid = true;
    int refCount = 1;

    // The engine owns its objects; counting never deletes.
    int Release() override { return --refCount; }
    int AddRef() override { return ++refCount; }
    bool SetTM(const double*, int) override { return false; }
    bool SetPoints(const meshbool3d::Point3f* p, unsigned count) override
    {
        // A null pointer is accepted together with a zero count, which leaves the mesh without
        // points.
        if (!p && count != 0)
            return false;
        // Copied straight in, not zeroed first and then overwritten.
        const float* first = reinterpret_cast<const float*>(p);
        coords.assign(first, first + std::size_t(count) * 3);
        return true;
    }
    bool SetPointsD(const meshbool3d::Point3d* p, unsigned count) override
    {
        if (!p && count != 0)
            return false;
        coords.resize(std::size_t(count) * 3);
        for (unsigned i = 0; i < count; ++i) {
            // The kernel is handed single precision, so doubles are rounded here, and points that
            // differ only beyond float precision become equal: 16777217 is stored as 16777216.
            coords[std::size_t(i) * 3] = float(p[i].x);
            coords[std::size_t(i) * 3 + 1] = float(p[i].y);
            coords[std::size_t(i) * 3 + 2] = float(p[i].z);
        }
        return true;
    }
    bool SetNormals(const meshbool3d::Point3f*, unsigned) override { return false; }
    bool SetColors(const std::uint32_t*, unsigned) override { return false; }
    bool SetUV(const meshbool3d::p2d*, unsigned) override { return false; }
    // The count only reserves room. Existing faces are dropped, and GetNumFaces stays at 0 until
    // NewFace has added some.
    bool SetNumFaces(unsigned count) override
    {
        corners.clear();
        mtlIds.clear();
        corners.reserve(std::size_t(count) * 3);
        mtlIds.reserve(count);
        return true;
    }
    int NewFace(unsigned cornerCount, const std::uint32_t* corners) override
    {
        // Polygons are not split: a quad marks the whole mesh invalid, so a caller has to
        // triangulate first.
        if (cornerCount != 3 || !corners) {
            valid = false;
            return -1;
        }
        this->corners.insert(this->corners.end(), corners, corners + 3);
        // Keeps one material per three corners. GetNumFaces, the bounds check in GetFace and the
        // triangle count given to the kernel all rely on the length of mtlIds.
        mtlIds.push_back(0);
        return int(mtlIds.size()) - 1;
    }
    bool SetHole(unsigned, bool) override { return false; }
    bool SetMtlID(unsigned face, unsigned mtlId) override
    {
        if (face >= mtlIds.size())
            return false;
        mtlIds[face] = mtlId;
        return true;
    }
    bool SetNormalFace(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace0(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace1(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace2(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace3(unsigned, const std::uint32_t*) override { return false; }
    bool SetColorFace(unsigned, const std::uint32_t*) override { return false; }
    // The pointer handed out leads into coords, so it lasts only until the points are set again or
    // the mesh is destroyed.
    bool GetPoints(const meshbool3d::Point3f** p, unsigned* count) override
    {
        if (!p)
            return false;
        *p = reinterpret_cast<const meshbool3d::Point3f*>(coords.data());
        if (count)
            *count = unsigned(pointCount());
        return true;
    }
    bool GetNormals(const meshbool3d::Point3f** p, unsigned* count) override { return noArray(p, count); }
    bool GetColors(const std::uint32_t** p, unsigned* count) override { return noArray(p, count); }
    bool GetUV(const meshbool3d::p2d** p, unsigned* count) override { return noArray(p, count); }
    bool GetFace(unsigned index, meshbool3d::Face* face) override
    {
        if (!face || index >= mtlIds.size())
            return false;
        *face = meshbool3d::Face{};
        // Face 2 starts at corner 6. The pointer is borrowed from corners, and a later NewFace can
        // reallocate that vector and leave it dangling.
        face->indices = corners.data() + std::size_t(index) * 3;
        face->cornerCount = 3;
        face->mtlId = mtlIds[index];
        return true;
    }
    unsigned GetNumFaces() override { return unsigned(mtlIds.size()); }
    std::size_t pointCount() const { return coords.size() / 3; }
    bool GetPointsD(const meshbool3d::Point3d**, unsigned* count) override
    {
        if (count)
            *count = 0;
        return false;
    }

    ~Mesh() = default;

private:
    // Clears both outputs before failing, so a caller that ignores the return value sees an empty
    // array and not leftover values.
    template <typename T>
    static bool noArray(T** p, unsigned* count)
    {
        if (p)
            *p = nullptr;
        if (count)
            *count = 0;
        return false;
    }
};

// Callers fill the meshes obtained from AddSource, then call Process and read GetResult. The
// engine keeps ownership of sources and result, so their pointers must not outlive it.
class NativeBoolean final : public meshbool3d::Processor
{
public:
    bool GetPrecision() override { return true; }
    meshbool3d::Object* AddSource(int channel, meshbool3d::Object* object) override
    {
        // Existing objects are not adopted: the caller passes null and fills the empty mesh it
        // gets back. Channel 0 is the first operand and channel 1 the second.
        if (object || channel < 0 || channel > 1)
            return nullptr;
        // Each mesh has its own allocation, so pointers returned earlier stay valid while the
        // channel vector grows.
        m_channels[channel].push_back(std::make_unique<Mesh>());
        return m_channels[channel].back().get();
    }
    bool Process(meshbool3d::boolean_mode mode, std::uint32_t) override
    {
        // Dropped before anything can fail, so GetResult returns null after a failed call. A
        // result pointer from an earlier Process dangles from here on.
        m_result.reset();
        if (mode < 1 || mode > 4)
            return false;
        // Standard exceptions, such as a failed allocation, become a plain false and do not cross
        // the interface.
        try {
            return run(mode);
        } catch (const std::exception&) {
            return false;
        }
    }
    bool Interrupt() override { return false; }
    meshbool3d::Object* GetResult() override { return m_result.get(); }
    bool SetCallback(bool (*)(void*), void*) override { return false; }
    bool SetValue(meshbool3d::BOOL_VALUE, double) override { return false; }
    bool dbgSetSaveFileName(const wchar_t*) override { return false; }
    // Destroys the source meshes as well as the result, so pointers from AddSource and GetResult
    // are dead afterwards.
    void Reset() override
    {
        m_channels[0].clear();
        m_channels[1].clear();
        m_result.reset();
    }
    // The destructor is private, so the engine ends its life here, and its meshes go with it.
    void Destroy() override { delete this; }

private:
    ~NativeBoolean() = default;

    bool run(int mode)
    {
        // Face ids number the triangles of both channels consecutively, in
        // operand order; the table maps them back to material ids. The
        // kernel checks points and corners itself.
        std::vector<std::uint32_t> materials;
        std::vector<meshkernel::BooleanOperand> operands[2];
        for (int c = 0; c < 2; ++c) {
            for (const auto& mesh : m_channels[c]) {
                if (!mesh->valid)
                    return false;
                meshkernel::BooleanOperand op;
                // The operand only borrows these arrays. The meshes must stay unchanged until
                // booleanOperation returns.
                op.points = mesh->coords.data();
                op.pointCount = mesh->pointCount();
                op.triangles = mesh->corners.data();
                op.triangleCount = mesh->mtlIds.size();
                // Read before this mesh's materials are appended. With 12 triangles in the first
                // mesh and 8 in the second, the bases are 0 and 12, and face id 14 finds the
                // material of the second mesh's triangle 2.
                op.firstFaceId = std::uint32_t(materials.size());
                materials.insert(materials.end(), mesh->mtlIds.begin(), mesh->mtlIds.end());
                operands[c].push_back(op);
            }
        }
        // The kernel has a single Difference, first minus second, so the BA mode is obtained by
        // exchanging the operands. Both difference modes reach the last branch of the selection
        // below.
        const bool swapped = mode == meshbool3d::BOOLEAN_DIFFERENCE_BA;
        const meshkernel::BooleanOp op = mode == meshbool3d::BOOLEAN_UNION          ? meshkernel::BooleanOp::Union
                                         : mode == meshbool3d::BOOLEAN_INTERSECTION ? meshkernel::BooleanOp::Intersection
                                                                                    : meshkernel::BooleanOp::Difference;
        meshkernel::BooleanResult out;
        if (meshkernel::booleanOperation(operands[swapped ? 1 : 0], operands[swapped ? 0 : 1], op, out) !=
            meshkernel::BooleanStatus::Ok)
            return false;

        // Translates in place, so after the loop the vector holds material ids and can be moved
        // into the result. An id outside the table fails the operation.
        for (auto& id : out.faceIds) {
            if (id >= materials.size())
                return false;
            id = materials[id];
        }
        auto result = std::make_unique<Mesh>();
        result->coords = std::move(out.points);
        result->corners = std::move(out.triangles);
        result->mtlIds = std::move(out.faceIds);
        // Published last, so GetResult never exposes a half-filled mesh.
        m_result = std::move(result);
        return true;
    }

    std::vector<std::unique_ptr<Mesh>> m_channels[2];
    std::unique_ptr<Mesh> m_result;
};

} // namespace

// The caller receives a heap object and gives it up through Destroy().
meshbool3d::Processor* createMacBoolean()
{
    return new NativeBoolean();
}

} // namespace graph
