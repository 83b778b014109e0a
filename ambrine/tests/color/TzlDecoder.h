#pragma once

// Test-side reader of the layer archives and their "Tzl1.1" printer files,
// written from the file format alone.

#include <cstdint>
#include <string>
#include <vector>

struct TzlLayer {
    std::string magic, channels;
    int32_t mask = 0, width = 0, height = 0, channelCount = 0, firstPass = 0, lastPass = 0, firstColumn = 0,
            lastColumn = 0, dpiX = 0, dpiY = 0, blockSize = 0, nozzleOffset = 0;
    // Material code per layer pixel (row-major), 0 where no channel fired;
    // 255 where two channels claimed one pixel.
    std::vector<uint8_t> materials;
    // Set bits per material code.
    int64_t bitCounts[8] = {};
};

// Reads the only entry of a zip archive; empty name on failure.
bool readOnlyZipEntry(const std::string& zipPath, std::string& name, std::vector<uint8_t>& bytes);
// Decodes a layer file for a head of nozzleCnt nozzles and passCntY
// sub-passes. False (with a reason) when the bytes do not fit the format.
bool decodeTzl(const std::vector<uint8_t>& bytes, int nozzleCnt, int passCntY, TzlLayer& out, std::string& why);
