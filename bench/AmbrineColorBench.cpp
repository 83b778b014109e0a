// Figures of the engine's colour half on one full-width layer (5102 x 1748)
// with many parts: colour conversion, halftoning, Tzl packing plus zip, and
// the halftoning beside ImageMagick's Floyd-Steinberg on the same image.
// The halftoners are seeded, and the digests of the layer files they write
// are printed, so that two builds can be compared for identical output.
// Usage: ambrine_color_bench [resources/engine folder]

#include "color/ColorManage.h"
#include "color/ErrorSufaceDiffusion.h"
#include "color/PassInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unordered_set>
#include <vector>

using namespace Ambrine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 5102, kHeight = 1748;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Layer {
    std::vector<uint8_t> colors, types;
    int stride = (kWidth + 3) / 4 * 4;
};

// A full plate as the rasteriser draws it: 132 separate models on a grid and
// one large model. Each model's colour band (0.7 mm, about 17 pixels at
// 600 dpi) carries textured gradients; inside it lies the white infill,
// around it the clear overlay; support posts stand between the models.
// With `atSides`, the plate is shifted left and a column of models is added
// at the right, so that models touch both side edges of the raster.
Layer makeLayer(uint32_t seed, bool atSides = false)
{
    Layer l;
    l.colors.assign(size_t(kWidth) * kHeight * 4, 0);
    l.types.assign(size_t(l.stride) * kHeight, 0);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> c(0, 255), rad(60, 95);
    const int band = 17;
    const auto put = [&](int x, int y, uint8_t type, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
            return;
        l.types[size_t(y) * size_t(l.stride) + size_t(x)] = type;
        uint8_t* px = l.colors.data() + (size_t(y) * kWidth + size_t(x)) * 4;
        px[0] = r;
        px[1] = g;
        px[2] = b;
        px[3] = 255;
    };
    const auto model = [&](int x0, int y0, int r) {
        const int base[3] = {c(gen), c(gen), c(gen)};
        for (int y = y0 - r - 3; y <= y0 + r + 3; ++y)
            for (int x = x0 - r - 3; x <= x0 + r + 3; ++x) {
                const int d2 = (x - x0) * (x - x0) + (y - y0) * (y - y0);
                if (d2 <= (r - band) * (r - band))
                    put(x, y, 2, 6, 0, 0); // white infill
                else if (d2 <= r * r)
                    put(x, y, 1, uint8_t((base[0] + (x - x0)) & 0xFF), uint8_t((base[1] + (y - y0)) & 0xFF),
                        uint8_t((base[2] + (x + y) / 4) & 0xFF));
                else if (d2 <= (r + 3) * (r + 3))
                    put(x, y, 2, 7, 0, 0); // clear overlay around the colour
            }
    };
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 24; ++gx) {
            if (gx >= 14 && gx <= 20 && gy >= 1 && gy <= 4)
                continue; // room for the large model
            model(110 + gx * 205 - (atSides ? 100 : 0), 130 + gy * 250, rad(gen));
            for (int y = 0; y < 12; ++y) // a support post beside each model
                for (int x = 0; x < 12; ++x)
                    put(200 + gx * 205 + x, 230 + gy * 250 + y, 2, 1, 0, 0);
        }
    if (atSides)
        for (int gy = 0; gy < 6; ++gy)
            model(kWidth - 10, 130 + gy * 250, rad(gen));
    for (int y = 320; y < 1230; ++y) // the large model: a slab
        for (int x = 2950; x < 4250; ++x) {
            const int inset = std::min(std::min(x - 2950, 4249 - x), std::min(y - 320, 1229 - y));
            if (inset >= band)
                put(x, y, 2, 6, 0, 0);
            else
                put(x, y, 1, uint8_t(x / 8), uint8_t(y / 5), uint8_t((x + y) / 11));
        }
    return l;
}

cmBasicData_t basicData(const QString& resources)
{
    cmBasicData_t b;
    b.pixelX = kWidth;
    b.pixelY = kHeight;
    b.lastLayer = 100;
    b.dpiX = 600;
    b.dpiY = 600;
    b.nozzleCnt = 512;
    b.passCntY = 2;
    b.isCalWhite = true;
    b.isNozzleRandOffset = true;
    b.iccRgb = (resources + "/rgb.icm").toStdString();
    b.iccCmyk = (resources + "/cmyk.icc").toStdString();
    b.toneTable = (resources + "/toneTable.txt").toStdString();
    b.colorBin = (resources + "/rgb_cmyk.bin").toStdString();
    return b;
}

slcColorData_t imagesOf(const Layer& curr, const Layer& next)
{
    slcColorData_t d;
    d.currColor = curr.colors.data();
    d.currType = curr.types.data();
    d.nextColor = next.colors.data();
    d.nextType = next.types.data();
    return d;
}

std::vector<uint8_t> distinctColours(const Layer& l, size_t& count)
{
    std::unordered_set<uint32_t> seen;
    std::vector<uint8_t> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (l.types[size_t(y) * size_t(l.stride) + size_t(x)] != 1)
                continue;
            const uint8_t* p = l.colors.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            const uint32_t w = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            if (seen.insert(w).second)
                out.insert(out.end(), p, p + 4);
        }
    count = seen.size();
    return out;
}

void writePpm(const Layer& l, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = l.colors.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            const bool coloured = l.types[size_t(y) * size_t(l.stride) + size_t(x)] == 1;
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = coloured ? p[c] : 255;
        }
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
}

struct Timings {
    std::vector<double> halftone, write; // sorted
    std::vector<uint64_t> digests;       // of each written layer file
};

uint64_t fileDigest(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    char buf[1 << 16];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            h = (h ^ uint8_t(buf[i])) * 1099511628211ull;
        if (!in)
            break;
    }
    return h;
}

// Halftones layer 0 and then six layers alternating between the two images,
// timing each (estimate mode: no file), then packs each layer's file.
Timings halftoneLayers(const cmBasicData_t& basic, const QString& resources, const Layer& a, const Layer& b,
                       const QString& folder, bool writeFiles)
{
    QDir().mkpath(folder);
    Timings out;
    cmBasicData_t estimate = basic;
    estimate.isEstimate = true;
    ErrorSufaceDiffusion h(estimate, cmInkControl_t());
    h.random().seed(11);
    CMUtils::seed(11);
    h.loadCMYKLinearTable(resources + "/toneTable.txt");
    h.genCMImg(0, imagesOf(a, b), folder + "/cm-0.tzl", OpacityParams(), colorManager_type_t::ICC);
    for (int layer = 1; layer <= 6; ++layer) {
        // Later layers use the pixels converted one layer ahead, as in a run.
        const Layer& curr = layer % 2 ? b : a;
        const Layer& next = layer % 2 ? a : b;
        const QString path = folder + QString("/cm-%1.tzl").arg(layer);
        auto t0 = Clock::now();
        h.genCMImg(layer, imagesOf(curr, next), path, OpacityParams(), colorManager_type_t::ICC);
        out.halftone.push_back(msSince(t0));
        if (!writeFiles)
            continue;
        t0 = Clock::now();
        h.saveTZlFile(path, OpacityParams());
        double ms = msSince(t0);
        out.digests.push_back(fileDigest(path));
        t0 = Clock::now();
        h.compressTzl(path);
        out.write.push_back(ms + msSince(t0));
    }
    std::sort(out.halftone.begin(), out.halftone.end());
    std::sort(out.write.begin(), out.write.end());
    return out;
}

int run(const std::string& command)
{
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const QString resources = argc > 1 ? QString(argv[1]) : QString(TES_RESOURCES_DIR "/engine");
    if (!QFileInfo::exists(resources + "/rgb_cmyk.bin")) {
        std::fprintf(stderr, "colour resources not found in %s\n", qPrintable(resources));
        return 1;
    }
    std::printf("layer %d x %d, 133 models (colour bands, white infill, clear overlay, supports)\n", kWidth, kHeight);
    const Layer a = makeLayer(1), b = makeLayer(2);
    std::fflush(stdout);

    size_t count = 0;
    const std::vector<uint8_t> colours = distinctColours(a, count);
    std::vector<uint8_t> inks(count * 5, 0);
    const cmBasicData_t basic = basicData(resources);
    ColorManage cm;
    auto t = Clock::now();
    uint32_t n = uint32_t(count);
    cm.rgbaToCMYKA(basic.iccRgb.c_str(), basic.iccCmyk.c_str(), colours.data(), n, inks.data());
    const double iccMs = msSince(t);
    t = Clock::now();
    cm.loadBinToMemory(basic.colorBin);
    const double tableLoadMs = msSince(t);
    t = Clock::now();
    cm.rgb2CmykaByAIBin(basic.colorBin, colours.data(), int(count), inks.data());
    const double tableMs = msSince(t);

    // The machine is shared: every figure is the best of several runs, with
    // the median beside it.
    QTemporaryDir dir;
    const Timings plate = halftoneLayers(basic, resources, a, b, dir.path() + "/plate", true);
    const qint64 zipBytes = QFileInfo(dir.path() + "/plate/cm-1.zip").size();
    const Layer sa = makeLayer(1, true), sb = makeLayer(2, true);
    const Timings sides = halftoneLayers(basic, resources, sa, sb, dir.path() + "/sides", false);
    const double halftoneMs = plate.halftone.front(), writeMs = plate.write.front();
    const double halftoneMedian = plate.halftone[plate.halftone.size() / 2];
    const double writeMedian = plate.write[plate.write.size() / 2];

    std::printf("distinct colours per layer:          %zu\n", count);
    std::printf("ICC conversion per layer:            %8.1f ms\n", iccMs);
    std::printf("colour table load (once per run):    %8.1f ms\n", tableLoadMs);
    std::printf("colour table conversion per layer:   %8.1f ms\n", tableMs);
    std::printf("halftoning one layer (its colours converted): %8.1f ms best, %8.1f ms median\n",
                halftoneMs, halftoneMedian);
    std::printf("Tzl packing + zip per layer:         %8.1f ms best, %8.1f ms median (%lld bytes zipped)\n",
                writeMs, writeMedian, static_cast<long long>(zipBytes));
    std::printf("halftoning one layer with models on both side edges: %8.1f ms best, %8.1f ms median\n",
                sides.halftone.front(), sides.halftone[sides.halftone.size() / 2]);
    std::printf("layer file digests (seeded, FNV-1a of each Tzl file):");
    for (uint64_t d : plate.digests)
        std::printf(" %016llx", static_cast<unsigned long long>(d));
    std::printf("\n");

    const char* magick = "/usr/bin/convert";
    if (run(std::string(magick) + " -version > /dev/null 2>&1") != 0) {
        std::printf("ImageMagick: not available, comparison skipped\n");
        return 0;
    }
    const std::string ppm = (dir.path() + "/layer.ppm").toStdString();
    const std::string palette = (dir.path() + "/inks.ppm").toStdString();
    writePpm(b, ppm);
    {
        // The five inks as a palette: cyan, magenta, yellow, black, white.
        std::ofstream p(palette, std::ios::binary);
        p << "P6\n5 1\n255\n";
        const uint8_t c[15] = {0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255};
        p.write(reinterpret_cast<const char*>(c), 15);
    }
    double magickMs = 1e30;
    for (int i = 0; i < 3; ++i) {
        t = Clock::now();
        const int rc = run(std::string(magick) + " '" + ppm + "' -dither FloydSteinberg -remap '" + palette + "' '" +
                           ppm + ".out.ppm'");
        if (rc != 0) {
            std::printf("ImageMagick failed (%d)\n", rc);
            return 0;
        }
        magickMs = std::min(magickMs, msSince(t));
    }
    std::printf("ImageMagick -dither FloydSteinberg -remap (5 inks): %8.1f ms (process, read and write included)\n",
                magickMs);
    std::printf("halftoning speed-up over ImageMagick: %.1fx (goal >= 5x)\n", magickMs / halftoneMs);
    return 0;
}
