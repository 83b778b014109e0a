#include "color/ErrorDiffusion.h"

#include "color/ColorConsole.h"
#include "color/ColourInkCache.h"
#include "color/PassInfo.h"
#include "color/WorkerPool.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <random>
#include <stdexcept>


namespace Ambrine {

const uint8_t ErrorDiffusion::byt[8] = {1, 2, 4, 8, 16, 32, 64, 128};

namespace {

// CPU time of the calling thread: a layer in flight runs its steps on one
// thread when every core has a layer of its own.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void checkLayout(const cmBasicData_t& basic)
{
    if (basic.pixelX <= 0 || basic.pixelY <= 0 || int64_t(basic.pixelX) * basic.pixelY > INT32_MAX)
        throw std::invalid_argument("invalid layer image size");
    // A column of a layer file holds nozzleCnt / 8 bytes: other counts would
    // have nozzles without a bit.
    if (basic.nozzleCnt <= 0 || basic.nozzleCnt % 8 != 0)
        throw std::invalid_argument("nozzle count must be a positive multiple of 8");
    if (basic.passCntY <= 0)
        throw std::invalid_argument("invalid pass count");
}

} // namespace

ErrorDiffusion::ErrorDiffusion(const cmBasicData_t& basic, const cmInkControl_t& inkControl)
    : rasterWidth((checkLayout(basic), basic.pixelX)), rasterHeight(basic.pixelY),
      pixelCnt(basic.pixelX * basic.pixelY), lastLayer(basic.lastLayer), dpiX(basic.dpiX), dpiY(basic.dpiY),
      nozzleCnt(basic.nozzleCnt), passCntY(basic.passCntY), isCalWhite(basic.isCalWhite),
      isEstimate(basic.isEstimate), layerRatio(basic.layerRatio), iccRgb(basic.iccRgb), iccCmyk(basic.iccCmyk),
      colorBin(basic.colorBin), ink(inkControl), colorMaterialType(ColorMaterialType(basic.colorMaterialType)),
      isCreateTiff(basic.isCreateTiff), raftRepeatedLayerCnt(basic.raftRepeatedLayerCnt),
      isNozzleRandOffset(basic.isNozzleRandOffset)
{
    // Zero pages, all empty pixels: only the layers' boxes are ever touched.
    pixels.resize(size_t(pixelCnt));
    colorIdx.resize(size_t(pixelCnt));
    usage.materialCounts.assign(material::Counters, 0);
    const float passRows = float(passCntY * nozzleCnt);
    usage.channelCounts.assign(size_t(std::ceil(float(rasterHeight) / passRows)) + 1, 0);
    usage.channelIntervalCounts.assign(size_t(intervalCnt), 0);
}

ErrorDiffusion::~ErrorDiffusion() = default;

WorkerPool& ErrorDiffusion::pool() const
{
    if (!m_pool)
        m_pool = std::make_unique<WorkerPool>(m_threadCount);
    return *m_pool;
}

size_t ErrorDiffusion::bytesPerPixel() { return rasterBytesPerPixel() + boxBytesPerPixel(); }

size_t ErrorDiffusion::rasterBytesPerPixel()
{
    // pixels, colour indices, the copied layer images
    return sizeof(pixel_t) + sizeof(int32_t) + 5;
}

size_t ErrorDiffusion::boxBytesPerPixel()
{
    // the gathered colour pixels and their first-appearance marks, the
    // parts' pixel lists, the box's materials
    return 8 + 4 + 4 + 1;
}

const QString& ErrorDiffusion::pendingArchive() const { return m_pendingArchive; }
const QString& ErrorDiffusion::finalArchive() const { return m_finalArchive; }

bool ErrorDiffusion::loadCMYKLinearTable(const QString& path)
{
    for (auto& row : linearTable)
        std::fill(std::begin(row), std::end(row), 0.0f);
    hasLinearTable = false;
    ColorManage cm;
    if (cm.loadCMYKLinearTable(path, linearTable) == 256) {
        hasLinearTable = true;
        return true;
    }
    std::printf("fail to load linear table----------%s\n!!!!!!", path.toUtf8().constData());
    return false;
}

bool ErrorDiffusion::genCMImg(int layer, const slcColorData_t& images, const QString& path,
                              const OpacityParams& opacity, colorManager_type_t type)
{
    takeImages(layer, images);
    return halftoneTaken(layer, path, opacity, type);
}

void ErrorDiffusion::takeImages(int layer, const slcColorData_t& images)
{
    const double start = threadMs();
    layerIdx = layer;
    // Only the layer's box is copied and worked on: a model mostly covers a
    // small share of the tray. The records are members so that their buffers
    // are reused; no halftoner reads the layers below and above.
    const size_t stride = size_t(rasterWidth + 3) / 4 * 4;
    layerBox = images.currColor ? typeImageBox(images.currType, stride) : ColorBox2i();
    copyBox(images.currColor, images.currType, layerBox, m_curr);
    getRgb(nullptr, nullptr, m_prev);
    getRgb(nullptr, nullptr, m_next);
    m_boxKnown = true;
    m_stageMs[0] = threadMs() - start;
}

bool ErrorDiffusion::halftoneTaken(int layer, const QString& path, const OpacityParams& opacity,
                                   colorManager_type_t type)
{
    const std::clock_t start = std::clock();
    colorLogPrintf("[%d]:\tstart to gen color image-genCMImg(), clock pre sec: %d\n", 0, 1000000);
    m_pendingArchive.clear();
    m_finalArchive.clear();
    bool ok = false;
    try {
        ok = genCMImg(m_curr, m_prev, m_next, layer, path, opacity, type);
    } catch (...) {
        m_boxKnown = false;
        throw;
    }
    m_boxKnown = false;
    if (ok) {
        colorLogPrintf("[%d]:\ttotal time for layer %d to end color image\n\n", int(std::clock() - start), layer);
        colorLogPrintf("layer %d stages, cpu ms: copy %.2f convert %.2f halftone %.2f pack %.2f zip %.2f\n", layer,
                       m_stageMs[0], m_stageMs[1], m_stageMs[2], m_stageMs[3], m_stageMs[4]);
    }
    return ok;
}

bool ErrorDiffusion::genCMImg(const slcColorData& curr, const slcColorData& prev, const slcColorData& next,
                              int layer, const QString& path, const OpacityParams& opacity,
                              colorManager_type_t type)
{
    layerIdx = layer;
    // The file's number: the bottom layer is written once per raft copy.
    m_random.startFile(m_fileNumber >= 0                ? m_fileNumber
                       : layer > 0                      ? int64_t(layer) + raftRepeatedLayerCnt
                                                        : int64_t(raftCalls));
    m_fileNumber = -1;
    if (!m_boxKnown)
        layerBox = ColorBox2i();
    double at = threadMs();
    if (!initPixel(curr, prev, next, type))
        return false;
    m_stageMs[1] = threadMs() - at;
    at += m_stageMs[1];
    std::vector<std::vector<int32_t>>& parts = m_parts;
    searchSlcImgParts(curr.types.data(), layerBox, parts);
    // No halftoner reads the error buffer: it stays empty instead of costing
    // a raster-sized clear per layer.
    m_errBuf.clear();
    diffuseParts(parts, m_partBoxes);
    if (layerBox.isEmpty())
        layerBox = {0, 0, 0, 0};
    m_stageMs[2] = threadMs() - at;
    at += m_stageMs[2];
    m_stageMs[4] = 0;
    const bool ok = setMaterial(path, opacity);
    m_stageMs[3] = threadMs() - at - m_stageMs[4];
    return ok;
}

int ErrorDiffusion::diffuse(std::vector<int32_t>&, const ColorBox2i&, const ColorMaterialType&, std::vector<int16_t>&)
{
    return 0;
}

void ErrorDiffusion::diffuseParts(std::vector<std::vector<int32_t>>& parts, const std::vector<ColorBox2i>& boxes)
{
    for (size_t k = 0; k < parts.size(); ++k)
        diffuse(parts[k], boxes[k], colorMaterialType, m_errBuf);
}

void ErrorDiffusion::diffuseToPos(int32_t*, std::vector<int16_t>&) {}

void ErrorDiffusion::getDiffusePos(pixel_t&, int32_t, uint8_t) {}

int32_t ErrorDiffusion::getThreshold(int32_t) { return 128 + std::rand() % 128; }

bool ErrorDiffusion::initPixel(const slcColorData& curr, const slcColorData&, const slcColorData&,
                               colorManager_type_t type)
{
    if (!m_boxKnown)
        getLayerBox(pixels, curr);
    // Distances to the outside are left uncomputed (-1): no step of the
    // halftoners reads them, and they cost a full raster pass per layer.
    return getPixels(pixels, curr, true, type);
}

void ErrorDiffusion::copyBox(const uint8_t* color, const uint8_t* type, const ColorBox2i& box, slcColorData& target)
{
    if (!color) {
        getRgb(nullptr, nullptr, target);
        return;
    }
    const size_t stride = size_t(rasterWidth + 3) / 4 * 4;
    const size_t width = size_t(rasterWidth);
    target.types.resize(size_t(pixelCnt));
    target.colors.resize(size_t(pixelCnt) * 4);
    target.isRgba = 1;
    if (box.isEmpty())
        return;
    const size_t x0 = size_t(box.xmin), n = size_t(box.xmax - box.xmin + 1);
    pool().forEach(box.ymax - box.ymin + 1, [&](long r, int) {
        const size_t y = size_t(box.ymin + r);
        std::memcpy(target.types.data() + y * width + x0, type + y * stride + x0, n);
        std::memcpy(target.colors.data() + (y * width + x0) * 4, color + (y * width + x0) * 4, n * 4);
    }, 32);
}

ColorBox2i ErrorDiffusion::typeImageBox(const uint8_t* types, size_t stride) const
{
    std::vector<std::pair<int32_t, int32_t>> spans(static_cast<size_t>(rasterHeight));
    pool().forEach(rasterHeight, [&](long y, int) {
        // Empty is 0: most rows are empty, skipped eight bytes at a time.
        static_assert(pixel_type::Empty == 0);
        const uint8_t* row = types + size_t(y) * stride;
        const auto emptyWord = [&](int32_t at) {
            uint64_t w;
            std::memcpy(&w, row + at, sizeof w);
            return w == 0;
        };
        int32_t first = 0, last = rasterWidth - 1;
        while (first + 8 <= rasterWidth && emptyWord(first))
            first += 8;
        while (first < rasterWidth && row[first] == pixel_type::Empty)
            ++first;
        while (last - 8 >= first && emptyWord(last - 7))
            last -= 8;
        while (last > first && row[last] == pixel_type::Empty)
            --last;
        spans[size_t(y)] = {first, last};
    }, 16);
    ColorBox2i box;
    for (int32_t y = 0; y < rasterHeight; ++y)
        if (spans[size_t(y)].first < rasterWidth) {
            box.include(spans[size_t(y)].first, y);
            box.include(spans[size_t(y)].second, y);
        }
    return box;
}

void ErrorDiffusion::clearOutsideBox(PixelRaster& raster)
{
    const ColorBox2i old = m_pixelsBox, now = layerBox;
    m_pixelsBox = now;
    if (old.isEmpty())
        return;
    const size_t width = size_t(rasterWidth);
    pool().forEach(old.ymax - old.ymin + 1, [&](long r, int) {
        const int32_t y = old.ymin + int32_t(r);
        pixel_t* row = raster.data() + size_t(y) * width;
        const bool rowInside = !now.isEmpty() && y >= now.ymin && y <= now.ymax;
        for (int32_t x = old.xmin; x <= old.xmax; ++x) {
            if (rowInside && x >= now.xmin && x <= now.xmax) {
                x = now.xmax;
                continue;
            }
            if (row[x].material != material::None)
                row[x].material = material::None;
        }
    }, 16);
}

void ErrorDiffusion::getRgb(const uint8_t* color, const uint8_t* type, slcColorData& target) const
{
    if (!color) {
        target.colors.clear();
        target.types.clear();
        target.isRgba = 0;
        return;
    }
    const size_t stride = size_t(rasterWidth + 3) / 4 * 4;
    const size_t width = size_t(rasterWidth);
    target.types.resize(size_t(pixelCnt));
    target.colors.resize(size_t(pixelCnt) * 4);
    // Tens of megabytes per layer: copied by bands of rows on the workers.
    pool().forEach(rasterHeight, [&](long r, int) {
        std::copy_n(type + size_t(r) * stride, width, target.types.data() + size_t(r) * width);
        std::memcpy(target.colors.data() + size_t(r) * width * 4, color + size_t(r) * width * 4, width * 4);
    }, 32);
    target.isRgba = 1;
}

void ErrorDiffusion::getLayerBox(PixelRaster&, const slcColorData& rec)
{
    // Every pixel of the raster sits at its own row and column, so the box
    // follows from the type bytes alone, without touching the raster.
    if (rec.types.size() < size_t(pixelCnt))
        return;
    const ColorBox2i found = typeImageBox(rec.types.data(), size_t(rasterWidth));
    if (!found.isEmpty()) {
        layerBox.include(found.xmin, found.ymin);
        layerBox.include(found.xmax, found.ymax);
    }
}

namespace {

// Colour word -> index of first appearance: open addressing on a power-of-two
// table; layers of textured models hold millions of distinct colours.
class ColourIndex {
public:
    // Sized for about `expected` colours (the previous layer's count), in
    // the caller's buffer, which is reused from layer to layer.
    ColourIndex(size_t expected, std::vector<uint64_t>& table) : m_slots(&table)
    {
        size_t size = 1024;
        while (size < expected * 2)
            size *= 2;
        m_slots->assign(size, kEmpty);
        m_mask = size - 1;
    }

    // The index of a word that is in the table.
    int32_t lookup(uint32_t word) const
    {
        for (size_t i = hash(word) & m_mask;; i = (i + 1) & m_mask) {
            const uint64_t slot = (*m_slots)[i];
            if (uint32_t(slot >> 32) == word && slot != kEmpty)
                return int32_t(uint32_t(slot));
        }
    }

    int32_t find(uint32_t word, std::vector<uint32_t>& colors)
    {
        if ((colors.size() + 1) * 2 > m_slots->size())
            grow(colors);
        size_t i = hash(word) & m_mask;
        for (;; i = (i + 1) & m_mask) {
            const uint64_t slot = (*m_slots)[i];
            if (slot == kEmpty) {
                (*m_slots)[i] = uint64_t(word) << 32 | uint32_t(colors.size());
                colors.push_back(word);
                return int32_t(colors.size() - 1);
            }
            if (uint32_t(slot >> 32) == word)
                return int32_t(uint32_t(slot));
        }
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static size_t hash(uint32_t w) { return size_t((uint64_t(w) * 0x9E3779B97F4A7C15ull) >> 29); }

public:
    // The share of the threads a colour belongs to, independent of hash().
    static int partition(uint32_t w, int partitions)
    {
        return int(uint32_t((uint64_t(w) * 0xD6E8FEB86659FD93ull) >> 32) % uint32_t(partitions));
    }

private:
    void grow(const std::vector<uint32_t>& colors)
    {
        const size_t size = m_slots->size() * 2;
        m_slots->assign(size, kEmpty);
        m_mask = size - 1;
        for (size_t idx = 0; idx < colors.size(); ++idx) {
            size_t i = hash(colors[idx]) & m_mask;
            while ((*m_slots)[i] != kEmpty)
                i = (i + 1) & m_mask;
            (*m_slots)[i] = uint64_t(colors[idx]) << 32 | uint32_t(idx);
        }
    }
    std::vector<uint64_t>* m_slots;
    size_t m_mask = 0;
};

} // namespace

void ErrorDiffusion::getConvertColors(const slcColorData& rec, bool, std::vector<uint32_t>& colors)
{
    // The colour pixels are gathered in raster order first, then the
    // colours are split over the threads by hash: each thread walks the
    // whole list but keeps only its own colours, so its table stays small
    // and its indices follow first appearance. Marking each colour's first
    // pixel then gives the one list in order of first appearance.
    WorkerPool& threads = pool();
    const int partitions = std::clamp(threads.size(), 1, 16);
    m_colourTables.resize(size_t(partitions));
    const uint8_t* types = rec.types.data();
    const uint8_t* bytes = rec.colors.data();

    // Colour pixels lie inside the layer box only: it is walked row by row,
    // which is raster order.
    constexpr int kRows = 16;
    const ColorBox2i box = layerBox;
    const int32_t boxRows = box.isEmpty() ? 0 : box.ymax - box.ymin + 1;
    const long chunks = (boxRows + kRows - 1) / kRows;
    std::vector<size_t> start(size_t(chunks) + 1, 0);
    const auto forChunk = [&](long c, auto&& fn) {
        const int32_t y1 = std::min(box.ymin + boxRows, box.ymin + int32_t((c + 1) * kRows));
        for (int32_t y = box.ymin + int32_t(c * kRows); y < y1; ++y) {
            const int32_t row = y * rasterWidth;
            for (int32_t i = row + box.xmin; i <= row + box.xmax; ++i)
                fn(i);
        }
    };
    threads.forEach(chunks, [&](long c, int) {
        size_t n = 0;
        forChunk(c, [&](int32_t i) { n += types[i] == pixel_type::Color; });
        start[size_t(c) + 1] = n;
    });
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    const size_t total = start.back();
    m_colourWords.resize(total);
    m_colourPixels.resize(total);
    threads.forEach(chunks, [&](long c, int) {
        size_t j = start[size_t(c)];
        forChunk(c, [&](int32_t i) {
            if (types[i] == pixel_type::Color) {
                std::memcpy(&m_colourWords[j], bytes + size_t(i) * 4, 4);
                m_colourPixels[j++] = i;
            }
        });
    });

    const size_t hint = m_colourHint / size_t(partitions) + 1;
    std::vector<ColourIndex> tables;
    tables.reserve(size_t(partitions));
    for (int p = 0; p < partitions; ++p)
        tables.emplace_back(hint, m_colourTables[size_t(p)]);
    std::vector<std::vector<uint32_t>> words{size_t(partitions)};
    std::vector<std::vector<size_t>> firsts{size_t(partitions)}; // list position of each colour's first pixel
    threads.forEach(partitions, [&](long part, int) {
        // Locals, moved out at the end: the threads' vectors lie side by
        // side, and growing them in place would bounce their cache lines.
        const int p = int(part);
        ColourIndex index = tables[size_t(p)];
        std::vector<uint32_t> own;
        std::vector<size_t> first;
        for (size_t j = 0; j < total; ++j) {
            const uint32_t word = m_colourWords[j];
            if ((j > 0 && word == m_colourWords[j - 1]) || ColourIndex::partition(word, partitions) != p)
                continue; // neighbours mostly share a colour
            const size_t before = own.size();
            index.find(word, own);
            if (own.size() != before)
                first.push_back(j);
        }
        tables[size_t(p)] = index;
        words[size_t(p)] = std::move(own);
        firsts[size_t(p)] = std::move(first);
    });
    // Written here rather than by the threads: neighbouring entries belong
    // to different threads, which would fight over the cache lines.
    m_firstLocal.assign(total, -1);
    for (int p = 0; p < partitions; ++p)
        for (size_t k = 0; k < firsts[size_t(p)].size(); ++k)
            m_firstLocal[firsts[size_t(p)][k]] = int32_t(k);
    std::vector<std::vector<int32_t>> global{size_t(partitions)};
    for (int p = 0; p < partitions; ++p)
        global[size_t(p)].resize(words[size_t(p)].size());
    colors.clear();
    for (size_t j = 0; j < total; ++j)
        if (m_firstLocal[j] >= 0) {
            const uint32_t word = m_colourWords[j];
            global[size_t(ColourIndex::partition(word, partitions))][size_t(m_firstLocal[j])] =
                int32_t(colors.size());
            colors.push_back(word);
        }
    threads.forEach(long((total + 4095) / 4096), [&](long c, int) {
        const size_t end = std::min(total, size_t(c + 1) * 4096);
        for (size_t j = size_t(c) * 4096; j < end; ++j) {
            const uint32_t word = m_colourWords[j];
            const size_t p = size_t(ColourIndex::partition(word, partitions));
            colorIdx[size_t(m_colourPixels[j])] = global[p][size_t(tables[p].lookup(word))];
        }
    });
    m_colourHint = colors.size();
}

bool ErrorDiffusion::convert2Cmyka(ColorManage& cm, const std::vector<uint32_t>& colors, std::vector<float>& inks,
                                   colorManager_type_t type)
{
    const size_t n = colors.size();
    inks.resize(n * 5);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(colors.data());
    if (n > 0 && bytes[3] != 255)
        colorLogPrintf("================alpha: %d\n", bytes[3]);
    colorLogPrintf("color manager type: %d\n", int(type));
    if (!m_inkCache)
        return convertColours(cm, colors.data(), n, inks.data(), type);
    // A colour's inks depend on the colour alone (the run's settings stay):
    // those met on earlier layers are taken as they were converted then.
    std::vector<char> found;
    if (m_inkCache->lookup(uint32_t(type), colors.data(), n, inks.data(), found) == n)
        return true;
    std::vector<uint32_t> missing;
    std::vector<size_t> at;
    for (size_t i = 0; i < n; ++i)
        if (!found[i]) {
            missing.push_back(colors[i]);
            at.push_back(i);
        }
    std::vector<float> converted(missing.size() * 5);
    if (!convertColours(cm, missing.data(), missing.size(), converted.data(), type))
        return false;
    for (size_t j = 0; j < at.size(); ++j)
        std::copy_n(converted.data() + j * 5, 5, inks.data() + at[j] * 5);
    m_inkCache->insert(uint32_t(type), missing.data(), missing.size(), converted.data());
    return true;
}

bool ErrorDiffusion::convertColours(ColorManage& cm, const uint32_t* colours, size_t n, float* inks,
                                    colorManager_type_t type)
{
    std::vector<uint8_t> buffer(n * 5, 0);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(colours);
    try {
        if (type != colorManager_type_t::ICC) {
            if (!cm.rgb2CmykaByAIBin(colorBin, bytes, int(n), buffer.data())) {
                colorConsolePrintf("ambrine_error: rgb2CmykaByAIBin fail\n");
                return false;
            }
        } else {
            uint32_t count = uint32_t(n);
            if (!cm.rgbaToCMYKA(iccRgb.c_str(), iccCmyk.c_str(), bytes, count, buffer.data())) {
                colorConsolePrintf("ambrine_error: rgbaToCMYKA fail\n");
                return false;
            }
        }
    } catch (const std::exception& e) {
        colorConsolePrintf("ambrine_error: CONVERT_CMYK_FAILED\n");
        throw std::runtime_error(e.what());
    } catch (...) {
        colorConsolePrintf("ambrine_error: CONVERT_CMYK_FAILED\n");
        throw;
    }
    const auto adjust = [&](long c, int) {
        float* px = inks + size_t(c) * 5;
        for (size_t k = 0; k < 5; ++k)
            px[k] = float(buffer[size_t(c) * 5 + k]);
        if (type == colorManager_type_t::ICC && hasLinearTable)
            cm.cmykAdjustLinear(px, linearTable);
        if (isCalWhite)
            cm.cmykAdjust(px, float(bytes[size_t(c) * 4 + 3]), ink);
    };
    if (n >= 65536)
        pool().forEach(long(n), adjust, 4096);
    else
        for (long c = 0; c < long(n); ++c)
            adjust(c, 0);
    return true;
}

void ErrorDiffusion::setPxl2_rgba(PixelRaster& raster, const slcColorData& rec,
                                  const std::vector<float>& inks, int row, int col) const
{
    const size_t i = size_t(row) * size_t(rasterWidth) + size_t(col);
    pixel_t& p = raster[i];
    // Written only where they differ: the raster is reused from layer to
    // layer, and most pixels (empty ones above all) keep what they hold, so
    // their memory is only read, not written back.
    if (p.x != col || p.y != row || p.distToOut != -1) {
        p.x = col;
        p.y = row;
        p.distToOut = -1;
    }
    const uint8_t type = rec.types[i];
    if (type == pixel_type::Color) {
        p.material = material::Pending;
        std::copy_n(inks.data() + size_t(colorIdx[i]) * 5, 5, p.values);
        return;
    }
    const uint8_t m = type == pixel_type::Empty ? material::None : rec.colors[i * 4]; // fixed material: code in R
    if (p.material != m)
        p.material = m;
}

bool ErrorDiffusion::getPixels(PixelRaster& raster, const slcColorData& rec, bool fourBytes,
                               colorManager_type_t type)
{
    clearOutsideBox(raster);
    ColorManage cm;
    cm.setWorkerPool(&pool());
    std::vector<uint32_t> colors;
    getConvertColors(rec, fourBytes, colors);
    std::vector<float> inks;
    if (!convert2Cmyka(cm, colors, inks, type))
        return false;
    const ColorBox2i box = layerBox;
    if (!box.isEmpty())
        pool().forEach(box.ymax - box.ymin + 1, [&](long r, int) {
            for (int x = box.xmin; x <= box.xmax; ++x)
                setPxl2_rgba(raster, rec, inks, box.ymin + int(r), x);
        }, 8);
    return true;
}

void ErrorDiffusion::searchSlcImgParts(const std::vector<uint8_t>& types, std::vector<std::vector<int32_t>>& parts)
{
    searchSlcImgParts(types.data(), ColorBox2i{0, 0, rasterWidth - 1, rasterHeight - 1}, parts);
}

void ErrorDiffusion::searchSlcImgParts(const uint8_t* types, const ColorBox2i& box,
                                       std::vector<std::vector<int32_t>>& parts)
{
    // Runs of colour pixels per row, joined with the runs of the row above
    // that touch them (8-connected, by coordinates: nothing wraps from one
    // row's end to the next row's start). Parts are numbered in the order
    // of their first pixel in the raster, as a pixel-by-pixel flood from
    // each unvisited pixel in raster order would number them.
    struct Run {
        int32_t y, x0, x1; // inclusive
    };
    std::vector<Run> runs;
    std::vector<int32_t>& parent = m_stack;
    parent.clear();
    const auto find = [&](int32_t r) {
        while (parent[size_t(r)] != r) {
            parent[size_t(r)] = parent[size_t(parent[size_t(r)])];
            r = parent[size_t(r)];
        }
        return r;
    };
    const int32_t w = rasterWidth;
    size_t above = 0, aboveEnd = 0; // runs of the previous row
    const int32_t xEnd = box.isEmpty() ? 0 : box.xmax + 1;
    for (int32_t y = box.ymin; !box.isEmpty() && y <= box.ymax; ++y) {
        const uint8_t* row = types + size_t(y) * size_t(w);
        const size_t rowStart = runs.size();
        for (int32_t x = box.xmin; x < xEnd;) {
            if (row[x] != pixel_type::Color) {
                ++x;
                continue;
            }
            const int32_t x0 = x;
            while (x < xEnd && row[x] == pixel_type::Color)
                ++x;
            const int32_t r = int32_t(runs.size());
            runs.push_back({y, x0, x - 1});
            parent.push_back(r);
            // Runs above touching [x0 - 1, x]: they are sorted by column.
            while (above < aboveEnd && runs[above].x1 < x0 - 1)
                ++above;
            for (size_t a = above; a < aboveEnd && runs[a].x0 <= x; ++a) {
                const int32_t ra = find(int32_t(a)), rb = find(r);
                if (ra != rb)
                    parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
            }
        }
        above = rowStart;
        aboveEnd = runs.size();
    }
    // The root of a part is its smallest run, which holds its first pixel.
    std::vector<int32_t> label(runs.size(), -1);
    parts.clear();
    m_partBoxes.clear();
    for (size_t r = 0; r < runs.size(); ++r) {
        const int32_t root = find(int32_t(r));
        if (label[size_t(root)] < 0) {
            label[size_t(root)] = int32_t(parts.size());
            parts.emplace_back();
            m_partBoxes.emplace_back();
        }
        const int32_t k = label[size_t(root)];
        const Run& run = runs[r];
        std::vector<int32_t>& part = parts[size_t(k)];
        ColorBox2i& box = m_partBoxes[size_t(k)];
        box.include(run.x0, run.y);
        box.include(run.x1, run.y);
        for (int32_t x = run.x0; x <= run.x1; ++x) {
            const int32_t i = run.y * w + x;
            part.push_back(i);
            pixels[size_t(i)].partIdx = k;
        }
    }
}

void ErrorDiffusion::calDistanceToOut(PixelRaster& raster, const slcColorData& rec)
{
    distanceToOut(raster, rec.types.data());
}

void ErrorDiffusion::calDistanceToOut(PixelRaster& raster, const std::vector<uint8_t>& types)
{
    distanceToOut(raster, types.data());
}

void ErrorDiffusion::distanceToOut(PixelRaster& raster, const uint8_t* types)
{
    const int32_t w = rasterWidth;
    std::vector<uint8_t>& seen = m_visited;
    seen.assign(size_t(pixelCnt), 0);
    std::vector<int32_t> frontier, next;
    const auto inside = [&](int64_t q) { return q >= 0 && q < pixelCnt; };
    const auto isOut = [&](int64_t q) {
        return inside(q) && (types[size_t(q)] == pixel_type::Empty || types[size_t(q)] == pixel_type::Fixed);
    };
    for (int32_t y = 0; y < rasterHeight; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t i = y * w + x;
            if (types[size_t(i)] != pixel_type::Color)
                continue;
            const bool border = x == 0 || x == w - 1 || y == 0 || y == rasterHeight - 1;
            if (border || isOut(i - w) || isOut(i - 1) || isOut(i + 1) || isOut(int64_t(i) + w)) {
                frontier.push_back(i);
                seen[size_t(i)] = 1;
            }
        }
    }
    const int32_t steps[4] = {-w, -1, +1, w};
    for (int32_t level = 0; !frontier.empty(); ++level) {
        next.clear();
        for (int32_t p : frontier) {
            raster[size_t(p)].distToOut = level;
            for (int32_t s : steps) {
                const int64_t q = int64_t(p) + s;
                if (inside(q) && !seen[size_t(q)] && types[size_t(q)] == pixel_type::Color) {
                    seen[size_t(q)] = 1;
                    next.push_back(int32_t(q));
                }
            }
        }
        frontier.swap(next);
    }
}

void ErrorDiffusion::takeBoxMaterials(std::vector<uint8_t>& out) const
{
    // The counts, the pass figures and the layer file all read the box's
    // materials: copied once out of the raster, whose pixels are many times
    // larger than their material byte.
    const ColorBox2i box = layerBox;
    const size_t w = size_t(box.xmax - box.xmin + 1);
    out.resize(w * size_t(box.ymax - box.ymin + 1));
    pool().forEach(box.ymax - box.ymin + 1, [&](long r, int) {
        const pixel_t* row = pixels.data() + size_t(box.ymin + int32_t(r)) * size_t(rasterWidth) + size_t(box.xmin);
        uint8_t* to = out.data() + size_t(r) * w;
        for (size_t x = 0; x < w; ++x)
            to[x] = row[x].material;
    }, 16);
}

void ErrorDiffusion::countLayer(std::vector<int64_t>& layerCounts)
{
    layerCounts.assign(material::Counters, 0);
    // Outside the layer box every pixel is empty. Counted per band of rows
    // into the band's own slot, written once.
    const ColorBox2i box = layerBox;
    constexpr int32_t kRows = 64;
    const int32_t rows = box.ymax - box.ymin + 1;
    const size_t w = size_t(box.xmax - box.xmin + 1);
    const long bands = (rows + kRows - 1) / kRows;
    std::vector<int64_t> local(size_t(bands) * material::Counters, 0);
    pool().forEach(bands, [&](long band, int) {
        // One counter per byte value, folded into the eight afterwards.
        int64_t counts[material::Counters] = {};
        uint32_t small[256] = {};
        const int32_t r0 = int32_t(band) * kRows, r1 = std::min(rows, r0 + kRows);
        const uint8_t* m = m_boxMaterials.data() + size_t(r0) * w;
        const size_t n = size_t(r1 - r0) * w;
        for (size_t i = 0; i < n; ++i)
            ++small[m[i]];
        // Codes without a counter (8 and above, 255 left over) count as none.
        for (int code = 0; code < 256; ++code)
            counts[code < material::Counters ? code : 0] += small[code];
        std::copy_n(counts, material::Counters, local.data() + size_t(band) * material::Counters);
    });
    for (size_t n = 0; n < local.size(); ++n)
        layerCounts[n % material::Counters] += local[n];
    layerCounts[0] += int64_t(pixelCnt) - int64_t(rows) * int64_t(w);
}

void ErrorDiffusion::commitFigures(const LayerFigures& f) { commitFigures(f, usage, raftCalls); }

void ErrorDiffusion::commitFigures(const LayerFigures& f, evaluateResult_t& runUsage, int32_t& runRaftCalls) const
{
    if (f.layer == 1 && raftRepeatedLayerCnt > 0) {
        for (auto& v : runUsage.materialCounts)
            v = int64_t(float(v) / layerRatio);
        for (auto& v : runUsage.channelIntervalCounts)
            v = int32_t(float(v) / layerRatio);
    }
    for (int k = 0; k < material::Counters; ++k)
        runUsage.materialCounts[size_t(k)] += f.counts[size_t(k)];
    ++runUsage.channelCounts[f.channelSlot];
    runUsage.channelIntervalCounts[size_t(f.passLengthIdx)] += f.passCnt2;
    PassInfoSingleton& info = PassInfoSingleton::getInstance();
    if (f.layer > 0) {
        info.add(f.layer + runRaftCalls, f.passCnt, f.passCnt2, f.passLengthIdx, f.counts);
    } else if (raftRepeatedLayerCnt > 0) {
        // Below a ratio of 1 every raft copy adds its entry.
        const int32_t every = std::max(1, int32_t(layerRatio));
        if (runRaftCalls % every == 0)
            info.add(runRaftCalls, f.passCnt, f.passCnt2, f.passLengthIdx, f.counts);
        ++runRaftCalls;
    }
}

void ErrorDiffusion::addPassFigures(const std::vector<int64_t>&)
{
    LayerFigures& f = m_figures;
    const int32_t d = passCntY * nozzleCnt;
    const int32_t a =
        isNozzleRandOffset ? std::uniform_int_distribution<int32_t>(0, nozzleCnt - 1)(m_random.pass()) : 0;
    const ColorBox2i& b = layerBox;
    f.channelSlot = std::min(size_t((a + b.ymax - b.ymin) / d), usage.channelCounts.size() - 1);

    const int32_t first = (b.ymin + a) / d, last = (b.ymax + a) / d;
    f.passCnt = last - first + 1;
    std::vector<uint8_t> rowInked(size_t(b.ymax - b.ymin + 1), 0);
    const size_t w = size_t(b.xmax - b.xmin + 1);
    for (int32_t y = b.ymin; y <= b.ymax; ++y) {
        const uint8_t* row = m_boxMaterials.data() + size_t(y - b.ymin) * w;
        for (size_t x = 0; x < w && !rowInked[size_t(y - b.ymin)]; ++x)
            rowInked[size_t(y - b.ymin)] = row[x] >= 1 && row[x] <= 7;
    }
    f.passCnt2 = 0;
    for (int32_t p = first; p <= last; ++p) {
        const int32_t y0 = std::max(b.ymin, p * d - a), y1 = std::min(b.ymax, (p + 1) * d - a - 1);
        for (int32_t y = y0; y <= y1; ++y)
            if (rowInked[size_t(y - b.ymin)]) {
                ++f.passCnt2;
                break;
            }
    }
    const int32_t hi = int32_t(float(b.xmax) / float(rasterWidth) / intervalStep);
    const int32_t lo = int32_t(float(b.xmin) / float(rasterWidth) / intervalStep);
    const int32_t passLengthIdx = hi - lo - (hi == intervalCnt ? 1 : 0);
    f.passLengthIdx = std::clamp(passLengthIdx, 0, intervalCnt - 1);
}

std::vector<uint8_t> ErrorDiffusion::materialPlane() const
{
    std::vector<uint8_t> plane(size_t(pixelCnt), 0);
    for (int32_t y = layerBox.ymin; y <= layerBox.ymax; ++y)
        for (int32_t x = layerBox.xmin; x <= layerBox.xmax; ++x) {
            const size_t i = size_t(y) * size_t(rasterWidth) + size_t(x);
            plane[i] = pixels[i].material < 128 ? pixels[i].material : 0;
        }
    return plane;
}

bool ErrorDiffusion::setMaterial(const QString& path, const OpacityParams& opacity)
{
    // The opacity conversion runs before counting, in estimates too: the
    // statistics and pass figures count the materials the printer receives,
    // and an estimate must report what the slice of the same job reports.
    applyOpacity(opacity);
    takeBoxMaterials(m_boxMaterials);
    m_figures.layer = layerIdx;
    countLayer(m_figures.counts);
    addPassFigures(m_figures.counts);
    if (!m_isDeferred)
        commitFigures(m_figures);
    m_pendingArchive.clear();
    m_finalArchive.clear();
    if (isEstimate)
        return true;
    try {
        writeTzl(path, m_boxMaterials);
        const double zipStart = threadMs();
        const bool packed = compressTzl(path);
        m_stageMs[4] = threadMs() - zipStart;
        if (!packed) {
            // The layer never reached its archive: a save failure like any other.
            removeLayerFile(path);
            colorConsolePrintf("ambrine_error: SAVE_TZL_FAILED\n");
            return false;
        }
    } catch (const std::exception& e) {
        removeLayerFile(path);
        colorConsolePrintf("ambrine_error: SAVE_TZL_FAILED\n");
        throw std::runtime_error(e.what());
    } catch (...) {
        removeLayerFile(path);
        colorConsolePrintf("ambrine_error: SAVE_TZL_FAILED\n");
        throw;
    }
    const bool wantsTiff = (layerIdx >= 1 && layerIdx <= 9) || layerIdx == lastLayer - 1 ||
                           (layerIdx % 32 == 0 && layerIdx >= 2 && layerIdx < lastLayer);
    if (isCreateTiff && wantsTiff) {
        const std::vector<uint8_t> plane = materialPlane();
        saveToTIFF(path, plane.data());
    }
    return true;
}

} // namespace Ambrine
