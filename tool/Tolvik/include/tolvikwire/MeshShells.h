#pragma once
// Shells of a triangle soup: bit-exact vertex welding, connected pieces,
// edge classes, signed volume and, on request, which closed shells lie inside
// which others (ray parity over a per-shell hierarchy), from which follow the
// triangles whose winding must be reversed.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace graph::meshshells {

inline constexpr std::uint32_t None = 0xFFFFFFFFu;

// Thrown when the progress callback asks to stop.
struct Interrupted {};

struct Point {
    double x = 0, y = 0, z = 0;
};

struct Box {
    Point min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
    Point max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()};
};

struct Shell {
    Box box;
    Point origin;
    double volume = 0;
    double volumeCompensation = 0;
    double absoluteVolume = 0;
    double area = 0;
    std::uint32_t triangleCount = 0;
    std::uint32_t firstTriangle = None;
    std::uint32_t parent = None;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t root = None;
    std::uint64_t degenerateTriangles = 0;
    std::uint64_t boundaryEdges = 0;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t inconsistentEdges = 0;
    std::uint32_t firstDegenerate = None;
    bool closed = true;
    bool oriented = true;
    bool solid = true;
    bool inverted = false;
    std::uint32_t depth = 0;

    bool valid() const { return closed && oriented && solid; }
};

class Mesh {
public:
    struct Key {
        std::uint32_t x = 0, y = 0, z = 0;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const;
    };
    // The key of a position: bit patterns, -0 stored as +0.
    static Key keyOf(float x, float y, float z);
    struct Edge {
        std::uint64_t key = 0;
        std::uint32_t triangle = 0;
        std::uint8_t forward = 0;
    };
    struct Sets {
        std::vector<std::uint32_t> parent;
        std::vector<std::uint8_t> height;
    };
    struct Node {
        Box box;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::uint32_t left = None;
        std::uint32_t right = None;
    };

    // The position of a vertex, as its three input floats.
    using Position = std::function<std::array<float, 3>(std::uint64_t)>;

    std::vector<Point> points;
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> order;
    std::vector<Node> nodes;
    std::vector<std::array<float, 3>> centroids;
    std::function<bool(double)> progress;
    std::uint64_t builtNodes = 0;
    std::vector<Shell> shells;
    std::vector<std::uint32_t> triangleShell;
    std::vector<std::uint8_t> flip;
    std::uint64_t flippedTriangles = 0;
    std::uint32_t invalidShells = 0;
    bool valid = true;

    // `position(i)` yields vertex i's x, y, z (anything indexable by 0..2).
    template <class PositionOf>
    Mesh(std::uint64_t vertexCount, const std::vector<std::uint32_t>& indices, PositionOf&& position,
         bool findContainment, std::function<bool(double)> progressCallback)
        : progress(std::move(progressCallback))
    {
        construct(vertexCount, indices, findContainment, [&](std::uint64_t i) -> std::array<float, 3> {
            const auto& p = position(i);
            return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        });
    }

    // Over a flat x, y, z position array. distinctPositions: the caller
    // knows no two vertices share a position (as the weld keys them), so
    // the weld is the identity and no table is built for it.
    Mesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices, bool findContainment,
         std::function<bool(double)> progressCallback = {}, bool distinctPositions = false);

    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    // Whether a triangle spans no area, as the shell measures count it (a
    // degenerate triangle).
    static bool zeroArea(const Point& a, const Point& b, const Point& c);
    // Whether the mesh holds such a triangle, found without building the
    // shells; false too when the mesh is one `Mesh` refuses to build from.
    static bool anyZeroArea(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);

    bool containsShell(std::uint32_t container, std::uint32_t candidate, bool& decided);
    std::uint32_t build(std::uint32_t begin, std::uint32_t end);
    int rayInside(std::uint32_t shell, const Point& origin, const Point& direction) const;
    static bool rayBox(const Box& box, const Point& origin, const Point& direction);

private:
    void construct(std::uint64_t vertexCount, const std::vector<std::uint32_t>& indices, bool findContainment,
                   const Position& position);
    std::vector<std::uint32_t> weld(std::uint64_t vertexCount, std::uint64_t triangleCount,
                                    const Position& position);
    Sets connect(std::uint64_t vertexCount, const std::vector<std::uint32_t>& indices,
                 const std::vector<std::uint32_t>& remap);
    void measureShells(Sets& sets);
    void classifyEdges();
    void orderTriangles();
    void findNesting();
    void settleDepths();
    void report(double fraction) const;
    Point centroid(std::uint32_t triangle) const;

    bool m_distinctPositions = false;
};

// Bit-exact position keys to the number each was first given, in an
// open-addressing table: no heap node per key, and the numbers do not depend
// on the table's layout. It doubles when three quarters full, so a soup's
// table grows with its distinct positions, not its corners.
class PositionTable {
public:
    // Sized for about `keys` distinct keys.
    explicit PositionTable(std::uint64_t keys);

    // The number given to `key` before, or `number` when the key is new
    // (then `added` is set).
    std::uint32_t numberOf(const Mesh::Key& key, std::uint32_t number, bool& added)
    {
        Slot& slot = m_slots[find(key)];
        added = slot.number == None;
        if (!added)
            return slot.number;
        slot = {key, number};
        if (++m_used > m_slots.size() / 4 * 3)
            grow();
        return number;
    }

private:
    struct Slot {
        Mesh::Key key;
        std::uint32_t number = None;
    };
    // Spreads the bits of a key over the slot numbers.
    static std::uint64_t slotOf(const Mesh::Key& key)
    {
        std::uint64_t h = (std::uint64_t{key.x} * 0x9E3779B97F4A7C15ull) ^
                          (std::uint64_t{key.y} * 0xC2B2AE3D27D4EB4Full) ^ (std::uint64_t{key.z} * 0x165667B19E3779F9ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }
    std::uint64_t find(const Mesh::Key& key) const
    {
        std::uint64_t at = slotOf(key) & m_mask;
        while (m_slots[at].number != None && !(m_slots[at].key == key))
            at = (at + 1) & m_mask;
        return at;
    }
    void grow();

    std::vector<Slot> m_slots;
    std::uint64_t m_mask = 0;
    std::uint64_t m_used = 0;
};

} // namespace graph::meshshells
