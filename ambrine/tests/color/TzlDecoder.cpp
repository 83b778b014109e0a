/*
 * Unpacks a one-entry zip archive into memory and turns the layer file's nozzle bits back into a
 * picture of material codes. decodeTzl reads the fixed header first, checks the sizes it states
 * against each other and against the file length, and only then walks the bit blocks. It places
 * each set bit at its layer pixel and stops with a reason at the first mismatch.
 */
#include "TzlDecoder.h"

#include <minizip/unzip.h>

#include <cstring>

namespace {

// Each byte is widened to unsigned before its shift, so a high byte of 0x80 or more does not shift
// into the sign of an int.
int32_t le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

std::string text(const uint8_t* p, size_t n)
{
    // A field filled to its last byte has no terminator, so the length is bounded by n as well.
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

std::vector<uint8_t> channelCodes(const std::string& channels)
{
    std::vector<uint8_t> codes;
    for (char c : channels) {
        switch (c) {
        case 'y': codes.push_back(4); break;
        case 'm': codes.push_back(3); break;
        case 'c': codes.push_back(2); break;
        case 'k': codes.push_back(5); break;
        case 'w': codes.push_back(6); break;
        case 't': codes.push_back(7); break;
        case 's': codes.push_back(1); break;
        // An unknown letter still yields a code, which keeps one code per letter for the count
        // check in decodeTzl.
        default: codes.push_back(0); break;
        }
    }
    return codes;
}

} // namespace

bool readOnlyZipEntry(const std::string& zipPath, std::string& name, std::vector<uint8_t>& bytes)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip)
        return false;
    unz_global_info64 global;
    bool ok = unzGetGlobalInfo64(zip, &global) == UNZ_OK && global.number_entry == 1 &&
              unzGoToFirstFile(zip) == UNZ_OK;
    char entryName[512] = {};
    unz_file_info64 info;
    // Each step runs only if those before it succeeded, while unzClose below runs either way.
    ok = ok && unzGetCurrentFileInfo64(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) == UNZ_OK;
    ok = ok && unzOpenCurrentFile(zip) == UNZ_OK;
    if (ok) {
        bytes.resize(size_t(info.uncompressed_size));
        const int got = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
        // A read error comes back negative and a short read as a smaller count, so one comparison
        // catches both.
        ok = got == int(bytes.size());
        // Closing checks the CRC of what was read.
        ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    }
    unzClose(zip);
    name = ok ? entryName : "";
    return ok;
}

// Expects a fresh out: bitCounts is added to, not cleared. After a false return, out keeps what
// was decoded so far.
bool decodeTzl(const std::vector<uint8_t>& bytes, int nozzleCnt, int passCntY, TzlLayer& out, std::string& why)
{
    if (bytes.size() < 96) {
        why = "short header";
        return false;
    }
    const uint8_t* h = bytes.data();
    out.magic = text(h, 16);
    out.channels = text(h + 16, 32);
    // In file order; 16 + 32 bytes of text and twelve 4-byte numbers make up the 96-byte header.
    int32_t* fields[] = {&out.mask,       &out.width,     &out.height,     &out.channelCount,
                         &out.firstPass,  &out.lastPass,  &out.firstColumn, &out.lastColumn,
                         &out.dpiX,       &out.dpiY,      &out.blockSize,   &out.nozzleOffset};
    for (size_t f = 0; f < std::size(fields); ++f)
        *fields[f] = le32(h + 48 + 4 * f);
    const std::vector<uint8_t> codes = channelCodes(out.channels);
    if (int(codes.size()) != out.channelCount) {
        why = "channel count does not match the channel text";
        return false;
    }
    const int bytesPerColumn = nozzleCnt / 8;
    const int columns = out.lastColumn - out.firstColumn + 1;
    if (out.blockSize != columns * bytesPerColumn) {
        why = "block size";
        return false;
    }
    // Passes are counted inclusively: passes 0 to 1, 2 sub-passes, 3 channels and blocks of 40
    // bytes give 96 + 2 * 2 * 3 * 40 = 576. The walk below relies on this check, as it moves block
    // on without testing for the end.
    const size_t expected = 96 + size_t(out.lastPass - out.firstPass + 1) * size_t(passCntY) *
                                     size_t(out.channelCount) * size_t(out.blockSize);
    if (bytes.size() != expected) {
        why = "file length " + std::to_string(bytes.size()) + " != " + std::to_string(expected);
        return false;
    }
    out.materials.assign(size_t(out.width) * size_t(out.height), 0);
    const int d = nozzleCnt * passCntY;
    const uint8_t* block = bytes.data() + 96;
    for (int p = out.firstPass; p <= out.lastPass; ++p) {
        for (int k = 0; k < passCntY; ++k) {
            for (int ch = 0; ch < out.channelCount; ++ch, block += out.blockSize) {
                for (int col = 0; col < columns; ++col) {
                    for (int l = 0; l < nozzleCnt; ++l) {
                        const uint8_t byte = block[col * bytesPerColumn + l / 8];
                        // The first nozzle is the highest bit: nozzle 10 is in byte 1 under mask
                        // 0x20.
                        if (!(byte & (0x80 >> (l % 8))))
                            continue;
                        ++out.bitCounts[codes[size_t(ch)]];
                        // Nozzles are passCntY rows apart and sub-pass k fills the rows between.
                        // With 8 nozzles and 2 sub-passes d is 16, so pass 1, sub-pass 1, nozzle 3
                        // and offset 4 give row 16 + 1 + 6 - 4 = 19.
                        const int layerRow = p * d + k + l * passCntY - out.nozzleOffset;
                        // Only set bits get here, so nozzles beyond the layer's edge are accepted
                        // as long as they stay silent.
                        if (layerRow < 0 || layerRow >= out.height) {
                            why = "bit outside the layer";
                            return false;
                        }
                        uint8_t& m = out.materials[size_t(layerRow) * size_t(out.width) + size_t(out.firstColumn + col)];
                        // Within one channel no two bits reach the same pixel, so a pixel already
                        // taken means another channel; a third claim leaves it at 255.
                        m = m == 0 ? codes[size_t(ch)] : 255;
                    }
                }
            }
        }
    }
    return true;
}
