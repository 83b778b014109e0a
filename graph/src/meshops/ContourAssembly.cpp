// Joining one layer's slice segments of one mesh into closed contours: a
// walk over facet neighbours first, then exact end matching of what stayed
// open, and as a last resort chains closed by straight edges.

#include "graph/Slicer.h"

namespace graph {

namespace {

using Segment = StlSlicer::segment_t;
using Point = ClipperLib::IntPoint;

Point startOf(const Segment& s)
{
    return Point(s.startX, s.startY);
}

Point endOf(const Segment& s)
{
    return Point(s.endX, s.endY);
}

Point chainStart(const std::vector<Segment>& segments, const StlSlicer::Chain& chain)
{
    return startOf(segments[chain.front()]);
}

Point chainEnd(const std::vector<Segment>& segments, const StlSlicer::Chain& chain)
{
    return endOf(segments[chain.back()]);
}

// Compares with the last point only, so a closed contour keeps its first point repeated at the
// end: A to B, B to C, C to A gives A, B, C, A.
void appendDistinct(IntPath& path, const Point& p)
{
    if (path.empty() || !(path.back() == p))
        path.push_back(p);
}

constexpr int kSimplifyTolerance = 1000;

} // namespace

// Each chain is a list of segment indices in walking order. A segment belongs to at most one
// chain, which taken ensures. Chains that the neighbour walk cannot close are collected in open
// for the two later stages.
void StlSlicer::generatePolygons(const std::vector<TriFacet>& facets, const std::vector<segment_t>& segments,
                                 const FacetMap& facetMap, IntPaths& out)
{
    std::vector<bool> taken(segments.size(), false);
    std::vector<Chain> open;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (taken[s])
            continue;
        Chain chain;
        std::size_t current = s;
        bool extend = true;
        while (extend) {
            chain.push_back(current);
            taken[current] = true;
            extend = false;
            const Point end = endOf(segments[current]);
            const std::int32_t facet = segments[current].facet;
            // A segment without a valid facet has no neighbours to follow, so its chain ends here
            // and goes to the open ones.
            if (facet < 0 || std::size_t(facet) >= facets.size())
                break;
            for (const std::int32_t neighbour : facets[std::size_t(facet)].adjacents) {
                if (neighbour == kNoNeighbour)
                    continue;
                const auto it = facetMap.find(neighbour);
                if (it == facetMap.end())
                    continue;
                const std::size_t f = it->second;
                // Being neighbours is not enough: the next segment has to start exactly where this
                // one ends, which also keeps the walking direction.
                if (!(startOf(segments[f]) == end))
                    continue;
                if (!taken[f]) {
                    current = f;
                    extend = true;
                    break;
                }
                // Meeting the chain's own first segment closes the loop. Any other taken segment
                // is passed over, and the remaining neighbours are still tried.
                if (f == chain.front() && makePolygon(segments, chain, out)) {
                    chain.clear();
                    break;
                }
            }
        }
        if (!chain.empty())
            open.push_back(std::move(chain));
    }
    const std::size_t before = out.size();
    linkUnclosedPaths(segments, open, out);
    // Straight-edge closing runs only if linking added no contour at all. One linked contour is
    // enough to skip it, and chains still open then add nothing.
    if (out.size() == before && !open.empty())
        closePaths(segments, open, out);
    // This filters the whole of out, including paths that were there before the call.
    Polygon::removeInvalidElem(out, 3);
}

bool StlSlicer::makePolygon(const std::vector<segment_t>& segments, const Chain& chain, IntPaths& out)
{
    IntPath path;
    path.push_back(chainStart(segments, chain));
    for (const std::size_t s : chain)
        appendDistinct(path, endOf(segments[s]));
    // Checked before anything is stored, so on false the caller still has its chain and out is
    // unchanged.
    if (path.size() <= 2)
        return false;
    Polygon::optimizePolygon(path, kSimplifyTolerance);
    out.push_back(std::move(path));
    return true;
}

// Links are chain indices, negative when a chain is walked backwards. Only chain i itself can be 0
// and it is always walked forwards, while every j is at least 1, so the sign is never lost. With
// chains A to B, C to D and C to B, the links become 0, -2, 1 and run from A to D.
void StlSlicer::linkUnclosedPaths(const std::vector<segment_t>& segments, std::vector<Chain>& chains, IntPaths& out)
{
    std::vector<bool> taken(chains.size(), false);
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (chains[i].empty() || taken[i])
            continue;
        std::deque<int> links{int(i)};
        Point front = chainStart(segments, chains[i]);
        Point back = chainEnd(segments, chains[i]);
        // The chain already closes on itself by its end points, though the neighbour walk did not
        // find that.
        if (front == back) {
            makePolygon(segments, chains, links, out);
            continue;
        }
        for (std::size_t j = i + 1; j < chains.size();) {
            if (chains[j].empty() || taken[j]) {
                ++j;
                continue;
            }
            const Point sj = chainStart(segments, chains[j]);
            const Point ej = chainEnd(segments, chains[j]);
            if (front == ej) {
                links.push_front(int(j));
                front = sj;
            } else if (front == sj) {
                links.push_front(-int(j));
                front = ej;
            } else if (back == sj) {
                links.push_back(int(j));
                back = ej;
            } else if (back == ej) {
                links.push_back(-int(j));
                back = sj;
            } else {
                ++j;
                continue;
            }
            taken[j] = true;
            if (front == back) {
                makePolygon(segments, chains, links, out);
                break;
            }
            // The joined run has a new end, so chains that did not fit before may fit now and the
            // search starts over.
            j = i + 1;
        }
    }
}

// A reversed chain starts at its end point and adds the start points of its segments from last to
// first. On success the used chains are emptied, which makes later passes skip them; on false they
// are kept.
bool StlSlicer::makePolygon(const std::vector<segment_t>& segments, std::vector<Chain>& chains,
                            const std::deque<int>& links, IntPaths& out)
{
    IntPath path;
    const int first = links.front();
    path.push_back(first >= 0 ? chainStart(segments, chains[std::size_t(first)])
                              : chainEnd(segments, chains[std::size_t(-first)]));
    for (const int link : links) {
        const Chain& chain = chains[std::size_t(link >= 0 ? link : -link)];
        if (link >= 0) {
            for (const std::size_t s : chain)
                appendDistinct(path, endOf(segments[s]));
        } else {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                appendDistinct(path, startOf(segments[*it]));
        }
    }
    if (path.size() <= 2)
        return false;
    Polygon::optimizePolygon(path, kSimplifyTolerance);
    out.push_back(std::move(path));
    for (const int link : links)
        chains[std::size_t(link >= 0 ? link : -link)].clear();
    return true;
}

// Joins what it can end to end, without reversing a chain, and then closes each path whether or
// not its ends meet. Chains that linking joined without closing are still filled, so they are
// gathered again here.
void StlSlicer::closePaths(const std::vector<segment_t>& segments, std::vector<Chain>& chains, IntPaths& out)
{
    std::vector<bool> done(chains.size(), false);
    for (std::size_t j = 0; j < chains.size(); ++j) {
        if (done[j])
            continue;
        done[j] = true;
        if (chains[j].empty())
            continue;
        IntPath path{chainStart(segments, chains[j])};
        for (const std::size_t s : chains[j])
            path.push_back(endOf(segments[s]));
        // Starting at 1 is enough, because chain 0 is marked done in the first outer round.
        for (std::size_t k = 1; k < chains.size(); ++k) {
            if (done[k] || chains[k].empty())
                continue;
            const Chain& chain = chains[k];
            const Point sk = chainStart(segments, chain);
            const Point ek = chainEnd(segments, chain);
            const Point p0 = path.front();
            const Point pn = path.back();
            IntPath before;
            // The chain goes in front, without its last point, which is already path.front(). If
            // it also begins at the path's back, that point is left out too and the ring is closed
            // by repeating the new front: A, B, C with C to D to A becomes D, A, B, C, D.
            if (ek == p0) {
                if (!(sk == pn))
                    before.push_back(sk);
                for (std::size_t s = 0; s + 1 < chain.size(); ++s)
                    before.push_back(endOf(segments[chain[s]]));
                path.insert(path.begin(), before.begin(), before.end());
                if (sk == pn && !(path.front() == path.back()))
                    path.push_back(path.front());
                done[k] = true;
            } else if (sk == pn) {
                for (const std::size_t s : chain)
                    path.push_back(endOf(segments[s]));
                done[k] = true;
            }
        }
        // The closing straight edge: an open A, B, C becomes A, B, C, A.
        if (!(path.front() == path.back()))
            path.push_back(path.front());
        out.push_back(std::move(path));
    }
}

} // namespace graph
