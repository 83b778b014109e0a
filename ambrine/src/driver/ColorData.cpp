/*
 * Turns coloured meshes into per-column search trees of surface colour points and answers which
 * colour, if any, a position near a surface takes. Sampling averages each mesh's surface into
 * colour points filed by z cell, in bands of height. From three neighbouring z cells a grid of
 * trees is built, and lookups pick the column of a position and search it. Two grids are kept, so
 * one can be staged for a coming cell while the current one still serves lookups. init must run
 * first; after it, a layer's points and grid must be prepared before its colours are asked for.
 */
#include "driver/ColorData.h"

#include "TriMesh.h"
#include "color/ColorMeshAdapter.h"
#include "driver/OmpException.h"
#include "driver/PrintMgr.h"

#include "common/SlicerConfig.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Ambrine {

namespace {

constexpr int kInitColorStage = 3;
constexpr const char* kInitColorName = "initColor";

// The initialisation's progress is added from every sampling thread, once per
// triangle and once per point: an atomic sum, and the console only hears of
// it when it has grown by a thousandth.
std::atomic<int64_t> s_progressNano{0};

// Lengths are held as whole ten-thousandths of a millimetre, so 0.25 mm becomes 2500. The fraction
// is cut off, not rounded.
int32_t toUnitsTrunc(float mm) { return int32_t(mm * 10000.0f); }

// The cast truncates toward zero, so the half must carry the sign of the value: 3.5 becomes 4 and
// -3.5 becomes -4, where always adding 0.5 would turn -3.5 into -3.
int32_t roundHalfAway(float v) { return int32_t(v + (v < 0 ? -0.5f : 0.5f)); }

void addProgress(double delta)
{
    // The sum is kept in whole billionths because an integer fetch_add is exact in any thread
    // order. A delta of 0.0015 adds 1500000.
    const int64_t add = int64_t(std::llround(delta * 1e9));
    // fetch_add gives each thread its own before and after, so a given thousandth is crossed by
    // one thread only and reported once. Relaxed order is enough, since no other data is published
    // through the counter.
    const int64_t before = s_progressNano.fetch_add(add, std::memory_order_relaxed);
    const int64_t after = before + add;
    if (before / 1000000 != after / 1000000)
        ProgressMgr::update(kInitColorStage, kInitColorName, float(double(after) / 1e9));
}

} // namespace

void ColorData::update_progerss(double delta, ColorData* data)
{
    // tree_cell stays negative until init has its first grid, so the sampler's and tree adder's
    // calls count only during init. Later bands and grids go through the same callbacks and must
    // not push the sum past its end.
    if (!data || data->tree_cell >= 0)
        return;
    addProgress(delta);
}

// The order matters: the cell sizes come first, the voxelize infos need them, the progress ratios
// need the infos' surface areas, and the trees need the points. The models are kept by pointer, so
// they must outlive the sampling of the last band.
void ColorData::init(model_data_t& models, const slicer_config_t& config)
{
    m_models = &models;
    s_progressNano.store(0);
    init_vals(config);
    init_volume_voxelize_infos(models);
    init_volume_color_datas(models);
    init_progress_ratio(models);
    prepare_color_points(0);
    prepare_color_point_tree_map(0);
    progress = double(s_progressNano.load()) / 1e9;
}

// Estimates the bytes the colour data will take, from triangle areas alone, without sampling. It
// leaves the voxel sizes and infos set, and it needs the meshes still loaded, so it has to run
// before prepare_color_points lets go of them.
limits::Need ColorData::initNeed(const model_data_t& models, const slicer_config_t& config)
{
    init_vals(config);
    init_volume_voxelize_infos(models);
    // Per colour voxel: while a band is sampled its accumulation (the item
    // and its hash chain), then its colour point; in a grid, the points of
    // its three z cells with their column indices, nine copies each in
    // volumes searched for the nearest colour, one in those searched for a
    // point within a radius; two grids where the volume spans more cells.
    constexpr double kSampled = 40 + 8;
    constexpr double kPoint = sizeof(color_point_t);
    constexpr double kCopy = sizeof(color_point_t) + sizeof(int32_t);
    const double vx = voxel_size[0], vy = voxel_size[1], vz = voxel_size[2];
    double bytes = 0;
    for (size_t i = 0; i < models.meshRefs.size(); ++i) {
        const tri_mesh_ref_t& ref = models.meshRefs[i];
        const volume_voxelize_info_t& info = voxelize_infos[i];
        if (!ref.mesh || !ref.mesh->data)
            continue;
        // With surface, background and infill all one colour, generate_color_points makes no
        // points for the volume, so it costs nothing here either.
        if (info.surface_color_mode == 2 && info.surface_color == info.background_color &&
            info.surface_color == info.infill_color)
            continue;
        // The voxels a face crosses: its area projected along each axis over
        // the voxel's face across that axis, and one for its corner.
        double voxels = 0;
        const std::vector<Point3i32>& v = ref.mesh->vertices;
        for (const tri_face_group_t& g : ref.mesh->data->groups)
            for (const auto& f : g.faces) {
                const Point3i32 &p0 = v[size_t(f[0])], &p1 = v[size_t(f[1])], &p2 = v[size_t(f[2])];
                const double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y, az = double(p1.z) - p0.z;
                const double bx = double(p2.x) - p0.x, by = double(p2.y) - p0.y, bz = double(p2.z) - p0.z;
                // The cross product is twice the triangle's area along each axis, hence the half.
                // A flat right triangle with legs of 10000 units on voxels of 1000 counts 0.5 *
                // 1e8 / 1e6 = 50 voxels, plus 1. The products are taken in double because they
                // would overflow 32 bits.
                voxels += 0.5 * (std::abs(ay * bz - az * by) / (vy * vz) + std::abs(az * bx - ax * bz) / (vx * vz) +
                                 std::abs(ax * by - ay * bx) / (vx * vy)) +
                          1;
            }
        // The height is never less than one voxel, which keeps a flat or empty box from dividing
        // by zero below.
        const double height = std::max(double(ref.box[1].z) - std::min(double(ref.box[0].z), 0.0), vz);
        const double cells = std::ceil(height / cell_size[2]) + 1;
        // Up to two bands of points are counted as held at once for a band-wise mesh. At 100 mm
        // height and bands of 10 mm that is a fifth of its voxels; a mesh sampled in one go counts
        // in full.
        const double band = info.band_wise ? std::min(1.0, 2.0 * band_cells * cell_size[2] / height) : 1.0;
        double copies = 0;
        if (info.surface_color_mode == 0)
            copies = 9;
        else if (searchesTrees(info))
            copies = 1;
        const double grids = std::min(2.0, cells), inGrid = std::min(1.0, 3.0 / cells);
        // The larger of two peaks is taken, not their sum: the sampler's accumulation, or the
        // finished points together with their copies in the grids.
        bytes += voxels * std::max(band * kSampled, band * kPoint + grids * inGrid * copies * kCopy);
    }
    // Converting a double beyond the range of uint64_t is undefined, so the sum is capped first.
    const uint64_t need = uint64_t(std::min(bytes, 1.0e18));
    m_need = need;
    return {need, need};
}

// Counts capacity rather than size, because that is the memory the vectors really occupy. Both
// grids are included, the current one and the one aside.
uint64_t ColorData::heldBytes() const
{
    uint64_t bytes = 0;
    for (const auto& entries : color_points)
        for (const std::vector<color_point_t>& e : entries)
            bytes += e.capacity() * sizeof(color_point_t);
    return bytes + gridBytes(grids[0]) + gridBytes(grids[1]);
}

uint64_t ColorData::gridBytes(const std::vector<ColorTreeMap>& grid) const
{
    uint64_t bytes = 0;
    for (const ColorTreeMap& map : grid)
        for (const auto& item : map.items)
            bytes += item.second.points.capacity() * sizeof(color_point_t) +
                     item.second.nodes.capacity() * sizeof(color_point_tree_node_t) + sizeof(item);
    return bytes;
}

// Predicts what building the grid of cell k will take, as the smaller of a worst case from the
// number of copies and a figure measured on the last grid built.
uint64_t ColorData::gridBytesFor(int16_t k) const
{
    // A grid keeps copies of each point near its columns (at most nine in
    // volumes searched for the nearest colour, one for a radius, none for
    // presence only) with their trees' nodes; the last grid built tells
    // what a point took, a tenth to spare. Building it takes an index per
    // copy and a count per point besides.
    constexpr uint64_t kCopy = sizeof(color_point_t) + sizeof(color_point_tree_node_t) / 2;
    uint64_t bound = 0, points = 0;
    for (size_t i = 0; i < color_points.size() && i < voxelize_infos.size(); ++i) {
        uint64_t n = 0;
        // Entry j holds the points of z cell j - 1, so entries k to k + 2 are the cells k - 1, k
        // and k + 1, the same window the grid is built from.
        for (int j = k; j <= k + 2; ++j)
            if (j >= 0 && size_t(j) < color_points[i].size())
                n += color_points[i][size_t(j)].size();
        const volume_voxelize_info_t& info = voxelize_infos[i];
        const uint64_t copies = info.surface_color_mode == 0 ? 9 : searchesTrees(info) ? 1 : 0;
        bound += n * copies * (kCopy + sizeof(int32_t));
        points += n;
    }
    // No grid has been measured yet, so the worst case stands, with room for nine indices and a
    // count per point.
    if (m_bytesPerPoint <= 0)
        return bound + points * (9 * sizeof(int32_t) + 1);
    // The copies' indices take a quarter of what the copies do.
    const double perPoint = m_bytesPerPoint * 1.1 + m_bytesPerPoint / 4 + 1;
    // With 100 bytes per point measured, this allows 110 for the grid, 25 for the indices and 1
    // for the count, so 136 per point.
    return std::min(bound, uint64_t(double(points) * perPoint));
}

uint64_t ColorData::growthBytes() const
{
    const uint64_t held = heldBytes();
    // The test comes before the subtraction because both values are unsigned: holding more than
    // was estimated must give 0 and not wrap to a huge number.
    return m_need > held ? m_need - held : 0;
}

// Extra bytes that preparing layer height z would take. With aside the grid not in use is the one
// built over, as in stage_color_data; without it the current one is, as in
// prepare_color_point_tree_map. A cell already staged costs nothing there, since the grids are
// merely swapped.
uint64_t ColorData::prepareBytes(int z, bool aside) const
{
    const int16_t k = zCell(z);
    const int current = current_grid.load(), other = 1 - current;
    if (k < 0 || k == tree_cell || (!aside && k == grid_cells[other].load()))
        return 0;
    // The grid built over lends its trees' memory to the new one.
    const uint64_t want = gridBytesFor(k), has = gridBytes(grids[aside ? other : current]);
    return want > has ? want - has : 0;
}

void ColorData::releaseAside()
{
    const int other = 1 - current_grid.load();
    // The cell is withdrawn before the trees are freed, so that gridAt no longer matches this grid
    // by its cell. Assigning fresh maps gives the memory back, and the grid keeps its number of
    // volumes.
    grid_cells[other].store(-1);
    for (ColorTreeMap& map : grids[other])
        map = ColorTreeMap();
}

void ColorData::init_vals(const slicer_config_t& config)
{
    const float sizes[3] = {config.color.voxelSizeX, config.color.voxelSizeY, config.color.voxelSizeZ};
    color_thickness = toUnitsTrunc(config.color.colorThickness);
    shell_thickness = color_thickness + toUnitsTrunc(config.color.backgroundThickness);
    for (int a = 0; a < 3; ++a) {
        voxel_size[a] = toUnitsTrunc(sizes[a]);
        // The sampler needs voxels of two units; a voxel wider than the shell
        // would leave a grid cell of 0.
        if (voxel_size[a] < 2 || voxel_size[a] > shell_thickness)
            throw std::invalid_argument("invalid color voxel size.");
        // A cell is the shell rounded down to whole voxels: a shell of 2500 with voxels of 1000
        // gives cells of 2000. The check above guarantees at least one voxel per cell.
        cell_size[a] = (shell_thickness / voxel_size[a]) * voxel_size[a];
    }
    // A band is about 10 mm high, or one shell if that is thicker, in whole cells. Cells of 4000
    // units give 25 per band. A cell is never larger than the shell, so there is at least one.
    band_cells = int16_t(std::max(shell_thickness, 100000) / cell_size[2]);
    m_bytesPerPoint = 0;
    // Both -1 values mean nothing is there yet: no band sampled and no current grid. The
    // comparisons in prepare_color_points and prepare_color_point_tree_map rely on them.
    generated_cells = -1;
    tree_cell = -1;
    point_data.init_vals(voxel_size, &ColorData::update_progerss, this);
    tree_adder.init_vals(cell_size, shell_thickness, &ColorData::update_progerss, this);
}

void ColorData::init_volume_voxelize_infos(const model_data_t& models)
{
    voxelize_infos.assign(models.meshRefs.size(), {});
    const double vx = voxel_size[0], vy = voxel_size[1], vz = voxel_size[2];
    const double a = double((voxel_size[0] + voxel_size[1] + voxel_size[2]) / 3);
    for (size_t i = 0; i < models.meshRefs.size(); ++i) {
        const tri_mesh_ref_t& ref = models.meshRefs[i];
        volume_voxelize_info_t& info = voxelize_infos[i];
        if (ref.mesh) {
            info.surface_area = ref.mesh->getSurfaceArea();
            // Estimates the colour points as surface area over the area of a voxel face. For cubic
            // voxels of 1000 units, a surface of 6e12 square units gives 6e6 points.
            const double n = a * info.surface_area / (vx * vy * vz);
            const double maxZ = ref.box[1].z;
            if (maxZ > 0) {
                // f is the share of the points that lies beyond two bands and so need not be held
                // at once. Sampling by bands saves f * n points at 16 bytes each but keeps the
                // mesh loaded until the last band, so it is chosen only when the saving exceeds
                // the mesh's own memory. A height under two bands makes f negative and rules it
                // out.
                const double f = 1.0 - 2.0 * (double(band_cells) * cell_size[2]) / maxZ;
                info.band_wise = f * n * 16.0 > double(ref.mesh->getDataMemUsage());
            }
        }
        init_volume_voxelize_color_info(ref, info);
    }
}

void ColorData::init_volume_voxelize_color_info(const tri_mesh_ref_t& ref, volume_voxelize_info_t& info) const
{
    info.surface_color_mode = ref.surfaceColorMode;
    info.background_color = uint32_t(ref.backgroundColor);
    info.infill_color = uint32_t(ref.infillColor);
    // Only mode 0 takes its colours from the mesh's materials; any other mode has a single surface
    // colour given with the reference.
    if (ref.surfaceColorMode != 0) {
        info.surface_color = uint32_t(ref.surfaceColor);
        return;
    }
    info.surface_color = 0;
    if (!ref.mesh || !ref.mesh->data || ref.mesh->data->groups.empty())
        return;
    const auto& groups = ref.mesh->data->groups;
    if (groups[0].materials.empty())
        return;
    info.surface_color = groups[0].materials[0].color;
    // If every group has one material of type 0 in the same colour, the volume becomes mode 1.
    // Lookups then only ask whether a point is near, which needs one copy of each point instead of
    // up to nine. A second material or a differing colour in any group keeps mode 0.
    const bool oneSolidColour = std::all_of(groups.begin(), groups.end(), [&](const tri_face_group_t& g) {
        return g.materials.size() == 1 && g.materials[0].type == 0 && g.materials[0].color == info.surface_color;
    });
    if (oneSolidColour)
        info.surface_color_mode = 1;
}

void ColorData::init_volume_color_datas(const model_data_t& models)
{
    color_points.assign(models.meshRefs.size(), {});
    for (size_t i = 0; i < models.meshRefs.size(); ++i) {
        // The lower limit of -3 keeps the size from going negative for a mesh wholly below the
        // plate. A top in cell 5 gives 8 entries, for the cells -1 to 6.
        const int top = std::max<int>(zCell(models.meshRefs[i].box[1].z), -3);
        color_points[i].resize(size_t(top + 3));
    }
    for (int g = 0; g < 2; ++g) {
        grids[g].clear();
        // Both grids get a map per mesh and per slice reference, meshes first, so a volume number
        // indexes either grid. The maps of slice references stay empty here, since build_tree_maps
        // fills those of meshes only.
        grids[g].resize(models.meshRefs.size() + models.slcRefs.size());
        grid_cells[g].store(-1);
    }
    current_grid.store(0);
}

void ColorData::init_progress_ratio(const model_data_t& models)
{
    double total = 0;
    for (const volume_voxelize_info_t& info : voxelize_infos)
        total += info.surface_area;
    progress_ratios.assign(models.meshRefs.size(), 0.0);
    for (size_t i = 0; i < models.meshRefs.size(); ++i) {
        const tri_mesh_ref_t& ref = models.meshRefs[i];
        size_t triangles = 0;
        if (ref.mesh && ref.mesh->data)
            for (const tri_face_group_t& g : ref.mesh->data->groups)
                triangles += g.faces.size();
        // Sampling makes up 0.3 of the progress, shared by surface area and then spread over the
        // mesh's triangles. Half the total area in 100 triangles gives 0.5 * 0.3 / 100 = 0.0015
        // each. Filing the points (0.15) and building the trees (0.55) make up the rest.
        if (total > 0 && triangles > 0)
            progress_ratios[i] = voxelize_infos[i].surface_area / total * 0.3 / double(triangles);
    }
    progress_weights[0] = 0.15;
    progress_weights[1] = 0.55;
    progress = 0;
}

void ColorData::prepare_color_data(const model_data_t&, int z)
{
    prepare_color_points(z);
    prepare_color_point_tree_map(z);
}

void ColorData::prepare_color_points(int32_t z)
{
    if (!m_models)
        return;
    // The grid of cell k also uses the points of cell k + 1, so the loop runs until that cell is
    // sampled too. With 10 cells per band, cell 8 needs only the first band, while cell 9 already
    // brings in the second.
    const int k = zCell(z);
    // One band per step; a layer that jumps more than a band ahead takes
    // several steps rather than missing the bands in between.
    while (k + 1 >= generated_cells) {
        std::vector<tri_mesh_ref_t>& refs = m_models->meshRefs;
        OmpException error;
        const int count = int(refs.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (int i = 0; i < count; ++i) {
            try {
                tri_mesh_ref_t& ref = refs[size_t(i)];
                if (!ref.mesh)
                    continue;
                int32_t zMin = -cell_size[2];
                int32_t zMax = ref.box[1].z + 1;
                if (voxelize_infos[size_t(i)].band_wise) {
                    // The first band starts one cell below zero, because the grid of cell 0 also
                    // takes the points of cell -1. Later bands start exactly where the last one
                    // ended, so no stretch is sampled twice.
                    if (generated_cells >= 0)
                        zMin = generated_cells * cell_size[2];
                    zMax = std::max(zMin, 0) + band_cells * cell_size[2];
                }
                generate_color_points(ref, size_t(i), zMin, zMax);
                // Once the range has passed the mesh's top, this reference lets go of the mesh,
                // and later steps skip it at the null test above. A mesh that is not band-wise
                // gets there in its first step.
                if (zMax > ref.box[1].z)
                    ref.mesh.reset();
            } catch (...) {
                // An exception must not leave an OpenMP loop, or the program ends. It is kept and
                // thrown again after the loop, before generated_cells moves on.
                error.captureException();
            }
        }
        error.rethrow();
        // The first step counts from 0 and not from -1, so generated_cells is the first cell not
        // yet sampled.
        generated_cells = std::max(generated_cells, 0) + band_cells;
    }
}

void ColorData::generate_color_points(const tri_mesh_ref_t& ref, size_t mesh, int32_t zMin, int32_t zMax)
{
    const volume_voxelize_info_t& info = voxelize_infos[mesh];
    if (info.surface_color_mode == 2 && info.surface_color == info.background_color &&
        info.surface_color == info.infill_color)
        return;
    ColorPointItems items;
    {
        const ColorMeshView view = colorMeshOf(ref);
        items = point_data.get_mesh_color_point_data(view.mesh, zMin, zMax, double(float(progress_ratios[mesh])));
    }
    std::vector<std::vector<color_point_t>>& entries = color_points[mesh];
    while (!items.blocks.empty()) {
        uint32_t used = 0;
        const auto block = items.popBlock(used);
        for (uint32_t j = 0; j < used; ++j) {
            const color_point_data_t& d = block[j].second;
            const float inv = 1.0f / float(d.count);
            color_point_t p;
            // Each item sums the samples that fell into one voxel; their mean position becomes the
            // point. A sum of -7 over 2 samples gives -4.
            p.point = {roundHalfAway(d.sum_x * inv), roundHalfAway(d.sum_y * inv), roundHalfAway(d.sum_z * inv)};
            const int32_t sums[4] = {d.sum_c0, d.sum_c1, d.sum_c2, d.sum_c3};
            uint32_t colour = 0;
            for (int b = 0; b < 4; ++b)
                colour |= (uint32_t(uint8_t(int32_t(float(sums[b]) * inv + 0.5f)))) << (8 * b);
            p.color = colour;
            // The shift by one makes room for cell -1 at entry 0. Points whose cell has no entry
            // are dropped.
            const int entry = zCell(p.point.z) + 1;
            if (entry < 0 || size_t(entry) >= entries.size())
                continue;
            entries[size_t(entry)].push_back(p);
        }
    }
    for (std::vector<color_point_t>& e : entries)
        e.shrink_to_fit();
}

size_t ColorData::get_total_color_points_cnt(int16_t k) const
{
    size_t count = 0;
    for (const auto& entries : color_points)
        for (int j = k; j <= k + 2; ++j)
            if (j >= 0 && size_t(j) < entries.size())
                count += entries[size_t(j)].size();
    return count;
}

// Builds the grid of z's cell aside, leaving the current grid in place. It does nothing if either
// grid already has that cell.
void ColorData::stage_color_data(const model_data_t&, int z)
{
    const int16_t k = zCell(z);
    const int other = 1 - current_grid.load();
    if (k < 0 || k == tree_cell || k == grid_cells[other].load())
        return;
    prepare_color_points(z);
    // While the grid is rebuilt it carries no cell, so staged and gridAt cannot match it half
    // built. The cell is set only after the build; if the build throws, it stays -1.
    grid_cells[other].store(-1);
    build_tree_maps(grids[other], k);
    grid_cells[other].store(k);
}

bool ColorData::staged(int z) const
{
    const int16_t k = zCell(z);
    return k >= 0 && k != tree_cell && k == grid_cells[1 - current_grid.load()].load();
}

// Makes the grid of z's cell the current one, by swapping if it was staged and otherwise by
// building over the current grid. In the second case the trees of the cell left are overwritten,
// so no lookup may still be using them.
void ColorData::prepare_color_point_tree_map(int32_t z)
{
    const int16_t k = zCell(z);
    if (k < 0 || k == tree_cell)
        return;
    const int other = 1 - current_grid.load();
    if (k == grid_cells[other].load()) {
        // The grid left keeps its cell for layers of it still drawn; its
        // trees lend their memory to the next cell staged.
        current_grid.store(other);
    } else {
        const int g = current_grid.load();
        grid_cells[g].store(-1);
        build_tree_maps(grids[g], k);
        grid_cells[g].store(k);
    }
    // Set last, so that during init both the progress filter and build_tree_maps still see a
    // negative value.
    tree_cell = k;
}

// Matches by cell first, so layers of the cell just left still find their own grid after a swap.
// If neither grid has the cell, the current one is returned. The acquire loads pair with the
// stores made after a build, so a matched grid is seen complete.
const std::vector<ColorTreeMap>& ColorData::gridAt(int32_t z) const
{
    const int16_t k = zCell(z);
    for (int g = 0; g < 2; ++g)
        if (grid_cells[g].load(std::memory_order_acquire) == k)
            return grids[g];
    return grids[current_grid.load(std::memory_order_acquire)];
}

// Works in two parallel passes: points are first filed into columns, one mesh per task, then the
// trees are built, one tree per task. Splitting the second pass by tree keeps one large mesh from
// holding up the rest.
void ColorData::build_tree_maps(std::vector<ColorTreeMap>& maps, int16_t k)
{
    const size_t total = get_total_color_points_cnt(k);
    const double step = progress_weights[0] / double(std::max<size_t>(total, 1));
    const int meshes = int(color_points.size());
    // A list per mesh lets the threads collect trees without a lock. The pointers lead into the
    // maps, which must not gain or lose columns before the second pass ends.
    std::vector<std::vector<ColorPointTree*>> perMesh(static_cast<size_t>(meshes));
    OmpException error;
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < meshes; ++i) {
        try {
            ColorTreeMap& map = maps[size_t(i)];
            AddTreeColorPoint::Keep keep = AddTreeColorPoint::Keep::All;
            // Volumes searched for a nearby point keep each point in its own column and look
            // around at lookup time. Nearest colour volumes copy points into the neighbouring
            // columns instead, so that one tree answers.
            if (size_t(i) < voxelize_infos.size() && voxelize_infos[size_t(i)].surface_color_mode != 0)
                keep = searchesAround(voxelize_infos[size_t(i)]) ? AddTreeColorPoint::Keep::Own
                       : searchesTrees(voxelize_infos[size_t(i)]) ? AddTreeColorPoint::Keep::All
                                                                  : AddTreeColorPoint::Keep::None;
            tree_adder.add_color_points(map, color_points[size_t(i)], k, step, keep);
            for (auto& item : map.items)
                perMesh[size_t(i)].push_back(&item.second);
        } catch (...) {
            error.captureException();
        }
    }
    error.rethrow();
    std::vector<ColorPointTree*> trees;
    // How each tree is searched: never (not built), only for points within
    // a radius, or for the nearest point's colour.
    enum Search : char { None, Presence, Nearest };
    std::vector<char> searched;
    for (size_t i = 0; i < perMesh.size(); ++i) {
        trees.insert(trees.end(), perMesh[i].begin(), perMesh[i].end());
        Search search = Nearest;
        if (i < voxelize_infos.size() && voxelize_infos[i].surface_color_mode != 0)
            search = searchesTrees(voxelize_infos[i]) ? Presence : None;
        searched.insert(searched.end(), perMesh[i].size(), search);
    }
    const int count = int(trees.size());
    const bool reporting = tree_cell < 0;
#pragma omp parallel for schedule(dynamic, 1)
    for (int t = 0; t < count; ++t) {
        try {
            if (searched[size_t(t)] == Nearest)
                trees[size_t(t)]->build_tree();
            else if (searched[size_t(t)] == Presence)
                trees[size_t(t)]->build_presence_tree();
            if (reporting)
                addProgress(progress_weights[1] / count);
        } catch (...) {
            error.captureException();
        }
    }
    error.rethrow();
    if (total > 0)
        m_bytesPerPoint = double(gridBytes(maps)) / double(total);
}

bool ColorData::get_color(int volume, const Point3i32& p, int& mode, uint32_t& color) const
{
    ColourLookup last;
    return get_color_cached(volume, p, mode, color, last);
}

// Answers like get_color but remembers the column in last, so neighbouring positions of one layer
// skip the map search. It holds plain pointers into a grid and is refreshed only when volume,
// column or z changes, so it must not be reused once that grid has been rebuilt or released.
bool ColorData::get_color_cached(int volume, const Point3i32& p, int& mode, uint32_t& color,
                                 ColourLookup& last) const
{
    // Grids also have maps for slice references, but there are infos for meshes only, so the
    // second test turns those volumes away.
    if (volume < 0 || size_t(volume) >= grids[0].size() || size_t(volume) >= voxelize_infos.size())
        return false;
    const int16_t kx = gridCell(p.x, cell_size[0]), ky = gridCell(p.y, cell_size[1]);
    if (volume != last.volume || kx != last.kx || ky != last.ky || p.z != last.z) {
        last.volume = volume;
        last.kx = kx;
        last.ky = ky;
        last.z = p.z;
        const ColorTreeMap& grid = gridAt(p.z)[size_t(volume)];
        last.column = grid.find({kx, ky});
        if (last.column && searchesAround(voxelize_infos[size_t(volume)])) {
            int n = 0;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    if (a != 0 || b != 0)
                        last.around[n++] = grid.find({int16_t(kx + a), int16_t(ky + b)});
        } else {
            // Cleared so that neighbours remembered from another column are not searched for this
            // one.
            std::fill(std::begin(last.around), std::end(last.around), nullptr);
        }
    }
    const ColorPointTree* tree = static_cast<const ColorPointTree*>(last.column);
    // No column means no colour point near enough to matter, so the position has no surface
    // colour.
    if (!tree)
        return false;
    const volume_voxelize_info_t& info = voxelize_infos[size_t(volume)];
    if (info.surface_color_mode != 0)
        return get_color_solid_surface(info, last, p, mode, color);
    return get_color_non_solid_surface(info, *tree, p, mode, color);
}

size_t ColorData::builtTrees() const
{
    size_t built = 0;
    // A tree without nodes was filed but not built, as for volumes where the presence of a column
    // is the whole answer.
    for (const ColorTreeMap& map : grids[current_grid.load()])
        for (const auto& item : map.items)
            built += item.second.nodes.empty() ? 0 : 1;
    return built;
}

// Counts stored points, so one that was copied into several columns counts once for each.
size_t ColorData::treePoints() const
{
    size_t points = 0;
    for (const ColorTreeMap& map : grids[current_grid.load()])
        for (const auto& item : map.items)
            points += item.second.points.size();
    return points;
}

bool ColorData::searchesTrees(const volume_voxelize_info_t& info)
{
    // One colour with neither a background nor an infill colour: a column
    // with points is surface, whatever the points are (see below).
    return info.surface_color_mode == 0 || info.background_color != 0xFFFFFFFFu ||
           info.infill_color != 0xFFFFFFFFu;
}

bool ColorData::searchesAround(const volume_voxelize_info_t& info)
{
    return info.surface_color_mode != 0 && searchesTrees(info);
}

namespace {

// Any point within r of p in the column or, with its points kept at home,
// in the columns around it.
bool anyWithin(const ColourLookup& columns, const Point3i32& p, int32_t r)
{
    // The column itself must exist, which get_color_cached makes sure of; the neighbours may be
    // null. It goes first as the likeliest to hold a near point, and any hit ends the search.
    if (static_cast<const ColorPointTree*>(columns.column)->find_color(p, r))
        return true;
    for (const void* c : columns.around)
        if (c && static_cast<const ColorPointTree*>(c)->find_color(p, r))
            return true;
    return false;
}

// 1 with a point within r1, else 2 with one within r2, else 0, over the
// same columns.
int32_t anyWithin(const ColourLookup& columns, const Point3i32& p, int32_t r1, int32_t r2)
{
    int32_t found = static_cast<const ColorPointTree*>(columns.column)->find_color(p, r1, r2);
    for (const void* c : columns.around) {
        // 1 is the best answer, so the search stops there. A 2 must go on, since a neighbouring
        // column may still have a point within the smaller radius.
        if (found == 1)
            return 1;
        if (!c)
            continue;
        const int32_t here = static_cast<const ColorPointTree*>(c)->find_color(p, r1, r2);
        if (here != 0)
            found = here == 1 ? 1 : std::max(found, here);
    }
    return found;
}

} // namespace

// Colours a volume of one surface colour: the surface colour within color_thickness of a point,
// the background colour from there to shell_thickness, and false beyond. With 1000 and 3000, a
// point 2000 away gives the background.
bool ColorData::get_color_solid_surface(const volume_voxelize_info_t& info, const ColourLookup& columns,
                                        const Point3i32& p, int& mode, uint32_t& color) const
{
    const int32_t e = color_thickness;
    const int32_t s = shell_thickness;
    const auto surface = [&] {
        mode = info.surface_color_mode;
        color = info.surface_color;
        return true;
    };
    if (info.background_color == 0xFFFFFFFFu && info.infill_color == 0xFFFFFFFFu)
        return surface();
    // One radius is enough wherever two zones would look the same. A surface in the background's
    // colour reaches through the whole shell; a background equal to the infill needs no zone of
    // its own, so the search ends at color_thickness; equal thicknesses leave no background zone.
    // -1 means both radii are needed.
    int32_t radius = -1;
    if (info.surface_color_mode == 2 && info.surface_color == info.background_color)
        radius = s;
    else if (info.background_color == info.infill_color)
        radius = e;
    else if (e == s)
        radius = s;
    if (radius >= 0)
        return anyWithin(columns, p, radius) ? surface() : false;
    switch (anyWithin(columns, p, e, s)) {
    case 1:
        return surface();
    case 2:
        mode = 2;
        color = info.background_color;
        return true;
    default:
        return false;
    }
}

// The same zones for a volume with several colours, where the nearest point gives the colour.
// Searching the one tree is enough, because its column also has copies of the points around it. On
// false, mode and color are left as they were.
bool ColorData::get_color_non_solid_surface(const volume_voxelize_info_t& info, const ColorPointTree& tree,
                                            const Point3i32& p, int& mode, uint32_t& color) const
{
    const int32_t e = color_thickness;
    const int32_t s = shell_thickness;
    uint32_t found = 0;
    if (info.background_color == info.infill_color || e == s) {
        // Background equal to infill makes the zone past color_thickness pointless, so the search
        // stops there. Otherwise the thicknesses are equal and either would do.
        if (!tree.find_nearest_color(p, info.background_color == info.infill_color ? e : s, found))
            return false;
        mode = 0;
        color = found;
        return true;
    }
    switch (tree.find_nearest_color(p, e, s, found)) {
    case 1:
        mode = 0;
        color = found;
        return true;
    case 2:
        mode = 2;
        color = info.background_color;
        return true;
    default:
        return false;
    }
}

} // namespace Ambrine
