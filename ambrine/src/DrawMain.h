#pragma once

// Draws one layer into the type and colour images that the colour half of
// the engine halftones: models (coloured through the run's colour data),
// surface overlays (index 7) and supports (index 1), from the layer's
// polygons or from precomputed voxel images.

#include "LayerData.h"
#include "MakeSupportGap.h"
#include "Poly2Img.h"

#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace Ambrine {

struct slice_data_t;
struct model_data_t;
struct slicer_config_t;

class DrawMain {
public:
    explicit DrawMain(const model_data_t& models);

    // Draw into data.images' next images and canvas.
    void doCraft(slice_data_t& data, int layer);
    void doCraft(const QStringList& files, const std::array<int, 4>& box, slice_data_t& data, int layer);
    // Draw into `target`'s next images and canvas, so that several layers can
    // be drawn at once, each by its own DrawMain. Without `prepareColours` the
    // caller has already prepared the colour data for the layer's height.
    void doCraft(slice_data_t& data, img_data_t& target, int layer, bool prepareColours);
    void doCraft(const QStringList& files, const std::array<int, 4>& box, slice_data_t& data, img_data_t& target,
                 int layer, bool prepareColours);
    // The height the colour data is prepared for when `layer` is drawn.
    int colourHeight(const slicer_config_t& config, int layer);

    // Previous <- current <- next <- previous (data exchanged, not copied);
    // with `clear` both next images become null.
    static void swapCurrImg(img_data_t& images, bool clear);
    static void dilateWhiteRegionsManual(QImage& image, int iterations);
    // The same where only `rows` may hold set pixels (when they describe
    // this image).
    static void dilateWhiteRegionsManual(QImage& image, int iterations, const dirty_rows_t& rows);
    // Images larger than the given raster (0: any size) are refused unread.
    static bool readSliceImage(QImage& image, const std::string& utf8Path, int maxWidth = 0, int maxHeight = 0);

    void draw_and_proc_model(slice_data_t& data, int layer);
    void draw_and_proc_surface_overlay(slice_data_t& data, int layer);
    void draw_and_proc_support(slice_data_t& data, int layer);

    const Poly2Img& rasteriser() const { return m_rasteriser; }

private:
    void initVals(const slicer_config_t& config);
    void startLayer(slice_data_t& data, img_data_t& target, int layer, bool prepareColours);
    img_data_t& images() { return *m_images; }
    std::vector<Paths> get_model_levels(const volume_data_t& v, AABB2i& box, bool diffInterior) const;
    std::vector<Paths> get_surface_overlay_levels(const volume_data_t& v, AABB2i& box) const;
    std::vector<Paths> get_support_levels(const layer_data_t& layer, AABB2i& box) const;
    std::vector<Paths> get_support_levels_union(const layer_data_t& layer, AABB2i& box, bool minusHollow) const;
    void proc_model_img(slice_data_t& data, const AABB2i& box, int layer, size_t volume);
    void proc_indexed_img(img_data_t& images, const AABB2i& box, uint32_t index);
    void proc_support_img(img_data_t& images, const AABB2i& box);

    const model_data_t& m_models;
    img_data_t* m_images = nullptr;
    bool m_infillEnabled = false;
    int m_fillType = 0;
    int m_lowerCount = 0;
    Poly2Img m_rasteriser;
    MakeSupportGap m_supportGap;
};

} // namespace Ambrine
