// Writes the dither's blue-noise table: n^3 little-endian floats, x
// fastest, each cell's rank / n^3 in the order a void-filling process
// reached it (every new point goes to the cell of least Gaussian energy on
// the torus). Usage: halvane_blue_noise_gen <n> <output>...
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
// values; taken cells get the largest key. Keys are scanned per block of
// 8^3 cells, and each block's least key is kept.
constexpr std::uint32_t kTaken = 0xFFFFFFFFu;

std::uint32_t keyOf(float e)
{
    std::uint32_t k;
    std::memcpy(&k, &e, sizeof k);
    return k;
}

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
    const std::size_t blocks = std::size_t(nb) * nb * nb;
    // Cells are stored block by block so that a block's keys are contiguous.
    const auto slot = [&](int x, int y, int z) {
        const std::size_t block = (std::size_t(z / b) * nb + std::size_t(y / b)) * nb + std::size_t(x / b);
        const std::size_t inner = (std::size_t(z % b) * b + std::size_t(y % b)) * b + std::size_t(x % b);
        return block * blockCells + inner;
    };
    std::vector<float> energy(count);
    std::vector<std::uint32_t> keys(count);
    // A tiny fixed jitter breaks the ties of the empty start without
    // favouring any direction.
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t c = 0; c < count; ++c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        energy[c] = 1e-4f + float(state >> 8) * (1.0f / 16777216.0f) * 1e-4f;
        keys[c] = keyOf(energy[c]);
    }
    std::vector<std::uint32_t> blockMin(blocks);
    const auto rescan = [&](std::size_t block) {
        const std::uint32_t* k = keys.data() + block * blockCells;
        std::uint32_t m = kTaken;
        for (std::size_t i = 0; i < blockCells; ++i) {
            m = k[i] < m ? k[i] : m;
        }
        blockMin[block] = m;
    };
    for (std::size_t blk = 0; blk < blocks; ++blk) {
        rescan(blk);
    }
    std::vector<float> table(count);
    std::vector<std::uint8_t> dirty(blocks, 0);
    std::vector<std::size_t> touched;
    const auto wrap = [n](int v) { return v < 0 ? v + n : (v >= n ? v - n : v); };
    for (std::size_t rank = 0; rank < count; ++rank) {
        std::uint32_t best = kTaken;
        for (std::size_t blk = 0; blk < blocks; ++blk) {
            best = blockMin[blk] < best ? blockMin[blk] : best;
        }
        std::size_t bestBlock = 0;
        while (blockMin[bestBlock] != best) {
            ++bestBlock;
        }
        std::size_t cell = bestBlock * blockCells;
        while (keys[cell] != best) {
            ++cell;
        }
        const std::size_t block = cell / blockCells, inner = cell % blockCells;
        const int bx = int(block % nb), by = int((block / nb) % nb), bz = int(block / (std::size_t(nb) * nb));
        const int x = bx * b + int(inner % b), y = by * b + int((inner / b) % b), z = bz * b + int(inner / (b * b));
        table[(std::size_t(z) * n + std::size_t(y)) * n + std::size_t(x)] = float(double(rank) / double(count));
        keys[cell] = kTaken;
        touched.clear();
        for (const Offset& o : window) {
            const std::size_t c = slot(wrap(x + o.dx), wrap(y + o.dy), wrap(z + o.dz));
            energy[c] += o.w;
            if (keys[c] != kTaken) {
                keys[c] = keyOf(energy[c]);
            }
            const std::size_t blk = c / blockCells;
            if (!dirty[blk]) {
                dirty[blk] = 1;
                touched.push_back(blk);
            }
        }
        for (const std::size_t blk : touched) {
            dirty[blk] = 0;
            rescan(blk);
        }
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
