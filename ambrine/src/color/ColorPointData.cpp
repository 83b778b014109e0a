/*
 * Turns a coloured mesh into weighted colour samples gathered per voxel within a range of heights.
 * GetColorPointData picks the colour source of each face group, sends its triangles through
 * ProcTriColor, then adds the vertices it marked on the way. ProcTriColor splits a triangle
 * recursively until its edges are shorter than a voxel on each axis, adding the midpoints, while
 * small attribute types carry colours or texture coordinates along. The samples of all groups
 * accumulate in one map, whose items are returned at the end.
 */
#include "color/ColorPointData.h"

#include <cstdlib>

namespace Ambrine {

namespace {

// Sums in 64 bits because two 32-bit coordinates can overflow. Halves round toward zero, and
// swapping the ends gives the same point, so triangles on both sides of an edge agree on its
// midpoint.
ColorPos3i midpoint(const ColorPos3i& p, const ColorPos3i& q)
{
    return {int32_t((int64_t(p.x) + q.x) / 2), int32_t((int64_t(p.y) + q.y) / 2), int32_t((int64_t(p.z) + q.z) / 2)};
}

TexCoord midUv(const TexCoord& a, const TexCoord& b)
{
    return {(a.first + b.first) * 0.5f, (a.second + b.second) * 0.5f};
}

// Corner attributes of the four kinds of triangles: how a midpoint's
// attribute forms and which colour a sample takes.
struct SolidAttr {
    uint32_t color;
    SolidAttr mid(const SolidAttr&) const { return *this; }
    uint32_t colorOf(const ProcTriColor&) const { return color; }
};

// Colours are averaged again at every split, so a sample deep inside a triangle is an average of
// averages, rounded down each time.
struct VertexAttr {
    uint32_t color;
    VertexAttr mid(const VertexAttr& o) const { return {ProcTriColor::get_middle_color(color, o.color)}; }
    uint32_t colorOf(const ProcTriColor&) const { return color; }
};

// Interpolates the coordinates and reads the texture only when a point is added, so detail between
// the corners is picked up. Needs a ProcTriColor made with a sampler.
struct UvAttr {
    TexCoord uv;
    UvAttr mid(const UvAttr& o) const { return {midUv(uv, o.uv)}; }
    uint32_t colorOf(const ProcTriColor& p) const { return p.texSampler()->get_texture_color(uv); }
};

// Carries both inputs and leaves mixing to the blend material at the sample itself. Needs a
// ProcTriColor made with one.
struct BlendAttr {
    uint32_t color;
    TexCoord uv;
    BlendAttr mid(const BlendAttr& o) const
    {
        return {ProcTriColor::get_middle_color(color, o.color), midUv(uv, o.uv)};
    }
    uint32_t colorOf(const ProcTriColor& p) const { return p.blendMaterial()->get_blend_color(color, uv); }
};

struct Corner {
    const ColorPos3i* p;
};

// Declared ahead because the divide functions and subdivide call each other.
template <typename Attr>
void subdivide(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
               const ColorPos3i& c, const Attr& aa, const Attr& ab, const Attr& ac);

template <typename Attr>
void addMid(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& m, const Attr& attr)
{
    proc.add_color_point(map, m, attr.colorOf(proc), 1);
}

// The long edge is AB.
template <typename Attr>
void divide_proc1(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                  const ColorPos3i& c, const Attr& aa, const Attr& ab, const Attr& ac)
{
    // Both halves keep the winding of the parent, and the midpoint's attribute is formed once so
    // that both start from the same value.
    const ColorPos3i mab = midpoint(a, b);
    const Attr tab = aa.mid(ab);
    subdivide(proc, map, a, mab, c, aa, tab, ac);
    subdivide(proc, map, mab, b, c, tab, ab, ac);
    addMid(proc, map, mab, tab);
}

// Squared lengths are enough for comparing two edges. The differences are taken in 64 bits, as
// those of 32-bit coordinates may not fit 32 bits.
int64_t edge2(const ColorPos3i& p, const ColorPos3i& q)
{
    const int64_t dx = int64_t(p.x) - q.x, dy = int64_t(p.y) - q.y, dz = int64_t(p.z) - q.z;
    return dx * dx + dy * dy + dz * dz;
}

// The long edges AB and AC meet at A.
template <typename Attr>
void divide_proc2(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                  const ColorPos3i& c, const Attr& aa, const Attr& ab, const Attr& ac)
{
    const ColorPos3i mab = midpoint(a, b), mac = midpoint(a, c);
    const Attr tab = aa.mid(ab), tac = aa.mid(ac);
    subdivide(proc, map, a, mab, mac, aa, tab, tac);
    // Cutting off the corner at A leaves a four-sided piece, which is split along its shorter
    // diagonal: the one ending at the midpoint of the longer edge. With A (0,0), B (4,0) and C
    // (0,8), B to the middle of AC is about 5.7, while C to the middle of AB is about 8.2, so the
    // first branch is taken.
    if (edge2(a, b) < edge2(a, c)) {
        subdivide(proc, map, mab, b, mac, tab, ab, tac);
        subdivide(proc, map, b, c, mac, ab, ac, tac);
    } else {
        subdivide(proc, map, mab, b, c, tab, ab, ac);
        subdivide(proc, map, c, mac, mab, ac, tac, tab);
    }
    addMid(proc, map, mab, tab);
    addMid(proc, map, mac, tac);
}

// All three edges are long: joining the midpoints gives three corner triangles and a middle one,
// each with edges about half as long.
template <typename Attr>
void divide_proc3(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                  const ColorPos3i& c, const Attr& aa, const Attr& ab, const Attr& ac)
{
    const ColorPos3i mab = midpoint(a, b), mac = midpoint(a, c), mbc = midpoint(b, c);
    const Attr tab = aa.mid(ab), tac = aa.mid(ac), tbc = ab.mid(ac);
    subdivide(proc, map, a, mab, mac, aa, tab, tac);
    subdivide(proc, map, mab, b, mbc, tab, ab, tbc);
    subdivide(proc, map, mac, mbc, c, tac, tbc, ac);
    subdivide(proc, map, mab, mbc, mac, tab, tbc, tac);
    addMid(proc, map, mab, tab);
    addMid(proc, map, mac, tac);
    addMid(proc, map, mbc, tbc);
}

template <typename Attr>
void subdivide(const ProcTriColor& proc, ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
               const ColorPos3i& c, const Attr& aa, const Attr& ab, const Attr& ac)
{
    // Drops a triangle lying wholly below or wholly above the range before any further splitting.
    // One that straddles a limit goes on, and its samples are checked one by one in
    // add_color_point.
    if (proc.out_of_range(a, b, c))
        return;
    // The corners are rotated, together with their attributes, so that the long edge or edges land
    // where the divide functions expect them. When no edge is long the recursion ends without
    // adding anything: the corners are midpoints added by an earlier split or mesh vertices added
    // by the caller.
    const bool ab2 = proc.need_division(a, b), ac2 = proc.need_division(a, c), bc2 = proc.need_division(b, c);
    if (ab2 && ac2 && bc2)
        divide_proc3(proc, map, a, b, c, aa, ab, ac);
    else if (ab2 && ac2)
        divide_proc2(proc, map, a, b, c, aa, ab, ac);
    else if (ab2 && bc2)
        divide_proc2(proc, map, b, c, a, ab, ac, aa);
    else if (ac2 && bc2)
        divide_proc2(proc, map, c, a, b, ac, aa, ab);
    else if (ab2)
        divide_proc1(proc, map, a, b, c, aa, ab, ac);
    else if (ac2)
        divide_proc1(proc, map, c, a, b, ac, aa, ab);
    else if (bc2)
        divide_proc1(proc, map, b, c, a, ab, ac, aa);
}

// Marks a vertex that no triangle of the current group uses; other values are indices into the
// mesh's colours or texture coordinates.
constexpr uint32_t kUnmarked = 0xFFFFFFFFu;

// The placement offset moves x and y only; z is taken as stored, so the height limits apply to the
// mesh's own z.
ColorPos3i placed(const ColorMesh& mesh, int32_t v)
{
    const ColorPos3i& p = mesh.vertices[size_t(v)];
    return {p.x + mesh.offset_x, p.y + mesh.offset_y, p.z};
}

} // namespace

// --- ProcTriColor ---------------------------------------------------------------

ProcTriColor::ProcTriColor(const int32_t voxelSize[3], int32_t zMin, int32_t zMax, const TexSample* texSampler,
                           const BlendMaterial* blend)
    : voxel_size{voxelSize[0], voxelSize[1], voxelSize[2]}, z_min(zMin), z_max(zMax), sampler(texSampler),
      blend_material(blend)
{
}

// Adds one sample to its voxel's running sums. An edge shared by two triangles is split from both
// sides, so its midpoint arrives twice with weight 1; a vertex is added once per group with weight
// 2 and thus counts the same.
void ProcTriColor::add_color_point(ColorPointMap& map, const ColorPos3i& p, uint32_t color, int weight) const
{
    // The lower limit is included and the upper one is not, so a point on the border of two
    // adjoining ranges belongs to the upper range alone.
    if (p.z < z_min || p.z >= z_max)
        return;
    // Dividing by the voxel size gives the cell: with a size of 500, x from 1000 to 1499 falls in
    // cell 2. The quotients have to fit a short for the keys to tell cells apart.
    const VoxelKey key{short(p.x / voxel_size[0]), short(p.y / voxel_size[1]), short(p.z / voxel_size[2])};
    map.growBeforeInsert();
    color_point_data_t& d = map.insert_private({key, color_point_data_t()}).first->second;
    d.sum_x += float(weight * p.x);
    d.sum_y += float(weight * p.y);
    d.sum_z += float(weight * p.z);
    d.sum_c0 += weight * int32_t(color & 0xFF);
    d.sum_c1 += weight * int32_t((color >> 8) & 0xFF);
    d.sum_c2 += weight * int32_t((color >> 16) & 0xFF);
    d.sum_c3 += weight * int32_t(color >> 24);
    // Counts weight rather than samples, so a sum divided by the count is the weighted mean: red
    // 100 with weight 1 and red 130 with weight 2 give 360 / 3 = 120.
    d.count += weight;
}

// One axis is enough: with a size of 500, a difference of 500 splits the edge and 499 does not.
// Voxel sizes must be positive, because with 0 every edge would qualify and the recursion would
// not end.
bool ProcTriColor::need_division(const ColorPos3i& p, const ColorPos3i& q) const
{
    return std::abs(p.x - q.x) >= voxel_size[0] || std::abs(p.y - q.y) >= voxel_size[1] ||
           std::abs(p.z - q.z) >= voxel_size[2];
}

// Uses the same limits as add_color_point, so a triangle dropped here could not have given a
// sample. Three corners on different sides of the range do not count as outside.
bool ProcTriColor::out_of_range(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c) const
{
    return (a.z < z_min && b.z < z_min && c.z < z_min) || (a.z >= z_max && b.z >= z_max && c.z >= z_max);
}

// Averages each byte on its own so that no carry reaches the next channel, rounding down: 10 and
// 13 give 11.
uint32_t ProcTriColor::get_middle_color(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= ((((a >> (8 * k)) & 0xFF) + ((b >> (8 * k)) & 0xFF)) / 2) << (8 * k);
    return out;
}

void ProcTriColor::add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                                    const ColorPos3i& c, uint32_t color) const
{
    subdivide(*this, map, a, b, c, SolidAttr{color}, SolidAttr{color}, SolidAttr{color});
}

void ProcTriColor::add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                                    const ColorPos3i& c, const uint32_t colors[3]) const
{
    subdivide(*this, map, a, b, c, VertexAttr{colors[0]}, VertexAttr{colors[1]}, VertexAttr{colors[2]});
}

void ProcTriColor::add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                                    const ColorPos3i& c, const TexCoord uvs[3]) const
{
    subdivide(*this, map, a, b, c, UvAttr{uvs[0]}, UvAttr{uvs[1]}, UvAttr{uvs[2]});
}

void ProcTriColor::add_color_points(ColorPointMap& map, const ColorPos3i& a, const ColorPos3i& b,
                                    const ColorPos3i& c, const uint32_t colors[3], const TexCoord uvs[3]) const
{
    subdivide(*this, map, a, b, c, BlendAttr{colors[0], uvs[0]}, BlendAttr{colors[1], uvs[1]},
              BlendAttr{colors[2], uvs[2]});
}

// --- GetColorPointData ------------------------------------------------------------

struct GetColorPointData::add_points_data_t {
    // Working state handed from group to group. The two index arrays have an entry per mesh vertex
    // and are refilled by each group that uses them, which lets their memory be reused.
    int32_t z_min, z_max;
    double progress_step;
    std::vector<uint32_t> vertex_color_idx;
    std::vector<uint32_t> vertex_uv_idx;
};

void GetColorPointData::init_vals(const int32_t voxelSize[3], ColorPointProgressFn callback, ColorData* user)
{
    for (int a = 0; a < 3; ++a)
        voxel_size[a] = voxelSize[a];
    progress_callback = callback;
    progress_user = user;
}

// Called once per triangle, whether or not that triangle gave any sample, so the steps add up to
// the triangle count times the step.
void GetColorPointData::report(double step) const
{
    if (progress_callback)
        progress_callback(step, progress_user);
}

ColorPointItems GetColorPointData::get_mesh_color_point_data(const ColorMesh& mesh, int32_t zMin, int32_t zMax,
                                                             double progressStep) const
{
    ColorPointMap map;
    add_points_data_t work{zMin, zMax, progressStep, {}, {}};
    // A surface colour mode other than 0 overrides the materials of every group. Otherwise two or
    // more materials are blended whatever their types, and a single one is handled by its type: 2
    // texture, 1 vertex colours, 0 one solid colour. Groups without materials, or with a single
    // one of another type, add nothing.
    for (const ColorFaceGroup& group : mesh.face_groups) {
        if (mesh.surface_color_mode != 0)
            add_solid_color_points(map, mesh, group, mesh.surface_color, work);
        else if (group.materials.size() >= 2)
            add_blend_color_points(map, mesh, group, work);
        else if (group.materials.empty())
            continue;
        else if (group.materials[0].type == 2)
            add_texture_color_points(map, mesh, group, work);
        else if (group.materials[0].type == 1)
            add_vertex_color_points(map, mesh, group, work);
        else if (group.materials[0].type == 0)
            add_solid_color_points(map, mesh, group, group.materials[0].color, work);
    }
    // A member of a local is not moved out implicitly, so without std::move the items would be
    // copied.
    return std::move(map.items);
}

void GetColorPointData::add_solid_color_points(ColorPointMap& map, const ColorMesh& mesh, const ColorFaceGroup& group,
                                               uint32_t color, add_points_data_t& work) const
{
    const ProcTriColor proc(voxel_size, work.z_min, work.z_max, nullptr, nullptr);
    work.vertex_color_idx.assign(mesh.vertices.size(), kUnmarked);
    for (const Triple& t : group.vertex_indices) {
        proc.add_color_points(map, placed(mesh, t[0]), placed(mesh, t[1]), placed(mesh, t[2]), color);
        // Only the mark matters here; the colour is the same for the whole group, so the index 0
        // is never looked up.
        for (int32_t v : t)
            work.vertex_color_idx[size_t(v)] = 0;
        report(work.progress_step);
    }
    // Vertices are added after the triangles, each once however many triangles share it.
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
        if (work.vertex_color_idx[v] != kUnmarked)
            proc.add_color_point(map, placed(mesh, int32_t(v)), color, 2);
}

void GetColorPointData::add_vertex_color_points(ColorPointMap& map, const ColorMesh& mesh,
                                                const ColorFaceGroup& group, add_points_data_t& work) const
{
    const ProcTriColor proc(voxel_size, work.z_min, work.z_max, nullptr, nullptr);
    work.vertex_color_idx.assign(mesh.vertices.size(), kUnmarked);
    for (size_t f = 0; f < group.vertex_indices.size(); ++f) {
        const Triple& t = group.vertex_indices[f];
        // Colours are indexed per triangle corner, apart from the positions, so the group needs a
        // colour triple for each of its triangles.
        const Triple& ci = group.color_indices[f];
        const uint32_t colors[3] = {mesh.colors[size_t(ci[0])], mesh.colors[size_t(ci[1])], mesh.colors[size_t(ci[2])]};
        proc.add_color_points(map, placed(mesh, t[0]), placed(mesh, t[1]), placed(mesh, t[2]), colors);
        // A vertex that has different colour indices in several triangles keeps the one written
        // last, and that colour goes into its single vertex sample.
        for (int k = 0; k < 3; ++k)
            work.vertex_color_idx[size_t(t[size_t(k)])] = uint32_t(ci[size_t(k)]);
        report(work.progress_step);
    }
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
        if (work.vertex_color_idx[v] != kUnmarked)
            proc.add_color_point(map, placed(mesh, int32_t(v)), mesh.colors[work.vertex_color_idx[v]], 2);
}

void GetColorPointData::add_texture_color_points(ColorPointMap& map, const ColorMesh& mesh,
                                                 const ColorFaceGroup& group, add_points_data_t& work) const
{
    // Kept here because `proc` holds only a pointer to it; it must live until the last sample is
    // added.
    const TexSample sampler(group.materials[0].texture);
    const ProcTriColor proc(voxel_size, work.z_min, work.z_max, &sampler, nullptr);
    work.vertex_uv_idx.assign(mesh.vertices.size(), kUnmarked);
    for (size_t f = 0; f < group.vertex_indices.size(); ++f) {
        const Triple& t = group.vertex_indices[f];
        const Triple& ti = group.tex_coord_indices[f];
        const TexCoord uvs[3] = {mesh.tex_coords[size_t(ti[0])], mesh.tex_coords[size_t(ti[1])],
                                 mesh.tex_coords[size_t(ti[2])]};
        proc.add_color_points(map, placed(mesh, t[0]), placed(mesh, t[1]), placed(mesh, t[2]), uvs);
        // On a texture seam a vertex has several coordinates; its vertex sample uses those of the
        // last triangle, while the midpoints use each triangle's own.
        for (int k = 0; k < 3; ++k)
            work.vertex_uv_idx[size_t(t[size_t(k)])] = uint32_t(ti[size_t(k)]);
        report(work.progress_step);
    }
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
        if (work.vertex_uv_idx[v] != kUnmarked)
            proc.add_color_point(map, placed(mesh, int32_t(v)),
                                 sampler.get_texture_color(mesh.tex_coords[work.vertex_uv_idx[v]]), 2);
}

void GetColorPointData::add_blend_color_points(ColorPointMap& map, const ColorMesh& mesh,
                                               const ColorFaceGroup& group, add_points_data_t& work) const
{
    const BlendMaterial blend(group.materials);
    const ProcTriColor proc(voxel_size, work.z_min, work.z_max, nullptr, &blend);
    // A blended group may have colours, texture coordinates, both or neither. An index list that
    // is present needs an entry for each triangle.
    const bool hasColors = !group.color_indices.empty(), hasUvs = !group.tex_coord_indices.empty();
    if (hasColors)
        work.vertex_color_idx.assign(mesh.vertices.size(), kUnmarked);
    if (hasUvs)
        work.vertex_uv_idx.assign(mesh.vertices.size(), kUnmarked);
    // Triangles.
    for (size_t f = 0; f < group.vertex_indices.size(); ++f) {
        const Triple& t = group.vertex_indices[f];
        // A missing input stays 0 for all three corners, and midpoints of zeros are zeros, so the
        // blend sees a constant there.
        uint32_t colors[3] = {0, 0, 0};
        TexCoord uvs[3] = {{0, 0}, {0, 0}, {0, 0}};
        for (int k = 0; k < 3; ++k) {
            const size_t v = size_t(t[size_t(k)]);
            if (hasColors) {
                const int32_t ci = group.color_indices[f][size_t(k)];
                colors[k] = mesh.colors[size_t(ci)];
                work.vertex_color_idx[v] = uint32_t(ci);
            }
            if (hasUvs) {
                const int32_t ti = group.tex_coord_indices[f][size_t(k)];
                uvs[k] = mesh.tex_coords[size_t(ti)];
                work.vertex_uv_idx[v] = uint32_t(ti);
            }
        }
        proc.add_color_points(map, placed(mesh, t[0]), placed(mesh, t[1]), placed(mesh, t[2]), colors, uvs);
        report(work.progress_step);
    }
    // Vertices.
    if (!hasColors && !hasUvs)
        return;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const bool colorMarked = hasColors && work.vertex_color_idx[v] != kUnmarked;
        const bool uvMarked = hasUvs && work.vertex_uv_idx[v] != kUnmarked;
        // The triangle loop sets the marks of both present inputs together, so a missing mark
        // means the vertex is not part of this group.
        if ((hasColors && !colorMarked) || (hasUvs && !uvMarked))
            continue;
        const uint32_t color = colorMarked ? mesh.colors[work.vertex_color_idx[v]] : 0;
        const TexCoord uv = uvMarked ? mesh.tex_coords[work.vertex_uv_idx[v]] : TexCoord{0, 0};
        proc.add_color_point(map, placed(mesh, int32_t(v)), blend.get_blend_color(color, uv), 2);
    }
}

} // namespace Ambrine
