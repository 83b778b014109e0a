/*
 * Describes the configuration as one constant table: each row ties a section and key to a member
 * of slicer_config_t, with its kind, defaults, ranges and the variants that use it. ConfigParser
 * walks the rows to fill defaults, read, clamp and write, so a new row takes part in these steps
 * as its use flags allow. Row order is the order of the written file, and the writer starts a new
 * section header whenever the section name changes. Rows of one section must therefore stay
 * together, or its header would appear twice and Boost's ini reader would reject the duplicate
 * section.
 */
#include "ConfigKeys.h"

#include <array>

namespace Ambrine {

namespace {

// With has false, clampField returns before it looks at the two zeros, so the value stays
// unbounded. Bools and the named kinds use it, as does color.voxelSizeZ, a Float that set_range
// then only checks for being finite.
constexpr KeyRange none{false, 0, 0};
// Both bounds are inclusive: with range(0.5, 2) a value of 2 stays and 2.1 becomes 2. lo must not
// exceed hi, since clampField tests the two one after the other and relies on an ordered pair.
constexpr KeyRange range(double lo, double hi) { return {true, lo, hi}; }

// The lambda captures nothing, so it converts to the plain function pointer in KeyDef::field.
// Returning void* drops the member's type, which leaves the row's kind as the only record of it,
// and the compiler does not notice a mismatch. Float needs a float member, Int a std::int32_t,
// Bool a bool, and the named kinds their own enumeration.
#define TES_FIELD(group, name) [](slicer_config_t& c) -> void* { return &c.group.name; }

// A key alike in both variants.
#define TES_KEY(group, name, kind, def, rng) \
    KeyDef{#group, #name, KeyKind::kind, TES_FIELD(group, name), {def, def}, {rng, rng}, Everywhere}
// A key whose default, range or presence differ between the program and the engine.
#define TES_KEY2(group, name, kind, defProgram, defEngine, rngProgram, rngEngine, use) \
    KeyDef{#group, #name, KeyKind::kind, TES_FIELD(group, name), {defProgram, defEngine}, {rngProgram, rngEngine}, use}

// The engine neither reads nor writes rows with this use, and set_range skips them for it.
// set_default still fills them, so the members hold defined values in both variants.
constexpr unsigned programOnly = ReadProgram | WriteProgram;

// The element count is deduced from the rows. Where two values are given, the program's comes
// first, matching variantIndex(): size.scaleX defaults to 0.987 in the program and to 1 in the
// engine. Defaults of every kind are kept as double and cast by set_default, so a named kind gives
// the number from its name table: 1 for infill.fillType is "support". Keep a default inside its
// range, because load clamps after filling defaults and would move it to the bound.
const std::array s_keys{
    TES_KEY2(precision, layerHeight, Float, 0.015, 0.01, range(0.001, 0.5), range(0.001, 0.5), Everywhere),
    TES_KEY(precision, general, Float, 0.02, range(0.01, 0.5)),
    TES_KEY(precision, support, Float, 0.05, range(0.01, 0.5)),
    TES_KEY(precision, hollow, Float, 0.2, range(0.01, 0.5)),
    TES_KEY(precision, supportZ, Float, 0.1, range(0.01, 0.5)),
    TES_KEY(precision, infill, Float, 0.1, range(0.01, 0.5)),
    TES_KEY(precision, infillZ, Float, 0.1, range(0.01, 0.5)),

    TES_KEY(fixOpenPoly, enable, Bool, 1, none),
    TES_KEY(fixOpenPoly, maxGapDist, Float, 1, range(0, 100)),
    TES_KEY(fixOpenPoly, maxGapRatio, Float, 0.15, range(0, 1)),

    TES_KEY2(size, enable, Bool, 1, 0, none, none, Everywhere),
    TES_KEY2(size, scaleX, Float, 0.987, 1, range(0.5, 2), range(0.5, 2), Everywhere),
    TES_KEY2(size, scaleY, Float, 0.983, 1, range(0.5, 2), range(0.5, 2), Everywhere),
    TES_KEY2(size, scaleZ, Float, 1.008, 1, range(0.5, 2), range(0.5, 2), Everywhere),

    TES_KEY(infill, enable, Bool, 0, none),
    TES_KEY(infill, topSolidThickness, Float, 1.5, range(0.1, 10)),
    TES_KEY(infill, bottomSolidThickness, Float, 1.5, range(0.1, 10)),
    TES_KEY(infill, shellThickness, Float, 1, range(0.1, 10)),
    TES_KEY(infill, fillType, FillType, 1, none),
    TES_KEY(infill, rectSize, Float, 1, range(0.1, 5)),
    TES_KEY(infill, rectSpace, Float, 0.25, range(0.1, 5)),
    TES_KEY(infill, roofGradient, Float, 60, range(15, 75)),
    TES_KEY(infill, roofPreCalcCnt, Int, 10, range(0, 100)),
    TES_KEY(infill, insideSolidInterval, Float, 50, range(0.01, 1000)),
    TES_KEY(infill, insideSolidThickness, Float, 0.8, range(0.01, 10)),

    TES_KEY(support, enable, Bool, 1, none),
    TES_KEY(support, type, SupportType, 0, none),
    TES_KEY2(support, overlayMarginXy, Float, 2, 0, range(0, 20), range(0, 20), Everywhere),
    TES_KEY2(support, overlayMarginZ, Float, 2, 0, range(0, 2), range(0, 2), Everywhere),
    TES_KEY2(support, tiltAngle, Float, 3, 5, range(0, 45), range(0, 45), Everywhere),

    TES_KEY(postSupport, topSolidThickness, Float, 1.5, range(0.1, 10)),
    TES_KEY(postSupport, bottomSolidThickness, Float, 0, range(0, 10)),
    TES_KEY(postSupport, shellThickness, Float, 0.3, range(0, 5)),
    TES_KEY(postSupport, postSize, Float, 1, range(0.25, 5)),
    TES_KEY(postSupport, postSpace, Float, 0.2, range(0.05, 0.5)),
    TES_KEY(postSupport, gapRatio, Float, 0.3, range(0, 0.6)),
    TES_KEY(postSupport, gapAngle, Float, 60, range(15, 75)),
    TES_KEY(postSupport, roofGradient, Float, 60, range(15, 75)),
    TES_KEY(postSupport, roofPreCalcCnt, Int, 10, range(0, 100)),
    TES_KEY(postSupport, insideSolidInterval, Float, 50, range(0.01, 1000)),
    TES_KEY(postSupport, insideSolidThickness, Float, 0.8, range(0.01, 10)),

    TES_KEY(gridSupport, topSolidThickness, Float, 1.5, range(0.1, 10)),
    TES_KEY(gridSupport, bottomSolidThickness, Float, 0, range(0, 10)),
    TES_KEY(gridSupport, shellThickness, Float, 1.5, range(0.1, 10)),
    TES_KEY(gridSupport, rectSize, Float, 1.5, range(0.1, 5)),
    TES_KEY(gridSupport, rectSpace, Float, 0.25, range(0.1, 5)),
    TES_KEY(gridSupport, roofGradient, Float, 60, range(15, 75)),
    TES_KEY(gridSupport, roofPreCalcCnt, Int, 10, range(0, 100)),
    TES_KEY(gridSupport, insideSolidInterval, Float, 1000, range(0.01, 1000)),
    TES_KEY(gridSupport, insideSolidThickness, Float, 0.25, range(0.01, 10)),

    TES_KEY2(raft, layerCnt, Int, 100, 0, range(0, 1000), range(0, 1000), Everywhere),

    TES_KEY(poly2img, sizeX, Float, 180, range(1, 325)),
    TES_KEY(poly2img, sizeY, Float, 120, range(1, 325)),
    TES_KEY(poly2img, sizeZ, Float, 100, range(1, 325)),
    TES_KEY(poly2img, pixelX, Int, 5102, range(256, 25600)),
    TES_KEY2(poly2img, pixelY, Int, 1748, 874, range(256, 25600), range(256, 25600), Everywhere),
    TES_KEY(poly2img, extraBlankPixel, Int, 0, range(0, 4096)),
    TES_KEY(poly2img, supportGapPixel, Int, 0, range(0, 10)),

    TES_KEY2(color, colorThickness, Float, 0.5, 0.7, range(0.1, 100), range(0.1, 100), Everywhere),
    TES_KEY(color, backgroundThickness, Float, 0, range(0, 100)),
    TES_KEY(color, voxelSizeX, Float, 0.05, range(0.01, 1)),
    TES_KEY(color, voxelSizeY, Float, 0.1, range(0.01, 1)),
    TES_KEY(color, voxelSizeZ, Float, 0.01, none),
    TES_KEY(color, errDiffuseDepth, Int, 2, range(1, 32)),
    TES_KEY2(color, dpiX, Int, 480, 720, range(180, 1200), range(180, 1200), Everywhere),
    TES_KEY(color, dpiY, Int, 185, range(180, 1200)),
    TES_KEY(color, passCntY, Int, 1, range(1, 4)),
    TES_KEY(color, isEstimate, Bool, 0, none),
    TES_KEY(color, isCalWhite, Bool, 1, none),
    TES_KEY(color, isWhiteToTransparent, Bool, 0, none),
    TES_KEY(color, isNozzleRandOffset, Bool, 1, none),
    TES_KEY(color, colorMaterialType, Int, 0, range(0, 5)),
    // The program writes it (always false) but never reads it.
    TES_KEY2(color, isCreateTiff, Bool, 0, 1, none, none, ReadEngine | WriteProgram | WriteEngine),
    // The engine reads these two but leaves them out of the file it writes.
    TES_KEY2(color, actualLayerHeight, Float, 0.007, 0.07, none, range(0.001, 0.5), ReadProgram | ReadEngine | WriteProgram),
    TES_KEY2(color, nozzleCnt, Int, 128, 176, range(1, 10000), range(1, 5000), ReadProgram | ReadEngine | WriteProgram),

    TES_KEY2(ContourCompensate, enable, Bool, 0, 0, none, none, programOnly),
    TES_KEY2(ContourCompensate, x, Float, 0, 0, range(-2, 2), range(-2, 2), programOnly),
    TES_KEY2(ContourCompensate, y, Float, 0, 0, range(-2, 2), range(-2, 2), programOnly),

    TES_KEY(dither, enable, Bool, 0, none),
    TES_KEY(dither, ditherCoefficient, Float, 0, range(0, 10)),

    TES_KEY(transparent, enable, Bool, 0, none),
    TES_KEY(transparent, transparency, Float, 1, range(0, 1)),
    TES_KEY2(transparent, opacity, Float, 0.02, 0.02, range(0, 1), range(0, 1), programOnly),
    TES_KEY(transparent, isInnerColor, Bool, 0, none),
    TES_KEY(transparent, isUniform, Bool, 1, none),

    TES_KEY(colorManager, type, ColorManagerType, 0, none),
};

#undef TES_KEY2
#undef TES_KEY
#undef TES_FIELD

} // namespace

// The span views the static array, so callers own nothing and get the rows in file order, whatever
// their variant; filtering with isReadBy() or isWrittenBy() is left to them.
std::span<const KeyDef> configKeys()
{
    return s_keys;
}

} // namespace Ambrine
