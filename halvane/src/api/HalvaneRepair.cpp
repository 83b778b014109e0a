/*
 * Repairs a mesh file, or turns caller-supplied arrays into a closed and oriented mesh, behind a C
 * interface. The file route makes sure the library has started and hands both paths to the repair
 * service. The array route copies the input, mends its surface, converts it, orients the shells
 * and accepts the result only without boundary edges. Its output sits in two heap buffers that
 * belong to the caller until halvane_free_mesh releases them.
 */
#include "LogSinks.h"
#include "MeshArrays.h"
#include "RepairServices.h"
#include "ShellOrientation.h"
#include "SurfaceMending.h"

#include "halvane/halvane.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hlv::api {

// Values are checked while they are copied, so a rejected one leaves the mesh partly filled and
// the caller must drop it. With 8 vertices, index 7 passes and 8 is refused. A triangle that
// repeats an index is accepted.
int buildMeshFromArrays(const float* xyz, std::uint64_t vertexCount, const std::uint32_t* indices,
    std::uint64_t triangleCount, MeshData& mesh)
{
    // Triangles store 32-bit indices, which is why the vertex count must stay below 2^32.
    if (vertexCount >= (std::uint64_t(1) << 32) || vertexCount == 0 || triangleCount == 0 || !xyz || !indices) {
        logDirect("[ERROR] InvalidParameter: mesh arrays require valid vertices and indices");
        return 8;
    }
    mesh.clear();
    mesh.reserve(vertexCount, triangleCount);
    for (std::uint64_t v = 0; v < vertexCount; ++v) {
        const float x = xyz[3 * v], y = xyz[3 * v + 1], z = xyz[3 * v + 2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            logDirect("[ERROR] InvalidParameter: input mesh contains non-finite vertex coordinates");
            return 8;
        }
        mesh.addVertex(x, y, z);
    }
    for (std::uint64_t t = 0; t < triangleCount; ++t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            logDirect("[ERROR] InvalidParameter: triangle index is out of range");
            return 8;
        }
        mesh.addTriangle(a, b, c);
    }
    return 0;
}

} // namespace hlv::api

extern "C" {

// Returns -1 for a null path, -2 when the start did not succeed, 7 after an exception, and
// otherwise the repair service's own code.
int halvane_repair(const char* inputPath, const char* outputPath)
{
    if (!inputPath || !outputPath) {
        return -1;
    }
    // Nothing may cross the C boundary: any exception is logged and ends as
    // a failed repair.
    try {
        if (!hlv::api::halvaneInitialized()) {
            hlv::api::halvaneInitImpl();
            if (!hlv::api::halvaneInitialized()) {
                return -2;
            }
        }
        return hlv::repair_api::services::quickRepairFile(inputPath, outputPath, !hlv::api::anySinkSet());
    } catch (const std::exception& e) {
        hlv::api::logDirect((std::string("[ERROR] repair exception: ") + e.what()).c_str());
    } catch (...) {
        hlv::api::logDirect("[ERROR] repair unknown exception");
    }
    return 7;
}

// On success the caller owns both buffers in out. On any failure with a non-null out, the struct
// stays zeroed and there is nothing to release.
int halvane_watertight_mesh(const float* xyz, uint64_t vertexCount, const uint32_t* indices, uint64_t triangleCount,
    HalvaneMesh* out)
{
    using hlv::api::logDirect;
    if (!out) {
        logDirect("[ERROR] InvalidParameter: watertight mesh requires out_mesh");
        return 8;
    }
    std::memset(out, 0, sizeof(*out));
    hlv::api::connectLogger();
    try {
        hlv::MeshData mesh;
        if (const int status = hlv::api::buildMeshFromArrays(xyz, vertexCount, indices, triangleCount, mesh)) {
            return status;
        }
        // Repeated and stray faces, cracks and crowded edges are mended on
        // the surface; the converter would bridge them as gaps.
        const bool mended = hlv::mendWeldedCopy(mesh).changed();
        if (!hlv::repair_api::services::watertightBuiltIn(mesh, mended)) {
            logDirect("[ERROR] Watertight conversion failed");
            return 7;
        }
        // The converter closes but does not orient; a watertight result
        // handed back with reversed faces would not be a solid.
        hlv::orientShells(mesh);
        const std::size_t boundary = mesh.countBoundaryEdges();
        if (boundary > 0) {
            logDirect(("[ERROR] Watertight conversion left " + std::to_string(boundary) + " boundary edge(s)").c_str());
            return 7;
        }
        mesh.computeNormals();
        // Checked before allocating: malloc of zero bytes may return null, which would be reported
        // as 7 instead of 5.
        if (mesh.vertices.empty() || mesh.triangles.empty()) {
            return 5;
        }
        auto* xyzOut = static_cast<float*>(std::malloc(mesh.vertices.size() * 3 * sizeof(float)));
        auto* indicesOut = static_cast<std::uint32_t*>(std::malloc(mesh.triangles.size() * 3 * sizeof(std::uint32_t)));
        if (!xyzOut || !indicesOut) {
            // One of the two allocations may have succeeded; free ignores the null one.
            std::free(xyzOut);
            std::free(indicesOut);
            return 7;
        }
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            for (int k = 0; k < 3; ++k) {
                xyzOut[3 * v + k] = mesh.vertices[v][k];
            }
        }
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            for (int k = 0; k < 3; ++k) {
                indicesOut[3 * t + k] = mesh.triangles[t].indices[k];
            }
        }
        // The struct is filled only once both buffers are complete, so no earlier return can
        // expose a half-built mesh.
        out->xyz = xyzOut;
        out->vertexCount = mesh.vertices.size();
        out->indices = indicesOut;
        out->triangleCount = mesh.triangles.size();
        return 0;
    } catch (const std::exception& e) {
        logDirect((std::string("[ERROR] watertight mesh exception: ") + e.what()).c_str());
    } catch (...) {
        logDirect("[ERROR] watertight mesh unknown exception");
    }
    return 7;
}

// Releases the two buffers but not the struct itself. They come from malloc, so they have to go
// back through free. Zeroing the struct turns a second call into a no-op, and a struct left zeroed
// by a failed conversion can be passed as well.
void halvane_free_mesh(HalvaneMesh* mesh)
{
    if (!mesh) {
        return;
    }
    std::free(mesh->xyz);
    std::free(mesh->indices);
    std::memset(mesh, 0, sizeof(*mesh));
}

} // extern "C"
