// Writes the dither's blue-noise table: n^3 little-endian floats, x
// fastest, each cell's rank / n^3 in the order a void-filling process
// reached it (every new point goes to the cell of least Gaussian energy on
// the torus). Usage: halvane_blue_noise_gen <n> <output>...
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Energies are positive floats, so their bit patterns order like the
// values; taken cells get the largest key. The least key is found through an
// 8-ary tree of minima over the cells in storage order: each point changes a
// few hundred keys, and only the tree nodes above them are recomputed.
// Storage is block by block (8^3 cells), so a point's window touches few
// nodes at every level. Ties go to the first cell in storage order, which
// the tree keeps by descending to the first child holding the minimum.
constexpr std::uint32_t kTaken = 0xFFFFFFFFu;
constexpr std::size_t kFan = 8;

std::uint32_t keyOf(float e)
{
    std::uint32_t k;
    std::memcpy(&k, &e, sizeof k);
    return k;
}

float energyOf(std::uint32_t key)
{
    float e;
    std::memcpy(&e, &key, sizeof e);
    return e;
}

class MinTree {
public:
    explicit MinTree(std::vector<std::uint32_t>& leaves) : m_leaves(leaves)
    {
        std::size_t size = leaves.size();
        while (size > 1) {
            size = (size + kFan - 1) / kFan;
            m_levels.emplace_back(size, kTaken);
            m_dirty.emplace_back(size, 0);
        }
        m_touched.resize(m_levels.size());
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            for (std::size_t node = 0; node < m_levels[level].size(); ++node) {
                m_levels[level][node] = recompute(level, node);
            }
        }
    }

    // Index of the first leaf holding the least key.
    std::size_t argmin() const
    {
        std::size_t node = 0;
        for (std::size_t level = m_levels.size(); level-- > 0;) {
            const std::uint32_t best = m_levels[level][node];
            const std::vector<std::uint32_t>& below = level == 0 ? m_leaves : m_levels[level - 1];
            std::size_t child = node * kFan;
            while (below[child] != best) {
                ++child;
            }
            node = child;
        }
        return node;
    }

    // Call after changing the leaf's key; update() brings the tree up to date.
    void changed(std::size_t leaf) { mark(0, leaf / kFan); }

    void update()
    {
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            for (const std::size_t node : m_touched[level]) {
                m_dirty[level][node] = 0;
                const std::uint32_t value = recompute(level, node);
                if (value != m_levels[level][node]) {
                    m_levels[level][node] = value;
                    if (level + 1 < m_levels.size()) {
                        mark(level + 1, node / kFan);
                    }
                }
            }
            m_touched[level].clear();
        }
    }

private:
    void mark(std::size_t level, std::size_t node)
    {
        if (!m_dirty[level][node]) {
            m_dirty[level][node] = 1;
            m_touched[level].push_back(node);
        }
    }

    std::uint32_t recompute(std::size_t level, std::size_t node) const
    {
        const std::vector<std::uint32_t>& below = level == 0 ? m_leaves : m_levels[level - 1];
        const std::size_t first = node * kFan, last = std::min(first + kFan, below.size());
        std::uint32_t m = kTaken;
        for (std::size_t i = first; i < last; ++i) {
            m = below[i] < m ? below[i] : m;
        }
        return m;
    }

    std::vector<std::uint32_t>& m_leaves;
    std::vector<std::vector<std::uint32_t>> m_levels;
    std::vector<std::vector<std::uint8_t>> m_dirty;
    std::vector<std::vector<std::size_t>> m_touched;
};

std::vector<float> generate(int n)
{
    const std::size_t count = std::size_t(n) * n * n;
    const int radius = std::min(4, n / 2 - 1);
    const float sigma = 1.5f;
    struct Offset {
        int dx, dy, dz;
        float w;
    };
    std::vector<Offset> window;
    for (int dz = -radius; dz <= radius; ++dz) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int r2 = dx * dx + dy * dy + dz * dz;
                if (r2 <= radius * radius + 2) {
                    window.push_back({dx, dy, dz, std::exp(-float(r2) / (2.0f * sigma * sigma))});
                }
            }
        }
    }
    constexpr int b = 8;
    const int nb = n / b;
    const std::size_t blockCells = std::size_t(b) * b * b;
    // A cell's storage index is a sum of one term per axis; the terms are
    // tabled over the coordinates a window can reach, torus wrap included.
    std::vector<std::size_t> termX(std::size_t(n + 2 * radius)), termY(termX.size()), termZ(termX.size());
    for (int v = -radius; v < n + radius; ++v) {
        const int w = v < 0 ? v + n : (v >= n ? v - n : v);
        const std::size_t i = std::size_t(v + radius);
        termX[i] = std::size_t(w / b) * blockCells + std::size_t(w % b);
        termY[i] = std::size_t(w / b) * nb * blockCells + std::size_t(w % b) * b;
        termZ[i] = std::size_t(w / b) * nb * nb * blockCells + std::size_t(w % b) * b * b;
    }
    // A free cell's key is its energy; a taken cell's energy no longer
    // matters, so one array serves both.
    std::vector<std::uint32_t> keys(count);
    // A tiny fixed jitter breaks the ties of the empty start without
    // favouring any direction.
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t c = 0; c < count; ++c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        keys[c] = keyOf(1e-4f + float(state >> 8) * (1.0f / 16777216.0f) * 1e-4f);
    }
    MinTree tree(keys);
    std::vector<float> table(count);
    for (std::size_t rank = 0; rank < count; ++rank) {
        const std::size_t cell = tree.argmin();
        const std::size_t block = cell / blockCells, inner = cell % blockCells;
        const int bx = int(block % nb), by = int((block / nb) % nb), bz = int(block / (std::size_t(nb) * nb));
        const int x = bx * b + int(inner % b), y = by * b + int((inner / b) % b), z = bz * b + int(inner / (b * b));
        table[(std::size_t(z) * n + std::size_t(y)) * n + std::size_t(x)] = float(double(rank) / double(count));
        keys[cell] = kTaken;
        tree.changed(cell);
        for (const Offset& o : window) {
            const std::size_t c = termX[std::size_t(x + o.dx + radius)] + termY[std::size_t(y + o.dy + radius)] +
                                  termZ[std::size_t(z + o.dz + radius)];
            if (keys[c] != kTaken) {
                keys[c] = keyOf(energyOf(keys[c]) + o.w);
                tree.changed(c);
            }
        }
        tree.update();
    }
    return table;
}

bool write(const std::vector<float>& table, const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        // The host is little-endian (x86-64), as the file format wants.
        out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size() * sizeof(float)));
        if (!out) {
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: halvane_blue_noise_gen <n> <output>...\n";
        return 1;
    }
    const int n = std::atoi(argv[1]);
    if (n < 16 || n > 256 || n % 8 != 0) {
        std::cerr << "table edge must be a multiple of 8 from 16 to 256\n";
        return 1;
    }
    const std::vector<float> table = generate(n);
    for (int i = 2; i < argc; ++i) {
        if (!write(table, argv[i])) {
            std::cerr << "cannot write " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
