/*
 * Inspects a triangle mesh for defects in a separate worker process and turns the worker's answer
 * into a summary and a set of defect locations. The mesh is written to a temporary file with its
 * bounds centred on the origin, the worker leaves a snapshot file beside it, and that snapshot is
 * read back and matched with the caller's own arrays. Vertices and triangles keep their order on
 * the way out, so the numbers in the snapshot index the caller's vertices and faces directly. One
 * clock, started on entry, and the caller's cancel flag bound the work. The two results are
 * assigned together at the very end, so a failed or stopped run leaves the caller's values as they
 * were.
 */
#include "VelmoraInspection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "RepairPipelineAdapter.h"
#include "RepairBudget.h"
#include <tolvikclient/RepairProcess.h>
#include "logging/PrivateTempDir.h"
#include "tolvikwire/MeshShells.h"
#include "tolvikwire/RepairWire.h"

namespace graph {

namespace {

// Upper limit for one inspection, five minutes. A shorter timeout from the caller is kept, a
// longer one is cut to this.
constexpr std::uint32_t kInspectionBudgetMs = 300000;

// Narrows a count to the signed fields of the summary by saturating: 3000000000 becomes 2147483647
// instead of turning negative, so the tests for counts above zero in summaryOf still hold.
std::int32_t capped(std::uint64_t v)
{
    return static_cast<std::int32_t>(std::min<std::uint64_t>(v, INT_MAX));
}

// The timeout counts from the start of the clock, not from this call, so the same clock must be
// passed through all steps. A missing cancel flag means the run can end by time alone.
bool stopRequested(const RepairOptions& options, const QElapsedTimer& clock)
{
    return (options.cancelFlag && options.cancelFlag->load()) ||
           clock.elapsed() >= static_cast<qint64>(options.timeoutMs);
}

// Marker point of a boundary edge: the nearest point of the adjacent face's
// sides to the edge's midpoint, pulled a tenth toward the face's centre.
bool markerOf(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
              const bramesh::Vector3& midpoint, bramesh::Vector3& marker)
{
    // A face without area has no inside to pull the marker toward. The test is for an exact zero,
    // so a very thin face still gets a marker.
    const bramesh::Vector3 cross = (b - a).cross(c - a);
    if (cross.x == 0.0f && cross.y == 0.0f && cross.z == 0.0f)
        return false;
    const bramesh::Vector3* sides[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    // A negative best means no side has been measured yet, so the first side is taken whatever its
    // distance.
    double best = -1.0, bx = 0, by = 0, bz = 0;
    for (const auto& side : sides) {
        const double sx = side[0]->x, sy = side[0]->y, sz = side[0]->z;
        const double dx = side[1]->x - sx, dy = side[1]->y - sy, dz = side[1]->z - sz;
        const double len2 = dx * dx + dy * dy + dz * dz;
        // t is the midpoint's projection on the side as a fraction of its length. Clamping to 0..1
        // keeps the point on the side instead of on its extension.
        double t = 0.0;
        if (len2 > 0.0)
            t = std::clamp(((midpoint.x - sx) * dx + (midpoint.y - sy) * dy + (midpoint.z - sz) * dz) / len2, 0.0,
                           1.0);
        const double px = sx + t * dx, py = sy + t * dy, pz = sz + t * dz;
        const double d = (px - midpoint.x) * (px - midpoint.x) + (py - midpoint.y) * (py - midpoint.y) +
                         (pz - midpoint.z) * (pz - midpoint.z);
        if (best < 0.0 || d < best) {
            best = d;
            bx = px;
            by = py;
            bz = pz;
        }
    }
    // Dividing the corner sum by 30 gives a tenth of the centre, which joins nine tenths of the
    // nearest point. For corners (0,0), (10,0), (0,10) and the midpoint (5,0) the marker is (4.83,
    // 0.33), just inside the face.
    const double cx = (double(a.x) + b.x + c.x) / 30.0, cy = (double(a.y) + b.y + c.y) / 30.0,
                 cz = (double(a.z) + b.z + c.z) / 30.0;
    marker = bramesh::Vector3(static_cast<float>(0.9 * bx + cx), static_cast<float>(0.9 * by + cy),
                              static_cast<float>(0.9 * bz + cz));
    return true;
}

// Turns the snapshot's face and vertex numbers into positions, per-face flags and hole records. A
// hole edge naming a vertex that does not exist throws from at(), which the caller reports as a
// failed inspection. With detailed set, the shell analysis runs as well and may be interrupted by
// the cancel flag or the timeout.
std::shared_ptr<MeshDefectData> locations(const std::vector<bramesh::Vector3>& vertices,
                                          const std::vector<std::uint32_t>& indices,
                                          const inspectionwire::Snapshot& snapshot, std::uint64_t geometryVersion,
                                          const RepairOptions& options, const QElapsedTimer& clock, bool detailed)
{
    auto data = std::make_shared<MeshDefectData>();
    data->geometryVersion = geometryVersion;
    // The three bits used in faceFlags: 1 for a reversed face, 2 for a face on a hole's border, 4
    // for an intersecting face. They are combined with or, so a reversed face that also intersects
    // holds 5.
    data->kindMask = 7;
    data->reversedCount = snapshot.reversedFaces.size();
    data->valid = true;
    const std::size_t faces = indices.size() / 3;
    if (indices.size() >= 3)
        data->faceFlags.assign(faces, 0);
    for (std::uint32_t f : snapshot.reversedFaces)
        if (f < data->faceFlags.size())
            data->faceFlags[f] |= 1;
    for (std::uint32_t f : snapshot.intersectingFaces)
        if (f < data->faceFlags.size())
            data->faceFlags[f] |= 4;

    // Runs parallel to data->holes, one radius per hole, and serves the sort by size below.
    std::vector<float> radii;
    for (const auto& hole : snapshot.holes) {
        HoleDefect defect;
        defect.flag = 1;
        if (hole.closed == 0)
            ++data->holesKindZero;
        else
            ++data->holesOtherKind;
        defect.value = hole.closed == 0 ? 1 : 0;
        // Summed in double, since adding many float coordinates far from the origin would lose the
        // small differences between them.
        double sx = 0, sy = 0, sz = 0;
        for (const auto& e : hole.edges) {
            const auto& p = vertices.at(e.lowVertex);
            const auto& q = vertices.at(e.highVertex);
            defect.edgeSegments.push_back(p);
            defect.edgeSegments.push_back(q);
            sx += double(p.x) + q.x;
            sy += double(p.y) + q.y;
            sz += double(p.z) + q.z;
            if (e.face < data->faceFlags.size())
                data->faceFlags[e.face] |= 2;
        }
        // Both ends of each edge were added, so the divisor is the number of end points, not of
        // edges. In a closed loop each corner counts twice and the mean stays that of the corners.
        const std::size_t points = defect.edgeSegments.size();
        if (points > 0)
            defect.center = bramesh::Vector3(static_cast<float>(sx / points), static_cast<float>(sy / points),
                                             static_cast<float>(sz / points));
        // The radius reaches from the centre to the farthest end point, so the sphere holds the
        // whole border.
        float radius = 0.0f;
        for (const auto& p : defect.edgeSegments)
            radius = std::max(radius, (p - defect.center).length());
        defect.radius = radius;

        const std::size_t n = hole.edges.size();
        // At most eight markers per hole, spread evenly over its edge list. With 20 edges the
        // picks are 0, 2, 5, 7, 10, 12, 15 and 17; with eight or fewer each edge is picked.
        // Without edges k is 0 and the division by k is not reached.
        const std::size_t k = std::min<std::size_t>(n, 8);
        for (std::size_t i = 0; i < k; ++i) {
            const auto& e = hole.edges[i * n / k];
            if (e.face >= faces)
                continue;
            const auto& a = vertices.at(indices[3 * e.face]);
            const auto& b = vertices.at(indices[3 * e.face + 1]);
            const auto& c = vertices.at(indices[3 * e.face + 2]);
            const auto& p = vertices.at(e.lowVertex);
            const auto& q = vertices.at(e.highVertex);
            const bramesh::Vector3 mid((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f);
            bramesh::Vector3 marker;
            if (!markerOf(a, b, c, mid, marker))
                continue;
            // Points and faces are added in pairs, so the same index in both lists belongs to the
            // same marker. Skipped edges add to neither.
            defect.anchorPoints.push_back(marker);
            defect.anchorFaces.push_back({a, b, c});
        }
        radii.push_back(radius);
        data->holes.push_back(std::move(defect));
    }
    for (std::uint32_t i = 0; i < data->holes.size(); ++i)
        data->holeOrder.push_back(i);
    // Orders the 512 largest holes by falling radius. Equal radii fall back to the lower index,
    // which makes the order the same on each run. The holes beyond these stay in data->holes and
    // merely drop out of holeOrder.
    const std::size_t keep = std::min<std::size_t>(data->holeOrder.size(), 512);
    std::partial_sort(data->holeOrder.begin(), data->holeOrder.begin() + keep, data->holeOrder.end(),
                      [&](std::uint32_t x, std::uint32_t y) { return radii[x] > radii[y] || (radii[x] == radii[y] && x < y); });
    data->holeOrder.resize(keep);

    if (detailed) {
        graph::meshshells::Mesh shells(
            vertices.size(), indices,
            [&](std::uint64_t i) {
                const auto& v = vertices[i];
                return std::array<float, 3>{v.x, v.y, v.z};
            },
            false, [&](double) { return !stopRequested(options, clock); });
        // Shell counts are summed over the mesh; a shell can count as open, inconsistent and
        // unreliable at once.
        for (const auto& s : shells.shells) {
            data->degenerateFaces += s.degenerateTriangles;
            data->boundaryEdges += s.boundaryEdges;
            data->nonManifoldEdges += s.nonManifoldEdges;
            data->inconsistentEdges += s.inconsistentEdges;
            data->openShells += s.closed ? 0u : 1u;
            data->inconsistentShells += s.oriented ? 0u : 1u;
            data->unreliableShells += s.solid ? 0u : 1u;
        }
        data->shellsAnalyzed = true;
    }
    return data;
}

// The centre of the vertices' bounds; false when a coordinate is not finite.
bool boundsCentre(const std::vector<bramesh::Vector3>& vertices, double centre[3])
{
    // The first vertex replaces these zeros in both bounds. Without that, a model lying wholly at
    // x = 1000 would get bounds reaching back to 0 and a wrong centre.
    double lo[3] = {}, hi[3] = {};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const double p[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(p[a]))
                return false;
            lo[a] = i == 0 ? p[a] : std::min(lo[a], p[a]);
            hi[a] = i == 0 ? p[a] : std::max(hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a)
        centre[a] = (lo[a] + hi[a]) * 0.5;
    return true;
}

// Written about the centre, so that floats keep the most precision a model
// far from the origin allows.
bool writeCentredMesh(const std::vector<bramesh::Vector3>& vertices, const std::vector<std::uint32_t>& indices,
                      const double centre[3], const QString& path)
{
    repairwire::Mesh wire;
    wire.positions.reserve(vertices.size() * 3);
    for (const auto& v : vertices) {
        // The difference is taken in double and narrowed afterwards; narrowing the centre first
        // would add its rounding error to the result.
        wire.positions.push_back(static_cast<float>(double(v.x) - centre[0]));
        wire.positions.push_back(static_cast<float>(double(v.y) - centre[1]));
        wire.positions.push_back(static_cast<float>(double(v.z) - centre[2]));
    }
    wire.indices = indices;
    wire.validate();
    return writeWireMesh(wire, path);
}

// False when the file cannot be opened; throws when it is damaged or
// describes another mesh.
bool readSnapshot(const QString& path, std::uint64_t vertexCount, std::uint64_t triangleCount,
                  inspectionwire::Snapshot& snapshot)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    // The version must be set before the first read, because it decides how QDataStream decodes
    // the values.
    stream.setVersion(repairwire::streamVersion);
    snapshot.stream(stream, true);
    // Bytes left over after the snapshot mean that the file does not have the expected layout.
    repairwire::require(file.atEnd());
    repairwire::require(static_cast<std::uint64_t>(snapshot.vertexCount) == vertexCount &&
                        static_cast<std::uint64_t>(snapshot.triangleCount) == triangleCount);
    return true;
}

// Condenses the snapshot into counts and a status: 2 when faces are reversed or intersect or there
// are holes, 1 when there are merely bad edges or overlaps, 0 otherwise.
VdbDiagnoseResult summaryOf(const inspectionwire::Snapshot& snapshot, std::uint64_t faces)
{
    VdbDiagnoseResult r;
    r.locationsComplete = true;
    r.orientationComplete = true;
    r.hasLocations = true;
    r.reversedFaces = capped(snapshot.reversedFaces.size());
    // Both counts are widened before they are added, so the sum cannot overflow ahead of the cap.
    r.badEdges = capped(static_cast<std::uint64_t>(snapshot.boundaryEdges) +
                        static_cast<std::uint64_t>(snapshot.nonManifoldEdges));
    r.holes = capped(snapshot.holes.size());
    r.overlaps = capped(static_cast<std::uint64_t>(snapshot.overlappingPairs));
    r.intersections = capped(snapshot.intersectingFaces.size());
    r.shells = capped(static_cast<std::uint64_t>(snapshot.shells));
    r.faces = capped(faces);
    r.checked = true;
    // Non-manifold edges and overlapping faces need repair as well, one
    // level below the defects the repair view marks.
    if (r.reversedFaces > 0 || r.intersections > 0 || r.holes > 0)
        r.status = 2;
    else if (r.badEdges > 0 || r.overlaps > 0)
        r.status = 1;
    else
        r.status = 0;
    return r;
}

} // namespace

bool inspectWithVelmora(const std::vector<bramesh::Vector3>& vertices, const std::vector<std::uint32_t>& indices,
                        std::uint64_t geometryVersion, VdbDiagnoseResult& result,
                        std::shared_ptr<const MeshDefectData>& defects, const RepairOptions& options, bool detailed)
{
    // Indices are 32 bits wide and come in threes, so larger meshes and incomplete triangles are
    // turned away before any file is written.
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0 || vertices.size() >= (1ull << 32) ||
        indices.size() / 3 >= (1ull << 32) || (options.cancelFlag && options.cancelFlag->load()))
        return false;
    QElapsedTimer clock;
    clock.start();
    RepairOptions capped5min = options;
    capped5min.timeoutMs = std::min(options.timeoutMs, kInspectionBudgetMs);
    if (capped5min.timeoutMs == 0)
        return false;
    try {
        double centre[3];
        if (!boundsCentre(vertices, centre))
            return false;
        std::string tempError;
        const auto tempBase = tes::log::privateTempDir(tempError);
        if (!tempError.empty())
            return false;
        // Removed with both files when dir goes out of scope, so the snapshot has to be read
        // before this block ends.
        QTemporaryDir dir(QString::fromStdString((tempBase / "inspect-XXXXXX").string()));
        if (!dir.isValid())
            return false;
        const QString inputPath = dir.filePath(QStringLiteral("inspect.mesh"));
        const QString outputPath = dir.filePath(QStringLiteral("defects.snapshot"));
        if (!writeCentredMesh(vertices, indices, centre, inputPath))
            return false;
        repairmemory::releaseUnused();
        // The worker gets what writing the mesh left of the budget, not the full budget again.
        const std::uint32_t runMs = remainingMs(capped5min.timeoutMs, clock);
        if (runMs == 0 || (options.cancelFlag && options.cancelFlag->load()))
            return false;
        RepairOptions runOptions = capped5min;
        runOptions.timeoutMs = runMs;
        const auto run = repairprocess::inspect(QCoreApplication::applicationDirPath() + QStringLiteral("/Tolvik"),
                                                inputPath, outputPath, runOptions);
        if (run.code != 0 || run.cancelled || run.timedOut) {
            qWarning() << "Velmora inspection failed" << run.code << run.errorOutput;
            // In detailed mode exit code 3 is passed on as an out-of-memory condition. The throw
            // lands in the bad_alloc handler below, which rethrows it.
            if (detailed && run.code == 3 && !run.cancelled && !run.timedOut)
                throw std::bad_alloc();
            return false;
        }
        inspectionwire::Snapshot snapshot;
        if (!readSnapshot(outputPath, vertices.size(), indices.size() / 3, snapshot))
            return false;
        auto data = locations(vertices, indices, snapshot, geometryVersion, runOptions, clock, detailed);
        // Building the locations may have used up the time, so a late or cancelled result is
        // dropped here, before anything reaches the caller.
        if (stopRequested(capped5min, clock))
            return false;
        const VdbDiagnoseResult r = summaryOf(snapshot, indices.size() / 3);
        qInfo().noquote() << "VELMORA_INSPECTION geometry_version" << geometryVersion << "faces" << r.faces
                          << "reversed" << r.reversedFaces << "intersections" << r.intersections << "holes"
                          << r.holes << "bad_edges" << r.badEdges << "overlaps" << r.overlaps << "elapsed_ms"
                          << clock.elapsed();
        result = r;
        defects = std::move(data);
        return true;
    } catch (const graph::meshshells::Interrupted&) {
        return false;
    } catch (const std::bad_alloc&) {
        if (detailed)
            throw;
        qWarning() << "Velmora inspection failed: insufficient memory";
        return false;
    } catch (const std::exception& e) {
        qWarning() << "Velmora inspection readback failed:" << e.what();
        return false;
    }
}

} // namespace graph
