#include "print/SliceProfile.h"

#include "back/DataMgr.h"

#include <common/SlicerConfig.h>

#include <QSettings>

#include <cmath>

namespace SliceProfile {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr int kEstimateDpiY = 185;
constexpr float kEstimateMax = 0.5f;
constexpr float kEstimateMin = 0.001f;

std::int32_t pixelsAcross(std::int32_t dpi, float sizeMm)
{
    return std::int32_t(double(dpi) * (double(sizeMm) / kMmPerInch));
}
std::int32_t pixelsAlong(std::int32_t dpi, float sizeMm)
{
    return std::int32_t(std::lround(float(dpi) * sizeMm / float(kMmPerInch)));
}
} // namespace

void applyMachine(Ambrine::slicer_config_t& cfg, const DatMachine& machine)
{
    cfg.poly2img.sizeX = machine.sizeX;
    cfg.poly2img.sizeZ = machine.sizeZ;
    cfg.poly2img.pixelX = pixelsAcross(cfg.color.dpiX, cfg.poly2img.sizeX);
    cfg.poly2img.sizeY = float(machine.channelCnt) * machine.channelWidth;
    cfg.poly2img.pixelY = pixelsAlong(cfg.color.dpiY, cfg.poly2img.sizeY);
}

void applySmooth(Ambrine::slicer_config_t& cfg, int smooth)
{
    cfg.dither.enable = smooth != 0;
    if (smooth != 0)
        cfg.dither.ditherCoefficient = float(smooth);
}

void makeEstimate(Ambrine::slicer_config_t& cfg)
{
    cfg.color.dpiY = kEstimateDpiY;
    cfg.color.passCntY = 1;
    cfg.color.isEstimate = true;
    cfg.poly2img.pixelX = pixelsAcross(cfg.color.dpiX, cfg.poly2img.sizeX);
    cfg.poly2img.pixelY = pixelsAlong(kEstimateDpiY, cfg.poly2img.sizeY);
    cfg.color.actualLayerHeight = cfg.precision.layerHeight;
}

float clampEstimateLayerHeight(float height)
{
    if (!std::isfinite(height))
        return kEstimateMax;
    return std::fmin(std::fmax(height, kEstimateMin), kEstimateMax);
}

float estimateLayerHeight(const QString& estimateCfgPath)
{
    QSettings ini(estimateCfgPath, QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("layerHeight"));
    bool ok = false;
    const float height = value.toFloat(&ok);
    if (!value.isValid() || !ok)
        return kEstimateMax;
    return clampEstimateLayerHeight(height);
}

} // namespace SliceProfile
