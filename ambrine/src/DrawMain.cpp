/*
 * Turns a layer's polygons, or a pair of precomputed images, into per-pixel types (0 empty, 1
 * packed colour, 2 colour index) and 32-bit colour values. Shapes are rasterised onto a grey
 * canvas; a processing pass then takes the pixels of at least 128 and writes their type and
 * colour. startLayer has to run first, as it selects the target images, loads the configuration
 * and resets canvas and types. Models come before overlays and supports, because those later
 * passes fill untyped pixels only. The dirty-row records of canvas and types must cover the pixels
 * written, since later clearing and searching rely on them.
 */
#include "DrawMain.h"

#include "EngineHooks.h"
#include "Polygon.h"
#include "SliceData.h"
#include "SliceImageCodec.h"
#include "SliceUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace Ambrine {

namespace {

constexpr uint32_t kOverlayIndex = 7;
constexpr uint32_t kSupportIndex = 1;

void widenBy(AABB2i& box, const part_data_t& part, part_poly_type_t key)
{
    box.widen(part.polys.at(key).box);
}

// Support outlines less their hollows, from every support volume of the layer.
void pushSupportOutlines(const layer_data_t& layer, AABB2i& box, Paths& paths)
{
    for (const volume_data_t& v : layer.volumes) {
        if (v.type != volume_type_t::support)
            continue;
        for (const part_data_t& part : v.parts) {
            SliceUtils::pushPartPolys(part, part_poly_type_t::outline, false, paths);
            SliceUtils::pushPartPolys(part, part_poly_type_t::hollow, true, paths);
            // Only the outline widens the box: hollows take area away and cannot add pixels to
            // visit.
            widenBy(box, part, part_poly_type_t::outline);
        }
    }
}

} // namespace

DrawMain::DrawMain(const model_data_t& models) : m_models(models) {}

void DrawMain::initVals(const slicer_config_t& cfg)
{
    m_infillEnabled = cfg.infill.enable;
    m_fillType = static_cast<int>(cfg.infill.fillType);
    // Subtracting this count from a layer number gives the model layer that get_pixel_pos expects.
    // With a count of 3, layer 5 is model layer 2.
    m_lowerCount = SliceUtils::getRaftNonRepeatedLayerCnt(cfg) + SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, m_models);
    m_rasteriser.init_vals(cfg);
    m_supportGap.init_vals(cfg);
}

int DrawMain::colourHeight(const slicer_config_t& config, int layer)
{
    initVals(config);
    // Has to stay the same expression as in startLayer, or a caller that prepares the colours
    // itself would prepare them for another height than the one drawn. Pixel 0, 0 will do, because
    // only z is taken from the position.
    return m_rasteriser.get_pixel_pos(layer - m_lowerCount, 0, 0)[2];
}

void DrawMain::startLayer(slice_data_t& data, img_data_t& target, int layer, bool prepareColours)
{
    m_images = &target;
    // Comes before the height is computed: get_pixel_pos needs the configured rasteriser and
    // m_lowerCount.
    initVals(data.config);
    if (data.colorData && prepareColours)
        data.colorData->prepare_color_data(m_models, m_rasteriser.get_pixel_pos(layer - m_lowerCount, 0, 0)[2]);
    // The type image and canvas are kept from layer to layer: only the rows
    // the last layer wrote are cleared.
    m_rasteriser.clear_img(images().nextTypeImg, QImage::Format_Indexed8, images().typeRows);
    // Every pixel a layer types gets its colour written with it, and no one
    // reads the colour of an untyped pixel: the largest image is not cleared.
    m_rasteriser.init_img(images().nextColorImg, QImage::Format_RGBA8888, false);
    m_rasteriser.clear_img(images().canvas, QImage::Format_Grayscale8, images().canvasRows);
}

void DrawMain::doCraft(slice_data_t& data, int layer) { doCraft(data, data.images, layer, true); }

void DrawMain::doCraft(slice_data_t& data, img_data_t& target, int layer, bool prepareColours)
{
    // The order of the passes below sets their priority. Model pixels are written whatever is
    // there, while overlays and then supports take only pixels whose type is still 0.
    startLayer(data, target, layer, prepareColours);
    draw_and_proc_model(data, layer);
    draw_and_proc_surface_overlay(data, layer);
    draw_and_proc_support(data, layer);
}

std::vector<Paths> DrawMain::get_model_levels(const volume_data_t& v, AABB2i& box, bool diffInterior) const
{
    Paths paths;
    for (const part_data_t& part : v.parts) {
        SliceUtils::pushPartPolys(part, part_poly_type_t::outline, false, paths);
        // With diffInterior the whole interior is cut out of the outline, leaving a shell;
        // otherwise only the hollow is cut. The interior left open is then filled by the support
        // pass through get_support_levels_union.
        SliceUtils::pushPartPolys(part, diffInterior ? part_poly_type_t::interior : part_poly_type_t::hollow, true,
                                  paths);
        widenBy(box, part, part_poly_type_t::outline);
    }
    return Polygon::split2levels(paths);
}

std::vector<Paths> DrawMain::get_surface_overlay_levels(const volume_data_t& v, AABB2i& box) const
{
    Paths paths;
    for (const part_data_t& part : v.parts) {
        SliceUtils::pushPartPolys(part, part_poly_type_t::overlay, false, paths);
        widenBy(box, part, part_poly_type_t::overlay);
    }
    return Polygon::split2levels(paths);
}

std::vector<Paths> DrawMain::get_support_levels(const layer_data_t& layer, AABB2i& box) const
{
    Paths paths;
    pushSupportOutlines(layer, box, paths);
    return Polygon::split2levels(paths);
}

std::vector<Paths> DrawMain::get_support_levels_union(const layer_data_t& layer, AABB2i& box, bool minusHollow) const
{
    Paths paths;
    pushSupportOutlines(layer, box, paths);
    for (const volume_data_t& v : layer.volumes) {
        if (v.type != volume_type_t::model)
            continue;
        for (const part_data_t& part : v.parts) {
            SliceUtils::pushPartPolys(part, part_poly_type_t::interior, false, paths);
            // Without minusHollow the interior is pushed whole. Model pixels inside it are already
            // typed and get skipped later, so what this adds is the area the model pass left open.
            if (minusHollow)
                SliceUtils::pushPartPolys(part, part_poly_type_t::hollow, true, paths);
            // Without this the box would span the supports alone, and interior pixels outside it
            // would stay untyped.
            widenBy(box, part, part_poly_type_t::interior);
        }
    }
    return Polygon::split2levels(paths);
}

void DrawMain::draw_and_proc_model(slice_data_t& data, int layer)
{
    const layer_data_t& l = data.layers[layer];
    // Volumes are drawn and consumed one at a time, because the canvas holds coverage only and
    // cannot tell which volume a pixel came from. Where two model volumes overlap, the later one
    // overwrites the earlier.
    for (size_t i = 0; i < l.volumes.size(); ++i) {
        const volume_data_t& v = l.volumes[i];
        if (v.type != volume_type_t::model)
            continue;
        AABB2i box;
        // Must agree with the choice made in draw_and_proc_support: fill type 2 removes the
        // interior here and adds interior less hollow there.
        const bool diff = m_infillEnabled && m_fillType == 2;
        m_rasteriser.draw_levels(get_model_levels(v, box, diff), images().canvas, images().canvasRows);
        proc_model_img(data, box, layer, i);
    }
}

void DrawMain::proc_model_img(slice_data_t& data, const AABB2i& box, int layer, size_t volume)
{
    int x0, x1, y0, y1;
    m_rasteriser.get_aabb_range(box, x0, x1, y0, y1);
    QImage& canvas = images().canvas;
    QImage& type = images().nextTypeImg;
    QImage& colour = images().nextColorImg;
    const qsizetype cStride = canvas.bytesPerLine();
    const qsizetype rgbaStride = colour.bytesPerLine();
    // bits() detaches a shared QImage, so the pointers are taken once, before the threads start.
    // The threads then write to separate rows and need no lock.
    uchar* cv = canvas.bits();
    uchar* tp = type.bits();
    uchar* rgba = colour.bits();

    const volume_data_t& v = data.layers[layer].volumes[volume];
    // A volume's index doubles as its mesh index, so the mesh volumes must come first and in the
    // order of meshRefs. Volumes after them find their colours through slcRef; when that is out of
    // range, infill and slcMode stay 0 and the pixels get index 0.
    const bool isMesh = volume < m_models.meshRefs.size();
    uint32_t infill = 0;
    int slcMode = 0; // an SLC volume's own colour: packed (1) or an index (2)
    uint32_t slcColour = 0;
    if (isMesh) {
        infill = static_cast<uint32_t>(m_models.meshRefs[volume].infillColor);
    } else if (v.slcRef >= 0 && static_cast<size_t>(v.slcRef) < m_models.slcRefs.size()) {
        const slc_ref_t& ref = m_models.slcRefs[static_cast<size_t>(v.slcRef)];
        infill = static_cast<uint32_t>(ref.infillColor);
        slcMode = ref.surfaceColorMode;
        slcColour = static_cast<uint32_t>(ref.surfaceColor);
    }
    // Recorded once before the parallel loop, for the whole range, so the threads do not share the
    // record while writing.
    images().typeRows.add(y0, y1, x0, x1);
    const ColorSource* colours = data.colorData;
    const int modelLayer = layer - m_lowerCount;
#pragma omp parallel
    {
        ColourLookup last; // this thread's
#pragma omp for schedule(dynamic, 1)
        // Rows are handed out one by one, since the cost of a row depends on how many covered
        // pixels need a colour look-up.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uchar& c = cv[y * cStride + x];
                // Coverage of 128 and above counts as inside, so 127 is left alone and 128 is
                // typed.
                if (c < 128)
                    continue;
                uint32_t value = 0;
                int mode = 0;
                bool found = false;
                if (isMesh && colours) {
                    const auto pos = m_rasteriser.get_pixel_pos(modelLayer, x, y);
                    found = colours->get_color_cached(static_cast<int>(volume), Point3i32{pos[0], pos[1], pos[2]}, mode,
                                                      value, last);
                } else if (!isMesh && slcMode != 0) {
                    found = true;
                    mode = slcMode;
                    value = slcColour;
                }
                // Falls back to the infill colour, which is an index and therefore forces mode 2.
                // A mesh pixel without a colour and with infillColor 3 ends up with type 2 and
                // value 3.
                if (!found) {
                    mode = 2;
                    value = infill;
                }
                tp[y * cStride + x] = mode == 2 ? 2 : 1;
                std::memcpy(rgba + y * rgbaStride + 4 * x, &value, 4);
                // The pixel is consumed, so that the next volume, overlay or support drawn on this
                // canvas does not pick it up again.
                c = 0;
            }
        }
    }
}

void DrawMain::draw_and_proc_surface_overlay(slice_data_t& data, int layer)
{
    const layer_data_t& l = data.layers[layer];
    for (const volume_data_t& v : l.volumes) {
        if (v.type != volume_type_t::surface_overlay)
            continue;
        AABB2i box;
        m_rasteriser.draw_levels(get_surface_overlay_levels(v, box), images().canvas, images().canvasRows);
        proc_indexed_img(images(), box, kOverlayIndex);
    }
}

void DrawMain::draw_and_proc_support(slice_data_t& data, int layer)
{
    if (!data.config.support.enable)
        return;
    const layer_data_t& l = data.layers[layer];
    AABB2i box;
    std::vector<Paths> levels;
    // Plain supports suffice when infill is off or its type is 0. For the other types the model
    // interior is drawn together with the supports and gets the same index; type 1 keeps the
    // hollows in that area, the rest subtract them.
    if (!m_infillEnabled || m_fillType == 0)
        levels = get_support_levels(l, box);
    else
        levels = get_support_levels_union(l, box, m_fillType != 1);
    m_rasteriser.draw_levels(levels, images().canvas, images().canvasRows);
    // Grows the shapes by one pixel in all eight directions. Passing canvasRows limits the search
    // to rows that may hold set pixels.
    dilateWhiteRegionsManual(images().canvas, 1, images().canvasRows);
    // The dilation sets pixels up to one row and column beyond those set.
    dirty_rows_t& rows = images().canvasRows;
    // Skipped for an empty range, which would otherwise become a non-empty one. A colEnd of
    // INT_MAX is kept as it is, because adding 1 would overflow. Rows 10 to 20 become 9 to 21
    // where the image is tall enough.
    if (rows.begin < rows.end)
        rows.add(std::max(rows.begin - 1, 0), std::min(rows.end + 1, images().canvas.height()),
                 std::max(rows.colBegin - 1, 0), rows.colEnd == std::numeric_limits<int>::max()
                                                     ? rows.colEnd
                                                     : std::min(rows.colEnd + 1, images().canvas.width()));
    proc_support_img(images(), box);
}

void DrawMain::proc_indexed_img(img_data_t& images, const AABB2i& box, uint32_t index)
{
    int x0, x1, y0, y1;
    m_rasteriser.get_aabb_range(box, x0, x1, y0, y1);
    images.typeRows.add(y0, y1, x0, x1);
    const qsizetype cStride = images.canvas.bytesPerLine();
    const qsizetype rgbaStride = images.nextColorImg.bytesPerLine();
    const uchar* cv = images.canvas.constBits();
    uchar* tp = images.nextTypeImg.bits();
    uchar* rgba = images.nextColorImg.bits();
#pragma omp parallel for schedule(static)
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Pixels typed by an earlier pass are kept, which is what gives models precedence over
            // overlays and both over supports.
            if (cv[y * cStride + x] < 128 || tp[y * cStride + x] != 0)
                continue;
            tp[y * cStride + x] = 2;
            std::memcpy(rgba + y * rgbaStride + 4 * x, &index, 4);
        }
}

void DrawMain::proc_support_img(img_data_t& images, const AABB2i& box)
{
    int x0, x1, y0, y1;
    m_rasteriser.get_aabb_range(box, x0, x1, y0, y1);
    // The gap step works on the canvas within this range, so the range joins the dirty rows before
    // it runs.
    images.canvasRows.add(y0, y1, x0, x1);
    // Has to run before proc_indexed_img: it needs the types of models and overlays alone, and the
    // support pixels are typed from the canvas it leaves.
    m_supportGap.make_support_gap(images.canvas, images.nextTypeImg, x0, x1, y0, y1);
    proc_indexed_img(images, box, kSupportIndex);
}

namespace {

// Pixel columns [x0, x1) and rows [y0, y1).
struct PixelBox {
    int x0, x1, y0, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox grown(int r, int w, int h) const
    {
        return {std::max(x0 - r, 0), std::min(x1 + r, w), std::max(y0 - r, 0), std::min(y1 + r, h)};
    }
};

// The box of the non-zero pixels of rows [rowBegin, rowEnd); the other rows
// must be all 0.
PixelBox setPixelBox(const QImage& image, int rowBegin, int rowEnd)
{
    const int W = image.width(), H = image.height();
    // Starts as an inverted box, so rows without set pixels leave it unchanged and a blank image
    // returns a box for which empty() is true. The reductions merge the threads' partial boxes.
    int x0 = W, x1 = 0, y0 = H, y1 = 0;
#pragma omp parallel for schedule(static) reduction(min : x0, y0) reduction(max : x1, y1)
    for (int y = rowBegin; y < rowEnd; ++y) {
        const uchar* row = image.constScanLine(y);
        const uchar* first = std::find_if(row, row + W, [](uchar v) { return v != 0; });
        if (first == row + W)
            continue;
        const uchar* last = row + W - 1;
        // Needs no lower bound, because the search above has already found a non-zero pixel in
        // this row.
        while (*last == 0)
            --last;
        x0 = std::min(x0, int(first - row));
        x1 = std::max(x1, int(last - row) + 1);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
    }
    return {x0, x1, y0, y1};
}

// One 3x3 pass over the box. The box is copied into a buffer with a zero border,
// which stands for the pixels outside the box (all 0) and the canvas edge alike.
void dilateOnce(QImage& image, const PixelBox& box)
{
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    const qsizetype ps = bw + 2;
    // The copy is needed because the pass writes into the image it reads: without it, freshly set
    // pixels would spread further within the same pass. A box of 3 by 2 pixels gets a buffer of 5
    // by 4.
    std::vector<uchar> pad(size_t(ps) * size_t(bh + 2), 0);
    for (int y = 0; y < bh; ++y)
        std::memcpy(&pad[size_t(y + 1) * ps + 1], image.constScanLine(box.y0 + y) + box.x0, size_t(bw));
    const qsizetype s = image.bytesPerLine();
    uchar* out = image.bits() + box.y0 * s + box.x0;
#pragma omp parallel
    {
        std::vector<uchar> col(static_cast<size_t>(ps));
#pragma omp for schedule(static)
        for (int y = 0; y < bh; ++y) {
            const uchar* a = &pad[size_t(y) * ps];
            const uchar* b = a + ps;
            const uchar* c = b + ps;
            // Joins three rows into one first, so that the 3x3 neighbourhood of a pixel is just
            // three neighbouring entries of col.
            for (qsizetype x = 0; x < ps; ++x)
                col[x] = a[x] | b[x] | c[x];
            uchar* o = out + y * s;
            // Entry x + 1 of col is image column x of the box, so x, x + 1 and x + 2 are the left,
            // own and right columns. Any non-zero value counts as set, and the result is 0 or 255.
            for (int x = 0; x < bw; ++x)
                o[x] = (col[x] | col[x + 1] | col[x + 2]) ? 255 : 0;
        }
    }
}

} // namespace

void DrawMain::dilateWhiteRegionsManual(QImage& image, int iterations)
{
    dilateWhiteRegionsManual(image, iterations, dirty_rows_t{});
}

void DrawMain::dilateWhiteRegionsManual(QImage& image, int iterations, const dirty_rows_t& rows)
{
    if (image.format() != QImage::Format_Grayscale8) {
        enginePrintf("Not Grayscale8 format\n");
        return;
    }
    // Pixels farther than one step from any set pixel stay 0, so each pass only
    // visits the set pixels' box grown by one; a blank canvas needs no work.
    // Rows known to be blank are not searched.
    const bool known = rows.bits != nullptr && rows.bits == image.constBits();
    const int rowBegin = known ? std::clamp(rows.begin, 0, image.height()) : 0;
    const int rowEnd = known ? std::clamp(rows.end, rowBegin, image.height()) : image.height();
    PixelBox box = setPixelBox(image, rowBegin, rowEnd);
    for (int it = 0; it < iterations && !box.empty(); ++it) {
        // Grown before the pass, as the new pixels appear in the added ring. The grown box also
        // holds whatever the next pass starts from, so the image is searched only once.
        box = box.grown(1, image.width(), image.height());
        dilateOnce(image, box);
    }
}

void DrawMain::swapCurrImg(img_data_t& images, bool clear)
{
    // The two swaps rotate three buffers. Without clear, the next images are the old previous ones
    // and still hold their pixels until startLayer resets the types.
    images.prevTypeImg.swap(images.currTypeImg);  // prev = curr
    images.currTypeImg.swap(images.nextTypeImg);  // curr = next, next = old prev
    images.prevColorImg.swap(images.currColorImg);
    images.currColorImg.swap(images.nextColorImg);
    if (clear) {
        images.nextTypeImg = QImage();
        images.nextColorImg = QImage();
    }
}

bool DrawMain::readSliceImage(QImage& image, const std::string& utf8Path, int maxWidth, int maxHeight)
{
    return SliceImageCodec::readSliceImage(image, utf8Path, maxWidth, maxHeight);
}

void DrawMain::doCraft(const QStringList& files, const std::array<int, 4>& box, slice_data_t& data, int layer)
{
    doCraft(files, box, data, data.images, layer, true);
}

void DrawMain::doCraft(const QStringList& files, const std::array<int, 4>& box, slice_data_t& data,
                       img_data_t& target, int layer, bool prepareColours)
{
    const slicer_config_t& cfg = data.config;
    startLayer(data, target, layer, prepareColours);
    engineLogf("colorThickness: %.5f, layerHeight: %.5f\n", double(cfg.color.colorThickness),
                 double(cfg.precision.layerHeight));
    QImage colourImg, grayImg;
    // With another number of files both images stay null, the scan below finds a blank canvas, and
    // only overlays and supports are drawn. If reading either file fails, the layer ends here
    // without those two as well.
    if (files.size() == 2) {
        // The raster has the blank columns on both sides.
        const int rasterX = std::max(cfg.poly2img.pixelX, 0) + 2 * std::max(cfg.poly2img.extraBlankPixel, 0);
        const int rasterY = std::max(cfg.poly2img.pixelY, 0);
        if (!readSliceImage(colourImg, files[0].toStdString(), rasterX, rasterY)) {
            enginePrintf("read color image failed: %s\n", files[0].toUtf8().constData());
            return;
        }
        if (!readSliceImage(grayImg, files[1].toStdString(), rasterX, rasterY)) {
            enginePrintf("read gray image failed: %s\n", files[1].toUtf8().constData());
            return;
        }
    }
    // Rounds up to whole layers: a margin of 0.25 at a layer height of 0.1 gives 3. With 100
    // layers, the images are then used for layers 0 to 97.
    const int supportCnt = static_cast<int>(std::ceil(cfg.support.overlayMarginZ / cfg.precision.layerHeight));
    const int zLayer = static_cast<int>(std::ceil(cfg.color.colorThickness / cfg.precision.layerHeight));
    const int count = data.layers.size();
    engineLogf("lidx: %d, baceCnt: %d, layerCnt: %d, supportCnt: %d, zLayer: %d\n", layer, 0, count, supportCnt,
                 zLayer);
    if (layer >= 0 && layer <= count - supportCnt) {
        img_data_t& im = images();
        // Used only when format, width and height all match the layer images:
        // anything else would be read or written out of bounds.
        if (!grayImg.isNull() && grayImg.format() == QImage::Format_Grayscale8 && grayImg.size() == im.canvas.size()) {
            std::swap(grayImg, im.canvas);
            im.canvasRows.bits = nullptr; // the file's bytes may be set anywhere
        }
        if (!colourImg.isNull() && colourImg.format() == QImage::Format_RGBA8888 &&
            colourImg.size() == im.nextColorImg.size())
            std::swap(colourImg, im.nextColorImg);
        // The box is widened by one pixel and clipped to the image; the upper bounds are exclusive
        // in the loops. Columns 10 to 20 in the box give minx 9 and maxx 21, so columns 9 to 20
        // are visited.
        const int minx = std::max(box[0] - 1, 0);
        const int maxx = std::min(box[1] + 1, im.canvas.width() - 1);
        const int miny = std::max(box[2] - 1, 0);
        const int maxy = std::min(box[3] + 1, std::min(cfg.poly2img.pixelY - 1, im.canvas.height()));
        engineLogf("minx: %d, maxx: %d, miny: %d, maxy: %d\n", minx, maxx, miny, maxy);
        im.typeRows.add(miny, maxy, minx, maxx);
        const qsizetype cStride = im.canvas.bytesPerLine();
        const qsizetype rgbaStride = im.nextColorImg.bytesPerLine();
        uchar* cv = im.canvas.bits();
        uchar* tp = im.nextTypeImg.bits();
        uchar* rgba = im.nextColorImg.bits();
#pragma omp parallel for schedule(dynamic, 1)
        for (int y = miny; y < maxy; ++y)
            for (int x = minx; x < maxx; ++x) {
                uchar& g = cv[y * cStride + x];
                uint32_t index = 0;
                // Full coverage takes its packed colour from the colour image swapped in above, so
                // only the type is written.
                if (g >= 128) {
                    tp[y * cStride + x] = 1;
                } else if (g >= 2) {
                    // Grey values 2 to 6 are the index itself, 7 to 79 give 7, 80 to 99 give 1 and
                    // 100 to 127 give 6. A grey of 90 is thus stored as type 2 with index 1; 0 and
                    // 1 leave the pixel untyped.
                    index = g <= 6 ? g : g <= 79 ? 7 : g <= 99 ? 1 : 6;
                    tp[y * cStride + x] = 2;
                    std::memcpy(rgba + y * rgbaStride + 4 * x, &index, 4);
                }
                // Clears the grey values just used, so the overlays and supports drawn next do not
                // mistake them for their own coverage.
                g = 0;
            }
    }
    draw_and_proc_surface_overlay(data, layer);
    draw_and_proc_support(data, layer);
}

} // namespace Ambrine
