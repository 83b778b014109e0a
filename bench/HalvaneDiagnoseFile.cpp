// A user's program of the repair library: one STL handed to the C
// interface's diagnosis through the shared library, the counts printed.
// halvane_api_bench --process times it as a whole process beside admesh.
//   halvane_diagnose_file FILE.stl

#include "halvane/halvane.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: halvane_diagnose_file FILE.stl\n");
        return 2;
    }
    halvane_init();
    HalvaneDiagnoseResultEx d{};
    const int status = halvane_diagnose_ex(argv[1], &d);
    std::printf("status %d triangles %llu shells %llu open %llu non-manifold %llu holes %llu flipped %llu "
                "intersecting %llu overlapping %llu\n",
        status, (unsigned long long)d.triangles, (unsigned long long)d.shells, (unsigned long long)d.boundaryEdges,
        (unsigned long long)d.nonManifoldEdges, (unsigned long long)d.holes, (unsigned long long)d.normalFlipTriangles,
        (unsigned long long)d.intersectingPairs, (unsigned long long)d.overlappingPairs);
    return status == 0 ? 0 : 1;
}
