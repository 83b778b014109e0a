// A stand-in for the repair worker that speaks the wire files. Repair mode
// sends the input mesh back unchanged and notes the box of the positions it
// received in the file FAKE_TOLVIK_SEEN names (triangle count, the first
// triangle's corners, min x y z, max x y z); inspect mode reports
// every edge used by one face as part of one hole, and as many reversed faces
// (the first ones) as FAKE_TOLVIK_REVERSED names. FAKE_TOLVIK_SLIVER makes a
// repair split the first face at a point 0.1 um inside it, next to its first
// corner ("corner") or to the middle of its first edge ("edge"), as a repair
// on a finer grid than the model's own placement may. FAKE_TOLVIK_EXIT in the
// environment names an exit code to end with instead, after the line
// FAKE_TOLVIK_STDERR names (if any) on standard error.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include "tolvikwire/RepairWire.h"

namespace {

// The first face a, b, c becomes a fan round a new point p a hair from a
// (or from the middle of a to b), towards the face's centre.
void splitFirstFace(repairwire::Mesh& mesh, bool nearEdge)
{
    const std::uint32_t a = mesh.indices[0], b = mesh.indices[1], c = mesh.indices[2];
    const auto at = [&](std::uint32_t v, int k) { return double(mesh.positions[3 * v + k]); };
    double from[3], towards[3], length = 0;
    for (int k = 0; k < 3; ++k) {
        from[k] = nearEdge ? (at(a, k) + at(b, k)) / 2 : at(a, k);
        towards[k] = (at(a, k) + at(b, k) + at(c, k)) / 3 - from[k];
        length += towards[k] * towards[k];
    }
    const std::uint32_t p = static_cast<std::uint32_t>(mesh.vertexCount());
    for (int k = 0; k < 3; ++k)
        mesh.positions.push_back(static_cast<float>(from[k] + 1e-4 * towards[k] / std::sqrt(length)));
    mesh.indices[2] = p;
    mesh.indices.insert(mesh.indices.end(), {b, c, p, c, a, p});
    if (!mesh.faceMaterials.empty())
        mesh.faceMaterials.insert(mesh.faceMaterials.end(), 2, mesh.faceMaterials[0]);
    if (!mesh.cornerUvs.empty())
        mesh.cornerUvs.insert(mesh.cornerUvs.end(), 12, 0.0f);
    if (!mesh.cornerColors.empty())
        mesh.cornerColors.insert(mesh.cornerColors.end(), 24, 1.0f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 9;
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    bool inspect = false;
    for (int i = 3; i < argc; ++i)
        if (std::string(argv[i]) == "--inspect")
            inspect = true;
    if (const char* code = std::getenv("FAKE_TOLVIK_EXIT")) {
        if (const char* text = std::getenv("FAKE_TOLVIK_STDERR"))
            std::fprintf(stderr, "%s\n", text);
        return std::atoi(code);
    }
    try {
        repairwire::Mesh mesh;
        {
            QFile file(input);
            if (!file.open(QIODevice::ReadOnly))
                return 9;
            QDataStream stream(&file);
            stream.setVersion(repairwire::streamVersion);
            mesh.stream(stream, true);
        }
        if (!inspect) {
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], mesh.positions[i]);
                hi[i % 3] = std::max(hi[i % 3], mesh.positions[i]);
            }
            const char* seenPath = std::getenv("FAKE_TOLVIK_SEEN");
            std::ofstream seen(seenPath ? seenPath : "/dev/null");
            seen << mesh.triangleCount() << ' ' << mesh.indices[0] << ' ' << mesh.indices[1] << ' ' << mesh.indices[2] << ' '
                 << lo[0] << ' ' << lo[1] << ' ' << lo[2] << ' ' << hi[0] << ' ' << hi[1] << ' ' << hi[2] << '\n';
            if (const char* sliver = std::getenv("FAKE_TOLVIK_SLIVER"))
                splitFirstFace(mesh, std::string(sliver) == "edge");
            std::printf("REPAIR_PROGRESS 3 0.5 10 rebuilding\n");
            std::fflush(stdout);
            QFile file(output);
            if (!file.open(QIODevice::WriteOnly))
                return 9;
            QDataStream stream(&file);
            stream.setVersion(repairwire::streamVersion);
            mesh.stream(stream, false);
            return 0;
        }
        inspectionwire::Snapshot snapshot;
        snapshot.kinds = 0x1F;
        snapshot.vertexCount = static_cast<std::int64_t>(mesh.vertexCount());
        snapshot.triangleCount = static_cast<std::int64_t>(mesh.triangleCount());
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> edges;
        for (std::uint32_t f = 0; f < mesh.triangleCount(); ++f)
            for (int k = 0; k < 3; ++k) {
                std::uint32_t a = mesh.indices[3 * f + k], b = mesh.indices[3 * f + (k + 1) % 3];
                if (a > b)
                    std::swap(a, b);
                edges[{a, b}].push_back(f);
            }
        inspectionwire::Hole hole;
        hole.closed = 1;
        for (const auto& [edge, faces] : edges)
            if (faces.size() == 1)
                hole.edges.push_back(RepairBoundaryEdge{edge.first, edge.second, faces.front()});
        if (const char* reversed = std::getenv("FAKE_TOLVIK_REVERSED"))
            for (std::uint32_t f = 0; f < std::uint32_t(std::atoi(reversed)) && f < mesh.triangleCount(); ++f)
                snapshot.reversedFaces.push_back(f);
        snapshot.boundaryEdges = static_cast<std::int64_t>(hole.edges.size());
        snapshot.shells = 1;
        if (!hole.edges.empty())
            snapshot.holes.push_back(hole);
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly))
            return 9;
        QDataStream stream(&file);
        stream.setVersion(repairwire::streamVersion);
        snapshot.stream(stream, false);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 7;
    }
}
