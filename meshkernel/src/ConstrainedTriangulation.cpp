/*
 * Triangulates nested loops with CGAL's constrained Delaunay triangulation. The loops' points and
 * edges go in first, then every face is labelled with its nesting level, and the faces at odd
 * levels are written out under the caller's point numbers. Labelling has to wait for the last
 * constraint, since inserting one rebuilds faces. CGAL's exceptions end up as a false return with
 * their text.
 */
#include "meshkernel/ConstrainedTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <exception>
#include <list>

namespace meshkernel {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, K>;
// Nesting level of the face: the number of constraints crossed from outside.
using Fbi = CGAL::Triangulation_face_base_with_info_2<int, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// Crossing constraints raise an error instead of adding points that no
// input names.
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::No_constraint_intersection_tag>;

// Floods outwards-in from the infinite face, level by level. A flood stops at constrained edges
// and leaves them in `border`, from where the next level starts. An outer loop, a hole and an
// island in that hole give levels 1, 2 and 3.
void markDomains(CDT& cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
        // -1 marks a face not reached yet, infinite faces included.
        f->info() = -1;
    }
    std::list<CDT::Edge> border;
    const auto flood = [&](CDT::Face_handle start, int level) {
        if (start->info() != -1) {
            return;
        }
        std::list<CDT::Face_handle> queue = {start};
        while (!queue.empty()) {
            const CDT::Face_handle fh = queue.front();
            queue.pop_front();
            // Two neighbours can queue the same face before it is labelled.
            if (fh->info() != -1) {
                continue;
            }
            fh->info() = level;
            for (int i = 0; i < 3; ++i) {
                const CDT::Edge e(fh, i);
                const CDT::Face_handle n = fh->neighbor(i);
                if (n->info() == -1) {
                    if (cdt.is_constrained(e)) {
                        // The edge is stored from the labelled side, so its face gives the level
                        // that the face across it adds one to.
                        border.push_back(e);
                    } else {
                        queue.push_back(n);
                    }
                }
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const CDT::Edge e = border.front();
        border.pop_front();
        const CDT::Face_handle n = e.first->neighbor(e.second);
        // The face across may have been reached meanwhile through another edge of the same border.
        if (n->info() == -1) {
            flood(n, e.first->info() + 1);
        }
    }
}

} // namespace

bool triangulatePolygonWithHoles(const std::vector<std::vector<std::array<double, 2>>>& loops,
                                 std::vector<std::array<std::uint32_t, 3>>& triangles, std::string& error)
{
    try {
        CDT cdt;
        std::uint32_t next = 0;
        for (const auto& loop : loops) {
            std::vector<CDT::Vertex_handle> handles;
            handles.reserve(loop.size());
            for (const auto& p : loop) {
                // Inserting an equal point returns the existing vertex, so only a grown vertex
                // count shows that the point is new.
                const std::size_t before = cdt.number_of_vertices();
                const CDT::Vertex_handle v = cdt.insert(K::Point_2(p[0], p[1]));
                // A repeated point keeps the number it got first.
                if (cdt.number_of_vertices() > before) {
                    v->info() = next;
                }
                handles.push_back(v);
                // Counts repeated points too, to stay in step with the caller's numbering. If
                // point 4 equals point 2, triangles name 2, and the next point is still 5.
                ++next;
            }
            for (std::size_t i = 0; i < handles.size(); ++i) {
                const auto& a = handles[i];
                const auto& b = handles[(i + 1) % handles.size()];
                // Equal neighbours, a loop that repeats its first point at the end, or a loop of
                // one point would give an edge without length.
                if (a != b) {
                    cdt.insert_constraint(a, b);
                }
            }
        }
        markDomains(cdt);
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            // Odd levels are inside: level 1 and an island at 3 are kept, while the outside at 0
            // and a hole at 2 are skipped.
            if (f->info() % 2 != 1) {
                continue;
            }
            const std::array<std::uint32_t, 3> t = {f->vertex(0)->info(), f->vertex(1)->info(),
                                                     f->vertex(2)->info()};
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
                continue;
            }
            // Triangles are appended; what the caller's vector already holds stays.
            triangles.push_back(t);
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace meshkernel
