#pragma once
// The two private files that the main program and the repair worker exchange:
// the repair mesh ("VMR1") and the inspection snapshot ("VMI1"). Both sides
// include this header; it needs Qt Core and the library's C records only.
//
// Every failure raises std::runtime_error("Invalid repair mesh data"), except
// a write the system refused, which raises writeFailure()'s text.

#include "halvane/halvane.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDataStream;
class QFileDevice;
class QString;

namespace repairwire {

inline constexpr std::int32_t meshMagic = 0x564D5231;     // "VMR1"
inline constexpr std::int32_t snapshotMagic = 0x564D4931; // "VMI1"
inline constexpr int streamVersion = 19;
inline constexpr std::uint32_t noMaterial = 0xFFFFFFFFu;

// A full disk or another refused write must not read as damaged data: the
// user can free space, but not repair "invalid" data. The worker prints the
// text on standard error, where the main program finds it again.
inline constexpr char writeFailedPrefix[] = "Cannot write the repair file: ";
inline constexpr char diskFullReason[] = "the disk is full";
// writeFailedPrefix, then diskFullReason when the device's writes fail with
// ENOSPC, else the system's reason as the device gives it. Tries one more
// byte on a device still open to learn the reason: for files being dropped.
std::string writeFailure(QFileDevice& file);
// The reason a write failure text carries, or empty when `text` holds none.
std::string writeFailureReason(const std::string& text);

// Raises the wire error when the condition is false.
void require(bool condition);
[[noreturn]] void fail();

// One array: BE i64 count, then the raw little-endian element bytes.
template <class T>
void array(QDataStream& stream, std::vector<T>& values, bool reading);

struct Material {
    std::vector<float> color;         // empty or RGBA
    std::vector<std::uint8_t> pixels; // RGBA8, rows packed
    std::uint32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t wrapU = 0; // 0 repeat, 1 clamp, 2 mirror
    std::uint32_t wrapV = 0;

    bool operator==(const Material&) const = default;
};

struct Mesh {
    std::vector<float> positions;
    std::vector<float> cornerUvs;
    std::vector<float> cornerColors;
    std::vector<float> uniformColor;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> faceMaterials;
    std::vector<Material> materials;

    std::uint64_t vertexCount() const { return positions.size() / 3; }
    std::uint64_t triangleCount() const { return indices.size() / 3; }

    void stream(QDataStream& stream, bool reading);
    void validate() const;
    // Replaces the contents from a library view (a repaired part).
    void copy(const RepairMeshView& view);

    bool operator==(const Mesh&) const = default;
};

// The library's view of one wire mesh. The mesh must stay alive and
// unchanged while the views are used.
class Views {
public:
    explicit Views(const Mesh& mesh);
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;

    const RepairMeshView& mesh() const { return mesh_; }
    const std::vector<RepairMaterialView>& materials() const { return materials_; }
    const std::vector<RepairTextureView>& textures() const { return textures_; }

private:
    std::vector<RepairMaterialView> materials_;
    std::vector<RepairTextureView> textures_;
    RepairMeshView mesh_{};
};

// Reads a mesh file (plain read-only file, stream version 19).
void readMesh(const QString& path, Mesh& mesh);
// Writes through an atomic save file; `beforeCommit` runs after the bytes
// are written and may throw to leave the target untouched. Returns the size
// of the committed file.
std::int64_t writeMesh(const QString& path, Mesh& mesh,
                       const std::function<void()>& beforeCommit = {});

} // namespace repairwire

namespace inspectionwire {

struct Hole {
    std::uint32_t closed = 0;
    std::vector<RepairBoundaryEdge> edges;
};

struct Snapshot {
    std::uint32_t kinds = 0;
    std::int64_t vertexCount = 0;
    std::int64_t triangleCount = 0;
    std::int64_t boundaryEdges = 0;
    std::int64_t nonManifoldEdges = 0;
    std::int64_t shells = 0;
    std::int64_t intersectingPairs = 0;
    std::int64_t overlappingPairs = 0;
    std::int64_t overlapTriangles = 0;
    std::vector<std::uint32_t> reversedFaces;
    std::vector<std::uint32_t> intersectingFaces;
    std::vector<Hole> holes;

    void stream(QDataStream& stream, bool reading);
    void validate() const;
};

void readSnapshot(const QString& path, Snapshot& snapshot);
std::int64_t writeSnapshot(const QString& path, Snapshot& snapshot,
                           const std::function<void()>& beforeCommit = {});

} // namespace inspectionwire
