#include "DeclaredLengths.h"

#include "MappedFile.h"

#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graph::model {
namespace {

std::uint32_t u32At(std::string_view bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string endsBefore(std::uint64_t count, const std::string& what)
{
    return "the file ends before the " + std::to_string(count) + " " + what + " its header counts";
}

// Binary glTF 2.0: a 12-byte header with the whole length, then chunks of
// an 8-byte header (length, type) and their bytes. Version 1.0: a 20-byte
// header whose JSON content length is what the scene library allocates (its
// whole length is not used, and published samples miscount it).
std::string glbFault(std::string_view bytes)
{
    const std::uint32_t version = bytes.size() >= 12 ? u32At(bytes, 4) : 0;
    if (version == 1) {
        const std::uint64_t content = bytes.size() >= 20 ? u32At(bytes, 12) : 0;
        if (content > bytes.size() - std::min<std::size_t>(bytes.size(), 20))
            return "the file ends before the " + std::to_string(content) + " bytes its JSON content counts";
        return {};
    }
    if (version != 2)
        return {};
    const std::uint64_t length = u32At(bytes, 8);
    if (length > bytes.size())
        return endsBefore(length, "bytes");
    for (std::uint64_t at = 12, index = 0; at + 8 <= length; ++index) {
        const std::uint64_t chunk = u32At(bytes, at);
        const std::uint32_t type = u32At(bytes, at + 4);
        if (chunk > length - at - 8) {
            const std::string name = type == 0x4E4F534Au ? "JSON chunk"
                : type == 0x004E4942u                    ? "BIN chunk"
                                                         : "chunk " + std::to_string(index + 1);
            return "the file ends before the " + std::to_string(chunk) + " bytes its " + name + " counts";
        }
        at += 8 + chunk;
    }
    return {};
}

bool nextWord(std::string_view& line, std::string_view& word)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t')
        ++j;
    word = line.substr(i, j - i);
    line.remove_prefix(j);
    return !word.empty();
}

// Bytes of a PLY scalar type, 0 for a name the format does not have.
std::uint64_t scalarBytes(std::string_view type)
{
    for (const auto& [name, size] : {std::pair<const char*, int>{"char", 1}, {"uchar", 1}, {"int8", 1}, {"uint8", 1},
                                     {"short", 2}, {"ushort", 2}, {"int16", 2}, {"uint16", 2}, {"int", 4}, {"uint", 4},
                                     {"int32", 4}, {"uint32", 4}, {"float", 4}, {"float32", 4}, {"double", 8},
                                     {"float64", 8}}) {
        if (type == name)
            return static_cast<std::uint64_t>(size);
    }
    return 0;
}

struct PlyElement
{
    std::string name;
    std::uint64_t count = 0;
    std::uint64_t binaryBytes = 0; // the least: lists of no items
    std::uint64_t properties = 0;
};

// PLY: every element the header counts takes at least its fixed bytes
// (binary) or a number and a separator per property (text), and an element
// without properties at least one byte.
std::string plyFault(std::string_view bytes)
{
    // A header longer than this is left to the reader.
    const std::string_view head = bytes.substr(0, std::size_t(1) << 20);
    std::vector<PlyElement> elements;
    bool text = false;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = head.find('\n', pos);
        if (end == std::string_view::npos)
            return {};
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view word;
        if (!nextWord(line, word))
            continue;
        if (word == "end_header")
            break;
        if (word == "format") {
            nextWord(line, word);
            text = word == "ascii";
        } else if (word == "element") {
            std::string_view name, count;
            if (!nextWord(line, name) || !nextWord(line, count))
                return {};
            PlyElement e;
            e.name = std::string(name);
            if (std::from_chars(count.data(), count.data() + count.size(), e.count).ec != std::errc())
                return {};
            elements.push_back(std::move(e));
        } else if (word == "property" && !elements.empty()) {
            std::string_view type;
            nextWord(line, type);
            if (type == "list") {
                nextWord(line, type); // the item count's type: the least a list takes
            }
            const std::uint64_t size = scalarBytes(type);
            if (size == 0)
                return {};
            elements.back().binaryBytes += size;
            ++elements.back().properties;
        }
    }
    // A text file's last line may lack its line break.
    std::uint64_t remaining = bytes.size() - pos + (text ? 1 : 0);
    for (const PlyElement& e : elements) {
        std::uint64_t least = text ? 2 * e.properties : e.binaryBytes;
        least = least == 0 ? 1 : least;
        if (e.count > remaining / least)
            return endsBefore(e.count, "\"" + e.name + "\" elements");
        remaining -= e.count * least;
    }
    return {};
}

// Zip64 entries keep their sizes in an extra field (id 1), in this order,
// each there only where the directory holds 0xFFFFFFFF; minizip leaves the
// packed size of lib3mf's zip64 entries at that mark.
void zip64Sizes(const std::vector<unsigned char>& extra, unz_file_info64& info)
{
    constexpr std::uint64_t kMark = 0xFFFFFFFFu;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const unsigned id = extra[at] | unsigned(extra[at + 1]) << 8;
        const std::size_t length = extra[at + 2] | std::size_t(extra[at + 3]) << 8;
        const std::size_t begin = at + 4, end = std::min(begin + length, extra.size());
        at = begin + length;
        if (id != 1)
            continue;
        std::size_t field = begin;
        for (ZPOS64_T* size : {&info.uncompressed_size, &info.compressed_size}) {
            if (*size != kMark)
                continue;
            if (field + 8 > end)
                return;
            std::uint64_t v = 0;
            for (int k = 7; k >= 0; --k)
                v = v << 8 | extra[field + std::size_t(k)];
            *size = v;
            field += 8;
        }
        return;
    }
}

} // namespace

std::string declaredLengthFault(std::string_view bytes)
{
    if (bytes.substr(0, 4) == "glTF")
        return glbFault(bytes);
    if (bytes.substr(0, 4) == "ply\n" || bytes.substr(0, 5) == "ply\r\n")
        return plyFault(bytes);
    return {};
}

std::string zipEntryLengthFault(const std::string& path)
{
    struct Closer
    {
        void operator()(void* z) const { unzClose(z); }
    };
    std::unique_ptr<void, Closer> zip(unzOpen64(path.c_str()));
    if (!zip)
        return {}; // no table of contents: the reader tells the damage
    const MappedFile file(path);
    const std::uint64_t fileSize = file.bytes().size();
    std::vector<unsigned char> extra;
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        char name[1024] = {};
        unz_file_info64 info{};
        extra.resize(1 << 16);
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, extra.data(), static_cast<uLong>(extra.size()),
                                    nullptr, 0)
            != UNZ_OK)
            return {};
        extra.resize(std::min<std::size_t>(info.size_file_extra, extra.size()));
        zip64Sizes(extra, info);
        const std::uint64_t packed = info.compressed_size;
        if (packed > fileSize)
            return "the file ends before the " + std::to_string(packed) + " packed bytes its part " + name
                + " counts";
        // Stored bytes unpack to themselves, deflated ones to at most about
        // 1032 times as many; other methods are left to the reader.
        const bool known = info.compression_method == 0 || info.compression_method == Z_DEFLATED;
        const std::uint64_t most = info.compression_method == 0 ? packed : packed * 1100 + 1024;
        if (known && info.uncompressed_size > most)
            return "the part " + std::string(name) + " counts " + std::to_string(info.uncompressed_size)
                + " bytes, more than its " + std::to_string(packed) + " packed bytes can hold";
    }
    return {};
}

std::string declaredLengthFault(const std::string& path)
{
    const MappedFile file(path);
    return file.isOpen() ? declaredLengthFault(file.bytes()) : std::string();
}

} // namespace graph::model
