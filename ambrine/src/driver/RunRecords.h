#pragma once

// The parsed command line of one engine run. The model records it leads to
// (model_data_t, opt_model_t) are the geometry half's.

#include "ModelData.h"

#include <QString>

#include <vector>

namespace Ambrine {

struct opt_data_t {
    QString configPath;   // -C
    QString prxPath;      // -X
    QString rgbPath;      // --rgb
    QString cmykPath;     // --cmyk
    QString tablePath;    // --table
    QString colorbinPath; // --colorbin
    QString vdbPath;      // --vdb
    QString outputDir;    // -O
    std::vector<opt_model_t> models; // every -M item
};

} // namespace Ambrine
