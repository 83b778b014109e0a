#pragma once

// The surface colours of every coloured mesh of one run: sampled into
// averaged colour points per colour voxel, filed by z cell, and for the z
// cell of the current layer spread into a grid of colour point trees that
// answer the layer drawing's per-pixel colour queries. Memory stays bounded:
// large meshes are sampled band by band and released once sampled, and the
// points of a z cell are freed once the grid has moved past it.

#include "ColorSource.h"
#include "color/AddTreeColorPoint.h"
#include "color/ColorPointData.h"
#include "color/SystemLimits.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Ambrine {

struct slicer_config_t;

struct volume_voxelize_info_t {
    bool band_wise = false;
    surface_color_mode_t surface_color_mode = 0;
    uint32_t surface_color = 0;
    uint32_t background_color = 0;
    uint32_t infill_color = 0;
    double surface_area = 0.0;
};

class ColorData final : public ColorSource {
public:
    // After slicing: sizes, per-mesh information, the points of the first
    // band and the grid of z cell 0. Releases meshes it has sampled whole.
    // Throws std::invalid_argument for voxel sizes the grid cannot use.
    void init(model_data_t& models, const slicer_config_t& config);
    // What init and the grids after it need at most at once; kept for
    // growthBytes.
    limits::Need initNeed(const model_data_t& models, const slicer_config_t& config);
    uint64_t growthBytes() const override;
    uint64_t prepareBytes(int z, bool aside) const override;
    void releaseAside() override;
    // The bytes its points and grids hold.
    uint64_t heldBytes() const;
    // Once per layer, heights non-decreasing, never during get_color.
    void prepare_color_data(const model_data_t& models, int z) override;
    bool get_color(int volume, const Point3i32& p, int& mode, uint32_t& color) const override;
    bool get_color_cached(int volume, const Point3i32& p, int& mode, uint32_t& color,
                          ColourLookup& last) const override;
    // The z cell: its grid of trees answers every height in it.
    int64_t colourCell(int z) const override { return zCell(z); }
    // Builds the trees of z's cell into the grid not current; prepare_color_data
    // for that cell then only makes it current. Layers of the cell before may
    // still be drawn from the grid it leaves, as long as no cell is staged
    // into that grid meanwhile.
    void stage_color_data(const model_data_t& models, int z) override;
    bool staged(int z) const override;

    static void update_progerss(double delta, ColorData* data);

    // False for a volume whose colour look-ups only ask whether a column
    // holds points: one colour everywhere and no background or infill colour.
    static bool searchesTrees(const volume_voxelize_info_t& info);
    // True for a volume whose look-ups ask only whether a point lies within
    // a radius (one colour, with a background or infill colour): its
    // columns keep their own points, and a look-up searches the columns
    // around as well. The answer is the same as from columns that keep a
    // copy of every point near them, at an eighth of the points.
    static bool searchesAround(const volume_voxelize_info_t& info);

    // Trees of the current cell that were built (searchable).
    size_t builtTrees() const;
    // Colour points held by the trees of the current cell.
    size_t treePoints() const;
    int16_t treeCell() const { return tree_cell; }
    int32_t generatedCells() const { return generated_cells; }
    const int32_t* cellSize() const { return cell_size; }
    const std::vector<volume_voxelize_info_t>& voxelizeInfos() const { return voxelize_infos; }
    double initProgress() const { return progress; }

private:
    void init_vals(const slicer_config_t& config);
    void init_volume_voxelize_infos(const model_data_t& models);
    void init_volume_voxelize_color_info(const tri_mesh_ref_t& ref, volume_voxelize_info_t& info) const;
    void init_volume_color_datas(const model_data_t& models);
    void init_progress_ratio(const model_data_t& models);
    void prepare_color_points(int32_t z);
    void generate_color_points(const tri_mesh_ref_t& ref, size_t mesh, int32_t zMin, int32_t zMax);
    void prepare_color_point_tree_map(int32_t z);
    void build_tree_maps(std::vector<ColorTreeMap>& maps, int16_t k);
    // The grid a look-up at height z reads: the one of z's cell, else the
    // current one.
    const std::vector<ColorTreeMap>& gridAt(int32_t z) const;
    size_t get_total_color_points_cnt(int16_t k) const;
    uint64_t gridBytes(const std::vector<ColorTreeMap>& grid) const;
    // What a grid of cell k will hold, from the points made so far.
    uint64_t gridBytesFor(int16_t k) const;
    bool get_color_solid_surface(const volume_voxelize_info_t& info, const ColourLookup& columns,
                                 const Point3i32& p, int& mode, uint32_t& color) const;
    bool get_color_non_solid_surface(const volume_voxelize_info_t& info, const ColorPointTree& tree,
                                     const Point3i32& p, int& mode, uint32_t& color) const;
    int16_t zCell(int32_t z) const { return gridCell(z, cell_size[2]); }

    int32_t voxel_size[3] = {2, 2, 2};
    int32_t cell_size[3] = {1, 1, 1};
    int32_t color_thickness = 0;
    int32_t shell_thickness = 0;
    int16_t band_cells = 1;
    int32_t generated_cells = -1; // wider than a z cell so the band count cannot wrap
    int16_t tree_cell = -1;
    std::vector<volume_voxelize_info_t> voxelize_infos;
    std::vector<std::vector<std::vector<color_point_t>>> color_points;
    // Two grids: the current one (of tree_cell) and the other, either staged
    // or the one before, still read by layers of its cell and lending its
    // trees' memory to the next one staged. Their cells are read by drawing
    // threads while the other grid is staged: -1 while a grid is rebuilt.
    std::vector<ColorTreeMap> grids[2];
    std::atomic<int16_t> grid_cells[2] = {-1, -1};
    std::atomic<int> current_grid{0};
    GetColorPointData point_data;
    AddTreeColorPoint tree_adder;
    std::vector<double> progress_ratios;
    double progress_weights[2] = {0.15, 0.55};
    double progress = 0.0;
    uint64_t m_need = 0; // of initNeed
    double m_bytesPerPoint = 0; // what the last grid built held per point
    model_data_t* m_models = nullptr;
};

} // namespace Ambrine
