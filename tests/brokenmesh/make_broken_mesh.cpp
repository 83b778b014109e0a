// Writes broken meshes with known defects: one STL per defect class and one
// with all of them, each with a manifest of exact counts beside it.
//   tessaro-broken-mesh <out-dir> (--torus <triangles> | --input <closed.stl>) [--seed N]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BrokenMesh.h"

// Turns the command line into one closed mesh, generated or read from an STL, then hands that mesh
// to breakMesh once per row of a defect table. Each row starts from the closed mesh and not from
// the previous result, so defects do not pile up from one output to the next. The process returns
// 2 for bad arguments and 1 when an STL cannot be read or written.
int main(int argc, char** argv)
{
    std::string outDir, input;
    std::size_t torus = 0;
    brokenmesh::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option in last place has no value: it fails its i + 1 < argc test and, starting with
        // '-', ends as an unknown argument.
        if (a == "--torus" && i + 1 < argc)
            torus = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--input" && i + 1 < argc)
            input = argv[++i];
        else if (a == "--seed" && i + 1 < argc)
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (outDir.empty() && a[0] != '-')
            outDir = a;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
            return 2;
        }
    }
    // Both sides are equal when neither source or both are given, so exactly one is needed. A
    // --torus value that parses to 0 counts as not given.
    if (outDir.empty() || (torus == 0) == input.empty()) {
        std::fprintf(stderr, "usage: %s <out-dir> (--torus <triangles> | --input <closed.stl>) [--seed N]\n", argv[0]);
        return 2;
    }
    brokenmesh::Mesh closed;
    std::string stem;
    if (torus) {
        closed = brokenmesh::wavyTorus(torus);
        stem = "torus" + std::to_string(closed.triangles.size());
    } else {
        if (!brokenmesh::readStl(input, closed)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        // Without a slash, npos + 1 wraps to 0 and keeps the whole name. parts/cube.v2.stl becomes
        // cube.v2.
        stem = input.substr(input.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find_last_of('.'));
    }
    const struct
    {
        const char* name;
        unsigned defects;
    } sets[] = {
        {"clean", 0},
        {"holes", brokenmesh::Holes},
        {"flipped", brokenmesh::FlippedFaces},
        {"patches", brokenmesh::FlippedPatches},
        {"duplicates", brokenmesh::DuplicateFaces},
        {"fins", brokenmesh::Fins},
        {"cracks", brokenmesh::Cracks},
        {"intersections", brokenmesh::SelfIntersections},
        {"all", brokenmesh::AllDefects},
    };
    for (const auto& set : sets) {
        brokenmesh::Manifest manifest;
        const brokenmesh::Mesh broken = brokenmesh::breakMesh(closed, set.defects, options, manifest);
        const std::string base = outDir + "/" + stem + "-" + set.name;
        if (!brokenmesh::writeStl(base + ".stl", broken)) {
            std::fprintf(stderr, "cannot write %s.stl\n", base.c_str());
            return 1;
        }
        std::ofstream(base + ".manifest") << manifest.text();
        std::printf("%s.stl %zu triangles\n", base.c_str(), broken.triangles.size());
    }
    return 0;
}
