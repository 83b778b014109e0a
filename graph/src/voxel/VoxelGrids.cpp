// The OpenVDB half of the voxel export (VoxelGridsModule.h): the repair
// library's grid export, reading the grids back, and painting their layers.
#include "VoxelGridsModule.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include "VdbGrids.h"
#include <openvdb/io/File.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/scalable_allocator.h>
#include <oneapi/tbb/task.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "GridOutput.h"

// Holds a shared pointer, so the grid lives as long as some holder refers to it. sdfBox accepts a
// null one.
struct VoxelSdfGrid {
    openvdb::FloatGrid::Ptr grid;
};
struct VoxelColorGrid {
    openvdb::Vec3SGrid::Ptr grid;
};

namespace {

using voxelout::out;
using voxelout::outf;

// Passes its arguments straight to the repair library and returns its status code unchanged. The
// config is zeroed, with only its size filled in.
int exportGrids(const HalvaneSceneInput* scenes, std::uint32_t sceneCount, const char* sdfPath, const char* colorPath,
                float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
                std::uint32_t seed, const float* transform)
{
    HalvaneDitherExportConfig config{};
    config.structSize = sizeof(HalvaneDitherExportConfig);
    return halvane_export_vdb_grids_from_scenes_dither_transform_config(scenes, sceneCount, sdfPath, colorPath,
                                                                        voxelX, voxelY, voxelZ, colorThickness,
                                                                        ditherCoefficient, seed, transform, &config);
}

// Reads one named grid, or returns null when the file cannot be opened, the name is absent or the
// stored grid is of another type. Exceptions from OpenVDB stop here, so callers only test the
// pointer.
template <typename GridT>
typename GridT::Ptr readGrid(const char* path, const char* name)
{
    openvdb::io::File file(path);
    try {
        // The argument asks for delayed loading, so voxel values may be fetched only when they are
        // first used.
        file.open(true);
    } catch (const std::exception&) {
        return nullptr;
    }
    typename GridT::Ptr grid;
    try {
        grid = openvdb::gridPtrCast<GridT>(file.readGrid(name));
    } catch (const std::exception&) {
        grid = nullptr;
    }
    file.close();
    return grid;
}

// Reads the distance grid before the colour grid and stops at the first failure. If only the
// colour grid fails, sdfOut has already been set while colorOut is left alone.
bool readGrids(const char* sdfPath, const char* colorPath, std::shared_ptr<VoxelSdfGrid>* sdfOut,
               std::shared_ptr<VoxelColorGrid>* colorOut)
{
    // Registers the grid types, without which reading a grid fails. Repeated calls do no harm.
    openvdb::initialize();
    auto sdf = readGrid<openvdb::FloatGrid>(sdfPath, "sdf");
    if (!sdf) {
        out("open sdf vdb failed\n");
        return false;
    }
    *sdfOut = std::make_shared<VoxelSdfGrid>(VoxelSdfGrid{sdf});
    out("read ===== sdf.vdb end\n");
    auto color = readGrid<openvdb::Vec3SGrid>(colorPath, "color_rgb");
    if (!color) {
        out("open color vdb failed\n");
        return false;
    }
    *colorOut = std::make_shared<VoxelColorGrid>(VoxelColorGrid{color});
    out("read ===== color.vdb end\n");
    return true;
}

// Gives the active voxel bounds as min x, y, z and max x, y, z, both ends included. A missing grid
// gives max -1 below min 0, so paintLayers finds no layer in it.
void sdfBox(const VoxelSdfGrid* sdf, int box[6])
{
    if (!sdf || !sdf->grid) {
        const int empty[6] = {0, 0, 0, -1, -1, -1};
        std::copy(empty, empty + 6, box);
        return;
    }
    const openvdb::CoordBBox b = sdf->grid->evalActiveVoxelBoundingBox();
    const int found[6] = {b.min().x(), b.min().y(), b.min().z(), b.max().x(), b.max().y(), b.max().z()};
    std::copy(found, found + 6, box);
}

// The painted extent of one layer. The minimums start high and the maximums at -1, so the first
// painted pixel sets both.
struct LayerBox {
    int minCol = 100000, maxCol = -1, minRow = 100000, maxRow = -1;
    bool painted = false;
};

// One worker's colour and type images, blank outside rows [firstRow, endRow).
struct LayerCanvas {
    LayerCanvas(int width, int height, const QVector<QRgb>& greys)
        : colour(width, height, QImage::Format_RGBA8888), type(width, height, QImage::Format_Indexed8)
    {
        colour.fill(0);
        type.setColorTable(greys);
        // Row padding included: it is written to the file too.
        std::memset(type.bits(), 0, std::size_t(type.sizeInBytes()));
    }
    // Widens the half-open row range to take in this row. Each pixel write must report its row
    // here, or wipe would leave the pixel behind for the next layer.
    void drew(int row)
    {
        firstRow = std::min(firstRow, row);
        endRow = std::max(endRow, row + 1);
    }
    // Clears the rows drawn since the last wipe and resets the range to an inverted one, firstRow
    // = height and endRow = 0, so that the min and max in drew work from the first row. It must
    // run before a layer is painted, even on a new canvas, whose firstRow starts at 0.
    void wipe()
    {
        for (int r = firstRow; r < endRow; ++r) {
            std::memset(colour.scanLine(r), 0, std::size_t(colour.bytesPerLine()));
            std::memset(type.scanLine(r), 0, std::size_t(type.bytesPerLine()));
        }
        firstRow = colour.height();
        endRow = 0;
    }

    QImage colour;
    QImage type;
    int firstRow = 0;
    int endRow = 0;
};

// Waits for the TBB workers to finish, then gives the allocator's cached memory back. Errors are
// only printed, so the caller's status is unaffected.
void releaseScheduler(tbb::task_scheduler_handle& handle)
{
    try {
        if (handle) {
            tbb::finalize(handle);
        }
        scalable_allocation_command(TBBMALLOC_CLEAN_THREAD_BUFFERS, nullptr);
        scalable_allocation_command(TBBMALLOC_CLEAN_ALL_BUFFERS, nullptr);
        out("TBB cleanup completed\n");
    } catch (const tbb::unsafe_wait& e) {
        // unsafe_wait is itself a std::exception, so its handler has to come first to be reached.
        outf("TBB finalize failed: %s\n", e.what());
        handle.release();
    } catch (const std::exception& e) {
        outf("TBB cleanup error: %s\n", e.what());
    }
}

// Stops the layer by cancelling the whole task group and then throwing. Only the first caller to
// cancel gets true, so the message is printed once however many workers stop.
[[noreturn]] void abortLayer()
{
    if (tbb::task_group_context* ctx = tbb::task::current_context()) {
        if (ctx->cancel_group_execution())
            out("slice task abort!\n");
    }
    throw std::runtime_error("parallel_for aborted");
}

// Paints layers 0 up to the highest active z of the grids, one colour and one type image per
// layer, and hands each pair to save. Returns 0 when done, 1 when aborted and -1 when a layer
// fails with a runtime error.
int paintLayers(const VoxelPaintJob* jobIn, VoxelPaintResult* resultOut, SaveLayerImage save)
{
    const VoxelPaintJob& job = *jobIn;
    VoxelPaintResult& result = *resultOut;
    const std::vector<std::shared_ptr<Grid>>& grids = *job.grids;
    const int width = job.pixelX + 2 * job.blankColumns;
    const int height = job.pixelY;
    // Voxel x = 0 falls in column hx, and voxel y = 0 in row top - 1. With pixelY = 5, hy is 2 and
    // top is 3, so row 0 is y = 2 and row 4 is y = -2.
    const int hx = width / 2;
    const int hy = job.pixelY / 2;
    const int top = job.pixelY - hy;
    // The abort flag is optional; without one the job runs to its end.
    const auto aborted = [&] { return job.abort && job.abort->load(); };

    tbb::task_scheduler_handle handle{tbb::attach{}};
    std::vector<std::array<int, 6>> boxes;
    int minZ = 100000, maxZ = -100000;
    for (const auto& g : grids) {
        std::array<int, 6> b;
        sdfBox(g->sdfGrid_.get(), b.data());
        outf("box min:%d, %d, %d\n", b[0], b[1], b[2]);
        outf("box max:%d, %d, %d\n", b[3], b[4], b[5]);
        minZ = std::min(minZ, b[2]);
        maxZ = std::max(maxZ, b[5]);
        boxes.push_back(b);
    }
    outf("minz: %d, maxz: %d\n", minZ, maxZ);

    QVector<QRgb> greys(256);
    // Maps each index to the same grey, so a type byte shows as its own brightness.
    for (int v = 0; v < 256; ++v)
        greys[v] = qRgb(v, v, v);
    std::mutex mapMutex;

    // Each worker keeps its two images for all its layers and wipes only the
    // rows the last layer drew: a full raster per layer is mostly blank, and
    // allocating, clearing and scanning it cost more than the painting.
    tbb::enumerable_thread_specific<LayerCanvas> canvases([&] { return LayerCanvas(width, height, greys); });

    // Runs on several workers at once. It writes only to its own thread's canvas and, under the
    // mutex, to the result; the grids and boxes are just read.
    const auto paintLayer = [&](int z) {
        if (aborted())
            abortLayer();
        LayerCanvas& canvas = canvases.local();
        canvas.wipe();
        QImage& colour = canvas.colour;
        QImage& type = canvas.type;
        std::uint8_t* const colourBits = colour.bits();
        std::uint8_t* const typeBits = type.bits();
        const std::size_t colourStride = std::size_t(colour.bytesPerLine());
        const std::size_t typeStride = std::size_t(type.bytesPerLine());
        LayerBox box;
        for (std::size_t gi = 0; gi < grids.size(); ++gi) {
            if (aborted())
                abortLayer();
            const Grid& g = *grids[gi];
            const std::array<int, 6>& b = boxes[gi];
            // The z test also drops grids with an inverted box, before their pointers are
            // followed.
            if (z < b[2] || z > b[5] || !g.sdfGrid_ || !g.colorGrid_)
                continue;
            // The grid's box in image columns and rows, widened by a few pixels and clipped to the
            // image. With hx = 50 and x from -10 to 10, c0 is 37 and c1 is 63, while the box
            // itself covers columns 40 to 60. Extra rows are skipped again by the y test below.
            const int c0 = std::max(0, b[0] + hx - 3);
            const int c1 = std::min(width, b[3] + hx + 3);
            const int r0 = std::max(0, top - b[4] - 4);
            const int r1 = std::min(height, top - b[1] + 2);
            const std::uint8_t interior = g.infillColorIndex_ == 7 ? 50 : g.infillColorIndex_ == 1 ? 80 : 100;
            const std::uint8_t grey = std::uint8_t(g.colorIndex_);
            // Accessors cache the tree nodes they last visited and must not be shared between
            // threads, so each layer makes its own.
            auto sdf = g.sdfGrid_->grid->getConstAccessor();
            auto col = g.colorGrid_->grid->getConstAccessor();
            std::vector<std::pair<int, int>> segments;
            for (int r = r0; r < r1; ++r) {
                if (aborted())
                    abortLayer();
                const int y = top - 1 - r;
                if (y < b[1] || y > b[4] || c0 >= c1)
                    continue;
                segments.clear();
                int start = -1;
                for (int c = c0; c < c1; ++c) {
                    // A negative distance means inside the mesh. Runs of inside voxels are
                    // collected with both ends included: columns 4, 5, 6 and 9 give (4, 6) and (9,
                    // 9).
                    const bool inside = sdf.getValue(openvdb::Coord(c - hx, y, z)) < 0.0f;
                    if (inside && start < 0)
                        start = c;
                    else if (!inside && start >= 0) {
                        segments.emplace_back(start, c - 1);
                        start = -1;
                    }
                }
                // Closes a run that is still open at the last column scanned.
                if (start >= 0)
                    segments.emplace_back(start, c1 - 1);
                if (segments.empty())
                    continue;
                // Voxel y grows upward and rows downward, so a copy placed
                // further along y lies that many rows higher.
                for (std::size_t k = 0; k < g.copyOffsets_.size(); ++k) {
                    // Entry 0 stands for the original and its offset is not applied; real copies
                    // start at 1.
                    const int rr = k == 0 ? r : r - g.copyOffsets_[k][1];
                    box.minRow = std::min(box.minRow, rr);
                    box.maxRow = std::max(box.maxRow, rr);
                }
                if (g.copyOffsets_.empty()) {
                    box.minRow = std::min(box.minRow, r);
                    box.maxRow = std::max(box.maxRow, r);
                }
                for (const auto& [s, e] : segments) {
                    box.minCol = std::min(box.minCol, s);
                    box.maxCol = std::max(box.maxCol, e);
                    box.painted = true;
                    for (int c = s; c <= e; ++c) {
                        const openvdb::Coord v(c - hx, y, z);
                        QRgb rgba = 0;
                        // A voxel with no active colour stays fully transparent in the colour
                        // image and takes the interior type. An active one overrides this below.
                        std::uint8_t t = interior;
                        if (col.isValueOn(v)) {
                            if (g.transparentEffect_) {
                                t = 50;
                            } else if (g.colorIndex_ == 1) {
                                const openvdb::Vec3s cv = col.getValue(v);
                                const auto channel = [](float x) {
                                    // Clamped first, then truncated: 0.5 gives 127, and anything
                                    // from 1.0 up gives 255.
                                    return int(std::clamp(x, 0.0f, 1.0f) * 255.0f);
                                };
                                rgba = qRgba(channel(cv.x()), channel(cv.y()), channel(cv.z()), 255);
                                t = 255;
                            } else {
                                rgba = qRgba(grey, grey, grey, 255);
                                t = grey;
                            }
                        }
                        // Writes both images at one position. Clipping is needed because copy
                        // offsets can push a pixel off the image. The bytes are set one at a time
                        // because RGBA8888 stores red first, while QRgb packs its channels into
                        // one integer.
                        const auto put = [&](int pc, int pr) {
                            if (pc < 0 || pc >= width || pr < 0 || pr >= height)
                                return;
                            std::uint8_t* p = colourBits + std::size_t(pr) * colourStride + 4 * std::size_t(pc);
                            p[0] = std::uint8_t(qRed(rgba));
                            p[1] = std::uint8_t(qGreen(rgba));
                            p[2] = std::uint8_t(qBlue(rgba));
                            p[3] = std::uint8_t(qAlpha(rgba));
                            typeBits[std::size_t(pr) * typeStride + std::size_t(pc)] = t;
                            canvas.drew(pr);
                        };
                        put(c, r);
                        for (std::size_t k = 1; k < g.copyOffsets_.size(); ++k) {
                            const int pc = c + g.copyOffsets_[k][0];
                            box.minCol = std::min(box.minCol, pc);
                            box.maxCol = std::max(box.maxCol, pc);
                            put(pc, r - g.copyOffsets_[k][1]);
                        }
                    }
                }
            }
        }
        // Adds one pixel on every side: columns 10 to 20 become 9 to 21. A layer with nothing
        // painted reports all zeros.
        const std::array<int, 4> layerBox = box.painted
                                                ? std::array<int, 4>{box.minCol - 1, box.maxCol + 1,
                                                                     box.minRow - 1, box.maxRow + 1}
                                                : std::array<int, 4>{0, 0, 0, 0};
        const QString colourPath = QStringLiteral("%1/rle_color_%2").arg(job.folder).arg(z);
        const QString typePath = QStringLiteral("%1/rle_tmp_%2").arg(job.folder).arg(z);
        // Only the range of drawn rows is passed along with the images. It is inverted, with
        // endRow 0, when the layer is blank. Saving happens before the lock is taken, so workers
        // do not wait for each other's files.
        if (!save(colour, colourPath, canvas.firstRow, canvas.endRow) ||
            !save(type, typePath, canvas.firstRow, canvas.endRow))
            throw std::runtime_error("Failed to write voxel material image");
        std::lock_guard<std::mutex> lock(mapMutex);
        result.images[z] = QStringList{colourPath, typePath};
        result.boxes[z] = layerBox;
    };

    int status = 0;
    // With no grids, or only missing ones, maxZ is negative and the call succeeds without output.
    if (maxZ >= 0) {
        try {
            tbb::parallel_for(
                tbb::blocked_range<int>(0, maxZ + 1, 1),
                [&](const tbb::blocked_range<int>& range) {
                    for (int z = range.begin(); z < range.end(); ++z)
                        paintLayer(z);
                },
                tbb::auto_partitioner());
        } catch (const std::runtime_error& e) {
            outf("parallel_for exited: %s\n", e.what());
            // An abort and a failed save both arrive as runtime_error, so the flag decides between
            // them.
            status = aborted() ? 1 : -1;
        }
    }
    // A cancelled parallel_for can return without throwing, so the flag has to be checked again
    // here.
    if (status == 0 && aborted())
        status = 1;
    // Frees the per-thread images first, so that the allocator cleanup that follows can return
    // their memory if it came from there.
    canvases.clear();
    releaseScheduler(handle);
    return status;
}

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name in the loaded library.
// The table is static, so the pointer stays valid while the library is loaded. The entries must
// follow the field order of VoxelGridsModule.
extern "C" __attribute__((visibility("default"))) const VoxelGridsModule* graphVoxelGridsModule()
{
    static const VoxelGridsModule module{&exportGrids, &readGrids, &sdfBox, &paintLayers};
    return &module;
}
