// The in-process boolean engine behind the meshbool3d interface, on the
// exact-predicate corefinement of meshkernel. Each input triangle's
// material id rides through the operation as its face id.

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "graph/MeshBool3d.h"
#include "meshkernel/MeshBooleanKernel.h"

namespace graph {

namespace {

struct Triangle
{
    std::uint32_t v[3];
    std::uint32_t mtlId;
};

class Mesh final : public meshbool3d::Object
{
public:
    std::vector<meshbool3d::Point3f> points;
    std::vector<Triangle> faces;
    bool valid = true;
    int refCount = 1;

    // The engine owns its objects; counting never deletes.
    int Release() override { return --refCount; }
    int AddRef() override { return ++refCount; }
    bool SetTM(const double*, int) override { return false; }
    bool SetPoints(const meshbool3d::Point3f* p, unsigned count) override
    {
        if (!p && count != 0)
            return false;
        points.assign(p, p + count);
        return true;
    }
    bool SetPointsD(const meshbool3d::Point3d* p, unsigned count) override
    {
        if (!p && count != 0)
            return false;
        points.resize(count);
        for (unsigned i = 0; i < count; ++i)
            points[i] = {float(p[i].x), float(p[i].y), float(p[i].z)};
        return true;
    }
    bool SetNormals(const meshbool3d::Point3f*, unsigned) override { return false; }
    bool SetColors(const std::uint32_t*, unsigned) override { return false; }
    bool SetUV(const meshbool3d::p2d*, unsigned) override { return false; }
    bool SetNumFaces(unsigned count) override
    {
        faces.clear();
        faces.reserve(count);
        return true;
    }
    int NewFace(unsigned cornerCount, const std::uint32_t* corners) override
    {
        if (cornerCount != 3 || !corners) {
            valid = false;
            return -1;
        }
        faces.push_back({{corners[0], corners[1], corners[2]}, 0});
        return int(faces.size()) - 1;
    }
    bool SetHole(unsigned, bool) override { return false; }
    bool SetMtlID(unsigned face, unsigned mtlId) override
    {
        if (face >= faces.size())
            return false;
        faces[face].mtlId = mtlId;
        return true;
    }
    bool SetNormalFace(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace0(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace1(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace2(unsigned, const std::uint32_t*) override { return false; }
    bool SetUVFace3(unsigned, const std::uint32_t*) override { return false; }
    bool SetColorFace(unsigned, const std::uint32_t*) override { return false; }
    bool GetPoints(const meshbool3d::Point3f** p, unsigned* count) override
    {
        if (!p)
            return false;
        *p = points.data();
        if (count)
            *count = unsigned(points.size());
        return true;
    }
    bool GetNormals(const meshbool3d::Point3f** p, unsigned* count) override { return noArray(p, count); }
    bool GetColors(const std::uint32_t** p, unsigned* count) override { return noArray(p, count); }
    bool GetUV(const meshbool3d::p2d** p, unsigned* count) override { return noArray(p, count); }
    bool GetFace(unsigned index, meshbool3d::Face* face) override
    {
        if (!face || index >= faces.size())
            return false;
        *face = meshbool3d::Face{};
        face->indices = faces[index].v;
        face->cornerCount = 3;
        face->mtlId = faces[index].mtlId;
        return true;
    }
    unsigned GetNumFaces() override { return unsigned(faces.size()); }
    bool GetPointsD(const meshbool3d::Point3d**, unsigned* count) override
    {
        if (count)
            *count = 0;
        return false;
    }

    ~Mesh() = default;

private:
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

class NativeBoolean final : public meshbool3d::Processor
{
public:
    bool GetPrecision() override { return true; }
    meshbool3d::Object* AddSource(int channel, meshbool3d::Object* object) override
    {
        if (object || channel < 0 || channel > 1)
            return nullptr;
        m_channels[channel].push_back(std::make_unique<Mesh>());
        return m_channels[channel].back().get();
    }
    bool Process(meshbool3d::boolean_mode mode, std::uint32_t) override
    {
        m_result.reset();
        if (mode < 1 || mode > 4)
            return false;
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
    void Reset() override
    {
        m_channels[0].clear();
        m_channels[1].clear();
        m_result.reset();
    }
    void Destroy() override { delete this; }

private:
    ~NativeBoolean() = default;

    bool run(int mode)
    {
        // Face ids number the triangles of both channels consecutively, in
        // operand order; the table maps them back to material ids.
        std::vector<std::uint32_t> materials;
        std::vector<std::vector<std::uint32_t>> corners;
        std::vector<meshkernel::BooleanOperand> operands[2];
        for (int c = 0; c < 2; ++c) {
            for (const auto& mesh : m_channels[c]) {
                if (!mesh->valid)
                    return false;
                for (const auto& p : mesh->points)
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                        return false;
                meshkernel::BooleanOperand op;
                op.points = reinterpret_cast<const float*>(mesh->points.data());
                op.pointCount = mesh->points.size();
                op.triangleCount = mesh->faces.size();
                op.firstFaceId = std::uint32_t(materials.size());
                auto& list = corners.emplace_back();
                list.reserve(mesh->faces.size() * 3);
                for (const auto& t : mesh->faces) {
                    for (const auto v : t.v) {
                        if (v >= mesh->points.size())
                            return false;
                        list.push_back(v);
                    }
                    materials.push_back(t.mtlId);
                }
                op.triangles = list.data();
                operands[c].push_back(op);
            }
        }
        const bool swapped = mode == meshbool3d::BOOLEAN_DIFFERENCE_BA;
        const meshkernel::BooleanOp op = mode == meshbool3d::BOOLEAN_UNION          ? meshkernel::BooleanOp::Union
                                         : mode == meshbool3d::BOOLEAN_INTERSECTION ? meshkernel::BooleanOp::Intersection
                                                                                    : meshkernel::BooleanOp::Difference;
        meshkernel::BooleanResult out;
        if (meshkernel::booleanOperation(operands[swapped ? 1 : 0], operands[swapped ? 0 : 1], op, out) !=
            meshkernel::BooleanStatus::Ok)
            return false;

        auto result = std::make_unique<Mesh>();
        const std::size_t pointCount = out.points.size() / 3;
        result->points.resize(pointCount);
        for (std::size_t i = 0; i < pointCount; ++i)
            result->points[i] = {out.points[i * 3], out.points[i * 3 + 1], out.points[i * 3 + 2]};
        result->faces.resize(out.faceIds.size());
        for (std::size_t f = 0; f < out.faceIds.size(); ++f) {
            if (out.faceIds[f] >= materials.size())
                return false;
            result->faces[f] = {{out.triangles[f * 3], out.triangles[f * 3 + 1], out.triangles[f * 3 + 2]},
                                materials[out.faceIds[f]]};
        }
        m_result = std::move(result);
        return true;
    }

    std::vector<std::unique_ptr<Mesh>> m_channels[2];
    std::unique_ptr<Mesh> m_result;
};

} // namespace

meshbool3d::Processor* createMacBoolean()
{
    return new NativeBoolean();
}

} // namespace graph
