/*
 * Defines the record that carries a job's settings between the configuration text and the code
 * that uses them. ConfigParser fills a slicer_config_t from INI text, brings its values into range
 * and writes it back. No field has an initialiser, so a local record declared without braces holds
 * indeterminate values until set_default(), load() or a copy fills it. The whole record compares
 * through its groups and each group through its fields, so a new field joins the comparison by
 * itself, while reading and writing it is up to the parser.
 */
#pragma once

#include <cstdint>

namespace Ambrine {

// The slicing parameters of one print job, grouped by the sections of the
// slicer configuration text; each field is named after its key. Lengths in
// millimetres, angles in degrees. One record serves both programs: the
// engine ignores the ContourCompensate group and transparent.opacity.
// Plain data, copied as one block.

enum class infill_fill_type_t : std::int32_t { RectGrid = 0, Support = 1, SupportGrid = 2 };
// The fixed 32-bit base lets a field hold a number that has no enumerator, such as 3 here;
// ConfigParser::save() throws on such a value.
enum class support_type_t : std::int32_t { Solid = 0, Post = 1, Grid = 2 };
enum class colorManager_type_t : std::int32_t { ICC = 0, AI = 1 };

// These values are tied to each other: ConfigParser::set_range() keeps support <= hollow and
// general <= min(support, infill). With support 0.05 and infill 0.03, general may be at most 0.03.
struct config_precision_t {
    float layerHeight;
    float general;
    float support;
    float hollow;
    float supportZ;
    float infill;
    float infillZ;

    // Floats compare by value: 0.0 equals -0.0, and a record holding a NaN differs even from
    // itself.
    bool operator==(const config_precision_t&) const = default;
};

struct config_fixOpenPoly_t {
    // A bool before a float usually leaves padding bytes with no defined content, so compare
    // records with ==, not with memcmp.
    bool enable;
    float maxGapDist;
    float maxGapRatio;

    bool operator==(const config_fixOpenPoly_t&) const = default;
};

struct config_size_t {
    bool enable;
    float scaleX;
    float scaleY;
    float scaleZ;

    bool operator==(const config_size_t&) const = default;
};

struct config_infill_t {
    bool enable;
    float topSolidThickness;
    float bottomSolidThickness;
    float shellThickness;
    infill_fill_type_t fillType;
    float rectSize;
    float rectSpace;
    float roofGradient;
    std::int32_t roofPreCalcCnt;
    float insideSolidInterval;
    float insideSolidThickness;

    bool operator==(const config_infill_t&) const = default;
};

struct config_support_t {
    bool enable;
    support_type_t type;
    float overlayMarginXy;
    float overlayMarginZ;
    float tiltAngle;

    bool operator==(const config_support_t&) const = default;
};

struct config_postSupport_t {
    float topSolidThickness;
    float bottomSolidThickness;
    float shellThickness;
    float postSize;
    float postSpace;
    float gapRatio;
    float gapAngle;
    float roofGradient;
    std::int32_t roofPreCalcCnt;
    float insideSolidInterval;
    float insideSolidThickness;

    bool operator==(const config_postSupport_t&) const = default;
};

// Holds its own thickness, roof and inside-solid fields under the same names as
// config_postSupport_t; setting one group leaves the other alone.
struct config_gridSupport_t {
    float topSolidThickness;
    float bottomSolidThickness;
    float shellThickness;
    float rectSize;
    float rectSpace;
    float roofGradient;
    std::int32_t roofPreCalcCnt;
    float insideSolidInterval;
    float insideSolidThickness;

    bool operator==(const config_gridSupport_t&) const = default;
};

struct config_raft_t {
    std::int32_t layerCnt;

    bool operator==(const config_raft_t&) const = default;
};

// Sizes in millimetres, pixel counts at the colour resolutions.
struct config_poly2img_t {
    float sizeX;
    float sizeY;
    float sizeZ;
    std::int32_t pixelX;
    std::int32_t pixelY;
    std::int32_t extraBlankPixel;
    std::int32_t supportGapPixel;

    bool operator==(const config_poly2img_t&) const = default;
};

struct config_color_t {
    float colorThickness;
    float backgroundThickness;
    float voxelSizeX;
    float voxelSizeY;
    float voxelSizeZ;
    std::int32_t errDiffuseDepth;
    std::int32_t dpiX;
    std::int32_t dpiY;
    std::int32_t passCntY;
    bool isEstimate;
    bool isCalWhite;
    bool isWhiteToTransparent;
    bool isNozzleRandOffset;
    std::int32_t colorMaterialType;
    bool isCreateTiff;
    float actualLayerHeight;
    std::int32_t nozzleCnt;

    bool operator==(const config_color_t&) const = default;
};

struct config_ContourCompensate_t {
    bool enable;
    float x;
    float y;
    float z; // not carried by the text; 0 after set_default

    // z takes part although the text does not carry it: a record with z = 1 that is saved and
    // loaded again comes back with 0 and compares unequal.
    bool operator==(const config_ContourCompensate_t&) const = default;
};

struct config_dither_t {
    bool enable;
    float ditherCoefficient;

    bool operator==(const config_dither_t&) const = default;
};

struct config_transparent_t {
    bool enable;
    float transparency;
    float opacity;
    bool isInnerColor;
    bool isUniform;

    bool operator==(const config_transparent_t&) const = default;
};

struct config_colorManager_t {
    colorManager_type_t type;

    bool operator==(const config_colorManager_t&) const = default;
};

struct slicer_config_t {
    config_precision_t precision;
    config_fixOpenPoly_t fixOpenPoly;
    config_size_t size;
    config_infill_t infill;
    config_support_t support;
    config_postSupport_t postSupport;
    config_gridSupport_t gridSupport;
    config_raft_t raft;
    config_poly2img_t poly2img;
    config_color_t color;
    config_ContourCompensate_t ContourCompensate;
    config_dither_t dither;
    config_transparent_t transparent;
    config_colorManager_t colorManager;

    // Stricter than what a run depends on: two records that differ only in transparent.opacity are
    // unequal here, though the engine ignores that field. ConfigParser::valueBytes() covers just
    // the values its variant reads.
    bool operator==(const slicer_config_t&) const = default;
};

} // namespace Ambrine
