/*
 * Works out texture coordinates and colours for a new corner at point q, blended from the three
 * corners of a source triangle. Barycentric weights are computed first and then applied to each
 * attribute asked for. The results are appended to the output mesh and their indices to the slot;
 * vertices and facets are left to the caller.
 */
#include "graph/CornerLook.h"

#include <algorithm>
#include <cstdint>

#include "graph/Color.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

Color unpack(std::uint32_t packed)
{
    Color c;
    c.setAsRGBA(packed);
    return c;
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

void cross(const double* a, const double* b, double* r)
{
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool appendBlendedCorner(RenderMesh& out, RenderSubMesh& slot, const RenderMesh& source,
                         const RenderSubMesh& sourceSub, std::size_t firstCorner, const bramesh::Vector3& q,
                         bool withCoords, bool withColors)
{
    const auto& tv = source.vertices();
    const auto& sf = sourceSub.facets();
    // firstCorner is a position in the index list, not a triangle number, so three entries have to
    // follow from there.
    if (firstCorner + 3 > sf.size() || (withCoords && firstCorner + 3 > sourceSub.coordsIndices().size()) ||
        (withColors && firstCorner + 3 > sourceSub.colorIndices().size()))
        return false;
    for (int i = 0; i < 3; ++i)
        if (sf[firstCorner + i] >= tv.size())
            return false;
    // Every index is checked before anything is appended, so a refusal
    // leaves slot and out as they were.
    for (int i = 0; i < 3; ++i)
        if ((withCoords && sourceSub.coordsIndices()[firstCorner + i] >= source.coords().size()) ||
            (withColors && sourceSub.colorIndices()[firstCorner + i] >= source.colors().size()))
            return false;
    const bramesh::Vector3& p0 = tv[sf[firstCorner]];
    const bramesh::Vector3& p1 = tv[sf[firstCorner + 1]];
    const bramesh::Vector3& p2 = tv[sf[firstCorner + 2]];
    const double e1[3] = {double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z};
    const double e2[3] = {double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z};
    const double d[3] = {double(q.x) - p0.x, double(q.y) - p0.y, double(q.z) - p0.z};
    double n[3], dxe2[3], e1xd[3];
    cross(e1, e2, n);
    const double nn = dot(n, n);
    // Twice the triangle's area, squared. A triangle without area has no weights, and the negated
    // test refuses NaN as well.
    if (!(nn > 0.0))
        return false;
    cross(d, e2, dxe2);
    cross(e1, d, e1xd);
    // The part of d along n drops out, so q is in effect projected onto the triangle's plane. For
    // corners (0,0,0), (1,0,0), (0,1,0) and q = (0.25, 0.5, 3) the weights are 0.25, 0.25, 0.5.
    const float w1 = float(dot(n, dxe2) / nn);
    const float w2 = float(dot(n, e1xd) / nn);
    const float w[3] = {1.0f - w1 - w2, w1, w2};
    if (withCoords) {
        const auto& tcoords = source.coords();
        bramesh::Vector2 uv(0.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
            uv += tcoords[sourceSub.coordsIndices()[firstCorner + i]] * w[i];
        // The index is taken before the push, while the size still equals the new entry's
        // position.
        slot.coordsIndices().push_back(std::uint32_t(out.coords().size()));
        out.coords().push_back(uv);
    }
    if (withColors) {
        const auto& tcolors = source.colors();
        const auto& tsim = source.simulationColors();
        // Simulation colours count only when there is one for each colour; otherwise the plain
        // colour stands in for them.
        const bool simulated = tsim.size() == tcolors.size();
        Color sum(0, 0, 0, 0), simSum(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t ci = sourceSub.colorIndices()[firstCorner + i];
            const Color c = unpack(tcolors[ci]);
            const Color s = simulated ? unpack(tsim[ci]) : c;
            sum = Color(sum.r + c.r * w[i], sum.g + c.g * w[i], sum.b + c.b * w[i], sum.a + c.a * w[i]);
            simSum = Color(simSum.r + s.r * w[i], simSum.g + s.g * w[i], simSum.b + s.b * w[i], simSum.a + s.a * w[i]);
        }
        // Weights leave the range 0 to 1 when q projects outside the triangle, and the sums can
        // then too. Coordinates are left to extrapolate.
        sum = Color(clamp01(sum.r), clamp01(sum.g), clamp01(sum.b), clamp01(sum.a));
        simSum = Color(clamp01(simSum.r), clamp01(simSum.g), clamp01(simSum.b), clamp01(simSum.a));
        slot.colorIndices().push_back(std::uint32_t(out.colors().size()));
        out.colors().push_back(sum.getAsRGBA());
        // One index serves both lists, so they have to be equally long in out before the call.
        out.simulationColors().push_back(simSum.getAsRGBA());
    }
    return true;
}

} // namespace graph
