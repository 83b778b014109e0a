/*
 * Measures how far a result surface strays from the visible surface of its source. The first step
 * spreads sample points over the source's components and keeps those that a projection along the
 * face normal onto the source itself finds again. The second projects these onto the result along
 * the same normals and sums, per component, the area that fails. The limit set by the first step
 * is a squared distance, meant to bound the projections of both.
 */
#include "ComponentUnion.h"

#include <cmath>
#include <unordered_map>

namespace repairappearance {

namespace {

using pointmath::sub;
using pointmath::add;
using pointmath::scale;
using pointmath::dot;
using pointmath::cross;

Point vertex(const repairwire::Mesh& m, std::uint32_t v)
{
    const float* p = m.positions.data() + 3 * std::size_t(v);
    return {p[0], p[1], p[2]};
}

// The hit must have a face: its number indexes the triangle directly, and 0xFFFFFFFF would read
// far past the end.
Point hitPoint(const repairwire::Mesh& m, const Hit& h)
{
    const std::uint32_t* t = m.indices.data() + 3 * std::size_t(h.face);
    return add(add(scale(vertex(m, t[0]), h.w0), scale(vertex(m, t[1]), h.w1)), scale(vertex(m, t[2]), h.w2));
}

constexpr std::uint32_t none = 0xFFFFFFFFu;

} // namespace

bool visibleSourceSamples(const repairwire::Mesh& source, const std::vector<std::uint32_t>& faceComponent,
                          const std::function<bool(double)>& progress, std::vector<VisibleSample>& samples,
                          double& limit)
{
    const std::uint32_t F = std::uint32_t(source.indices.size() / 3);
    repairwire::require(faceComponent.size() == F);
    Point lo{0, 0, 0}, hi{0, 0, 0};
    for (std::size_t v = 0; v < source.positions.size() / 3; ++v) {
        const Point p = vertex(source, std::uint32_t(v));
        if (v == 0) {
            lo = hi = p;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Point diagonal = sub(hi, lo);
    // Squared box diagonal with one percent to spare, so rounding does not cut off a projection
    // right across the model. An empty mesh gives 0.
    limit = 1.01 * dot(diagonal, diagonal);

    const Surface surface(source, [&](double x) { return progress(0.2 * x); }, nullptr, false);

    struct Share {
        std::uint64_t faces = 0;
        std::uint64_t stride = 1;
        std::uint64_t seen = 0;
    };
    std::unordered_map<std::uint32_t, Share> shares;
    for (std::uint32_t c : faceComponent) {
        repairwire::require(c != none);
        ++shares[c].faces;
    }
    for (auto& [c, share] : shares) {
        // About 16384 faces are shared out by face count, at least one per component. Of 2,000,000
        // faces, a component with 1,000,000 gets a quota of 8192 and a stride of 123; one with 100
        // gets 1 and a stride of 100.
        const std::uint64_t quota = std::max<std::uint64_t>(1, share.faces * 16384 / std::max<std::uint32_t>(F, 1));
        share.stride = std::max<std::uint64_t>(1, (share.faces + quota - 1) / quota);
    }

    samples.clear();
    if (source.indices.size() < 3)
        return progress(1.0);
    for (std::uint32_t f = 0; f < F; ++f) {
        if (f % 8192 == 0 && !progress(0.2 + 0.8 * f / F))
            return false;
        const std::uint32_t c = faceComponent[f];
        Share& share = shares[c];
        // Counted per component and from 0, so the first face of even the smallest component is
        // taken.
        const std::uint64_t seen = share.seen++;
        if (seen % share.stride != 0)
            continue;
        if (!progress(0.2 + 0.8 * f / F))
            return false;
        const std::uint32_t* t = source.indices.data() + 3 * std::size_t(f);
        const Point A = vertex(source, t[0]), B = vertex(source, t[1]), C = vertex(source, t[2]);
        const Point n = cross(sub(B, A), sub(C, A));
        const double length = std::sqrt(dot(n, n));
        // Written as a negation so that NaN is skipped along with zero area; neither has a normal
        // to project along.
        if (!(length > 0))
            continue;
        const Point unit = scale(n, 1 / length);
        const double weights[4][3] = {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}};
        for (const auto& w : weights) {
            const Point p = add(add(scale(A, w[0]), scale(B, w[1])), scale(C, w[2]));
            const Hit h = surface.project(p, unit, limit, nullptr, none, true, true);
            // The projection has to land on the sample itself; otherwise other surface hides it.
            // For a diagonal of 100 the tolerated distance is about 0.0001. The cross product's
            // length is twice the face's area, so each of the four samples stands for an eighth of
            // it: legs of 2 and 3 give 6, and 0.75 each.
            if (h.face != none && h.distance2 <= limit * 1e-12)
                samples.push_back({p, length / 8, unit, c});
        }
    }
    return progress(1.0);
}

bool visibilityDeviation(const Surface& surface, const std::vector<VisibleSample>& samples,
                         std::uint64_t componentCount, double limit, double tolerance,
                         const std::function<bool(double)>& progress, VisibilityStats& stats,
                         std::uint32_t excludedComponent, bool absolute,
                         const std::vector<std::uint8_t>* componentMask)
{
    repairwire::require(!componentMask || componentMask->size() == componentCount);
    stats = VisibilityStats{};
    std::vector<double> projectedArea(componentCount, 0.0), failedArea(componentCount, 0.0);
    const double threshold = 2 * tolerance;
    // A miss fails in absolute mode and passes otherwise, where only surface lying too far outward
    // counts. With a tolerance of 0.1 the threshold is 0.2: a deviation of -5 passes one-sided and
    // fails in absolute mode.
    const double miss = absolute ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    auto passes = [&](double d) { return !((absolute ? std::fabs(d) : d) > threshold); };
    const repairwire::Mesh& mesh = surface.meshRef();
    auto deviation = [&](const Point& p, const Point& normal) {
        const Hit h = surface.project(p, normal, limit, nullptr, none, true, true);
        return h.face == none ? miss : dot(sub(hitPoint(mesh, h), p), normal);
    };

    const std::size_t N = samples.size();
    for (std::size_t j = 0; j < N; ++j) {
        if (j % 256 == 0 && !progress(double(j) / double(N)))
            return false;
        const VisibleSample& s = samples[j];
        repairwire::require(s.component < componentCount);
        if (s.component == excludedComponent || (componentMask && (*componentMask)[s.component] == 0))
            continue;
        const double central = deviation(s.position, s.normal);
        projectedArea[s.component] += s.area;
        ++stats.projected;
        if (passes(central))
            continue;

        const Point& n = s.normal;
        // Picks the axis along which the normal is smallest, which keeps the cross product well
        // away from zero: a normal of (0, 0, 1) takes x.
        int axis = std::fabs(n.x) > std::fabs(n.y) ? 1 : 0;
        const double chosen = axis == 0 ? std::fabs(n.x) : std::fabs(n.y);
        if (chosen > std::fabs(n.z))
            axis = 2;
        const Point e = axis == 0 ? Point{1, 0, 0} : axis == 1 ? Point{0, 1, 0} : Point{0, 0, 1};
        Point T1 = cross(n, e);
        const double l1 = std::sqrt(dot(T1, T1));
        T1 = l1 > 0 ? scale(T1, threshold / l1) : Point{0, 0, 0};
        const Point T2 = cross(n, T1);
        const Point D1 = scale(add(T1, T2), 0.7071067811865476);
        const Point D2 = scale(sub(T1, T2), 0.7071067811865476);
        const Point directions[8] = {T1, scale(T1, -1), T2, scale(T2, -1), D1, scale(D1, -1), D2, scale(D2, -1)};
        bool passed = false;
        // All eight directions have the threshold's length, so up to 32 points on four rings are
        // tried. One that passes clears the sample, which forgives an edge shifted slightly
        // sideways.
        for (double f : {0.25, 0.5, 0.75, 1.0}) {
            for (const Point& d : directions)
                if (passes(deviation(add(s.position, scale(d, f)), n))) {
                    passed = true;
                    break;
                }
            if (passed)
                break;
        }
        if (passed)
            continue;
        ++stats.failed;
        failedArea[s.component] += s.area;
        if (absolute && stats.failures.size() < 16) {
            const Hit nearest = surface.find(s.position, none, none, nullptr, 0);
            stats.failures.push_back({s, central, std::sqrt(nearest.distance2)});
        }
        // A miss is infinite and would swamp the maximum; it still counts in the failed area.
        if (std::isfinite(central))
            stats.maxDeviation = std::max(stats.maxDeviation, std::fabs(central));
    }
    for (std::uint64_t i = 0; i < componentCount; ++i) {
        if (!(projectedArea[i] > 0))
            continue;
        const double share = failedArea[i] / projectedArea[i];
        // Strictly greater, so on a tie the lower component number stays. 0.5 failed out of 2.0
        // projected gives 0.25.
        if (share > stats.worstFraction) {
            stats.worstFraction = share;
            stats.worstComponent = std::uint32_t(i);
        }
    }
    return progress(1.0);
}

} // namespace repairappearance
