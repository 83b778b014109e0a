// Build-time generator of the engine's colour resources: the colour table
// (every 8-bit RGB colour through the shipped ICC road into CMYK) and a
// neutral tone table.
// Usage: MakeColorTables <rgb.icm> <cmyk.icc> <rgb_cmyk.bin> <toneTable.txt>

#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr uint32_t kEntries = 1u << 24;

template <typename T>
void putLe(std::vector<char>& header, size_t at, T v)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        header[at + i] = char((uint64_t(v) >> (8 * i)) & 0xFF);
}

bool writeColorTable(const char* rgbPath, const char* cmykPath, const char* outPath)
{
    cmsHPROFILE rgb = cmsOpenProfileFromFile(rgbPath, "r");
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(cmykPath, "r");
    if (!rgb || !cmyk) {
        std::fprintf(stderr, "cannot open the ICC profiles\n");
        return false;
    }
    // The same road as the engine's ICC conversion: relative colorimetric, no
    // black point compensation.
    cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
    if (!t) {
        std::fprintf(stderr, "cannot create the ICC transform\n");
        return false;
    }
    std::vector<char> header(80, 0);
    const char text[] = "#Tessaro colour table: sRGB to printer CMYK, relative colorimetric";
    std::memcpy(header.data(), text, sizeof(text));
    putLe<uint16_t>(header, 64, 1);
    putLe<uint16_t>(header, 66, 0);
    putLe<uint32_t>(header, 68, kEntries);
    putLe<uint64_t>(header, 72, 80);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    // One red value at a time: 65536 colours per call.
    std::vector<uint8_t> src(65536 * 3), dst(65536 * 4);
    for (uint32_t r = 0; r < 256 && out; ++r) {
        for (uint32_t i = 0; i < 65536; ++i) {
            src[i * 3] = uint8_t(r);
            src[i * 3 + 1] = uint8_t(i >> 8);
            src[i * 3 + 2] = uint8_t(i & 0xFF);
        }
        cmsDoTransform(t, src.data(), dst.data(), 65536);
        out.write(reinterpret_cast<const char*>(dst.data()), std::streamsize(dst.size()));
    }
    cmsDeleteTransform(t);
    out.close();
    return bool(out);
}

bool writeToneTable(const char* outPath)
{
    std::ofstream out(outPath, std::ios::trunc);
    for (int i = 0; i < 256; ++i)
        out << i << ',' << i << ',' << i << ',' << i << ',' << i << '\n';
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s rgb.icm cmyk.icc rgb_cmyk.bin toneTable.txt\n", argv[0]);
        return 2;
    }
    if (!writeColorTable(argv[1], argv[2], argv[3]) || !writeToneTable(argv[4])) {
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
