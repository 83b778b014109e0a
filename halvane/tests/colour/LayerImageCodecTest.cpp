/*
 * Holds hlv::SliceImageCodec to a byte format that two other pieces of code share:
 * Ambrine::SliceImageCodec must read back what it writes, and graph::saveVoxelMaterialImage must
 * produce the same file on suitable images. The first tests call rleEncode alone, on fixed vectors
 * and on noise. The later ones call encode, which puts a 44-byte header before its payload. Random
 * data comes from fixed seeds, so a failure repeats with the same bytes.
 */
#include "../TestSupport.h"
#include "LayerImageCodec.h"

#include "SliceImageCodec.h" // the engine's reader
#include "common/VoxelMaterialImage.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Reads four bytes as a little-endian integer: 40 00 00 00 in hex gives 64. Each byte is widened
// to unsigned before its shift, because a top byte of 0x80 or more does not fit a signed int once
// moved up by 24. The caller must make sure that at + 3 lies inside b.
std::int32_t intAt(const Bytes& b, std::size_t at)
{
    return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
        std::uint32_t(b[at + 3]) << 24);
}

TEST(SliceImageCodec, RunLengthVectors)
{
    struct Case {
        const char* name;
        Bytes input;
        int limit;
        Bytes expected;
    };
    // With M = 256 - limit, a header h below M stands for h + 1 copies of the next byte, and a
    // header above M for h - M + 1 literal bytes. At limit 16, M is 0xf0, so 02 41 is AAA and f2
    // 42 43 44 is BCD. A run holds at most M bytes: 480 zeros take 240 + 240 at limit 16 but 192 +
    // 192 + 96 at limit 64.
    const Case cases[] = {
        {"run then literal", bytes("AAABCD"), 16, {0x02, 0x41, 0xf2, 0x42, 0x43, 0x44}},
        {"literal keeps one D", bytes("ABCDDDDE"), 16, {0xf3, 0x41, 0x42, 0x43, 0x44, 0x02, 0x44, 0x00, 0x45}},
        {"lone last byte", bytes("ABB"), 16, {0xf1, 0x41, 0x42, 0x00, 0x42}},
        {"480 zeros, L 16", Bytes(480, 0), 16, {0xef, 0x00, 0xef, 0x00}},
        {"480 zeros, L 64", Bytes(480, 0), 64, {0xbf, 0x00, 0xbf, 0x00, 0x5f, 0x00}},
        {"two equal bytes", bytes("ZZ"), 16, {0x01, 0x5a}},
        {"two bytes", bytes("YZ"), 16, {0xf1, 0x59, 0x5a}},
        {"odd byte after a run", bytes("AAB"), 16, {0x01, 0x41, 0x00, 0x42}},
        {"literal split at L", bytes("ABCDE"), 2, {0xff, 0x41, 0x42, 0xff, 0x43, 0x44, 0x00, 0x45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale bytes show that rleEncode replaces the content of out and does not append to
        // it.
        Bytes out{9, 9};
        ASSERT_TRUE(hlv::SliceImageCodec::rleEncode(c.input.data(), c.input.size(), c.limit, out));
        EXPECT_EQ(out, c.expected);
        std::vector<std::uint8_t> decoded;
        ASSERT_TRUE(Ambrine::SliceImageCodec::rleDecode(out.data(), out.size(), c.limit,
            static_cast<std::int64_t>(c.input.size()), decoded));
        EXPECT_EQ(decoded, c.input);
    }
}

TEST(SliceImageCodec, RejectsShortInputAndBadLimits)
{
    const Bytes two{1, 2};
    // Each pair breaks one rule: at least two input bytes, or a limit from 2 to 254. A refused
    // call must leave the output as it was.
    for (const auto& [n, limit] : std::vector<std::pair<std::size_t, int>>{{1, 16}, {0, 16}, {2, 1}, {2, 255}}) {
        Bytes out{7};
        EXPECT_FALSE(hlv::SliceImageCodec::rleEncode(two.data(), n, limit, out));
        EXPECT_EQ(out, Bytes{7});
    }
    hlv::SliceImageCodec codec;
    Bytes file{5, 5};
    EXPECT_FALSE(codec.encode(two.data(), 1, 1, 1, 1, 16, file)); // one byte
    EXPECT_EQ(file, (Bytes{5, 5}));
}

// A leftover single byte is written as a run of one, such as 00 42, so the header equal to M must
// not turn up.
TEST(SliceImageCodec, NeverWritesTheOneByteLiteralHeader)
{
    std::mt19937 rng(5);
    Bytes data(20000);
    for (auto& b : data) {
        b = static_cast<std::uint8_t>(rng() % 3); // short runs and literals mixed
    }
    for (const int limit : {2, 16, 64, 254}) {
        Bytes out;
        ASSERT_TRUE(hlv::SliceImageCodec::rleEncode(data.data(), data.size(), limit, out));
        const int M = 256 - limit;
        std::size_t i = 0;
        while (i < out.size()) {
            const int h = out[i];
            ASSERT_NE(h, M);
            // Steps from header to header: a run takes two bytes, a literal its header plus h - M
            // + 1 bytes. At limit 16 the header 0xf3 moves on by 243 - 240 + 2 = 5.
            i += h < M ? 2 : std::size_t(h - M + 2);
        }
        // Stopping exactly at the end shows that the last header does not promise more bytes than
        // follow it.
        EXPECT_EQ(i, out.size());
    }
}

// Colour and type images round-trip through the engine's reader, header
// fields included; the type rows carry their zero padding.
TEST(SliceImageCodec, FilesDecodeWithTheEnginesReader)
{
    std::mt19937 rng(11);
    struct Kind {
        int width, height, channels, stride;
    };
    // The second kind has three padding bytes in each row, 40 - 37, and the third is close to the
    // smallest input that rleEncode takes.
    for (const Kind k : {Kind{37, 23, 4, 37 * 4}, Kind{37, 23, 1, 40}, Kind{1, 2, 1, 4}}) {
        SCOPED_TRACE(k.channels);
        Bytes image(std::size_t(k.height) * k.stride, 0);
        for (int y = 0; y < k.height; ++y) {
            for (int x = 0; x < k.width * k.channels; ++x) {
                // Runs of a few pixels with some noise.
                image[std::size_t(y) * k.stride + x] = static_cast<std::uint8_t>(rng() % 8 < 6 ? (x / 8) * 30 : rng());
            }
        }
        hlv::SliceImageCodec codec;
        Bytes file;
        ASSERT_TRUE(codec.encode(image.data(), k.width, k.height, k.channels, k.stride, 16 * k.channels, file));
        // The string ends at the first zero byte, so this comparison also needs a zero at offset
        // 10.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "imgRleZlib");
        for (int i = 10; i < 16; ++i) {
            EXPECT_EQ(file[i], 0);
        }
        // The header keeps the limit at offset 32, the size of the run-length data at 36 and the
        // size of the payload after the header at 40.
        EXPECT_EQ(intAt(file, 32), 16 * k.channels);
        EXPECT_EQ(std::size_t(intAt(file, 40)) + 44, file.size());
        Bytes rle;
        ASSERT_TRUE(hlv::SliceImageCodec::rleEncode(image.data(), image.size(), 16 * k.channels, rle));
        EXPECT_EQ(intAt(file, 36), std::int32_t(rle.size()));

        Ambrine::SliceImageCodec reader;
        int w = 0, h = 0, c = 0, s = 0;
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(reader.decode(file.data(), file.size(), w, h, c, s, pixels));
        EXPECT_EQ(w, k.width);
        EXPECT_EQ(h, k.height);
        EXPECT_EQ(c, k.channels);
        EXPECT_EQ(s, k.stride);
        EXPECT_EQ(pixels, image);
        // The codec object is reused from image to image.
        Bytes again;
        ASSERT_TRUE(codec.encode(image.data(), k.width, k.height, k.channels, k.stride, 16 * k.channels, again));
        EXPECT_EQ(again, file);
    }
}

// The main program's writer emits runs only, row by row; on images made
// of runs that stop at row ends both writers give the same bytes, and the
// files are identical.
TEST(SliceImageCodec, SameBytesAsTheMainProgramsWriterOnRunImages)
{
    struct Kind {
        QImage::Format format;
        int channels;
    };
    hlvtest::TempDir dir;
    for (const Kind k : {Kind{QImage::Format_RGBA8888, 4}, Kind{QImage::Format_Grayscale8, 1}}) {
        SCOPED_TRACE(k.channels);
        QImage image(50, 9, k.format);
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* row = image.scanLine(y);
            // Goes up to bytesPerLine, not width, so that the padding of the grayscale rows (52
            // bytes for 50 pixels) has known values too; both writers take it in.
            for (int x = 0; x < image.bytesPerLine(); ++x) {
                // Each row its own value; runs of 8 bytes inside a row, each
                // a value that differs from its neighbours.
                row[x] = static_cast<std::uint8_t>(10 * y + (x / 8) % 2 + 1);
            }
        }
        const int limit = 16 * k.channels;
        const std::vector<uint8_t> theirs = graph::encodeImageRle(image.constBits(), image.height(),
            image.bytesPerLine(), limit);
        Bytes ours;
        // Here the image is one long array, so a run could cross a row end. The values prevent
        // that: row 0 ends in 1 and row 1 starts with 11.
        ASSERT_TRUE(hlv::SliceImageCodec::rleEncode(image.constBits(),
            std::size_t(image.height()) * image.bytesPerLine(), limit, ours));
        EXPECT_EQ(ours, theirs);

        const std::string path = dir.file("img" + std::to_string(k.channels));
        ASSERT_TRUE(graph::saveVoxelMaterialImage(image, QString::fromStdString(path)));
        std::ifstream in(path, std::ios::binary);
        const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        hlv::SliceImageCodec codec;
        Bytes file;
        ASSERT_TRUE(codec.encode(image.constBits(), image.width(), image.height(), k.channels,
            image.bytesPerLine(), limit, file));
        EXPECT_EQ(file, saved);
    }
}

} // namespace
