#pragma once

// The last step of every layer on the layer image thread: hands the layer
// (with the layers above and below) to the run's colour image instance, which
// halftones it and writes its printer file and archive, repeats the bottom
// layer for the raft, and prints the per-layer "CMImage:" line or, after the
// last layer, the ink statistics block.

#include "color/HalftoneTypes.h"

#include <QString>

#include <memory>

namespace Ambrine {

class CMImgInst;
struct opt_data_t;
struct slice_data_t;
struct slicer_config_t;

class Export {
public:
    explicit Export(const opt_data_t& options) : m_options(options) {}

    // Throws std::runtime_error "convert rgb to cmyk failed." when a layer
    // file could not be made; exceptions of the halftoner pass through.
    void doCraft(slice_data_t& data, int layer, const OpacityParams& opacity);
    void init_cmImg(const slicer_config_t& config, int lastLayer);
    void print_cmImg_info(int layer, int lastLayer);

    // "%1/cm-%2.tzl"
    static QString layerFilePath(const QString& outputDir, int fileNumber);
    // Drops the run's colour image instance so a process can run again.
    static void reset();

private:
    const opt_data_t& m_options;
    static std::unique_ptr<CMImgInst> s_cmImg;
};

} // namespace Ambrine
