// Layer by layer, the solid area of the engine's layer archives (cm-N.zip,
// one ".tzl" printer file each, read with the engine tests' decoder of that
// format) beside PrusaSlicer's layer images (the PNGs
// of an SLA export, unpacked into one folder, in name order) on the same
// pixel raster. A pixel of ours is solid when any channel puts material on
// it; one of PrusaSlicer's when its grey value is 128 or more. Beside the
// areas it counts the pixels solid in one image only (the two rasters set
// in the orientation, of the four flips, that makes the first layer solid on
// both sides agree best).
//
// Usage: layer_agreement OUR_DIR PNG_DIR PIXEL_MM_X PIXEL_MM_Y NOZZLES PASSES_Y TOLERANCE_PERCENT [EVERY]
// NOZZLES and PASSES_Y are the profile's color.nozzleCnt and color.passCntY.
// Prints a row every EVERY layers (default 25, 1 prints them all), the
// layers outside the tolerance and a summary. A layer agrees when its areas
// differ by at most TOLERANCE_PERCENT of the larger one. Exit 0 when it
// could read both sides, 1 otherwise (agreement is a figure, not a verdict).
#include "TzlDecoder.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> solid; // one byte a pixel, 0 or 1
    long long area() const
    {
        long long n = 0;
        for (std::uint8_t v : solid)
            n += v;
        return n;
    }
};

// The engine's layer file, read by the engine tests' decoder of the format.
bool readLayer(const std::string& archive, int nozzles, int passes, Mask& m, std::string& error)
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    TzlLayer layer;
    if (!readOnlyZipEntry(archive, name, bytes)) {
        error = "not a one-entry zip archive";
        return false;
    }
    if (!decodeTzl(bytes, nozzles, passes, layer, error))
        return false;
    m.width = layer.width;
    m.height = layer.height;
    m.solid.resize(layer.materials.size());
    for (std::size_t i = 0; i < layer.materials.size(); ++i)
        m.solid[i] = layer.materials[i] != 0;
    return true;
}

bool readPng(const std::string& path, Mask& m)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    m.width = int(image.width);
    m.height = int(image.height);
    m.solid.resize(grey.size());
    for (std::size_t i = 0; i < grey.size(); ++i)
        m.solid[i] = grey[i] >= 128;
    return true;
}

// Pixels solid in one mask only, the second read flipped as asked.
long long differing(const Mask& a, const Mask& b, bool flipX, bool flipY)
{
    long long n = 0;
    for (int y = 0; y < a.height; ++y) {
        const int by = flipY ? b.height - 1 - y : y;
        const std::uint8_t* ra = &a.solid[std::size_t(y) * std::size_t(a.width)];
        const std::uint8_t* rb = &b.solid[std::size_t(by) * std::size_t(b.width)];
        for (int x = 0; x < a.width; ++x)
            n += ra[x] != rb[flipX ? b.width - 1 - x : x];
    }
    return n;
}

std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix, const std::string& suffix)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

struct Row {
    int layer;
    long long ours, theirs, diff;
    double rel; // area difference over the larger area, percent
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: %s OUR_DIR PNG_DIR PIXEL_MM_X PIXEL_MM_Y NOZZLES PASSES_Y TOLERANCE_PERCENT [EVERY]\n",
                     argv[0]);
        return 2;
    }
    const std::string ourDir = argv[1], pngs = argv[2];
    const double pixelMm2 = std::atof(argv[3]) * std::atof(argv[4]);
    const int nozzles = std::atoi(argv[5]), passes = std::atoi(argv[6]);
    const double tolerance = std::atof(argv[7]);
    const int every = argc > 8 ? std::max(1, std::atoi(argv[8])) : 25;

    // Our archives by layer number, theirs by name (zero-padded numbers).
    std::vector<std::string> archives = filesIn(ourDir, "cm-", ".zip");
    std::sort(archives.begin(), archives.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str() + 3) < std::atoi(b.c_str() + 3);
    });
    std::vector<std::string> images = filesIn(pngs, "", ".png");
    std::sort(images.begin(), images.end());
    const std::size_t layers = std::min(archives.size(), images.size());
    std::printf("  layers: Ambrine %zu, PrusaSlicer %zu; compared %zu, bottom up, layer i with layer i\n",
                archives.size(), images.size(), layers);
    if (layers == 0)
        return 1;

    std::vector<Row> rows;
    bool flipX = false, flipY = false, oriented = false;
    for (std::size_t i = 0; i < layers; ++i) {
        Mask a, b;
        std::string error;
        if (!readLayer(ourDir + "/" + archives[i], nozzles, passes, a, error)) {
            std::fprintf(stderr, "%s: cannot read its layer file %s\n", archives[i].c_str(), error.c_str());
            return 1;
        }
        if (!readPng(pngs + "/" + images[i], b)) {
            std::fprintf(stderr, "%s: cannot read the image\n", images[i].c_str());
            return 1;
        }
        if (a.width != b.width || a.height != b.height) {
            std::fprintf(stderr, "layer %zu: raster %d x %d against %d x %d\n", i, a.width, a.height, b.width,
                         b.height);
            return 1;
        }
        rows.push_back({int(i), a.area(), b.area(), 0, 0.0});
        // The orientation from the first layer solid on both sides: a mesh
        // in the tray's middle fits its outline in any of the four flips, so
        // only the pixels tell them apart.
        if (!oriented && rows.back().ours > 0 && rows.back().theirs > 0) {
            long long best = -1;
            for (int o = 0; o < 4; ++o) {
                const long long n = differing(a, b, o & 1, o & 2);
                if (best < 0 || n < best) {
                    best = n;
                    flipX = o & 1;
                    flipY = o & 2;
                }
            }
            oriented = true;
        }
        Row& r = rows.back();
        r.diff = differing(a, b, flipX, flipY);
        const long long larger = std::max(r.ours, r.theirs);
        r.rel = larger ? 100.0 * double(std::llabs(r.ours - r.theirs)) / double(larger) : 0.0;
    }

    std::printf("  %6s %12s %12s %8s %14s\n", "layer", "Ambrine mm2", "Prusa mm2", "diff %", "1-side px %");
    auto print = [&](const Row& r) {
        const long long larger = std::max(r.ours, r.theirs);
        std::printf("  %6d %12.3f %12.3f %8.2f %14.2f%s\n", r.layer, double(r.ours) * pixelMm2,
                    double(r.theirs) * pixelMm2, r.rel, larger ? 100.0 * double(r.diff) / double(larger) : 0.0,
                    r.rel > tolerance ? "  outside" : "");
    };
    int outside = 0;
    for (const Row& r : rows) {
        const bool off = r.rel > tolerance;
        outside += off;
        if (r.layer % every == 0 || r.layer + 1 == int(rows.size()) || off)
            print(r);
    }
    std::vector<double> rel;
    long long ours = 0, theirs = 0, diff = 0;
    for (const Row& r : rows) {
        rel.push_back(r.rel);
        ours += r.ours;
        theirs += r.theirs;
        diff += r.diff;
    }
    std::sort(rel.begin(), rel.end());
    std::printf("  agreement: %zu of %zu layers within %.1f %% of the larger area (%d outside); area difference "
                "median %.2f %%, worst %.2f %%; all layers' area Ambrine %.1f mm2, PrusaSlicer %.1f (%+.2f %%); "
                "pixels solid on one side only: %.2f %% of PrusaSlicer's (orientation: %s%s)\n",
                rows.size() - std::size_t(outside), rows.size(), tolerance, outside, rel[rel.size() / 2],
                rel.back(), double(ours) * pixelMm2, double(theirs) * pixelMm2,
                theirs ? 100.0 * double(ours - theirs) / double(theirs) : 0.0,
                theirs ? 100.0 * double(diff) / double(theirs) : 0.0, flipX ? "x flipped" : "x as is",
                flipY ? ", y flipped" : ", y as is");
    return 0;
}
