#pragma once

// Base of the engine's halftoner. Per layer it copies the layer images, turns
// every colour pixel into five ink amounts (converted once per distinct
// colour), finds the 8-connected colour parts, lets the derived class assign
// one material per colour pixel (diffuse), then gathers the ink statistics
// and pass figures and writes the layer's "Tzl1.1" printer file and its zip
// archive. One object serves a whole run, on one thread.

#include "color/ColorManage.h"
#include "color/ColorRecords.h"
#include "color/HalftoneRandom.h"
#include "color/HalftoneTypes.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QString>

namespace Ambrine {
class WorkerPool;
}

namespace Ambrine {

class ColourInkCache;

class ErrorDiffusion {
public:
    // Throws std::invalid_argument for a raster or nozzle layout the layer
    // files cannot hold (nozzle counts must be positive multiples of 8).
    ErrorDiffusion(const cmBasicData_t& basic, const cmInkControl_t& ink);
    virtual ~ErrorDiffusion();
    ErrorDiffusion(const ErrorDiffusion&) = delete;
    ErrorDiffusion& operator=(const ErrorDiffusion&) = delete;

    // The layer entry. False when a conversion or the archive step failed;
    // conversion and file errors throw std::runtime_error after printing
    // their "ambrine_error:" line.
    virtual bool genCMImg(int layer, const slcColorData_t& images, const QString& path,
                          const OpacityParams& opacity, colorManager_type_t type);
    virtual bool genCMImg(const slcColorData& curr, const slcColorData& prev, const slcColorData& next, int layer,
                          const QString& path, const OpacityParams& opacity, colorManager_type_t type);
    // The layer entry in two steps: the first copies what the layer needs of
    // the images (they may change once it returns), the second halftones
    // and writes it, possibly on another thread.
    void takeImages(int layer, const slcColorData_t& images);
    bool halftoneTaken(int layer, const QString& path, const OpacityParams& opacity, colorManager_type_t type);
    // The run-level figures one layer file adds: its material counts and its
    // pass figures. Worked out with the file, added in file order.
    struct LayerFigures {
        int32_t layer = 0;
        std::vector<int64_t> counts;
        size_t channelSlot = 0;
        int32_t passCnt = 0;
        int32_t passCnt2 = 0;
        int32_t passLengthIdx = 0;
    };
    // Adds one file's figures to the usage and the pass information.
    void commitFigures(const LayerFigures& figures);
    // The same into a run's usage and raft copy count kept elsewhere.
    void commitFigures(const LayerFigures& figures, evaluateResult_t& runUsage, int32_t& runRaftCalls) const;
    const LayerFigures& lastFigures() const { return m_figures; }
    // The number of the next file (seeds its random draws); by default
    // worked out from the layer and the raft copies written so far.
    void setFileNumber(int64_t number) { m_fileNumber = number; }
    // Deferred: the next files' archives keep their temporary names and
    // their figures stay uncommitted until the caller does both, in order.
    void setDeferred(bool deferred) { m_isDeferred = deferred; }
    // The temporary and final archive names of the last file.
    const QString& pendingArchive() const;
    const QString& finalArchive() const;
    // Workers of this halftoner's parallel steps (the caller included);
    // before the first layer. <= 0: one per hardware thread.
    void setThreads(int threads) { m_threadCount = threads; }
    // The run's converted colours, shared with its other halftoners; null:
    // every layer converts all of its colours.
    void setInkCache(std::shared_ptr<ColourInkCache> cache) { m_inkCache = std::move(cache); }
    // Bytes of halftoner state per raster pixel, for memory budgets: those
    // laid out as the raster (touched only in the rows and columns of a
    // layer's box) and those of the box's pixels alone.
    static size_t bytesPerPixel();
    static size_t rasterBytesPerPixel();
    static size_t boxBytesPerPixel();

    // Halftones one part: every colour pixel gets one material.
    virtual int diffuse(std::vector<int32_t>& part, const ColorBox2i& box, const ColorMaterialType& type,
                        std::vector<int16_t>& errBuf);
    // Halftones the layer's parts; boxes[k] is the box of parts[k]. This
    // version calls diffuse once per part, in order.
    virtual void diffuseParts(std::vector<std::vector<int32_t>>& parts, const std::vector<ColorBox2i>& boxes);
    virtual void diffuseToPos(int32_t* pos, std::vector<int16_t>& errBuf);
    virtual void getDiffusePos(pixel_t& pixel, int32_t dir, uint8_t channel);
    virtual bool initPixel(const slcColorData& curr, const slcColorData& prev, const slcColorData& next,
                           colorManager_type_t type);
    virtual int32_t getThreshold(int32_t value);

    // The tone table; used only when it has exactly 256 rows.
    bool loadCMYKLinearTable(const QString& path);

    const evaluateResult_t& materialUsage() const { return usage; }
    HalftoneRandom& random() { return m_random; }

    // --- the layer files (TzlFile.cpp) ---
    // Turns pixels of one material into another with the run's opacity
    // probability, inside the layer box.
    void applyOpacity(const OpacityParams& opacity);
    // Writes the layer's materials (after applyOpacity) as a "Tzl1.1" file.
    void saveTZlFile(const QString& path, const OpacityParams& opacity);
    bool compressTzl(const QString& path);
    bool compressSlice(const QString& zipPath, const QString& srcPath);
    void saveToTIFF(const QString& path, const uint8_t* plane);
    // The temporary name of a layer archive until it is whole.
    static QString partialArchiveName(const QString& archive);
    // Gives a whole archive its final name; false (and the temporary file
    // removed) when that fails.
    static bool renameArchive(const QString& temp, const QString& target);
    // Removes a layer file that did not become its archive (written in part,
    // or not packed): a failed run leaves no layer data behind. Only a
    // regular file goes; a link or folder standing at the path is not ours.
    static void removeLayerFile(const QString& path);
    bool openFileStream(std::fstream& stream, const std::string& path, bool binary, bool write);

protected:
    // The halftoner's worker threads, made on first use.
    WorkerPool& pool() const;
    // Sets up the pixels of the layer box (layerBox must be known); pixels
    // outside it are left, or made, empty.
    bool getPixels(PixelRaster& raster, const slcColorData& rec, bool fourBytes, colorManager_type_t type);
    void getLayerBox(PixelRaster& raster, const slcColorData& rec);
    // The box of the non-empty pixels of a type image with the given row
    // stride.
    ColorBox2i typeImageBox(const uint8_t* types, size_t stride) const;
    void calDistanceToOut(PixelRaster& raster, const slcColorData& rec);
    void calDistanceToOut(PixelRaster& raster, const std::vector<uint8_t>& types);

    void getRgb(const uint8_t* color, const uint8_t* type, slcColorData& target) const;
    void getConvertColors(const slcColorData& rec, bool fourBytes, std::vector<uint32_t>& colors);
    bool convert2Cmyka(ColorManage& cm, const std::vector<uint32_t>& colors, std::vector<float>& inks,
                       colorManager_type_t type);
    // Converts n colours into inks[5 * n].
    bool convertColours(ColorManage& cm, const uint32_t* colours, size_t n, float* inks, colorManager_type_t type);
    void setPxl2_rgba(PixelRaster& raster, const slcColorData& rec, const std::vector<float>& inks, int row,
                      int col) const;
    void searchSlcImgParts(const std::vector<uint8_t>& types, std::vector<std::vector<int32_t>>& parts);
    // The same over the pixels of one box of raster-layout type bytes; none
    // outside it may be colour, and none outside it is read.
    void searchSlcImgParts(const uint8_t* types, const ColorBox2i& box, std::vector<std::vector<int32_t>>& parts);
    bool setMaterial(const QString& path, const OpacityParams& opacity);

    int32_t rasterWidth;
    int32_t rasterHeight;
    int32_t pixelCnt;
    int32_t lastLayer;
    int32_t dpiX;
    int32_t dpiY;
    int32_t nozzleCnt;
    int32_t passCntY;
    bool isCalWhite;
    bool isEstimate;
    float layerRatio;
    std::string iccRgb;
    std::string iccCmyk;
    std::string colorBin;
    cmInkControl_t ink;
    ColorMaterialType colorMaterialType;
    bool isCreateTiff;
    int32_t layerIdx = 0;
    ColorBox2i layerBox;
    std::vector<int32_t, LazyZeroAllocator<int32_t>> colorIdx; // of colour pixels only
    PixelRaster pixels;
    float linearTable[256][5] = {};
    bool hasLinearTable = false;
    evaluateResult_t usage;
    int32_t intervalCnt = 20;
    float intervalStep = 0.05f;
    int32_t raftRepeatedLayerCnt;
    bool isNozzleRandOffset;
    int32_t raftCalls = 0;

    static const uint8_t byt[8];

private:
    // The materials of the layer box, row by row.
    void takeBoxMaterials(std::vector<uint8_t>& out) const;
    // Both read the box's materials from m_boxMaterials.
    void countLayer(std::vector<int64_t>& layerCounts);
    void distanceToOut(PixelRaster& raster, const uint8_t* types);
    void addPassFigures(const std::vector<int64_t>& layerCounts);
    // Copies the box of a layer image into a record of raster layout.
    void copyBox(const uint8_t* color, const uint8_t* type, const ColorBox2i& box, slcColorData& target);
    // Empties the pixels of the last box that lie outside the layer box.
    void clearOutsideBox(PixelRaster& raster);
    std::vector<uint8_t> materialPlane() const;

    HalftoneRandom m_random;
    mutable std::unique_ptr<WorkerPool> m_pool; // made on first use, also by const steps
    std::vector<int16_t> m_errBuf;
    std::vector<uint8_t> m_visited; // scratch of the distance search
    std::vector<int32_t> m_stack; // scratch of the part search
    std::vector<std::vector<uint64_t>> m_colourTables; // the distinct-colour tables, one per thread
    std::vector<uint32_t> m_colourWords;  // colour pixels of the layer in raster order,
    std::vector<int32_t> m_colourPixels;  // their raster indices
    std::vector<int32_t> m_firstLocal;    // per colour pixel: its colour's table index at its first pixel, else -1
    std::vector<std::vector<int32_t>> m_parts;
    // The writer of saveTZlFile, from the box's materials (takeBoxMaterials).
    void writeTzl(const QString& path, const std::vector<uint8_t>& boxMaterials);
    std::vector<uint8_t> m_boxMaterials; // of the layer box, row by row; kept from layer to layer
    std::vector<uint8_t> m_passBuffers;  // one pass's channel blocks, kept likewise
    std::unique_ptr<char[]> m_zipChunk; // the packer's read buffer, kept likewise
    std::vector<ColorBox2i> m_partBoxes; // of m_parts, from the part search
    slcColorData m_curr, m_prev, m_next;  // the layer images, copied
    size_t m_colourHint = 0;                  // distinct colours of the last conversion
    ColorBox2i m_pixelsBox;                   // where `pixels` may hold non-empty materials
    bool m_boxKnown = false;                  // layerBox set before the layer's set-up
    LayerFigures m_figures;
    int64_t m_fileNumber = -1;
    bool m_isDeferred = false;
    QString m_pendingArchive, m_finalArchive;
    int m_threadCount = 0;
    std::shared_ptr<ColourInkCache> m_inkCache;
    double m_stageMs[5] = {}; // copy, convert, halftone, pack, zip of the last file
};

} // namespace Ambrine
