/*
 * Builds test inputs in memory: a profile with a few settings replaced, jobs of spheres or of a
 * textured plate, and a binary STL. The job builders make JobMesh values around the origin,
 * describe their placement with JobEntry values and hand both to jobFile with the configuration
 * text. The STL builder uses no job types and writes its bytes directly. Nothing is random, so
 * equal arguments describe the same shapes, colours and positions.
 */
#include "MemoryJobs.h"

#include <QBuffer>
#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace enginetest {

namespace {

using V3 = std::array<float, 3>;

// Divides by the length, so the vector must not be zero.
V3 unit(V3 v)
{
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Red is the lowest byte and alpha is full: (40, 160, 220) gives 0xffdca028. The parts are not
// masked, so each must lie in 0..255.
uint32_t rgba(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xff000000u; }

} // namespace

// Replaces values only in lines that already exist; a key missing from the profile is not added.
// Other lines are copied unchanged.
std::string smallRasterProfile(const std::string& profile, const char* layerHeight)
{
    const std::pair<const char*, const char*> values[] = {
        {"layerHeight", layerHeight}, {"sizeX", "60"}, {"sizeY", "40"}, {"pixelX", "1701"}, {"pixelY", "583"}};
    std::string out;
    size_t at = 0;
    while (at < profile.size()) {
        size_t end = profile.find('\n', at);
        // The line keeps its newline, so appending it restores the text exactly; the last line may
        // have none.
        end = end == std::string::npos ? profile.size() : end + 1;
        std::string line = profile.substr(at, end - at);
        for (const auto& [key, value] : values) {
            const std::string k = key;
            // Only spaces may stand between the key and the equals sign. "sizeX = 200" matches,
            // while a longer key that merely starts with sizeX does not.
            if (line.compare(0, k.size(), k) == 0 && line.find('=') != std::string::npos &&
                line.substr(0, line.find('=')).find_first_not_of(' ', k.size()) == std::string::npos)
                line = k + " = " + value + "\n";
        }
        out += line;
        at = end;
    }
    return out;
}

// Starts from an icosahedron, splits each triangle into four per round and pushes the new points
// out to the unit sphere. Three rounds turn 20 faces into 1,280 and 12 vertices into 642.
JobMesh sphereMesh(float diameter, float cx, float cy, int subdivisions, bool coloured)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (V3& p : v)
        p = unit(p);
    std::vector<Tri> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        // Two triangles meet at each edge and must share its middle vertex, or the surface would
        // come apart into separate vertices. The map is new in each round because the edges are
        // new too.
        std::map<std::pair<int, int>, int> middle;
        const auto mid = [&](int a, int b) {
            // Neighbouring triangles run along their common edge in opposite directions, so the
            // key is ordered to make both find the same entry.
            const auto key = std::minmax(a, b);
            const auto found = middle.find(key);
            if (found != middle.end())
                return found->second;
            v.push_back(unit({(v[size_t(a)][0] + v[size_t(b)][0]) / 2, (v[size_t(a)][1] + v[size_t(b)][1]) / 2,
                              (v[size_t(a)][2] + v[size_t(b)][2]) / 2}));
            return middle[key] = int(v.size()) - 1;
        };
        std::vector<Tri> finer;
        for (const Tri& tri : f) {
            const int a = mid(tri[0], tri[1]), b = mid(tri[1], tri[2]), c = mid(tri[2], tri[0]);
            // Three corner triangles and the middle one, all with the winding of the parent.
            finer.insert(finer.end(), {{tri[0], a, c}, {tri[1], b, a}, {tri[2], c, b}, {a, b, c}});
        }
        f = std::move(finer);
    }
    JobMesh m;
    const float r = diameter / 2;
    for (const V3& p : v) {
        m.vertices.push_back({cx + r * p[0], cy + r * p[1], r + r * p[2]});
        // Maps a coordinate from -1..1 to 0..255, so 0 becomes 127. One colour is added per
        // vertex, which lets the faces serve as colour indices below.
        m.colors.push_back(rgba(int(127.5f * (p[0] + 1)), int(127.5f * (p[1] + 1)), int(127.5f * (p[2] + 1))));
    }
    JobGroup g;
    g.faces = f;
    if (coloured) {
        g.materialType = 1;
        g.colorIdx = f;
    } else {
        m.colors.clear();
        g.color = rgba(40, 160, 220);
    }
    m.groups.push_back(g);
    return m;
}

QByteArray spheresJob(const std::string& config, int coloured, int solid, float diameter, float pitch)
{
    const int count = coloured + solid;
    // Gives a grid about one and a half times as wide as it is deep: 10 spheres take 4 columns and
    // 3 rows. The count must be at least 1, because columns is also a divisor.
    const int columns = int(std::ceil(std::sqrt(double(count) * 1.5)));
    const int rows = (count + columns - 1) / columns;
    std::vector<JobMesh> meshes = {sphereMesh(diameter, 0, 0, 3, true), sphereMesh(diameter, 0, 0, 3, false)};
    std::vector<JobEntry> entries;
    for (int i = 0; i < count; ++i) {
        JobEntry e;
        e.id = i < coloured ? 0 : 1;
        // Subtracting half the span centres the full grid: with 4 columns the offsets are -1.5,
        // -0.5, 0.5 and 1.5 pitches. A last row that is not full stays aligned to the left.
        e.dx = (float(i % columns) - float(columns - 1) / 2) * pitch;
        e.dy = (float(i / columns) - float(rows - 1) / 2) * pitch;
        entries.push_back(e);
    }
    return jobFile(config, entries, meshes);
}

QByteArray texturedPlateJob(const std::string& config, float w, float d, float h, int texture)
{
    JobMesh m = cubeMesh(1, {0, 0, 0});
    // Moves the unit cube's 0..1 range to -w/2..w/2 and -d/2..d/2, while the height starts at 0.
    for (auto& p : m.vertices)
        p = {(p[0] - 0.5f) * w, (p[1] - 0.5f) * d, p[2] * h};
    // The top (faces 2 and 3: z = h) takes the picture, the rest one colour.
    JobGroup top, sides = m.groups[0];
    // Depends on the face and vertex order of cubeMesh; if that changes, these indices and the
    // subtraction of 4 below must follow.
    top.faces = {sides.faces[2], sides.faces[3]};
    sides.faces.erase(sides.faces.begin() + 2, sides.faces.begin() + 4);
    top.materialType = 2;
    m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Vertices 4..7 are the top's corners: (0,0), (1,0), (0,1), (1,1).
    top.uvIdx = {{top.faces[0][0] - 4, top.faces[0][1] - 4, top.faces[0][2] - 4},
                 {top.faces[1][0] - 4, top.faces[1][1] - 4, top.faces[1][2] - 4}};
    m.groups = {sides, top};
    QImage picture(texture, texture, QImage::Format_ARGB32);
    // The factors make neighbouring pixels differ, and the mask wraps the values: x = 40 gives red
    // 280 & 255 = 24.
    for (int y = 0; y < texture; ++y)
        for (int x = 0; x < texture; ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return jobFile(config, {JobEntry{}}, {m}, {png});
}

QByteArray bumpyEllipsoidStl(float sx, float sy, float sz, int rings, int segments)
{
    const double pi = 3.14159265358979323846;
    // The poles ignore the segment, and the segment wraps round, so triangles that share a corner
    // get bit-identical coordinates. STL has no vertex indices, so the surface closes only through
    // such equal points.
    const auto at = [&](int ring, int seg) -> V3 {
        if (ring <= 0)
            return {0, 0, 0};
        if (ring >= rings)
            return {0, 0, sz};
        const double th = pi * ring / rings, ph = 2 * pi * (seg % segments) / segments;
        // Scales the radius by 0.96 to 1.04.
        const double bump = 1.0 + 0.04 * std::sin(17 * th) * std::sin(23 * ph);
        return {float(sx / 2 * bump * std::sin(th) * std::cos(ph)), float(sy / 2 * bump * std::sin(th) * std::sin(ph)),
                float(sz / 2 * (1 - bump * std::cos(th)))};
    };
    // Bands at the poles give one triangle per segment, the others two: 3 rings and 4 segments
    // make 4 + 8 + 4 = 16 faces, or 84 + 16 * 50 = 884 bytes. The count is written before the
    // faces, so it must agree with the loop below.
    const uint32_t faces = uint32_t(2 * (rings - 1) * segments);
    QByteArray stl(80, '\0');
    stl.reserve(84 + int(faces) * 50);
    stl.append(reinterpret_cast<const char*>(&faces), 4);
    const V3 centre = {0, 0, sz / 2};
    const auto put = [&](const V3& a, V3 b, V3 c) {
        // Outward: the normal points away from the centre.
        const V3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const V3 n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float side = n[0] * (a[0] - centre[0]) + n[1] * (a[1] - centre[1]) + n[2] * (a[2] - centre[2]);
        if (side < 0)
            std::swap(b, c);
        // The first three floats, the stored normal, stay zero; the order of the corners alone
        // carries the orientation.
        float rec[12] = {};
        std::memcpy(rec + 3, a.data(), 12);
        std::memcpy(rec + 6, b.data(), 12);
        std::memcpy(rec + 9, c.data(), 12);
        stl.append(reinterpret_cast<const char*>(rec), sizeof rec);
        stl.append(2, '\0');
    };
    // The poles are single points: one triangle per segment next to each.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const V3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            // In the first band a and b are the same pole, and in the last c and d are, so the
            // triangle that would have no area is left out.
            if (r > 0)
                put(a, d, b);
            if (r < rings - 1)
                put(a, c, d);
        }
    return stl;
}

} // namespace enginetest
