#include "LocalCrossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace tolvik {

namespace {

// A few rounds: each removes what still crosses, with a wider ring of
// neighbours after a fill that could not close its gap.
constexpr int kRounds = 5;
// The mended solid keeps the input's volume to this fraction,
constexpr double kVolumeTolerance = 1e-3;
// or to this one where the pass's own hole fills cross: their surface is
// the pass's guess of what the holes lacked, and a hole round a fold has
// no one right fill.
constexpr double kFillVolumeTolerance = 1e-2;

// Corners joined into groups, each named by its root.
class Roots {
public:
    explicit Roots(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::uint32_t operator()(std::uint32_t v)
    {
        while (parent_[v] != v)
            v = parent_[v] = parent_[parent_[v]];
        return v;
    }
    void join(std::uint32_t a, std::uint32_t b) { parent_[(*this)(a)] = (*this)(b); }
    std::size_t size() const { return parent_.size(); }

private:
    std::vector<std::uint32_t> parent_;
};

bool onlyCrossings(const RepairDiagnosis& d)
{
    return (d.checks & 0xBu) == 0xBu && d.boundaryEdges == 0 && d.nonManifoldEdges == 0 && d.shells == 1 &&
           d.overlappingPairs == 0 && !((d.checks & 0x20u) && (d.checks & 0x40u));
}

bool finished(const RepairDiagnosis& d) { return onlyCrossings(d) && d.intersectingPairs == 0; }

// Welded by position: every directed edge met once by its reverse, all
// faces joined, and the signed volume.
struct Facts {
    bool closedOneShell = false;
    double volume = 0;
};

Facts factsOf(const repairwire::Mesh& mesh)
{
    Facts facts;
    std::map<std::array<float, 3>, std::uint32_t> ids;
    std::vector<std::uint32_t> id(mesh.positions.size() / 3);
    for (std::size_t v = 0; v < id.size(); ++v)
        id[v] = ids.emplace(std::array<float, 3>{mesh.positions[3 * v], mesh.positions[3 * v + 1],
                                                 mesh.positions[3 * v + 2]},
                            static_cast<std::uint32_t>(ids.size()))
                    .first->second;
    Roots root(ids.size());
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = id[mesh.indices[t + k]], b = id[mesh.indices[t + (k + 1) % 3]];
            ++directed[{a, b}];
            root.join(a, b);
            for (int c = 0; c < 3; ++c)
                p[k][c] = mesh.positions[3 * mesh.indices[t + k] + c];
        }
        facts.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                         p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                        6.0;
    }
    bool closed = !mesh.indices.empty();
    for (const auto& [edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        closed = closed && uses == 1 && back != directed.end() && back->second == 1;
    }
    std::size_t shells = 0;
    std::vector<std::uint8_t> used(ids.size(), 0);
    for (std::uint32_t i : mesh.indices)
        used[id[i]] = 1;
    for (std::uint32_t v = 0; v < root.size(); ++v)
        shells += used[v] && root(v) == v ? 1 : 0;
    facts.closedOneShell = closed && shells == 1;
    return facts;
}

// The faces of the worker's input by their corners' positions, sorted once
// for a mending's rounds.
class KnownFaces {
public:
    explicit KnownFaces(const repairwire::Mesh& original) : known_(original.indices.size() / 3)
    {
        for (std::size_t f = 0; f < known_.size(); ++f)
            known_[f] = faceOf(original, f);
        std::sort(known_.begin(), known_.end());
    }
    // The faces of `mesh` the input has not: the pass's hole fills, or what
    // it made of cut faces.
    std::vector<std::uint8_t> newFaces(const repairwire::Mesh& mesh) const
    {
        std::vector<std::uint8_t> fresh(mesh.indices.size() / 3, 0);
        for (std::size_t f = 0; f < fresh.size(); ++f)
            fresh[f] = std::binary_search(known_.begin(), known_.end(), faceOf(mesh, f)) ? 0 : 1;
        return fresh;
    }

private:
    using Face = std::array<std::array<float, 3>, 3>;
    static Face faceOf(const repairwire::Mesh& m, std::size_t f)
    {
        Face face;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                face[k][c] = m.positions[3 * m.indices[3 * f + k] + c];
        std::sort(face.begin(), face.end());
        return face;
    }
    std::vector<Face> known_;
};

// The faces given and `rings` layers of faces sharing a corner with them.
std::vector<std::uint8_t> grow(const repairwire::Mesh& mesh, const std::vector<std::uint32_t>& faces, int rings)
{
    const std::size_t count = mesh.indices.size() / 3;
    std::vector<std::uint8_t> chosen(count, 0);
    for (std::uint32_t f : faces)
        if (f < count)
            chosen[f] = 1;
    for (int r = 0; r < rings; ++r) {
        std::vector<std::uint8_t> corner(mesh.positions.size() / 3, 0);
        for (std::size_t f = 0; f < count; ++f)
            if (chosen[f])
                for (int k = 0; k < 3; ++k)
                    corner[mesh.indices[3 * f + k]] = 1;
        for (std::size_t f = 0; f < count; ++f)
            for (int k = 0; k < 3; ++k)
                chosen[f] = chosen[f] || corner[mesh.indices[3 * f + k]];
    }
    return chosen;
}

// The mesh without the chosen faces; per-face and per-corner data follow
// their faces.
repairwire::Mesh without(const repairwire::Mesh& mesh, const std::vector<std::uint8_t>& chosen)
{
    const std::size_t count = mesh.indices.size() / 3;
    repairwire::Mesh out;
    out.positions = mesh.positions;
    out.uniformColor = mesh.uniformColor;
    out.materials = mesh.materials;
    const bool uvs = mesh.cornerUvs.size() == 6 * count, colors = mesh.cornerColors.size() == 12 * count,
               materials = mesh.faceMaterials.size() == count;
    for (std::size_t f = 0; f < count; ++f) {
        if (chosen[f])
            continue;
        out.indices.insert(out.indices.end(), mesh.indices.begin() + 3 * f, mesh.indices.begin() + 3 * f + 3);
        if (uvs)
            out.cornerUvs.insert(out.cornerUvs.end(), mesh.cornerUvs.begin() + 6 * f,
                                 mesh.cornerUvs.begin() + 6 * f + 6);
        if (colors)
            out.cornerColors.insert(out.cornerColors.end(), mesh.cornerColors.begin() + 12 * f,
                                    mesh.cornerColors.begin() + 12 * f + 12);
        if (materials)
            out.faceMaterials.push_back(mesh.faceMaterials[f]);
    }
    return out;
}

class Mender {
public:
    Mender(RepairPipelineHandle* handle, const RepairPipelineOptions& options,
           const std::function<std::uint32_t()>& remainingMs)
        : handle_(handle), options_(options), remainingMs_(remainingMs)
    {
    }

    // The library's check of the mesh as it stands, with the crossing faces.
    int inspect(const repairwire::Mesh& mesh, RepairDiagnosis& d, std::vector<std::uint32_t>& crossing)
    {
        RepairPipelineOptions o = options_;
        o.action = 1;
        o.skipVertexMerge = 1; // face numbers must stay those of `mesh`
        o.rebuildMode = 0;
        o.checkFlags = 0x10 | 0x08;
        const int status = call(mesh, o);
        if (status != 0)
            return status;
        d = result_.reports[0].before;
        crossing = hlv::MeshQuery(hlv::MeshQuery::load(handle_, 0)).intersectingFaces;
        return 0;
    }

    // The mesh pass on the mesh: its gaps filled, its duplicates dropped.
    int meshPass(const repairwire::Mesh& mesh, repairwire::Mesh& out, RepairDiagnosis& d)
    {
        RepairPipelineOptions o = options_;
        o.action = 0;
        o.rebuildMode = 0;
        o.checkFlags = 8;
        const int status = call(mesh, o);
        if (status != 0)
            return status;
        out.copy(result_.parts[0]);
        d = result_.reports[0].after;
        return 0;
    }

private:
    int call(const repairwire::Mesh& mesh, RepairPipelineOptions& o)
    {
        const repairwire::Views views(mesh);
        RepairPipelineInput input{};
        input.structSize = 24;
        input.abiVersion = 1;
        input.meshes = &views.mesh();
        input.meshCount = 1;
        o.timeBudgetMs = remainingMs_();
        result_ = RepairPipelineResult{};
        result_.structSize = 552;
        const int status = repair_pipeline_process(handle_, &input, &o, &result_);
        if (status == 0 && (result_.partCount != 1 || result_.reports == nullptr ||
                            (o.action == 0 && result_.parts == nullptr)))
            return -1;
        return status;
    }

    RepairPipelineHandle* handle_;
    RepairPipelineOptions options_;
    const std::function<std::uint32_t()>& remainingMs_;
    RepairPipelineResult result_{};
};

// The library's stops (budget, cancel, memory) end the run; any other
// failure only ends the attempt.
bool stops(int status) { return status == 3 || status == 4 || status == 5; }

} // namespace

bool fewLocalCrossings(const RepairDiagnosis& after)
{
    return onlyCrossings(after) && after.intersectingPairs > 0 && after.intersectingPairs <= after.triangleCount / 20;
}

namespace {

// The new faces joined by corners to a crossing new face, with every
// crossing face: whole fills that cross, so that their holes are filled
// again from their rims and not only round the crossing.
std::vector<std::uint32_t> crossingFills(const repairwire::Mesh& mesh, const std::vector<std::uint8_t>& fresh,
                                         const std::vector<std::uint32_t>& crossing)
{
    const std::size_t count = mesh.indices.size() / 3;
    Roots root(mesh.positions.size() / 3);
    for (std::size_t f = 0; f < count; ++f)
        if (fresh[f])
            for (int k = 1; k < 3; ++k)
                root.join(mesh.indices[3 * f + k], mesh.indices[3 * f]);
    std::vector<std::uint8_t> crosses(root.size(), 0);
    for (std::uint32_t f : crossing)
        if (f < count && fresh[f])
            crosses[root(mesh.indices[3 * f])] = 1;
    std::vector<std::uint32_t> faces = crossing;
    for (std::size_t f = 0; f < count; ++f)
        if (fresh[f] && crosses[root(mesh.indices[3 * f])])
            faces.push_back(static_cast<std::uint32_t>(f));
    return faces;
}

// Whether the pass's own hole fills are among the first crossing faces,
// found only when a mending needs to know; the input's faces are sorted
// then, once.
class FillsCross {
public:
    FillsCross(const repairwire::Mesh& mesh, const repairwire::Mesh* original) : mesh_(mesh), original_(original) {}
    void first(const std::vector<std::uint32_t>& crossing)
    {
        if (!seen_)
            crossing_ = crossing;
        seen_ = true;
    }
    bool operator()()
    {
        if (!answer_) {
            const std::vector<std::uint8_t> fresh = original_ ? known().newFaces(mesh_) : std::vector<std::uint8_t>();
            answer_ = std::any_of(crossing_.begin(), crossing_.end(),
                                  [&](std::uint32_t f) { return f < fresh.size() && fresh[f] != 0; });
        }
        return *answer_;
    }
    // Only asked with the worker's input given.
    const KnownFaces& known()
    {
        if (!known_)
            known_.emplace(*original_);
        return *known_;
    }

private:
    const repairwire::Mesh& mesh_;
    const repairwire::Mesh* original_;
    bool seen_ = false;
    std::vector<std::uint32_t> crossing_;
    std::optional<bool> answer_;
    std::optional<KnownFaces> known_;
};

// 1 mended, 0 not, else the library's stop. Where the pass's fills cross,
// the volume may move more; with `wholeFills` each round takes out whole
// crossing fills.
int mend(RepairPipelineHandle* handle, const repairwire::Mesh& mesh, const RepairPipelineOptions& options,
         const std::function<std::uint32_t()>& remainingMs, bool wholeFills,
         FillsCross& fills, repairwire::Mesh& output, RepairDiagnosis& after)
{
    const Facts input = factsOf(mesh);
    if (!input.closedOneShell || !(std::abs(input.volume) > 0))
        return 0;
    Mender mender(handle, options, remainingMs);
    repairwire::Mesh current = mesh;
    int rings = 0;
    for (int round = 0; round <= kRounds; ++round) {
        RepairDiagnosis d{};
        std::vector<std::uint32_t> crossing;
        if (const int status = mender.inspect(current, d, crossing); status != 0)
            return stops(status) ? status : 0;
        fills.first(crossing);
        if (finished(d)) {
            const Facts facts = factsOf(current);
            const double change = std::abs(facts.volume - input.volume), whole = std::abs(input.volume);
            if (!facts.closedOneShell ||
                (change > kVolumeTolerance * whole && !(change <= kFillVolumeTolerance * whole && fills())))
                return 0;
            output = std::move(current);
            after = d;
            return 1;
        }
        if (round == kRounds || crossing.empty() || !onlyCrossings(d))
            return 0;
        if (wholeFills)
            crossing = crossingFills(current, fills.known().newFaces(current), crossing);
        // A ring that takes in every face leaves no surface to fill from:
        // the mending has failed, the road goes on without it.
        const repairwire::Mesh rest = without(current, grow(current, crossing, rings));
        if (rest.indices.empty())
            return 0;
        repairwire::Mesh filled;
        RepairDiagnosis f{};
        if (const int status = mender.meshPass(rest, filled, f); status != 0) {
            if (stops(status))
                return status;
            ++rings;
            continue;
        }
        // A fill that left the shell open, or crossing as much as before,
        // takes a wider ring next time.
        if (onlyCrossings(f) && factsOf(filled).closedOneShell && f.intersectingPairs < d.intersectingPairs)
            current = std::move(filled);
        else
            ++rings;
    }
    return 0;
}

} // namespace

int mendLocalCrossings(RepairPipelineHandle* handle, const repairwire::Mesh& mesh,
                       const RepairPipelineOptions& options, const std::function<std::uint32_t()>& remainingMs,
                       repairwire::Mesh& output, RepairDiagnosis& after, const repairwire::Mesh* original)
{
    FillsCross fills(mesh, original);
    const int status = mend(handle, mesh, options, remainingMs, false, fills, output, after);
    // Where mending round the crossings fails and the pass's fills cross,
    // those fills go whole and their holes are filled again from wider rims.
    if (status != 0 || !fills())
        return status;
    return mend(handle, mesh, options, remainingMs, true, fills, output, after);
}

} // namespace tolvik
