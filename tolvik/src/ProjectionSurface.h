/*
 * Declares the query structure for one mesh: the constructor does the building, and the queries
 * after it are const. The tree is a flat array of nodes that name their children by index, with
 * per-face arrays for charts, components and neighbours beside it. The mesh is held through a
 * plain pointer and faces are named by index, so the mesh has to outlive the surface and keep its
 * faces in place. Neighbours and components belong to the topology part, so check hasTopology()
 * before reading them.
 */
#pragma once
// Projection surface: a bounding-volume tree over the faces of one repair
// mesh, answering nearest-point, along-line and chart-local queries from many
// threads at once. With the topology analysis it also knows texture charts,
// connected components, their orientation and principal axes, and each
// face's continuous neighbour across every side.

#include "PassTypes.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

namespace repairappearance {

// Thrown out of a pass when its progress predicate asks it to stop.
struct Interrupted {};

// Starts inverted, with min above max, so taking the minimum and maximum with a first point gives
// a box of just that point. A box that nothing was added to can be told by that inversion.
struct Box {
    Point min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
    Point max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()};
    // Squared distance from o to the nearest point where the whole line
    // o + t d (both directions) meets the box; +inf when it misses.
    double lineDistance(const Point& o, const Point& d) const;
};

struct TransferStats {
    double prepareMs = 0;
    double bvhMs = 0;
    double queryMs = 0;
    double cornerMs = 0;
    double maxDistanceMm = 0;
    std::uint64_t uniquePositions = 0;
    std::uint64_t charts = 0;
    std::uint64_t seamFaces = 0;
    std::uint64_t boundedFallbacks = 0;
    std::uint64_t normalMismatches = 0;
    std::uint64_t localSeamFaces = 0;
    std::uint64_t patchLimitHits = 0;
    std::uint64_t directionalFaces = 0;
    std::uint64_t normalCorrections = 0;
    std::uint64_t planarFallbacks = 0;
    std::uint64_t guidedFaces = 0;
    std::uint64_t componentCorrections = 0;
    std::uint64_t backsideFaces = 0;
    std::uint64_t lowConfidenceFaces = 0;
};

class Surface {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    // Children are indices into the node array, so they stay valid when the array grows and its
    // storage moves. The default chart of -1 lies outside the unsigned chart numbers kept per
    // face.
    struct Node {
        Box box;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::int32_t chart = -1;
    };

    struct Edge {
        std::uint64_t key = 0;
        std::uint32_t face = 0;
        std::uint8_t lowCorner = 0;
        std::uint8_t highCorner = 0;
        std::uint8_t side = 0;
    };

    Surface(const repairwire::Mesh& mesh, const std::function<bool(double)>& progress, TransferStats* stats,
            bool topology);
    // Deleting the copies also suppresses the implicit moves, so a surface stays where it was
    // constructed and references handed out by tree() or components() are not left behind by a
    // move.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Hit find(const Point& p, std::uint32_t chartFilter, std::uint32_t hint, const std::uint32_t* labels,
             std::uint32_t label) const;
    Hit project(const Point& p, const Point& d, double limit, const std::uint32_t* labels, std::uint32_t label,
                bool band, bool absolute) const;
    Hit along(std::uint32_t face, const Point& o, const Point& d, bool insideOnly, bool absolute) const;
    // The caller supplies room for three hits, since the array parameter is only a pointer, and
    // reads overflow as a second result.
    void localPatch(std::uint32_t face, const Point& c0, const Point& c1, const Point& c2, bool& overflow,
                    const Point* direction, double limit, Hit out[3]) const;
    double normalAgreement(std::uint32_t face, const Point& d) const;
    Point projectionDirection(std::uint32_t face, const Point& d) const;
    bool continuous(std::uint32_t fa, int ca, std::uint32_t fb, int cb) const;
    // The matrix parameter is a pointer to the caller's rows, so changes made to m in place are
    // seen by the caller. Pass a copy if the matrix is still needed.
    static Point principalAxis(double m[3][3]);

    const repairwire::Mesh& meshRef() const { return *mesh; }
    std::uint32_t chartOf(std::uint32_t face) const { return chart[face]; }
    const std::vector<std::uint32_t>& components() const { return component; }
    // Three consecutive slots belong to each face: side 2 of face 10 is slot 32. The index is
    // widened before the multiplication, which could overflow 32 bits on a huge mesh. Nothing is
    // checked, so side must be 0 to 2.
    std::uint32_t neighbour(std::uint32_t face, int side) const { return neighbours[3 * std::size_t(face) + side]; }
    bool hasTopology() const { return !component.empty(); }
    const std::vector<Node>& tree() const { return nodes; }

private:
    std::uint32_t build(std::uint32_t begin, std::uint32_t end);
    void analyseTopology(TransferStats* stats);
    std::vector<std::uint32_t> weldByPosition(std::uint64_t& unique) const;
    std::vector<Edge> sidesAndCentroids(const std::vector<std::uint32_t>& positionId);
    void sortSides(std::vector<Edge>& edges) const;
    void linkSides(const std::vector<Edge>& edges, std::vector<std::uint32_t>& components,
                   std::vector<std::uint8_t>& closed);
    void measureComponents(std::vector<std::uint32_t>& components, std::vector<std::uint8_t>& closed,
                           std::vector<double>& volume);
    void report(double fraction) const;
    Point corner(std::uint32_t face, int k) const;
    bool passes(std::uint32_t face, std::uint32_t chartFilter, const std::uint32_t* labels,
                std::uint32_t label) const;

    // Points at a function object owned elsewhere, so it may be used only while that object lives.
    const std::function<bool(double)>* progressPredicate = nullptr;
    std::uint64_t placedFaces = 0;
    std::vector<float> centroids;
    const repairwire::Mesh* mesh = nullptr;
    std::vector<std::uint32_t> faceOrder;
    std::vector<std::uint32_t> chart;
    std::vector<std::uint32_t> component;
    std::vector<std::int8_t> orientation;
    std::unordered_map<std::uint32_t, Point> axes;
    std::vector<std::uint32_t> neighbours;
    std::vector<Node> nodes;
};

} // namespace repairappearance
