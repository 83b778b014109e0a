/*
 * Gives each face of a target mesh the material, corner UVs and corner colours of a source mesh,
 * found by position. sampleVertex first stores the nearest source hit of every target vertex;
 * sampleFace then reads those of its three corners, so all vertices a face uses must be done
 * before it. A face picks a seed hit at its centre and then either projects along a direction,
 * mends a seam, or keeps its nearest hits. Each call writes only its own vertex's or face's
 * entries, apart from the shared counters.
 */
#include "AppearanceSampling.h"

#include <cmath>

namespace repairappearance {

namespace {

// Stands for no face, no component and no material alike, so it must be ruled out before a value
// is used as an index.
constexpr std::uint32_t none = 0xFFFFFFFFu;

using pointmath::sub;
using pointmath::scale;
using pointmath::dot;
using pointmath::cross;

Point vertexOf(const repairwire::Mesh& m, std::uint32_t v)
{
    const float* p = m.positions.data() + 3 * std::size_t(v);
    return {p[0], p[1], p[2]};
}

Point cornerOf(const repairwire::Mesh& m, std::uint32_t f, int k)
{
    return vertexOf(m, m.indices[3 * std::size_t(f) + k]);
}

// Not of unit length: it is twice the face's area long, and zero for a degenerate face.
Point faceNormal(const repairwire::Mesh& m, std::uint32_t f)
{
    const Point A = cornerOf(m, f, 0);
    return cross(sub(cornerOf(m, f, 1), A), sub(cornerOf(m, f, 2), A));
}

bool isZero(const Point& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

// A mesh with materials but no list per face uses material 0 throughout; without materials the
// answer is none.
std::uint32_t materialOf(const repairwire::Mesh& m, std::uint32_t f)
{
    if (!m.faceMaterials.empty())
        return m.faceMaterials[f];
    return m.materials.empty() ? none : 0;
}

// The weighted UV (two values) of a hit.
void uvOf(const repairwire::Mesh& m, const Hit& h, double uv[2])
{
    // Six floats per face, u and v for each corner in turn: face 2 starts at 12, and its corner 1
    // is at 14 and 15.
    const float* c = m.cornerUvs.data() + 6 * std::size_t(h.face);
    for (int k = 0; k < 2; ++k)
        uv[k] = h.w0 * c[k] + h.w1 * c[2 + k] + h.w2 * c[4 + k];
}

void colourOf(const repairwire::Mesh& m, const Hit& h, double rgba[4])
{
    const float* c = m.cornerColors.data() + 12 * std::size_t(h.face);
    for (int k = 0; k < 4; ++k)
        rgba[k] = h.w0 * c[k] + h.w1 * c[4 + k] + h.w2 * c[8 + k];
}

} // namespace

// The counters are read one by one, so the figures belong together only once sampling has ended.
void SamplingCounters::copyTo(TransferStats& stats) const
{
    stats.seamFaces = seamFaces.load();
    stats.boundedFallbacks = boundedFallbacks.load();
    stats.normalMismatches = normalMismatches.load();
    stats.localSeamFaces = localSeamFaces.load();
    stats.patchLimitHits = patchLimitHits.load();
    stats.directionalFaces = directionalFaces.load();
    stats.normalCorrections = normalCorrections.load();
    stats.planarFallbacks = planarFallbacks.load();
    stats.guidedFaces = guidedFaces.load();
    stats.componentCorrections = componentCorrections.load();
    stats.backsideFaces = backsideFaces.load();
    stats.lowConfidenceFaces = lowConfidenceFaces.load();
}

void sampleVertex(const SamplingContext& context, std::uint64_t vertex)
{
    const Hit h =
        context.surface.find(vertexOf(context.target, std::uint32_t(vertex)), none, none, nullptr, 0);
    repairwire::require(h.face != none);
    context.nearest[vertex] = h;
}

namespace {

// One target face's sampling: its corners' nearest source hits, the seed
// hit at its centre, and the hits chosen for its corners. The steps run in
// order and hand on through these fields.
struct FaceSampling {
    FaceSampling(const SamplingContext& context, std::uint32_t face)
        : context(context), source(context.source), surface(context.surface), counters(context.counters),
          guide(context.guide), f(face), D(context.distanceBound), boundFinite(std::isfinite(D))
    {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = context.target.indices[3 * std::size_t(f) + k];
            T[k] = vertexOf(context.target, v);
            // Needs sampleVertex to have filled this vertex's slot.
            H[k] = context.nearest[v];
        }
        M = scale({T[0].x + T[1].x + T[2].x, T[0].y + T[1].y + T[2].y, T[0].z + T[1].z + T[2].z}, 1.0 / 3);
        N = cross(sub(T[1], T[0]), sub(T[2], T[0]));
        for (int k = 0; k < 3; ++k) {
            const Point e = sub(T[(k + 1) % 3], T[k]);
            L = std::max(L, dot(e, e));
        }
        // A squared reach: the bound squared, or without a finite bound twice the longest edge. L
        // is already squared, so a longest edge of 3 gives L = 9 and R2 = 36.
        R2 = boundFinite ? D * D : 4 * L;
    }

    void claimForOwner();
    void findSeed();
    bool isDirectional() const
    {
        // A degenerate face has no direction and is ruled out first. Otherwise a face is projected
        // if its seed faces another way, its corners hit different faces, or its centre lies more
        // than a hundredth of the bound from the source: for D = 2, farther than 0.02.
        return dot(N, N) > 0 && (a < 0.5 || split || (boundFinite && S.distance2 > D * D * 1e-4));
    }
    bool projectAlongDirection();
    void mendSeam();
    void writeAppearance();

    const SamplingContext& context;
    const repairwire::Mesh& source;
    const Surface& surface;
    SamplingCounters& counters;
    const ProjectionGuide* guide;
    const std::uint32_t f;
    const double D;
    // Must stay declared after D, since members are initialised in declaration order and this one
    // is computed from D.
    const bool boundFinite;

    Point T[3];
    Hit H[3];
    Point M;
    Point N;
    double L = 0;
    double R2 = 0;
    std::uint32_t owner = none;
    const std::uint32_t* faceComponents = nullptr;
    bool split = false;
    Hit S;
    Point n;
    double a = 0;
    Hit chosen[3];
    std::uint32_t materialFace = none;
};

// Corners whose nearest hit lies in another component than the one that
// owns the face's centre look again within the owner.
void FaceSampling::claimForOwner()
{
    if (guide && guide->componentAt)
        owner = guide->componentAt(M.x, M.y, M.z);
    // Set even when no owner was found, because the guided projection filters by a cap's component
    // without needing an owner.
    faceComponents = guide ? guide->faceComponents.data() : nullptr;
    if (owner != none) {
        bool corrected = false;
        for (int k = 0; k < 3; ++k) {
            if (faceComponents[H[k].face] == owner)
                continue;
            H[k] = surface.find(T[k], none, none, faceComponents, owner);
            repairwire::require(H[k].face != none);
            corrected = true;
        }
        if (corrected)
            ++counters.componentCorrections;
    }
}

void FaceSampling::findSeed()
{
    // With all three corners on one face, the seed is measured on that face without a search.
    // After claimForOwner that face already belongs to the owner, if there is one.
    split = !(H[0].face == H[1].face && H[1].face == H[2].face);
    S = split ? surface.find(M, none, none, nullptr, 0)
              : closest(M, cornerOf(source, H[0].face, 0), cornerOf(source, H[0].face, 1),
                        cornerOf(source, H[0].face, 2), H[0].face);
    if (owner != none && (S.face == none || faceComponents[S.face] != owner))
        S = surface.find(M, none, H[0].face, faceComponents, owner);
    repairwire::require(S.face != none);

    n = N;
    if (owner != none && owner < guide->surfaceComponents.size() && guide->surfaceComponents[owner] != 0 &&
        surface.normalAgreement(S.face, N) < 0) {
        // Only n is turned; N keeps the target's winding. The later steps compare against n, so a
        // must be computed after this.
        n = scale(N, -1);
        ++counters.backsideFaces;
    }
    a = surface.normalAgreement(S.face, n);
    // The defaults for a face that is neither projected nor mended.
    chosen[0] = H[0];
    chosen[1] = H[1];
    chosen[2] = H[2];
    materialFace = S.face;
}

// Projects the centre along the surface's direction (or the guide's cap
// normal) and takes the corners from the local patch around the hit; false
// when the projection finds nothing.
bool FaceSampling::projectAlongDirection()
{
    double B;
    // B is a squared reach. Without an owner it covers at least four times the seed's distance: R2
    // = 0.25 and a squared distance of 0.04 give 0.64. With an owner it depends on the face's size
    // and the bound alone, and a seed beyond it is counted as low confidence.
    if (owner == none) {
        B = std::max(R2, 16 * S.distance2);
    } else {
        B = 4 * L + R2;
        if (S.distance2 > B)
            ++counters.lowConfidenceFaces;
    }
    Point d = surface.projectionDirection(S.face, n);
    // Without a direction from the surface, the target's own normal serves. A seed that is near
    // and almost parallel gives its face normal instead, turned to the side of n.
    if (isZero(d)) {
        d = n;
        if (S.distance2 <= R2 && surface.normalAgreement(S.face, n) > 0.9) {
            d = faceNormal(source, S.face);
            if (dot(d, n) < 0)
                d = scale(d, -1);
        }
    }
    Hit P;
    bool guided = false;
    if (context.guideSurface) {
        const Surface& caps = *context.guideSurface;
        const Hit G = caps.find(M, none, none, nullptr, 0);
        // A cap is used only within the distance bound, facing roughly the same way, and in the
        // owner's component if there is one. If this fails, or the projection along the cap's
        // normal hits nothing, the unguided projection below takes over. A guideSurface needs a
        // guide with it, as the caps' components are read from there.
        if (G.face != none && G.distance2 <= D * D && caps.normalAgreement(G.face, n) > 0.25 &&
            (owner == none || guide->capComponents[G.face] == owner)) {
            const Point g = faceNormal(guide->caps, G.face);
            P = surface.project(M, g, B, faceComponents, guide->capComponents[G.face], true, false);
            if (P.face != none) {
                ++counters.guidedFaces;
                d = g;
                guided = true;
            }
        }
    }
    if (!guided) {
        const std::uint32_t* labels = nullptr;
        std::uint32_t label = 0;
        if (owner != none) {
            labels = faceComponents;
            label = owner;
        } else if (a >= 0.5 && !surface.components().empty()) {
            labels = surface.components().data();
            label = surface.components()[S.face];
        }
        P = surface.project(M, d, B, labels, label, true, false);
    }
    if (P.face != none) {
        ++counters.directionalFaces;
        if (a < 0.5)
            ++counters.normalCorrections;
        bool overflow = false;
        Hit patch[3];
        surface.localPatch(P.face, T[0], T[1], T[2], overflow, &d, B, patch);
        if (overflow)
            ++counters.patchLimitHits;
        for (int k = 0; k < 3; ++k) {
            // An overflowing patch is given up for all three corners, a missing hit only for its
            // own corner. planarFallbacks therefore counts corners, up to three per face.
            if (overflow || patch[k].face == none) {
                chosen[k] = surface.along(P.face, T[k], d, false, false);
                ++counters.planarFallbacks;
            } else {
                chosen[k] = patch[k];
            }
        }
        materialFace = P.face;
        return true;
    }
    // chosen and materialFace are still as findSeed left them, so mendSeam can take over.
    return false;
}

// Corners that straddle a texture seam or a chart border are taken from the
// seed face's own patch, or its plane, instead of their nearest faces.
void FaceSampling::mendSeam()
{
    const std::uint32_t F = S.face;
    const bool hasUvs = !source.cornerUvs.empty();
    bool chartsDiffer = false, materialsDiffer = false;
    double uvF[3][2] = {}, uvH[3][2] = {};
    for (int k = 0; k < 3; ++k) {
        if (hasUvs) {
            // Compares the UV that the seed face's plane gives at the corner with the UV of the
            // corner's nearest hit. Across a seam the two jump apart even where the positions are
            // close.
            uvOf(source, planar(source, F, T[k]), uvF[k]);
            uvOf(source, H[k], uvH[k]);
        }
        chartsDiffer = chartsDiffer || surface.chartOf(H[k].face) != surface.chartOf(F);
        materialsDiffer = materialsDiffer || materialOf(source, H[k].face) != materialOf(source, F);
    }
    double W = 1024, Ht = 1024;
    const std::uint32_t material = materialOf(source, F);
    // Also turns away none, which leaves the assumed size of 1024.
    if (material < source.materials.size()) {
        W = std::max<double>(1, source.materials[material].width);
        Ht = std::max<double>(1, source.materials[material].height);
    }
    bool seam = materialsDiffer;
    if (!seam && hasUvs) {
        for (int c = 0; c < 2 && !seam; ++c) {
            const double lo = std::min({uvF[0][c], uvF[1][c], uvF[2][c]});
            const double hi = std::max({uvF[0][c], uvF[1][c], uvF[2][c]});
            // The allowed jump is half the face's UV extent, but at least two texels. With u at
            // 0.10, 0.12 and 0.14 on a 1024 wide texture it is 0.02, so a nearest hit at u = 0.60
            // marks a seam.
            const double half = std::max((hi - lo) / 2, 2 / (c == 0 ? W : Ht));
            for (int k = 0; k < 3; ++k)
                if (std::fabs(uvH[k][c] - uvF[k][c]) > half)
                    seam = true;
        }
    }
    materialFace = F;
    if (seam || chartsDiffer) {
        ++counters.seamFaces;
        if (!chartsDiffer)
            ++counters.localSeamFaces;
        bool overflow = false;
        Hit patch[3];
        surface.localPatch(F, T[0], T[1], T[2], overflow, nullptr, std::numeric_limits<double>::infinity(),
                           patch);
        if (overflow)
            ++counters.patchLimitHits;
        for (int k = 0; k < 3; ++k) {
            // A patch hit may be farther than the nearest one by up to D squared, in squared
            // distance. With an infinite bound no distance is too far, and only an overflow leads
            // to the fallback.
            if (overflow || patch[k].distance2 > H[k].distance2 + D * D) {
                const Hit Q = planar(source, F, T[k]);
                const Hit K =
                    closest(T[k], cornerOf(source, F, 0), cornerOf(source, F, 1), cornerOf(source, F, 2), F);
                // Q continues the seed's plane past its edges, K stays on the triangle. K wins
                // once the corner lies more than twice the longest edge outside the triangle,
                // measured in the plane: with L = 1, an offset of 3 gives 9 > 4. This keeps the
                // UVs from being extrapolated far off.
                if (K.distance2 > 4 * L + Q.distance2) {
                    chosen[k] = K;
                } else {
                    chosen[k] = Q;
                    ++counters.planarFallbacks;
                }
                ++counters.boundedFallbacks;
            } else {
                chosen[k] = patch[k];
            }
        }
    }
}

void FaceSampling::writeAppearance()
{
    if (surface.normalAgreement(materialFace, n) < 0.25)
        ++counters.normalMismatches;
    repairwire::Mesh& target = context.target;
    if (!target.faceMaterials.empty())
        target.faceMaterials[f] = materialOf(source, materialFace);
    for (int k = 0; k < 3; ++k) {
        const Hit& h = chosen[k];
        repairwire::require(h.face != none);
        if (!source.cornerUvs.empty()) {
            double uv[2];
            uvOf(source, h, uv);
            for (int c = 0; c < 2; ++c) {
                repairwire::require(std::isfinite(uv[c]));
                // The target's arrays must already be sized for all its faces. Face 2, corner 1, v
                // goes to 12 + 2 + 1 = 15.
                target.cornerUvs[6 * std::size_t(f) + 2 * k + c] = float(uv[c]);
            }
        }
        if (!source.cornerColors.empty()) {
            double rgba[4];
            colourOf(source, h, rgba);
            for (int c = 0; c < 4; ++c) {
                repairwire::require(std::isfinite(rgba[c]));
                // Hits on a continued plane can have weights outside 0 to 1 and so give colours
                // out of range, hence the clamp. UVs are left as they come.
                target.cornerColors[12 * std::size_t(f) + 4 * k + c] = float(std::clamp(rgba[c], 0.0, 1.0));
            }
        }
    }
}

} // namespace

void sampleFace(const SamplingContext& context, std::uint64_t item)
{
    FaceSampling face(context, std::uint32_t(item));
    face.claimForOwner();
    face.findSeed();
    // The projection goes first; seam mending is tried only if it was not due or found nothing,
    // and only for corners on different faces.
    const bool resolved = face.isDirectional() && face.projectAlongDirection();
    if (!resolved && face.split)
        face.mendSeam();
    face.writeAppearance();
}

} // namespace repairappearance
