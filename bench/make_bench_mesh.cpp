// Writes a closed UV ellipsoid as binary STL with about the asked number of
// triangles, for benchmarks that feed other programs a mesh file.
// Usage: make_bench_mesh <triangles> <out.stl> [radius-mm] [height-mm] [cx] [cy]
// The ellipsoid stands on z = 0 around (cx, cy); rings : segments is 1 : 2.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Vec3 {
    float x, y, z;
};

// Appends one 50-byte facet record: twelve floats, then a two-byte attribute field left at 0. The
// normal is the cross product of b - a and c - a, so the order of the corners decides which way
// the facet faces: a at the origin, b on +x and c on +y give (0, 0, 1).
void putFacet(std::vector<unsigned char>& buf, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A facet without area has length 0 and gets a zero normal, as dividing would give NaN.
    for (float& v : n)
        v = len > 0 ? v / len : 0.0f;
    const float rec[12] = {n[0], n[1], n[2], a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    const size_t at = buf.size();
    buf.resize(at + 50);
    std::memcpy(buf.data() + at, rec, 48);
    buf[at + 48] = buf[at + 49] = 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <triangles> <out.stl> [radius] [height] [cx] [cy]\n", argv[0]);
        return 2;
    }
    // Text that is not a number reads as 0, so the check below refuses it as count, radius or
    // height, while a centre coordinate simply becomes 0.
    const long want = std::atol(argv[1]);
    const double radius = argc > 3 ? std::atof(argv[3]) : 20.0;
    const double height = argc > 4 ? std::atof(argv[4]) : 10.0;
    const double cx = argc > 5 ? std::atof(argv[5]) : 90.0, cy = argc > 6 ? std::atof(argv[6]) : 60.0;
    if (want < 8 || radius <= 0 || height <= 0) {
        std::fprintf(stderr, "need at least 8 triangles and a positive size\n");
        return 2;
    }
    // A UV sphere of r rings and 2r segments has 2 * r * 2r - 2 * 2r faces.
    const long rings = std::max(2L, std::lround(std::sqrt(double(want) / 4.0)));
    // With r rings this makes 4r(r - 1) faces: 1,000 asked gives r = 16, 32 segments and 960
    // faces; the least, 8, gives r = 2, 4 segments and 8 faces.
    const long segs = 2 * rings;
    const double pi = std::acos(-1.0), rz = height / 2;
    std::vector<Vec3> v;
    v.reserve(size_t((rings - 1) * segs + 2));
    // Vertex 0 is the bottom pole, then come rings 1 to rings - 1 with segs vertices each, then
    // the top pole; at() and top rely on this order.
    v.push_back({float(cx), float(cy), 0.0f});
    for (long r = 1; r < rings; ++r) {
        const double phi = pi * double(r) / double(rings);
        for (long s = 0; s < segs; ++s) {
            const double th = 2 * pi * double(s) / double(segs);
            v.push_back({float(cx + radius * std::sin(phi) * std::cos(th)),
                         float(cy + radius * std::sin(phi) * std::sin(th)), float(rz - rz * std::cos(phi))});
        }
    }
    v.push_back({float(cx), float(cy), float(height)});
    const long top = long(v.size()) - 1;
    // The modulo joins the last segment to the first on the very same vertex, which closes the
    // mesh. r must lie in 1 to rings - 1.
    const auto at = [&](long r, long s) { return v[size_t(1 + (r - 1) * segs + (s % segs))]; };
    // Must equal the facets the loops below append: segs at each pole and 2 * segs for each of the
    // rings - 2 bands between.
    const uint32_t count = uint32_t(2 * segs + 2 * segs * (rings - 2));
    std::vector<unsigned char> buf(84, 0);
    std::snprintf(reinterpret_cast<char*>(buf.data()), 80, "bench ellipsoid");
    std::memcpy(buf.data() + 80, &count, 4);
    buf.reserve(84 + size_t(count) * 50);
    // Counter-clockwise seen from outside, so normals point out.
    for (long s = 0; s < segs; ++s)
        putFacet(buf, v[0], at(1, s + 1), at(1, s));
    for (long r = 1; r + 1 < rings; ++r)
        for (long s = 0; s < segs; ++s) {
            putFacet(buf, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            putFacet(buf, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    for (long s = 0; s < segs; ++s)
        putFacet(buf, v[size_t(top)], at(rings - 1, s), at(rings - 1, s + 1));
    FILE* f = std::fopen(argv[2], "wb");
    // fclose() writes out what is still buffered, so a full disk may show only there.
    if (!f || std::fwrite(buf.data(), 1, buf.size(), f) != buf.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%u triangles -> %s\n", count, argv[2]);
    return 0;
}
