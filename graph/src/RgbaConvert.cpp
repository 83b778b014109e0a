/*
 * Sends RGBA colours to CMYK and back, adjusting the inks in between by a tone table and an ink
 * limit. Single colours, colour arrays and images are all unpacked into one byte buffer, converted
 * in place and packed again; on failure the caller gets the input back along with false. The
 * colour transforms are built on first use, shared through a mutex-guarded pointer, and rebuilt
 * when a profile file changes. Nothing is converted unless the tone table was loaded completely
 * during construction.
 */
#include "graph/RgbaConvert.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <lcms2.h>

#include "graph/Color.h"
#include "graph/PublicFunc.h"

namespace graph {

namespace {

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // No application object (tools, tests): the executable's own folder.
    std::error_code ec;
    // The error_code overload does not throw; where the link cannot be read, the current directory
    // is used instead.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
}

unsigned char toByte(float v)
{
    // Adding 0.5 before truncation rounds to nearest: 127.6 gives 128. Clamping first keeps the
    // top at 255.5, which still truncates to 255.
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// Size and time of a profile file: a replaced profile rebuilds the transforms.
QString fileStamp(const QString& path)
{
    // A missing file gives an empty stamp, so a profile that appears later also changes the stamp.
    const QFileInfo info(path);
    return info.exists() ? QString::number(info.size()) + ":" + QString::number(info.lastModified().toMSecsSinceEpoch())
                         : QString();
}

} // namespace

// Opening two profiles and building two transforms costs tens of
// milliseconds; every model and material converts its colour, so the pair is
// kept while the profile files stay the same. Built without Little CMS's
// one-pixel cache, the transforms are safe to share between threads.
struct RgbaConvert::Transforms
{
    QString stamp;
    // RGBA to CMYKA, and the way back below; either is null if it could not be built.
    cmsHTRANSFORM forward = nullptr;
    cmsHTRANSFORM backward = nullptr;

    // Runs when the last holder lets go, so a thread still converting keeps its pair alive after
    // the cache has moved on to a newer one.
    ~Transforms()
    {
        if (forward)
            cmsDeleteTransform(forward);
        if (backward)
            cmsDeleteTransform(backward);
    }
};

std::shared_ptr<const RgbaConvert::Transforms> RgbaConvert::transforms() const
{
    const QString stamp = fileStamp(m_srgbProfilePath) + "|" + fileStamp(m_cmykProfilePath);
    std::lock_guard<std::mutex> lock(m_transformsMutex);
    // Failed attempts are kept too: null transforms are returned again until one of the files
    // changes, without reopening them each time.
    if (m_transforms && m_transforms->stamp == stamp)
        return m_transforms;
    auto fresh = std::make_shared<Transforms>();
    fresh->stamp = stamp;
    const QByteArray in = m_srgbProfilePath.toLocal8Bit();
    const QByteArray out = m_cmykProfilePath.toLocal8Bit();
    // An empty path selects the built-in sRGB profile. The CMYK side has no such substitute, so an
    // empty path there leaves both transforms null.
    cmsHPROFILE input = in.isEmpty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromFile(in.constData(), "r");
    cmsHPROFILE output = out.isEmpty() || !input ? nullptr : cmsOpenProfileFromFile(out.constData(), "r");
    if (input && output) {
        // Alpha is copied only because of the first flag; by default Little CMS leaves extra
        // channels alone.
        const cmsUInt32Number flags = cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE;
        fresh->forward = cmsCreateTransform(input, TYPE_RGBA_8, output, TYPE_CMYKA_8, INTENT_PERCEPTUAL, flags);
        fresh->backward = cmsCreateTransform(output, TYPE_CMYKA_8, input, TYPE_RGBA_8, INTENT_PERCEPTUAL, flags);
    }
    // A finished transform no longer needs its profiles, so they can be closed at once.
    if (input)
        cmsCloseProfile(input);
    if (output)
        cmsCloseProfile(output);
    m_transforms = fresh;
    return fresh;
}

RgbaConvert::RgbaConvert() : RgbaConvert(resourcesDir()) {}

// The table starts with 256 zero rows, so any byte is a valid row number even if loading fails.
RgbaConvert::RgbaConvert(const QString& resources)
    : m_srgbProfilePath(PublicFunc::joinPath(
          PublicFunc::joinPath(PublicFunc::joinPath(resources, "engine"), "iccprofile"), "sRGB Color Space Profile.icm")),
      m_cmykProfilePath(
          PublicFunc::joinPath(PublicFunc::joinPath(PublicFunc::joinPath(resources, "engine"), "iccprofile"), "cmyk.icm")),
      m_toneTablePath(PublicFunc::joinPath(PublicFunc::joinPath(resources, "engine"), "toneTable.txt")),
      m_toneTable(256, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f})
{
    m_toneTableLoaded = loadCMYKLinearTable(m_toneTablePath, m_toneTable);
}

QString RgbaConvert::resourcesDir()
{
    return QDir(programDir() + "/../Resources").absolutePath();
}

// Succeeds only with 256 leading lines of exactly five fields; further lines are ignored. A blank
// or short line ends the reading, and the rows read before it stay in the table.
bool RgbaConvert::loadCMYKLinearTable(const QString& path, ToneTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (table.size() < 256)
        table.resize(256, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    QTextStream in(&file);
    int rows = 0;
    while (!in.atEnd() && rows < 256) {
        // Empty fields are dropped before counting: a trailing comma does no harm, but a gap in
        // the middle makes the row too short.
        const QStringList parts = in.readLine().split(',', Qt::SkipEmptyParts);
        if (parts.size() != 5)
            break;
        for (int c = 0; c < 5; ++c)
            table[rows][c] = float(parts[c].toDouble()); // not a number reads as 0
        ++rows;
    }
    return rows == 256;
}

// Works in place on whole pixels of 4 bytes; a shorter remainder is left alone. The buffer is
// written only by the last transform, so it is unchanged when the result is false.
bool RgbaConvert::convert(std::vector<unsigned char>& rgba) const
{
    if (!m_toneTableLoaded)
        return false;
    const std::size_t count = rgba.size() / 4;
    // Five bytes per pixel: four inks and alpha.
    std::vector<unsigned char> cmyka(count * 5, 0);
    // The local pointer keeps the transforms alive even if another thread replaces the cached pair
    // meanwhile.
    const auto t = transforms();
    const bool ok = t->forward && t->backward;
    if (ok && count > 0) {
        cmsDoTransform(t->forward, rgba.data(), cmyka.data(), cmsUInt32Number(count));
        // Only the four ink bytes are altered; alpha in the fifth passes through.
        for (std::size_t i = 0; i < count; ++i)
            processPixel(cmyka.data() + 5 * i, m_toneTable, m_toneTableLoaded);
        cmsDoTransform(t->backward, cmyka.data(), rgba.data(), cmsUInt32Number(count));
    }
    if (!ok)
        std::printf("rgba Convert failed\n");
    return ok;
}

bool RgbaConvert::convertFromUniform(std::uint32_t in, std::uint32_t& out) const
{
    std::vector<unsigned char> px(4);
    Color::getFromRGBA(in, px[0], px[1], px[2], px[3]);
    if (!convert(px)) {
        out = in;
        return false;
    }
    out = Color::getAsRGBA(px[0], px[1], px[2], px[3]);
    return true;
}

bool RgbaConvert::convertFromColorArray(const std::vector<std::uint32_t>& in, std::vector<std::uint32_t>& out) const
{
    // The input is fully unpacked before out is touched, so the same vector may be passed for
    // both.
    std::vector<unsigned char> bytes(in.size() * 4);
    for (std::size_t i = 0; i < in.size(); ++i)
        Color::getFromRGBA(in[i], bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]);
    out.resize(in.size());
    if (!convert(bytes)) {
        out = in;
        return false;
    }
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = Color::getAsRGBA(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]);
    return true;
}

bool RgbaConvert::convertFromImage(const QImage& in, QImage& out) const
{
    // This format fixes the byte order as R, G, B, A on every platform, as the transform expects.
    // A null image stays null and is refused.
    const QImage src = in.convertToFormat(QImage::Format_RGBA8888);
    if (src.isNull()) {
        out = in;
        return false;
    }
    const int w = src.width(), h = src.height();
    std::vector<unsigned char> bytes(std::size_t(w) * h * 4);
    // Copied row by row, so the result does not depend on the image's line stride.
    for (int y = 0; y < h; ++y)
        std::copy_n(src.constScanLine(y), std::size_t(w) * 4, bytes.data() + std::size_t(y) * w * 4);
    if (!convert(bytes)) {
        out = in;
        return false;
    }
    QImage result(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        std::copy_n(bytes.data() + std::size_t(y) * w * 4, std::size_t(w) * 4, result.scanLine(y));
    // A converted image is always RGBA8888, whereas the failure paths return the input in its own
    // format.
    out = result;
    return true;
}

// Runs the same steps as convert, but with the caller's profiles and buffers, and builds the
// transforms anew on each call. rgba must hold 4 bytes per pixel and cmyka 5; the adjusted inks
// remain in cmyka afterwards.
bool RgbaConvert::processImage(const std::string& inputProfile, const std::string& outputProfile,
                               unsigned char* rgba, unsigned char* cmyka, std::size_t count, const ToneTable& table,
                               bool useTable)
{
    cmsHPROFILE input = inputProfile.empty() ? cmsCreate_sRGBProfile()
                                             : cmsOpenProfileFromFile(inputProfile.c_str(), "r");
    if (!input)
        return false;
    cmsHPROFILE output = outputProfile.empty() ? nullptr : cmsOpenProfileFromFile(outputProfile.c_str(), "r");
    if (!output) {
        // The input profile is already open here and must be closed before leaving.
        cmsCloseProfile(input);
        return false;
    }
    // These transforms stay within this call, so Little CMS's one-pixel cache can remain on.
    cmsHTRANSFORM forward =
        cmsCreateTransform(input, TYPE_RGBA_8, output, TYPE_CMYKA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    cmsHTRANSFORM backward =
        cmsCreateTransform(output, TYPE_CMYKA_8, input, TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    const bool ok = forward && backward;
    if (ok && count > 0) {
        cmsDoTransform(forward, rgba, cmyka, cmsUInt32Number(count));
        for (std::size_t i = 0; i < count; ++i)
            processPixel(cmyka + 5 * i, table, useTable);
        cmsDoTransform(backward, cmyka, rgba, cmsUInt32Number(count));
    }
    if (forward)
        cmsDeleteTransform(forward);
    if (backward)
        cmsDeleteTransform(backward);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
    return ok;
}

// Adjusts the four inks of one pixel in place. All of them are read before the first is written,
// since both factors depend on the original values.
void RgbaConvert::processPixel(unsigned char* p, const ToneTable& table, bool useTable)
{
    float c = p[0], m = p[1], y = p[2], k = p[3];
    if (useTable) {
        // Each ink's byte selects the row and its channel the column, 1 to 4; column 0 is not used
        // here.
        c = table[p[0]][1];
        m = table[p[1]][2];
        y = table[p[2]][3];
        k = table[p[3]][4];
    }
    // Ink limit: heavy black thins the colours more, and moderate black is
    // itself thinned where the colours are strong.
    const float f = k > 225.0f ? 1.0f - 0.4f * k / 255.0f : 1.0f - 0.25f * k / 255.0f;
    // With inks 200, 100, 0 and black 102, f is 0.9 and g about 0.804, giving 180, 90, 0 and 82.
    // At black 255, f falls to 0.6 and black itself stays full, so 200 becomes 120.
    const float g = k > 225.0f ? 1.0f : 1.0f - 0.25f * std::max({c, m, y}) / 255.0f;
    p[0] = toByte(c * f);
    p[1] = toByte(m * f);
    p[2] = toByte(y * f);
    p[3] = toByte(k * g);
}

} // namespace graph
