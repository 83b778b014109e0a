#pragma once

#include <string>

// One mesh model as a repair job for the repair worker and back: the frame
// in which the worker sees the model, the adapter that runs the worker, and
// the release of the scalable allocator's cached memory around repairs.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <QLoggingCategory>

#include "graph/Model.h"
#include <tolvikclient/RepairOptions.h>

Q_DECLARE_LOGGING_CATEGORY(tesRepairLog)

class QString;

namespace repairwire {
struct Mesh;
}

namespace graph {

class RenderMesh;

// Maps model-local vertices into the worker's millimetre frame (scaled and
// rotated as placed, centred, without translation) and back.
class RepairCoordinateFrame
{
public:
    template <typename VertexAt>
    RepairCoordinateFrame(const float* transform, std::uint64_t vertexCount, VertexAt&& vertexAt)
    {
        if (vertexCount == 0)
            throw std::invalid_argument("Empty repair geometry");
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(transform[i]))
                throw std::invalid_argument("Nonfinite repair transform");
        if (transform[12] != 0.0f || transform[13] != 0.0f || transform[14] != 0.0f || transform[15] != 1.0f)
            throw std::invalid_argument("Nonaffine repair transform");
        double lo[3], hi[3];
        for (std::uint64_t i = 0; i < vertexCount; ++i) {
            const auto& v = vertexAt(i);
            const double p[3] = {static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                throw std::invalid_argument("Nonfinite repair vertex");
            for (int a = 0; a < 3; ++a) {
                lo[a] = i == 0 ? p[a] : std::min(lo[a], p[a]);
                hi[a] = i == 0 ? p[a] : std::max(hi[a], p[a]);
            }
        }
        finish(transform, lo, hi);
    }

    std::array<float, 3> input(const double p[3]) const;
    std::array<float, 3> output(const double q[3]) const;

    double center[3] = {0, 0, 0};
    double linear[3][3] = {};
    double inverse[3][3] = {};
    double determinant = 0.0;

private:
    void finish(const float* transform, const double lo[3], const double hi[3]);
};

// Repairs the model's mesh in the repair worker. 0 repaired (result
// replaced), 1 not repaired, 2 out of memory, 3 invalid data, 1001
// cancelled, 1002 time budget used up.
int repairWithVelmora(const ModelPtr& model, std::shared_ptr<RenderMesh>& result,
                      void (*progress)(int percent, void* user), void* user, const RepairOptions& options);

// Writes a wire mesh file for the worker; false when the file cannot be
// opened or written whole, with the system's reason in `failure` (the
// wire's writeFailure text) when given.
bool writeWireMesh(repairwire::Mesh& mesh, const QString& path, std::string* failure = nullptr);

namespace repairmemory {
// Hands the memory that the scalable allocator and the C heap keep cached
// after frees back to the system, so that a repair's peak does not stay
// with the process.
void releaseUnused();
// How often releaseUnused ran in this process.
std::uint64_t releaseCount();
struct Cleanup
{
    Cleanup() = default;
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;
    ~Cleanup() { releaseUnused(); }
};
} // namespace repairmemory

} // namespace graph
