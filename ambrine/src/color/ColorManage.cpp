/*
 * Converts packed RGBA bytes to ink bytes, through a shared Little CMS transform or a colour table
 * read from a file, and adjusts ink values held as floats. Transforms and the table are
 * process-wide: the first conversion that needs one makes it under a lock, and later conversions
 * reuse it. The float steps work on one pixel at a time and touch no shared state. A small
 * process-wide random generator is kept here as well.
 */
#include "color/ColorManage.h"

#include "color/WorkerPool.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

namespace Ambrine {

std::vector<ColorManage::ColorValue> ColorManage::cmykCacheData;

namespace {

constexpr size_t kHeaderSize = 80;
constexpr size_t kReadBlock = 262144;
constexpr char kTableMagic[] = "#Tessaro ";
constexpr uint32_t kParallelColours = 65536;
constexpr size_t kChunk = 16384;

template <typename T>
T readLe(const unsigned char* p)
{
    T v = 0;
    // Assembling the value byte by byte makes it independent of the host's byte order and of the
    // alignment of `p`.
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= T(p[i]) << (8 * i);
    return v;
}

} // namespace

namespace {

// One transform per pair of profiles for the whole run, shared by every
// layer and thread: made without Little CMS's one-colour cache, which would
// make it unsafe to share and never changed a result. Keyed by the files'
// paths, sizes and times, so a profile replaced on disk is read again.
cmsHTRANSFORM sharedTransform(const char* iccRgb, const char* iccCmyk)
{
    static std::mutex lock;
    static std::map<std::string, cmsHTRANSFORM> transforms;
    const auto stamp = [](const char* path) {
        const QFileInfo info(QString::fromLocal8Bit(path));
        return std::string(path) + '\n' + std::to_string(info.size()) + '\n' +
               std::to_string(info.lastModified().toMSecsSinceEpoch());
    };
    const std::string key = stamp(iccRgb) + '\n' + stamp(iccCmyk);
    // Held while the profiles are opened and the transform is made, so threads asking for the same
    // pair at once get one transform instead of building two.
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = transforms.find(key); found != transforms.end())
        return found->second;
    cmsHPROFILE rgb = cmsOpenProfileFromFile(iccRgb, "r");
    cmsHPROFILE cmyk = rgb ? cmsOpenProfileFromFile(iccCmyk, "r") : nullptr;
    if (!rgb || !cmyk) {
        if (rgb)
            cmsCloseProfile(rgb);
        throw std::runtime_error("open iccRgb or iccCmyk failed.");
    }
    cmsHTRANSFORM transform = cmsCreateTransform(rgb, TYPE_RGBA_8, cmyk, TYPE_CMYKA_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOCACHE);
    // A Little CMS transform does not need its profiles once it exists, so both are closed whether
    // or not it could be made.
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
    // A null transform is not remembered, so the next call for this pair tries again.
    if (transform)
        transforms.emplace(key, transform);
    return transform;
}

} // namespace

bool ColorManage::rgbaToCMYKA(const char* iccRgb, const char* iccCmyk, const uint8_t* src, uint32_t& count,
                              uint8_t* dst)
{
    // Layers of textured models bring millions of distinct colours: those are
    // split over threads.
    const bool isLarge = count >= kParallelColours;
    cmsHTRANSFORM transform = sharedTransform(iccRgb, iccCmyk);
    if (!transform)
        return false;
    if (isLarge) {
        // Rounds up so that a partial last chunk is counted: 65536 colours make 4 chunks, 65537
        // make 5, the last holding a single colour.
        const long chunks = long((count + kChunk - 1) / kChunk);
        const auto chunk = [&](long c) {
            const size_t first = size_t(c) * kChunk;
            const uint32_t n = uint32_t(std::min<size_t>(kChunk, count - first));
            // Source pixels take 4 bytes and results 5, hence the two strides. Chunks write
            // separate ranges of `dst`, so they need no lock among themselves.
            cmsDoTransform(transform, src + first * 4, dst + first * 5, n);
        };
        if (m_pool) {
            m_pool->forEach(chunks, [&](long c, int) { chunk(c); });
        } else {
#pragma omp parallel for schedule(dynamic, 1)
            for (long c = 0; c < chunks; ++c)
                chunk(c);
        }
    } else {
        cmsDoTransform(transform, src, dst, count);
    }
    return true;
}

bool ColorManage::rgb2CmykaByAIBin(const std::string& colorBin, const uint8_t* src, int count, uint8_t* dst)
{
    {
        // Halftoners of several layers may ask at once; the table is loaded
        // once and only read afterwards.
        static std::mutex loading;
        std::lock_guard<std::mutex> lock(loading);
        // An empty table means not loaded yet, so a failed load is tried again by the next call.
        if (cmykCacheData.empty() && !loadBinToMemory(colorBin))
            return false;
    }
    const size_t entries = cmykCacheData.size();
    for (int j = 0; j < count; ++j) {
        const uint8_t* s = src + size_t(j) * 4;
        // Red varies slowest: R 1, G 2, B 3 gives 65536 + 512 + 3 = 66051. The source alpha plays
        // no part.
        const size_t index = size_t(s[0]) * 65536 + size_t(s[1]) * 256 + s[2];
        if (index >= entries)
            throw std::runtime_error("bad rgb cmyk bin file");
        std::memcpy(dst + size_t(j) * 5, &cmykCacheData[index], 4);
    }
    return true;
}

// Replaces the shared table and takes no lock itself; the lookup above calls it with its own lock
// held. An 80-byte header carries the signature, two 16-bit fields that must be 1 and 0, the entry
// count at byte 68 and the offset of the entries at byte 72.
bool ColorManage::loadBinToMemory(const std::string& colorBin)
{
    // Swapping with an empty vector also releases the memory, and leaves the table empty if a
    // check below fails.
    std::vector<ColorValue>().swap(cmykCacheData);
    std::ifstream in(colorBin, std::ios::binary);
    if (!in.is_open()) {
        std::printf("open rgb cmyk bin file error\n");
        return false;
    }
    unsigned char header[kHeaderSize] = {};
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    if (in.gcount() != std::streamsize(kHeaderSize) ||
        std::memcmp(header, kTableMagic, sizeof(kTableMagic) - 1) != 0 || readLe<uint16_t>(header + 64) != 1 ||
        readLe<uint16_t>(header + 66) != 0) {
        std::printf("not valid rgb cmyk bin file\n");
        return false;
    }
    const uint32_t n = readLe<uint32_t>(header + 68);
    const uint64_t dataOffset = readLe<uint64_t>(header + 72);
    in.seekg(0, std::ios::end);
    const uint64_t fileSize = uint64_t(in.tellg());
    // 4 * N in 32 bits, as the format defines the size check.
    if (fileSize != kHeaderSize + uint64_t(uint32_t(4u * n))) {
        std::printf("invalid rgb cmyk bin file\n");
        return false;
    }
    cmykCacheData.assign(n, ColorValue());
    in.clear();
    in.seekg(std::streamoff(dataOffset));
    char* out = reinterpret_cast<char*>(cmykCacheData.data());
    size_t remaining = size_t(n) * 4;
    while (remaining > 0 && in) {
        in.read(out, std::streamsize(std::min(remaining, kReadBlock)));
        const size_t got = size_t(in.gcount());
        if (got == 0)
            break;
        out += got;
        remaining -= got;
    }
    return true;
}

int ColorManage::loadCMYKLinearTable(const QString& path, float table[][5])
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    int rows = 0;
    while (!file.atEnd() && rows < 256) {
        // Empty fields are dropped before counting, so "1,,2,3,4,5" still gives five values. A
        // line with any other count ends the table there and keeps the rows before it.
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(',', Qt::SkipEmptyParts);
        if (parts.size() != 5)
            break;
        for (int c = 0; c < 5; ++c)
            table[rows][c] = parts[c].toFloat(); // not a number: 0
        ++rows;
    }
    return rows;
}

// Column 0 of a row is not read; columns 1 to 4 hold the outputs for C, M, Y and K. A value
// between two rows is interpolated: 10.25 takes 0.75 of row 10 and 0.25 of row 11. From 255
// upwards the last row is used as it is. The table needs all 256 rows, since the value alone picks
// the row.
void ColorManage::cmykAdjustLinear(float pixel[5], const float table[][5])
{
    for (int ch = 0; ch < 4; ++ch) {
        const float v = pixel[ch];
        const int lo = std::clamp(int(std::floor(v)), 0, 255);
        const int hi = std::min(lo + 1, 255);
        if (v == float(lo) || hi == lo)
            pixel[ch] = table[lo][ch + 1];
        else
            pixel[ch] = table[lo][ch + 1] * (float(hi) - v) + table[hi][ch + 1] * (v - float(lo));
    }
}

// White is the product of what each ink leaves uncovered, and the inks are scaled to fill the
// rest. With C and M at 127.5 and no Y or K, w is 0.25, s is 1 and f is 0.75, so C and M become
// 95.625 each and white 63.75, together 255.
void ColorManage::cmykAdjust(float pixel[5], float /*alpha*/, const cmInkControl_t& /*ink*/)
{
    const double c = pixel[0] / 255.0, m = pixel[1] / 255.0, y = pixel[2] / 255.0, k = pixel[3] / 255.0;
    const float w = float((1.0 - c) * (1.0 - m) * (1.0 - y) * (1.0 - k));
    const double s = c + m + y + k;
    // Without ink there is nothing to scale and the division would be by zero; w is then 1 and
    // white takes the full 255.
    if (s != 0.0) {
        const double f = (1.0 - w) / s;
        pixel[0] = float(c * f * 255.0);
        pixel[1] = float(m * f * 255.0);
        pixel[2] = float(y * f * 255.0);
        pixel[3] = float(k * f * 255.0);
    } else {
        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0.0f;
    }
    pixel[4] = w * 255.0f;
}

namespace CMUtils {

namespace {

// The generator's state runs from 1 to 2147483646, so seeds are reduced modulo 2147483647 and a
// remainder of 0 becomes 1.
std::minstd_rand& generator()
{
    static std::minstd_rand gen([] {
        std::random_device rd;
        const uint32_t s = uint32_t(rd() % 2147483647u);
        return s == 0 ? 1u : s;
    }());
    return gen;
}

} // namespace

int rand(int low, int high)
{
    std::uniform_int_distribution<int> dist(low, high);
    return dist(generator());
}

void seed(uint32_t value)
{
    const uint32_t s = value % 2147483647u;
    generator().seed(s == 0 ? 1u : s);
}

} // namespace CMUtils

} // namespace Ambrine
