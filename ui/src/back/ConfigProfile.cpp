// The queries on the default slicer profile "ambrine.cfg".
#include "back/ConfigMgr.h"

#include "back/PathMgr.h"
#include "common/ConfigParser.h"
#include "util/Utils.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString profilePath()
{
    return Utils::joinPath(PathMgr::inst().engineDir, QStringLiteral("ambrine.cfg"));
}

// Layers of the post or grid support's roof, its top and the support gap,
// in single precision as the scene counts them.
std::int64_t supportLayerCnt(float topSolidThickness, float supportZ, float spacing, float roofGradient, float h)
{
    // The angle is in degrees and std::tan takes radians.
    const float tangent = std::tan(roofGradient * 3.1415927f / 180.0f);
    // Written as a negation so that NaN is caught too; a zero tangent would divide by zero below.
    if (!(tangent > 0.0f))
        return 0;
    const auto up = [](float quotient) { return static_cast<std::int64_t>(std::ceil(quotient)); };
    // Each part is rounded up by itself. The last is the roof's rise over half the spacing, in
    // layers. With h 0.25, thickness 1, supportZ 0.6, spacing 2.3 and 45 degrees this is 4 + 3 + 5
    // = 12. The caller ensures h is positive.
    return up(topSolidThickness / h) + up(supportZ / h) + up(spacing / ((h + h) * (1.0f / tangent)));
}

std::int64_t raftLayerCnt(const Ambrine::slicer_config_t& cfg)
{
    if (!cfg.support.enable || cfg.raft.layerCnt <= 0)
        return 0;
    const float h = cfg.precision.layerHeight;
    std::int64_t n = 0;
    switch (cfg.support.type) {
    case Ambrine::support_type_t::Solid:
        n = 1;
        break;
    case Ambrine::support_type_t::Post:
        if (h > 0.0f)
            n = supportLayerCnt(cfg.postSupport.topSolidThickness, cfg.precision.supportZ, cfg.postSupport.postSpace,
                                cfg.postSupport.roofGradient, h);
        break;
    case Ambrine::support_type_t::Grid:
        // the grid's rectangle size, not its spacing, sets the roof width
        if (h > 0.0f)
            n = supportLayerCnt(cfg.gridSupport.topSolidThickness, cfg.precision.supportZ, cfg.gridSupport.rectSize,
                                cfg.gridSupport.roofGradient, h);
        break;
    }
    // The configured count is an upper limit: 10 configured with 12 computed gives 10, with 3
    // computed gives 3. A layer height that is not positive leaves n at 0 for post and grid
    // supports.
    return std::max<std::int64_t>(0, std::min<std::int64_t>(cfg.raft.layerCnt, n));
}

} // namespace

graph::SupportBoundary ConfigMgr::supportBoundaryOf(const Ambrine::slicer_config_t& cfg)
{
    graph::SupportBoundary boundary;
    boundary.enabled = cfg.support.enable;
    boundary.marginXy = cfg.support.overlayMarginXy;
    boundary.marginZ = cfg.support.overlayMarginZ;
    boundary.tiltAngle = cfg.support.tiltAngle;
    boundary.layerHeight = cfg.precision.layerHeight;
    // A disabled size section must not scale, so its stored factor is ignored.
    boundary.scaleZ = cfg.size.enable ? cfg.size.scaleZ : 1.0f;
    boundary.raftLayerCnt = raftLayerCnt(cfg);
    return boundary;
}

// Loads the profile anew at each call, while semiTransparentOpacity() keeps its first result. It
// does not use inst(), which lets the ConfigMgr constructor reach it through initGeneral().
graph::SupportBoundary ConfigMgr::getSupportBoundary()
{
    const Ambrine::ConfigParser parser(Ambrine::Variant::Program);
    Ambrine::slicer_config_t cfg{};
    parser.load(profilePath(), cfg);
    return supportBoundaryOf(cfg);
}

float ConfigMgr::getSupportMarginXy()
{
    const graph::SupportBoundary boundary = getSupportBoundary();
    return boundary.enabled ? boundary.marginXy : 0.0f;
}

float ConfigMgr::semiTransparentOpacity()
{
    // Evaluated at the first call and kept for the whole run, including the default after a failed
    // load.
    static const float opacity = [] {
        const Ambrine::ConfigParser parser(Ambrine::Variant::Program);
        Ambrine::slicer_config_t cfg{};
        // Set before loading, so that cfg holds a usable opacity if load() throws.
        parser.set_default(cfg);
        try {
            parser.load(profilePath(), cfg);
        } catch (const std::exception& e) {
            qWarning("Cannot load semi-transparent opacity; using default: %s", e.what());
        }
        return cfg.transparent.opacity;
    }();
    return opacity;
}

void ConfigMgr::applySupportFillStartDepth(Ambrine::slicer_config_t& config)
{
    // Clamped again because the record can be changed without a syncSlice() call.
    config.color.colorThickness = static_cast<float>(clampedSupportFillStartDepth(inst().slice.supportFillStartDepthMm));
}
