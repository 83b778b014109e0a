/*
 * Builds triangle soups from millimetre sizes, turns them into mesh references and drives the
 * slicing passes over them. A test fills the models of a SliceRun, calls slice(), which lays out
 * the layers first, and can then pass the same run to runCrafts(). The range of model layers found
 * by layout() stays in the run, so the later passes know where the model begins and ends. Infill
 * and support also keep static state, which runCrafts() resets before it starts.
 */
#pragma once

// Generated meshes and a small slicing fixture for the engine tests.

#include "ModelData.h"
#include "Slice.h"
#include "SliceData.h"
#include "SliceUtils.h"
#include "TriMesh.h"
#include "TestShapes.h"

#include "common/ConfigParser.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Ambrine::test {

using Soup = std::vector<Point3i32>;

inline Point3i32 mm(double x, double y, double z)
{
    return {toUnits(float(x)), toUnits(float(y)), toUnits(float(z))};
}

// Triangles wound counter-clockwise seen from outside.
inline void quad(Soup& s, Point3i32 a, Point3i32 b, Point3i32 c, Point3i32 d)
{
    // The halves run along the a-c diagonal in opposite directions, which is what lets them pair
    // up as neighbours once the soup is welded.
    s.insert(s.end(), {a, b, c, a, c, d});
}

inline Soup box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    Soup s;
    // Each argument picks the low (0) or high (1) bound of one axis. The corner order in the calls
    // below sets which way a side faces.
    auto p = [&](int i, int j, int k) { return mm(i ? x1 : x0, j ? y1 : y0, k ? z1 : z0); };
    quad(s, p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)); // bottom
    quad(s, p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)); // top
    quad(s, p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)); // front (y0)
    quad(s, p(1, 1, 0), p(0, 1, 0), p(0, 1, 1), p(1, 1, 1)); // back (y1)
    quad(s, p(0, 1, 0), p(0, 0, 0), p(0, 0, 1), p(0, 1, 1)); // left (x0)
    quad(s, p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)); // right (x1)
    return s;
}

// UV sphere centred at (cx, cy, r) so that it stands on z = 0.
inline Soup sphere(double cx, double cy, double r, int segments, int rings)
{
    Soup s;
    auto p = [&](int i, int j) {
        const double th = M_PI * j / rings; // 0 at the top pole
        const double ph = 2 * M_PI * i / segments;
        return mm(cx + r * std::sin(th) * std::cos(ph), cy + r * std::sin(th) * std::sin(ph), r + r * std::cos(th));
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const Point3i32 a = p(i, j), b = p(i, j + 1), c = p(i + 1, j + 1), d = p(i + 1, j);
            // At the top pole a and d coincide, and at the bottom pole b and c do, so the flat
            // triangle is left out there. 8 segments and 4 rings give 2 * 8 * 3 = 48 triangles.
            if (j > 0)
                s.insert(s.end(), {a, b, d});
            if (j < rings - 1)
                s.insert(s.end(), {b, c, d});
        }
    return s;
}

// Prism over a regular polygon; `skipFacet` >= 0 leaves that side open.
inline Soup prism(double r, double h, int facets, int skipFacet = -1)
{
    Soup s;
    for (int i = 0; i < facets; ++i) {
        // The a1 of one facet and the a0 of the next come from the same expression, so
        // neighbouring facets meet in exactly equal corners.
        const double a0 = 2 * M_PI * i / facets, a1 = 2 * M_PI * (i + 1) / facets;
        const Point3i32 b0 = mm(r * std::cos(a0), r * std::sin(a0), 0), b1 = mm(r * std::cos(a1), r * std::sin(a1), 0);
        const Point3i32 t0 = mm(r * std::cos(a0), r * std::sin(a0), h), t1 = mm(r * std::cos(a1), r * std::sin(a1), h);
        if (i != skipFacet)
            quad(s, b0, b1, t1, t0);
        // Both caps are fans around the axis and are added for the skipped facet too: 4 facets
        // give 16 triangles, or 14 with one side open.
        s.insert(s.end(), {mm(0, 0, 0), b1, b0, mm(0, 0, h), t0, t1});
    }
    return s;
}

inline tri_mesh_ref_t meshRef(Soup soup, uint32_t color = 0xff0000ffu)
{
    // The data has to be built first: it welds the soup in place, and the mesh then takes the
    // welded points that the face indices refer to.
    auto data = std::make_shared<TriMeshData>(soup, color);
    auto mesh = std::make_shared<TriMesh>(soup, data);
    tri_mesh_ref_t ref;
    ref.surfaceColorMode = 1;
    ref.surfaceColor = static_cast<int32_t>(color);
    ref.backgroundColor = 3;
    ref.infillColor = 4;
    ref.mesh = mesh;
    ref.box[0] = mesh->box[0];
    ref.box[1] = mesh->box[1];
    return ref;
}

inline void addMesh(model_data_t& models, tri_mesh_ref_t ref)
{
    // The two lists are parallel, so they must grow together for an index to mean the same mesh in
    // both.
    models.meshRefs.push_back(std::move(ref));
    models.meshModels.push_back(opt_model_t{});
}

inline slicer_config_t engineConfig()
{
    slicer_config_t cfg;
    // Defaults go in first so that the settings below override them.
    ConfigParser(Variant::Engine).set_default(cfg);
    cfg.size.enable = false;
    cfg.support.enable = false;
    cfg.infill.enable = false;
    cfg.precision.layerHeight = 0.1f;
    return cfg;
}

// Lays out the layers of `models` and slices every model layer.
struct SliceRun {
    slice_data_t data;
    model_data_t models;
    std::vector<int> thicknesses;
    std::vector<int> planes;
    int first = 0;
    int count = 0;

    explicit SliceRun(const slicer_config_t& cfg) { data.config = cfg; }

    void layout()
    {
        SliceUtils::getSliceHeights(data.config, models, thicknesses, planes);
        data.layers.init(static_cast<int>(thicknesses.size()));
        SliceUtils::initExtandedLayers(data, models, thicknesses);
        // Model layers lie above the raft and lower overlay and below the upper and support
        // overlays. With 50 layers, of which 3 raft, 2 lower and 2 upper, first is 5 and count is
        // 43.
        first = SliceUtils::getRaftNonRepeatedLayerCnt(data.config) +
                SliceUtils::getSurfaceOverlayExtraLowerCnt(data.config, models);
        count = data.layers.size() - first - SliceUtils::getSurfaceOverlayExtraUpperCnt(data.config, models) -
                SliceUtils::getSupportOverlayLayerCnt(data.config);
    }

    void slice(int chunk = 0)
    {
        layout();
        // Zero or less means one chunk for the whole model; the minimum of 1 keeps the loop step
        // positive when there are no model layers.
        if (chunk <= 0)
            chunk = std::max(count, 1);
        // The last chunk is cut short: first 5, count 43 and chunk 20 start at 5, 25 and 45 with
        // 20, 20 and 3 layers.
        for (int b = first; b < first + count; b += chunk) {
            Slice s(models.meshRefs, models.meshModels, thicknesses, planes);
            s.doCraft(data, b, std::min(chunk, first + count - b));
        }
        SliceSlc slc(models.slcRefs, models.slcModels, thicknesses, planes);
        for (int k = first; k < first + count; ++k)
            slc.doCraft(data, k);
    }

    // Area of one volume's outline in mm^2.
    double area(int layer, size_t volume)
    {
        // The sum is signed, so a hole wound against its outline subtracts. The layer index counts
        // from the bottom of the whole stack, raft included.
        double a = 0;
        for (const auto& part : data.layers[layer].volumes.at(volume).parts)
            for (const auto& p : part.polys.at(part_poly_type_t::outline).paths)
                a += ClipperLib::Area(p);
        // 10000 units make a millimetre, hence 1e8 square units per mm^2.
        return a / 1e8;
    }
};

} // namespace Ambrine::test

#include "Infill.h"
#include "PreSupport.h"
#include "Support.h"
#include "SurfaceOverlay.h"

namespace Ambrine::test {

// The engine's three passes over a sliced run, as the driver runs them:
// overlay outlines, then top-down overlay volumes and pre-support in groups,
// then bottom-up infill and support, one layer at a time.
inline void runCrafts(SliceRun& run, int group = 4)
{
    // These statics outlive a run, so roof data from an earlier one would otherwise still be
    // present here.
    Infill::s_roofDatasMap.clear();
    Infill::s_topRoofLIdx = 0;
    SupportBase::s_roofDatasMap.clear();
    SupportBase::s_topRoofLIdx = 0;
    slice_data_t& data = run.data;
    {
        SurfaceOverlay raw(data, run.models);
        for (int k = run.first; k < run.first + run.count; ++k)
            raw.proc_layer_raw(data, k);
    }
    SurfaceOverlay overlay(data, run.models);
    PreSupport pre(data.config, run.models);
    const int T = data.layers.size();
    // 10 layers in groups of 4 are taken as 6-9, 2-5 and 0-1. The group size must be positive, or
    // top never falls.
    for (int top = T - 1; top >= 0; top -= group) {
        const int lo = std::max(0, top - group + 1);
        // The end is passed as one past the top layer. The overlay finishes the whole group before
        // pre-support walks down through it.
        overlay.proc_layers(data, lo, top + 1);
        for (int l = top; l >= lo; --l)
            pre.proc_layer(data, l);
    }
    for (int l = 0; l < T; ++l) {
        Infill infill;
        infill.doCraft(data, l);
        runSupportCraft(data, l);
    }
}

// Signed sum in mm^2, unlike area() on paths, which stays in square units.
inline double pathsArea(const Paths& p)
{
    double a = 0;
    for (const auto& path : p)
        a += ClipperLib::Area(path);
    return a / 1e8;
}

} // namespace Ambrine::test
