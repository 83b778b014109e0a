#pragma once

// RGBA colours to printer inks (C, M, Y, K plus a fifth byte) through two ICC
// profiles (Little CMS) or a precomputed colour table, the per-channel tone
// correction and the white channel. Called for a layer's distinct colours
// from one thread at a time.

#include "color/ColorRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class QString;

namespace Ambrine {

class WorkerPool;

class ColorManage {
public:
    // Large conversions run their chunks on these workers when set, else on
    // OpenMP's.
    void setWorkerPool(WorkerPool* pool) { m_pool = pool; }

    struct ColorValue {
        uint8_t c = 0, m = 0, y = 0, k = 0;
    };
    // The colour table, loaded once per process by the first table conversion.
    static std::vector<ColorValue> cmykCacheData;

    // src: count x RGBA; dst: count x 5 bytes, zero-filled by the caller (only
    // the first four of each pixel are written). Throws std::runtime_error
    // "open iccRgb or iccCmyk failed." when a profile cannot be opened; false
    // when the transform cannot be made.
    bool rgbaToCMYKA(const char* iccRgb, const char* iccCmyk, const uint8_t* src, uint32_t& count, uint8_t* dst);

    // Table lookup by R * 65536 + G * 256 + B. False when the table cannot be
    // loaded; throws std::runtime_error "bad rgb cmyk bin file" for an entry
    // beyond the table.
    bool rgb2CmykaByAIBin(const std::string& colorBin, const uint8_t* src, int count, uint8_t* dst);
    bool loadBinToMemory(const std::string& colorBin);

    // Rows of 5 floats, room for 256; returns the rows read (0 to 256).
    int loadCMYKLinearTable(const QString& path, float table[][5]);
    // In place on C, M, Y, K of one 5-float pixel.
    void cmykAdjustLinear(float pixel[5], const float table[][5]);
    // Computes the white channel; all five channels then sum to 255.
    void cmykAdjust(float pixel[5], float alpha, const cmInkControl_t& ink);

private:
    WorkerPool* m_pool = nullptr;
};

namespace CMUtils {
// Uniform in [low, high] from one process-wide generator, seeded from the
// system's random device unless seed() fixed it.
int rand(int low, int high);
void seed(uint32_t value);
} // namespace CMUtils

} // namespace Ambrine
