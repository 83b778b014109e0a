#include "driver/Export.h"

#include "SliceData.h"
#include "SliceUtils.h"
#include "color/CMImgInst.h"
#include "color/ErrorDiffusion.h"
#include "color/OmpTeam.h"
#include "color/RotatedDiffusion.h"
#include "color/SystemLimits.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <algorithm>
#include <cinttypes>
#include <functional>
#include <stdexcept>
#include <string>

namespace Ambrine {

std::unique_ptr<CMImgInst> Export::s_cmImg;
std::optional<Export::InFlight> Export::s_plan;
uint64_t Export::s_jobSeed = 0;

namespace {

// A drawn layer's image set: colour, material type and the drawing canvas.
constexpr uint64_t kImageBytesPerPixel = 4 + 1 + 1;

const uint8_t* bitsOf(const QImage& image) { return image.isNull() ? nullptr : image.constBits(); }

// The halftoner reads only the layer's own images.
slcColorData_t colourDataOf(const QImage& type, const QImage& colour)
{
    slcColorData_t d;
    d.currColor = bitsOf(colour);
    d.currType = bitsOf(type);
    return d;
}

} // namespace

QString Export::layerFilePath(const QString& outputDir, int fileNumber)
{
    return QString("%1/cm-%2.tzl").arg(outputDir).arg(fileNumber);
}

void Export::reset()
{
    s_cmImg.reset();
    s_plan.reset();
    s_jobSeed = 0;
}

void Export::setJobSeed(uint64_t seed) { s_jobSeed = seed; }

void Export::doCraft(slice_data_t& data, const QImage& type, const QImage& colour, int layer,
                     const OpacityParams& opacity, std::function<void()> committed)
{
    const slcColorData_t colours = colourDataOf(type, colour);
    const int last = data.layers.size() - 1;
    init_cmImg(data.config, last);
    const int raft = SliceUtils::getRaftRepeatedLayerCnt(data.config);
    const colorManager_type_t manager = data.config.colorManager.type;
    const int first = layer == 0 ? 0 : layer + raft;
    const int end = layer == 0 ? raft : layer + raft;
    for (int file = first; file <= end; ++file) {
        std::function<void()> done;
        if (file == end)
            done = [layer, last, committed] {
                print_cmImg_info(layer, last);
                if (committed)
                    committed();
            };
        s_cmImg->submit(layer, file, colours, layerFilePath(m_options.outputDir, file), opacity, manager,
                        std::move(done));
    }
}

void Export::finish()
{
    if (s_cmImg)
        s_cmImg->drain();
}

void Export::waitImagesTaken(int layer)
{
    if (s_cmImg)
        s_cmImg->waitImagesTaken(layer);
}

void Export::abandon()
{
    if (s_cmImg)
        s_cmImg->abandon();
}

uint64_t Export::memoryBudget(uint64_t reserve, const limits::SystemRoots& roots, std::optional<uint64_t> addressLimit)
{
    bool set = false;
    const qulonglong mb = qEnvironmentVariable("AMBRINE_MEMORY_BUDGET_MB").toULongLong(&set);
    if (set)
        return limits::setMemoryBudget(uint64_t(mb) << 20, reserve, roots);
    return limits::defaultMemoryBudget(reserve, roots, addressLimit);
}

namespace {

// Fewer layers first, then fewer threads each with a shared team no larger,
// until the plan fits; one of each at the least. The shared team then grows
// back as far as the plan still fits: it counts only for the stacks and the
// threads that may start, not for the memory the layers touch.
void shrinkUntil(Export::InFlight& f, int cores, const std::function<bool(const Export::InFlight&)>& fits)
{
    while (f.layers > 1 && !fits({f.layers, 1, 1}))
        --f.layers;
    f.threads = std::max(1, cores / f.layers);
    while (f.threads > 1 && !fits({f.layers, f.threads, f.threads}))
        --f.threads;
    f.shared = f.threads;
    while (f.shared < cores && fits({f.layers, f.threads, f.shared + 1}))
        ++f.shared;
}

} // namespace

int Export::threadsOf(const InFlight& f)
{
    const int perLayer = f.layers > 1 ? 3 * f.threads - 1 : 2 * f.threads - 1;
    return 2 * f.shared + f.layers * perLayer;
}

namespace {

constexpr uint64_t kPage = 4096;

struct Sizes {
    uint64_t width, height, boxWidth, boxHeight;
};

Sizes sizesOf(const Export::Footprint& fp)
{
    Sizes s;
    s.width = uint64_t(std::max(fp.width, 1));
    s.height = uint64_t(std::max(fp.height, 1));
    const bool box = fp.boxWidth > 0 && fp.boxHeight > 0;
    s.boxWidth = box ? std::min<uint64_t>(uint64_t(fp.boxWidth), s.width) : s.width;
    s.boxHeight = box ? std::min<uint64_t>(uint64_t(fp.boxHeight), s.height) : s.height;
    return s;
}

// Pages a box touches of `arrays` raster-laid arrays of `bytes` per pixel
// together: its rows, each from the page of its first column to that of
// its last.
uint64_t touched(const Sizes& s, uint64_t bytes, uint64_t arrays)
{
    return s.boxHeight * std::min(s.width * bytes, s.boxWidth * bytes + 2 * kPage * arrays);
}

// The halftoner's raster-laid arrays (its pixels, colour indices and the
// copied layer's colours and types) and the drawn images (type, colour,
// canvas).
constexpr uint64_t kHalftonerArrays = 4;
constexpr uint64_t kImageArrays = 3;

} // namespace

Export::LayerCost Export::layerCost(const Footprint& fp)
{
    const Sizes s = sizesOf(fp);
    const uint64_t raster = s.width * s.height, box = s.boxWidth * s.boxHeight;
    const uint64_t rasterBytes = ErrorDiffusion::rasterBytesPerPixel();
    LayerCost c;
    c.mapped = raster * (rasterBytes + kImageBytesPerPixel) + box * ErrorDiffusion::boxBytesPerPixel();
    c.resident = touched(s, rasterBytes, kHalftonerArrays) + touched(s, kImageBytesPerPixel, kImageArrays) +
                 box * ErrorDiffusion::boxBytesPerPixel();
    // Each worker keeps the diffusion state of the largest part it took.
    const bool part = fp.partWidth > 0 && fp.partHeight > 0;
    c.perThread = part ? RotatedDiffusion::bytesFor(std::min(fp.partWidth, int(s.boxWidth)),
                                                    std::min(fp.partHeight, int(s.boxHeight)))
                       : RotatedDiffusion::bytesFor(int(s.boxWidth), int(s.boxHeight));
    return c;
}

uint64_t Export::reserveMapped(const Footprint& fp)
{
    const Sizes s = sizesOf(fp);
    return s.width * s.height * 2 * kImageBytesPerPixel + (uint64_t(64) << 20);
}

uint64_t Export::reserveResident(const Footprint& fp)
{
    return 2 * touched(sizesOf(fp), kImageBytesPerPixel, kImageArrays) + (uint64_t(64) << 20);
}

Export::InFlight Export::inFlight(const LayerCost& cost, int cores, uint64_t budgetBytes,
                                  std::optional<uint64_t> addressRoom, uint64_t stackBytes,
                                  std::optional<int> threadRoom)
{
    InFlight f;
    cores = std::max(1, cores);
    const uint64_t one = std::max<uint64_t>(cost.resident + cost.perThread, 1);
    f.layers = int(std::clamp<uint64_t>(budgetBytes / one, 1, uint64_t(cores)));
    f.threads = std::max(1, cores / f.layers);
    f.shared = cores;
    // The budget holds what the layers touch, their workers' diffusion
    // included; under an address-space limit each layer in flight also maps
    // its whole raster and the stacks of its drawer's team, its halftoner's
    // team and the halftoner's workers; the image thread and the colour
    // staging have a team each.
    const auto resident = [&](const InFlight& p) {
        return uint64_t(p.layers) * (cost.resident + uint64_t(p.threads) * cost.perThread);
    };
    const auto mapped = [&](const InFlight& p) {
        const uint64_t stacks = uint64_t(3) * uint64_t(p.threads) * stackBytes;
        return uint64_t(p.layers) * (cost.mapped + uint64_t(p.threads) * cost.perThread + stacks) +
               uint64_t(2) * uint64_t(p.shared) * stackBytes;
    };
    shrinkUntil(f, cores, [&](const InFlight& p) {
        return resident(p) <= budgetBytes && (!addressRoom || mapped(p) <= *addressRoom) &&
               (!threadRoom || threadsOf(p) <= *threadRoom);
    });
    return f;
}

Export::InFlight Export::plan(const Footprint& footprint, const limits::SystemRoots& roots,
                              std::optional<uint64_t> addressLimit, uint64_t growth)
{
    if (s_plan)
        return *s_plan;
    const LayerCost cost = layerCost(footprint);
    const uint64_t reserve = reserveMapped(footprint), reserveTouched = reserveResident(footprint);
    const uint64_t stack = limits::threadStackBytes();
    // Not even one layer with one worker and no team: the run would be
    // killed, or fail, after its first layers.
    limits::Need one;
    one.mapped = reserve + cost.mapped + cost.perThread + 5 * stack;
    one.resident = reserveTouched + cost.resident + cost.perThread;
    limits::holdNeed("one layer", one, roots, addressLimit);
    std::optional<uint64_t> room = limits::addressSpaceRoom(roots, addressLimit);
    if (room)
        room = *room > reserve + growth ? *room - reserve - growth : 0;
    const int cores = limits::allowedCores();
    const uint64_t budget = memoryBudget(reserveTouched + growth, roots, addressLimit);
    const uint64_t stackCounted = room ? stack : 0;
    InFlight f = inFlight(cost, cores, budget, room, stackCounted);
    // A thread the system refuses ends the run: under a thread limit the
    // plan holds no more than may start now, and a few to spare.
    constexpr int kSpare = 2;
    const int wanted = threadsOf(f) + kSpare;
    const int startable = startableThreads(wanted);
    if (startable < wanted)
        f = inFlight(cost, cores, budget, room, stackCounted, std::max(0, startable - kSpare));
    PrintMgr::write_logf("layer needs: %" PRIu64 " MiB mapped, %" PRIu64 " MiB touched, %" PRIu64
                         " MiB a worker; colour data to come %" PRIu64 " MiB; budget %" PRIu64 " MiB\n",
                         cost.mapped >> 20, cost.resident >> 20, cost.perThread >> 20, growth >> 20, budget >> 20);
    s_plan = f;
    return f;
}

void Export::init_cmImg(const slicer_config_t& config, int lastLayer)
{
    if (s_cmImg)
        return;
    cmBasicData_t basic;
    basic.pixelX = config.poly2img.pixelX;
    basic.pixelY = config.poly2img.pixelY;
    basic.lastLayer = lastLayer;
    basic.raftRepeatedLayerCnt = SliceUtils::getRaftRepeatedLayerCnt(config);
    basic.errDiffuseDepth = config.color.errDiffuseDepth;
    basic.dpiX = config.color.dpiX;
    basic.dpiY = config.color.dpiY;
    basic.nozzleCnt = config.color.nozzleCnt;
    basic.passCntY = config.color.passCntY;
    basic.isCalWhite = config.color.isCalWhite;
    basic.isEstimate = config.color.isEstimate;
    basic.layerRatio = config.color.isEstimate ? config.precision.layerHeight / config.color.actualLayerHeight : 1.0f;
    basic.isWhiteToTransparent = config.color.isWhiteToTransparent;
    basic.isNozzleRandOffset = config.color.isNozzleRandOffset;
    basic.colorMaterialType = config.color.colorMaterialType;
    basic.isCreateTiff = config.color.isCreateTiff;
    basic.iccRgb = m_options.rgbPath.toLocal8Bit().toStdString();
    basic.iccCmyk = m_options.cmykPath.toLocal8Bit().toStdString();
    basic.toneTable = m_options.tablePath.toLocal8Bit().toStdString();
    basic.colorBin = m_options.colorbinPath.toLocal8Bit().toStdString();
    s_cmImg = std::make_unique<CMImgInst>(basic, cmInkControl_t{});
    const InFlight f = plan(Footprint{basic.pixelX, basic.pixelY, 0, 0});
    s_cmImg->setLayersInFlight(f.layers, f.threads);
    PrintMgr::write_logf("layers in flight: %d, threads each: %d\n", f.layers, f.threads);
    // The job's own seed makes the same job give the same layer files and ink
    // figures on every run; AMBRINE_SEED replaces it (tests, comparisons).
    bool seeded = false;
    const qulonglong seed = qEnvironmentVariable("AMBRINE_SEED").toULongLong(&seeded);
    s_cmImg->seed(seeded ? uint64_t(seed) : s_jobSeed);
}

void Export::print_cmImg_info(int layer, int lastLayer)
{
    if (layer != lastLayer) {
        PrintMgr::printf("CMImage: %d/%d\n", layer, lastLayer);
        return;
    }
    evaluateResult_t usage;
    s_cmImg->getMaterialUsage(usage);
    const auto count = [&](size_t code) { return code < usage.materialCounts.size() ? usage.materialCounts[code] : 0; };
    PrintMgr::printf("CMYKWTSResult: %" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64 "-%" PRId64
                     "-%" PRId64 "\n",
                     count(2), count(3), count(4), count(5), count(6), count(7), count(1));
    PrintMgr::printf("ChannelTotals: %d\n", int(usage.channelCounts.size()));
    std::string line = "ChannelResult: ";
    for (int32_t v : usage.channelCounts)
        line += std::to_string(v) + "-";
    PrintMgr::printf("%s\n", line.c_str());
    PrintMgr::printf("IntervalCnt: %d\n", int(usage.channelIntervalCounts.size()));
    line = "ChannelIntervalResult: ";
    for (int32_t v : usage.channelIntervalCounts)
        line += std::to_string(v) + "-";
    PrintMgr::printf("%s\n", line.c_str());
    PrintMgr::printf("CMImageEnd\n");
}

} // namespace Ambrine
