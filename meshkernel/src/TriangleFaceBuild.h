#pragma once

// Adding one triangle to a surface mesh, step for step as the library's
// general face insertion does it (same checks, same links, same new edges in
// the same order), so a mesh built here is the mesh the library would build.
// The general insertion copies its corners into vectors and allocates three
// of them per face; for 100k-triangle operands those allocations cost more
// than the links themselves.

#include <array>
#include <cstddef>
#include <utility>

#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/boost/graph/helpers.h>

namespace meshkernel::detail {

template <typename Mesh>
typename boost::graph_traits<Mesh>::face_descriptor addTriangle(Mesh& g,
                                                                 typename boost::graph_traits<Mesh>::vertex_descriptor a,
                                                                 typename boost::graph_traits<Mesh>::vertex_descriptor b,
                                                                 typename boost::graph_traits<Mesh>::vertex_descriptor c)
{
    using Traits = boost::graph_traits<Mesh>;
    using halfedge_descriptor = typename Traits::halfedge_descriptor;
    using vertex_descriptor = typename Traits::vertex_descriptor;
    constexpr unsigned n = 3;

    const std::array<vertex_descriptor, n> vertices{a, b, c};
    if (a == b || b == c || a == c)
        return Traits::null_face();

    std::array<halfedge_descriptor, n> halfedges;
    std::array<bool, n> isNew;
    for (unsigned i = 0, ii = 1; i < n; ++i, ++ii, ii %= n) {
        if (!CGAL::internal::is_isolated(vertices[i], g) && !CGAL::is_border(vertices[i], g))
            return Traits::null_face();
        const std::pair<halfedge_descriptor, bool> he = halfedge(vertices[i], vertices[ii], g);
        halfedges[i] = he.first;
        isNew[i] = !he.second;
        if (!isNew[i] && !CGAL::is_border(halfedges[i], g))
            return Traits::null_face();
    }

    // Links to set once the face stands: at most three per corner from the
    // patch relinking and three per corner from the set-up below.
    std::array<std::pair<halfedge_descriptor, halfedge_descriptor>, 6 * n> nextCache;
    std::size_t cached = 0;
    auto cacheNext = [&](halfedge_descriptor from, halfedge_descriptor to) { nextCache[cached++] = {from, to}; };

    halfedge_descriptor innerNext, innerPrev, outerNext, outerPrev, borderNext, borderPrev, patchStart, patchEnd;
    for (unsigned i = 0, ii = 1; i < n; ++i, ++ii, ii %= n) {
        if (isNew[i] || isNew[ii])
            continue;
        innerPrev = halfedges[i];
        innerNext = halfedges[ii];
        if (next(innerPrev, g) == innerNext)
            continue;
        // The two existing edges belong to different patches around the
        // corner: the patch between them moves to a free gap.
        outerPrev = opposite(innerNext, g);
        outerNext = opposite(innerPrev, g);
        borderPrev = outerPrev;
        do {
            borderPrev = opposite(next(borderPrev, g), g);
        } while (!CGAL::is_border(borderPrev, g) || borderPrev == innerPrev);
        borderNext = next(borderPrev, g);
        if (borderNext == innerNext)
            return Traits::null_face();
        patchStart = next(innerPrev, g);
        patchEnd = prev(innerNext, g);
        cacheNext(borderPrev, patchStart);
        cacheNext(patchEnd, borderNext);
        cacheNext(innerPrev, innerNext);
    }

    for (unsigned i = 0, ii = 1; i < n; ++i, ++ii, ii %= n) {
        if (!isNew[i])
            continue;
        const auto edge = CGAL::Euler::add_edge(vertices[i], vertices[ii], g);
        halfedges[i] = halfedge(edge, g);
        // A recycled edge may still name a face.
        set_face(opposite(halfedges[i], g), Traits::null_face(), g);
    }

    const auto f = add_face(g);
    set_halfedge(f, halfedges[n - 1], g);

    for (unsigned i = 0, ii = 1; i < n; ++i, ++ii, ii %= n) {
        const vertex_descriptor v = vertices[ii];
        innerPrev = halfedges[i];
        innerNext = halfedges[ii];
        const unsigned id = (isNew[i] ? 1u : 0u) | (isNew[ii] ? 2u : 0u);
        if (id) {
            outerPrev = opposite(innerNext, g);
            outerNext = opposite(innerPrev, g);
            switch (id) {
            case 1: // the edge into v is new, the one out of it old
                borderPrev = prev(innerNext, g);
                cacheNext(borderPrev, outerNext);
                set_halfedge(v, borderPrev, g);
                break;
            case 2: // the edge out of v is new, the one into it old
                borderNext = next(innerPrev, g);
                cacheNext(outerPrev, borderNext);
                set_halfedge(v, outerPrev, g);
                break;
            case 3: { // both new: hook onto a border halfedge into v, if any
                halfedge_descriptor hv = halfedge(v, g);
                if (hv != Traits::null_halfedge() && !CGAL::is_border(hv, g)) {
                    for (const halfedge_descriptor around : halfedges_around_target(hv, g))
                        if (CGAL::is_border(around, g)) {
                            hv = around;
                            break;
                        }
                    if (!CGAL::is_border(hv, g))
                        hv = Traits::null_halfedge();
                }
                if (hv == Traits::null_halfedge()) {
                    set_halfedge(v, outerPrev, g);
                    cacheNext(outerPrev, outerNext);
                } else {
                    borderPrev = hv;
                    borderNext = next(borderPrev, g);
                    cacheNext(borderPrev, outerNext);
                    cacheNext(outerPrev, borderNext);
                }
                break;
            }
            }
            cacheNext(innerPrev, innerNext);
        }
        set_face(halfedges[i], f, g);
    }

    for (std::size_t k = 0; k < cached; ++k)
        set_next(nextCache[k].first, nextCache[k].second, g);
    for (unsigned i = 0; i < n; ++i)
        CGAL::internal::adjust_incoming_halfedge(vertices[i], g);
    return f;
}

} // namespace meshkernel::detail
