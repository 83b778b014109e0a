// The layer outputs of the halftoner: the "Tzl1.1" printer file, its zip
// archive and the TIFF preview.

#include "color/ColorConsole.h"
#include "color/ErrorDiffusion.h"
#include "color/WorkerPool.h"


#include <QFile>
#include <QFileInfo>
#include <QString>

#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace Ambrine {

namespace {

constexpr size_t kHeaderSize = 96;

struct ChannelSet {
    const char* text;
    int32_t mask;
    std::vector<uint8_t> codes; // material codes in file order
};

ChannelSet channelSet(ColorMaterialType type)
{
    switch (type) {
    case ColorMaterialType::Cmyk:
        return {"cmyk", 30, {2, 3, 4, 5}};
    case ColorMaterialType::CmykS:
        return {"cmyks", 31, {2, 3, 4, 5, 1}};
    case ColorMaterialType::NoChannel:
        return {"", 0, {}};
    default:
        return {"ymckwts", 127, {4, 3, 2, 5, 6, 7, 1}};
    }
}

void putLe32(uint8_t* at, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(u >> (8 * i));
}

} // namespace

bool ErrorDiffusion::openFileStream(std::fstream& stream, const std::string& path, bool binary, bool write)
{
    if (stream.is_open())
        stream.close();
    std::ios::openmode mode = write ? (std::ios::out | std::ios::trunc) : std::ios::in;
    if (binary)
        mode |= std::ios::binary;
    stream.open(path, mode);
    return stream.is_open();
}

void ErrorDiffusion::applyOpacity(const OpacityParams& opacity)
{
    if (!opacity.enable)
        return;
    float q = opacity.opacity;
    if (!opacity.isUniform) {
        colorLogPrintf("save tzl ununiform\n");
        // A run too short for a whole ramp step would divide by zero.
        const int32_t steps = std::max(1, opacity.rampSteps);
        const int32_t layersPerStep = std::max(1, opacity.rampLayers / steps);
        q = 1.0f - float(layerIdx / layersPerStep) * opacity.rampStep;
    }
    colorLogPrintf("=====randValue: %.3f\n", q);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    // In raster order over the layer box; outside it every pixel is empty
    // and draws nothing.
    for (int32_t y = layerBox.ymin; y <= layerBox.ymax; ++y)
        for (int32_t x = layerBox.xmin; x <= layerBox.xmax; ++x) {
            pixel_t& p = pixels[size_t(y) * size_t(rasterWidth) + size_t(x)];
            if (p.material == opacity.fromChannel && q >= draw(m_random.opacity()))
                p.material = uint8_t(opacity.toChannel & 0xFF);
        }
}

void ErrorDiffusion::saveTZlFile(const QString& path, const OpacityParams&)
{
    std::vector<uint8_t> materials;
    takeBoxMaterials(materials);
    writeTzl(path, materials);
}

void ErrorDiffusion::writeTzl(const QString& path, const std::vector<uint8_t>& boxMaterials)
{
    std::fstream out;
    if (!openFileStream(out, path.toUtf8().toStdString(), true, true))
        throw std::runtime_error("open file failed");

    const int32_t d = passCntY * nozzleCnt;
    int32_t b = 0;
    if (isNozzleRandOffset) {
        std::minstd_rand gen = m_random.fileGenerator();
        b = std::uniform_int_distribution<int32_t>(0, nozzleCnt - 1)(gen) * passCntY;
    }
    const ColorBox2i box = layerBox;
    const int32_t firstPass = (b + box.ymin) / d, lastPass = (b + box.ymax) / d;

    // Plane row r is layer row r - b: a row of the box is read from the
    // box's materials, any other row is empty and sets no bit.
    const size_t planeWidth = size_t(box.xmax - box.xmin + 1);
    const auto planeRow = [&](int64_t r) -> const uint8_t* {
        const int64_t y = r - b;
        return y < box.ymin || y > box.ymax ? nullptr : boxMaterials.data() + size_t(y - box.ymin) * planeWidth;
    };

    const ChannelSet set = channelSet(colorMaterialType);
    const int32_t bytesPerColumn = nozzleCnt / 8;
    const int32_t blockSize = (box.xmax - box.xmin + 1) * bytesPerColumn;
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, "Tzl1.1", 6);
    std::memcpy(header + 16, set.text, std::strlen(set.text));
    const int32_t fields[] = {set.mask,      rasterWidth, rasterHeight, int32_t(set.codes.size()),
                              firstPass,     lastPass,    box.xmin,     box.xmax,
                              dpiX,          dpiY,        blockSize,    b};
    for (size_t f = 0; f < std::size(fields); ++f)
        putLe32(header + 48 + 4 * f, fields[f]);
    out.write(reinterpret_cast<const char*>(header), kHeaderSize);

    int channelOf[256];
    std::fill(std::begin(channelOf), std::end(channelOf), -1);
    for (size_t c = 0; c < set.codes.size(); ++c)
        channelOf[set.codes[c]] = int(c);
    const size_t channels = set.codes.size();
    std::vector<uint8_t>& buffers = m_passBuffers; // cleared per pass below
    buffers.resize(size_t(passCntY) * channels * size_t(blockSize));
    for (int32_t p = firstPass; p <= lastPass && channels > 0; ++p) {
        std::fill(buffers.begin(), buffers.end(), 0);
        // Split by sub-pass and by column range: each task fills its own
        // bytes of the buffers.
        constexpr int32_t kColumns = 256;
        const int32_t ranges = (box.xmax - box.xmin + kColumns) / kColumns;
        pool().forEach(long(passCntY) * ranges, [&](long task, int) {
            const int32_t k = int32_t(task / ranges);
            const int32_t x0 = box.xmin + int32_t(task % ranges) * kColumns;
            const int32_t x1 = std::min(box.xmax, x0 + kColumns - 1);
            for (int32_t l = 0; l < nozzleCnt; ++l) {
                const uint8_t* row = planeRow(int64_t(p) * d + k + int64_t(l) * passCntY);
                if (!row)
                    continue;
                const uint8_t bit = byt[7 - l % 8];
                // The byte of column 0 for each material code 1 to 7 in the set.
                uint8_t* dest[8] = {};
                for (int code = 1; code < 8; ++code)
                    if (channelOf[code] >= 0)
                        dest[code] = buffers.data() + (size_t(k) * channels + size_t(channelOf[code])) * size_t(blockSize) +
                                     size_t(l / 8);
                for (int32_t x = x0; x <= x1; ++x) {
                    const uint8_t m = row[x - box.xmin];
                    if (m < 8 && dest[m])
                        dest[m][size_t(x - box.xmin) * size_t(bytesPerColumn)] |= bit;
                }
            }
        });
        out.write(reinterpret_cast<const char*>(buffers.data()), std::streamsize(buffers.size()));
    }
    out.flush();
    const bool written = out.good();
    out.close();
    // A short file would still pack into a valid-looking archive.
    if (!written || out.fail())
        throw std::runtime_error("write file failed");
}

bool ErrorDiffusion::compressSlice(const QString& zipPath, const QString& srcPath)
{
    // One deflated entry named after the file, with the file's time, at
    // the default level, as the shared zip helper packs it: layers in flight
    // pack side by side, so the level no longer holds up the run.
    const std::string src = srcPath.toUtf8().toStdString();
    std::FILE* in = std::fopen(src.c_str(), "rb");
    if (!in)
        return false;
    zipFile zf = zipOpen64(zipPath.toUtf8().constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        std::fclose(in);
        return false;
    }
    zip_fileinfo info{};
    struct stat st{};
    std::time_t when = ::stat(src.c_str(), &st) == 0 ? st.st_mtime : 0;
    std::tm local{};
    localtime_r(&when, &local);
    info.tmz_date.tm_sec = uInt(local.tm_sec);
    info.tmz_date.tm_min = uInt(local.tm_min);
    info.tmz_date.tm_hour = uInt(local.tm_hour);
    info.tmz_date.tm_mday = uInt(local.tm_mday);
    info.tmz_date.tm_mon = uInt(local.tm_mon);
    info.tmz_date.tm_year = uInt(local.tm_year + 1900);
    const std::string name = QFileInfo(srcPath).fileName().toUtf8().toStdString();
    bool ok = zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 20, 0x800,
                                      0) == ZIP_OK;
    // Kept from file to file and never cleared: every read fills what is
    // written from it, and a fresh megabyte per layer costs its page faults.
    constexpr size_t kChunk = size_t(1) << 20;
    if (!m_zipChunk)
        m_zipChunk.reset(new char[kChunk]);
    char* buffer = m_zipChunk.get();
    while (ok) {
        const size_t n = std::fread(buffer, 1, kChunk, in);
        if (n > 0 && zipWriteInFileInZip(zf, buffer, unsigned(n)) != ZIP_OK)
            ok = false;
        if (n < kChunk) {
            ok = ok && !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

QString ErrorDiffusion::partialArchiveName(const QString& archive) { return archive + ".part"; }

bool ErrorDiffusion::compressTzl(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        colorConsolePrintf("source tzl file is not exist: %s\n", path.toUtf8().constData());
        return false;
    }
    // Packed under a temporary name beside the final one and renamed when
    // whole: a reader never sees a half-written archive under its name.
    const QString target = info.path() + "/" + info.completeBaseName() + ".zip";
    const QString temp = partialArchiveName(target);
    if (!compressSlice(temp, path)) {
        QFile::remove(temp);
        colorConsolePrintf("compress %s failed\n", path.toUtf8().constData());
        return false;
    }
    if (!QFile::remove(path))
        colorLogPrintf("delete %s failed\n", path.toUtf8().constData());
    m_pendingArchive = temp;
    m_finalArchive = target;
    if (m_isDeferred)
        return true;
    return renameArchive(temp, target);
}

void ErrorDiffusion::removeLayerFile(const QString& path)
{
    struct stat st{};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(name.constData()) != 0)
        colorLogPrintf("delete %s failed: %s\n", path.toUtf8().constData(), std::strerror(errno));
}

bool ErrorDiffusion::renameArchive(const QString& temp, const QString& target)
{
    // rename() replaces an older archive of the same name in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        colorConsolePrintf("rename %s failed: %s\n", temp.toUtf8().constData(), std::strerror(errno));
        QFile::remove(temp);
        return false;
    }
    return true;
}

void ErrorDiffusion::saveToTIFF(const QString& path, const uint8_t* plane)
{
    const QFileInfo info(path);
    const QString name = info.path() + "/" + info.baseName() + ".tif";
    TIFF* tif = TIFFOpen(name.toUtf8().constData(), "w");
    if (!tif)
        return;
    const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rasterWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(rasterHeight));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(5));
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpiX));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpiY));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    static const uint8_t kPreview[8][5] = {
        {0, 0, 0, 0, 0},     {10, 10, 10, 0, 128}, {255, 0, 0, 0, 255}, {0, 255, 0, 0, 255},
        {0, 0, 255, 0, 255}, {0, 0, 0, 255, 255},  {0, 0, 0, 0, 255},   {0, 0, 0, 0, 0},
    };
    std::vector<uint8_t> line(size_t(rasterWidth) * 5);
    for (int32_t y = 0; y < rasterHeight; ++y) {
        const uint8_t* src = plane + size_t(y) * size_t(rasterWidth);
        for (int32_t x = 0; x < rasterWidth; ++x)
            std::memcpy(line.data() + size_t(x) * 5, kPreview[src[x] < 8 ? src[x] : 0], 5);
        if (TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) < 0)
            break;
    }
    TIFFClose(tif);
}

} // namespace Ambrine
