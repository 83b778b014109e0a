/*
 * Defines the contract between mesh code and a boolean engine. Operand Objects are filled with
 * points and faces and given to a Processor under a channel; Process runs one operation on them,
 * and GetResult hands back an Object to read through the getters. Both classes are purely virtual,
 * so callers depend on the order of the declarations: reordering or inserting methods breaks a
 * module built separately.
 */
#pragma once

// The boolean processor interface: operand and result meshes are bare
// triangle soups whose triangles carry one material id each. It has the
// shape of a separately loadable module; engines end only through Destroy,
// objects live as long as their engine.

#include <cstdint>

namespace meshbool3d {

struct Point3f
{
    float x, y, z;
};

// Double-precision twin of Point3f. Near coordinate 256 neighbouring floats lie 1/32768 apart,
// about 0.00003, so passing through Point3f can move a point by half that.
struct Point3d
{
    double x, y, z;
};

struct p2d
{
    float u, v;
};

struct Face
{
    const std::uint32_t* indices;
    // Holds the later fields in place: with 8-byte pointers these 56 bytes put cornerCount at
    // offset 64, mtlId at 68 and flags at 72.
    std::uint64_t reserved[7];
    std::uint32_t cornerCount;
    std::uint32_t mtlId;
    std::uint32_t flags;
};

// The values match graph::BooleanMode number for number, so change both together. With a block in
// channel 0 and a drill in channel 1, mode 3 leaves the drilled block and mode 4 the drill parts
// outside it.
enum boolean_mode : int
{
    BOOLEAN_UNION = 1,
    BOOLEAN_INTERSECTION = 2,
    BOOLEAN_DIFFERENCE_AB = 3, // channel 0 minus channel 1
    BOOLEAN_DIFFERENCE_BA = 4, // channel 1 minus channel 0
};

enum BOOL_VALUE : int
{
    BOOL_VALUE_NONE = 0,
};

class Object
{
public:
    virtual int Release() = 0;
    virtual int AddRef() = 0;
    virtual bool SetTM(const double* matrix, int flags) = 0;
    virtual bool SetPoints(const Point3f* points, unsigned count) = 0;
    virtual bool SetNormals(const Point3f* normals, unsigned count) = 0;
    virtual bool SetColors(const std::uint32_t* colors, unsigned count) = 0;
    virtual bool SetUV(const p2d* uv, unsigned count) = 0;
    virtual bool SetNumFaces(unsigned count) = 0;
    virtual int NewFace(unsigned cornerCount, const std::uint32_t* corners) = 0;
    virtual bool SetHole(unsigned face, bool hole) = 0;
    virtual bool SetMtlID(unsigned face, unsigned mtlId) = 0;
    virtual bool SetNormalFace(unsigned face, const std::uint32_t* indices) = 0;
    virtual bool SetUVFace0(unsigned face, const std::uint32_t* indices) = 0;
    virtual bool SetUVFace1(unsigned face, const std::uint32_t* indices) = 0;
    virtual bool SetUVFace2(unsigned face, const std::uint32_t* indices) = 0;
    virtual bool SetUVFace3(unsigned face, const std::uint32_t* indices) = 0;
    virtual bool SetColorFace(unsigned face, const std::uint32_t* indices) = 0;
    // Gives out a pointer to const data instead of filling a caller's buffer, so copy what is
    // needed before the engine is destroyed.
    virtual bool GetPoints(const Point3f** points, unsigned* count) = 0;
    virtual bool GetNormals(const Point3f** normals, unsigned* count) = 0;
    virtual bool GetColors(const std::uint32_t** colors, unsigned* count) = 0;
    virtual bool GetUV(const p2d** uv, unsigned* count) = 0;
    virtual bool GetFace(unsigned index, Face* face) = 0;
    virtual unsigned GetNumFaces() = 0;
    virtual bool SetPointsD(const Point3d* points, unsigned count) = 0;
    virtual bool GetPointsD(const Point3d** points, unsigned* count) = 0;

protected:
    // Protected and not virtual, so deleting through an Object pointer does not compile.
    ~Object() = default;
};

class Processor
{
public:
    virtual bool GetPrecision() = 0;
    virtual Object* AddSource(int channel, Object* object) = 0;
    virtual bool Process(boolean_mode mode, std::uint32_t options) = 0;
    virtual bool Interrupt() = 0;
    virtual Object* GetResult() = 0;
    // A plain function pointer: a capturing lambda will not convert, so state travels through
    // user, which must outlive its use by the callback.
    virtual bool SetCallback(bool (*callback)(void* user), void* user) = 0;
    virtual bool SetValue(BOOL_VALUE key, double value) = 0;
    virtual bool dbgSetSaveFileName(const wchar_t* fileName) = 0;
    virtual void Reset() = 0;
    // Takes the place of delete, which the protected destructor rules out; Object pointers from
    // this engine are dangling afterwards.
    virtual void Destroy() = 0;

protected:
    ~Processor() = default;
};

} // namespace meshbool3d

namespace graph {

// A new in-process engine; end it with Destroy.
meshbool3d::Processor* createMacBoolean();

} // namespace graph
