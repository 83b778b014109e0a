/*
 * Checks that voxel layer images come back unchanged after being written and read, and that
 * malformed files are refused. The writer run-length codes the rows, compresses them with zlib and
 * puts a 44-byte header in front; the decoder reverses this and must arrive at exactly the sizes
 * the header gives. container builds such files by hand, so header fields can hold values that do
 * not fit the data, and decodeBytes passes them to a new decoder. The last test covers the JSON
 * list that names the finished images by layer.
 */
#include "SliceImageCodec.h"

#include "common/VoxelMaterialImage.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace Ambrine;

namespace {

// Layout: 10 bytes of magic, 6 zero bytes, seven 4-byte integers in the machine's byte order, then
// the zlib data, which so starts at 16 + 28 = 44. A negative override stores the true run-length
// size; any other value is stored as given, to make the header lie.
QByteArray container(int w, int h, int ch, int stride, int literals, const std::vector<uint8_t>& rle,
                     int rleLengthOverride = -1)
{
    uLongf n = compressBound(rle.size());
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, rle.data(), rle.size(), 6);
    QByteArray b("imgRleZlib", 10);
    b.append(QByteArray(6, '\0'));
    for (int v : {w, h, ch, stride, literals, rleLengthOverride < 0 ? int(rle.size()) : rleLengthOverride, int(n)})
        b.append(reinterpret_cast<const char*>(&v), 4);
    b.append(reinterpret_cast<const char*>(z.data()), int(n));
    return b;
}

bool decodeBytes(const QByteArray& b, std::vector<uint8_t>& px, int& ch)
{
    SliceImageCodec codec;
    int w, h, s;
    return codec.decode(reinterpret_cast<const uint8_t*>(b.constData()), b.size(), w, h, ch, s, px);
}

} // namespace

TEST(ImageWriter, ExampleStreams)
{
    const uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
    // A control byte c below 256 - literals means c + 1 copies of the next byte. Here 0, 255 is
    // one 255 and 1, 0 is two zeros; the 1, 255 after them joins the first pixel's alpha to the
    // second pixel's red.
    EXPECT_EQ(graph::encodeImageRle(red, 1, 8, 64), (std::vector<uint8_t>{0, 255, 1, 0, 1, 255, 1, 0, 0, 255}));
    std::vector<uint8_t> zeros(300, 0);
    EXPECT_EQ(graph::encodeImageRle(zeros.data(), 1, 300, 16), (std::vector<uint8_t>{239, 0, 59, 0}));
}

// Rows known to be blank are coded without being read, to the same bytes as
// a full scan: widths below, at and past one run, and several runs long.
TEST(ImageWriter, BlankRowsOutsideTheRangeCodeAsAFullScan)
{
    // The longest run is 256 - literals bytes, 240 for 16 and 192 for 64, so the widths sit around
    // both limits.
    for (const int literals : {16, 64}) {
        for (const int stride : {1, 191, 192, 240, 241, 1000}) {
            SCOPED_TRACE(std::to_string(literals) + " " + std::to_string(stride));
            std::vector<uint8_t> rows(std::size_t(stride) * 6, 0);
            for (int x = 0; x < stride; x += 3)
                rows[std::size_t(2 * stride + x)] = uint8_t(x % 5);
            rows[std::size_t(4 * stride - 1)] = 9;
            EXPECT_EQ(graph::encodeImageRle(rows.data(), 6, stride, literals, 2, 4),
                      graph::encodeImageRle(rows.data(), 6, stride, literals));
            // With an empty range even rows 2 and 3, which hold data, are taken as blank, so the
            // result is that of an all-zero image.
            EXPECT_EQ(graph::encodeImageRle(rows.data(), 6, stride, literals, 3, 3),
                      graph::encodeImageRle(std::vector<uint8_t>(rows.size(), 0).data(), 6, stride, literals));
        }
    }
}

TEST(ImageWriter, ExampleHeader)
{
    QTemporaryDir dir;
    QImage red(2, 1, QImage::Format_RGBA8888);
    red.fill(QColor(255, 0, 0, 255));
    ASSERT_TRUE(graph::saveVoxelMaterialImage(red, dir.filePath("red")));
    QFile f(dir.filePath("red"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_EQ(b.left(16), QByteArray("imgRleZlib\0\0\0\0\0\0", 16));
    int32_t h[7];
    std::memcpy(h, b.constData() + 16, sizeof h);
    // The fields are width, height, channels, stride, literals and run-length size, followed by
    // the compressed size in h[6]. Four channels use 64 literals and one channel uses 16. The 300
    // zero bytes of the indexed image take 4 bytes, as a run of 240 and one of 60.
    EXPECT_EQ((std::vector<int32_t>(h, h + 6)), (std::vector<int32_t>{2, 1, 4, 8, 64, 10}));
    EXPECT_EQ(b.size(), 44 + h[6]);
    EXPECT_EQ(uchar(b[44]), 0x78); // a zlib stream, not Qt's length-prefixed one

    QImage indexed(300, 1, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    indexed.fill(0);
    ASSERT_TRUE(graph::saveVoxelMaterialImage(indexed, dir.filePath("idx")));
    QFile g(dir.filePath("idx"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray c = g.readAll();
    std::memcpy(h, c.constData() + 16, sizeof h);
    EXPECT_EQ((std::vector<int32_t>(h, h + 6)), (std::vector<int32_t>{300, 1, 1, 300, 16, 4}));
}

TEST(ImageCodec, WriterAndDecoderRoundTrip)
{
    QTemporaryDir dir;
    QRandomGenerator rng(7);
    struct Case {
        QImage::Format format;
        int width;
        int height;
    };
    for (const Case c : {Case{QImage::Format_RGBA8888, 37, 11}, Case{QImage::Format_Grayscale8, 301, 5},
                         Case{QImage::Format_Indexed8, 7, 3}, Case{QImage::Format_Grayscale8, 1, 1}}) {
        QImage img(c.width, c.height, c.format);
        if (c.format == QImage::Format_Indexed8)
            img.setColorCount(256);
        for (int y = 0; y < img.height(); ++y) {
            uchar* row = img.scanLine(y);
            // Bytes 0 to 49 of a row hold its row number, the next 50 are random, and so on.
            for (int x = 0; x < img.bytesPerLine(); ++x)
                row[x] = (x / 50) % 2 ? uchar(rng.bounded(256)) : uchar(y); // long runs and noise
        }
        const QString path = dir.filePath("img");
        ASSERT_TRUE(graph::saveVoxelMaterialImage(img, path));
        QImage back;
        ASSERT_TRUE(SliceImageCodec::readSliceImage(back, path.toStdString()));
        ASSERT_EQ(back.size(), img.size());
        // Only visible bytes are compared, not the images themselves, because one-channel files
        // are read back as Grayscale8 whatever format was saved.
        for (int y = 0; y < img.height(); ++y)
            EXPECT_EQ(std::memcmp(back.constScanLine(y), img.constScanLine(y),
                                  size_t(img.width()) * (c.format == QImage::Format_RGBA8888 ? 4 : 1)),
                      0);
    }
    EXPECT_FALSE(graph::saveVoxelMaterialImage(QImage(), dir.filePath("null")));
    EXPECT_FALSE(graph::saveVoxelMaterialImage(QImage(2, 2, QImage::Format_RGB32), dir.filePath("rgb32")));
    EXPECT_FALSE(QFile::exists(dir.filePath("null")));
}

TEST(ImageCodec, RunLengthEdgeCases)
{
    std::vector<uint8_t> px;
    // L = 16: control 239 is a run of 240, 240 a literal of one byte.
    const uint8_t runs16[] = {239, 7, 240, 9};
    ASSERT_TRUE(SliceImageCodec::rleDecode(runs16, 4, 16, 241, px));
    EXPECT_EQ(px[239], 7);
    EXPECT_EQ(px[240], 9);
    // L = 64: 191 is a run of 192, 192 a literal of one.
    const uint8_t runs64[] = {191, 1, 192, 2, 194, 3, 4, 5};
    ASSERT_TRUE(SliceImageCodec::rleDecode(runs64, 8, 64, 196, px));
    EXPECT_EQ(px[195], 5);
    // A run of four ones, then control 5 with no value after it. A run of six would bring the
    // total to exactly 10, so the failure comes from the missing byte and not from the size.
    const uint8_t dangling[] = {3, 1, 5};
    EXPECT_FALSE(SliceImageCodec::rleDecode(dangling, 3, 16, 10, px));
    EXPECT_FALSE(SliceImageCodec::rleDecode(runs16, 4, 16, 240, px)); // one byte more
    EXPECT_FALSE(SliceImageCodec::rleDecode(runs16, 4, 16, 242, px)); // one byte less
    EXPECT_FALSE(SliceImageCodec::rleDecode(runs16, 4, 1, 241, px));
    EXPECT_FALSE(SliceImageCodec::rleDecode(runs16, 4, 255, 241, px));
}

TEST(ImageCodec, DamagedHeadersFail)
{
    const std::vector<uint8_t> rle = {7, 0}; // 8 zero bytes
    std::vector<uint8_t> px;
    int ch = 0;
    ASSERT_TRUE(decodeBytes(container(2, 1, 4, 8, 64, rle), px, ch));
    // The same container was accepted undamaged just above, so each refusal comes from the one
    // thing changed in that entry.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"short", container(2, 1, 4, 8, 64, rle).left(40)},
        {"magic", container(2, 1, 4, 8, 64, rle).replace(0, 3, "img")
                      .replace(0, 10, "imgRleZlab")},
        {"zlib past end", container(2, 1, 4, 8, 64, rle).left(50)},
        {"inflated length differs", container(2, 1, 4, 8, 64, rle, 3)},
        {"stride below a row", container(4, 1, 4, 8, 64, rle)},
        {"negative width", container(-2, 1, 4, 8, 64, rle)},
        {"zero height", container(2, 0, 4, 8, 64, rle)},
        {"huge rle length", container(2, 1, 4, 8, 64, rle, 0x7fffffff)},
        {"oversized image", container(2, 0x40000000, 4, 8, 64, rle)},
        // Sizes the few bytes of zlib data cannot hold: nothing of them is allocated.
        {"rle length beyond what deflate yields", container(1 << 14, 1 << 10, 1, 1 << 14, 64, rle, 1 << 24)},
        {"image beyond what the runs yield", container(1 << 14, 1 << 16, 1, 1 << 14, 64, rle)},
        {"stride beyond what the runs yield", container(1, 1, 1, 0x7fff0000, 64, rle)},
        {"header only, huge sizes", container(1 << 14, 1 << 16, 1, 1 << 14, 64, rle, 0x7fffffff).left(44)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeBytes(c.bytes, px, ch)) << c.name;
    // Capacity is checked, not size, because a vector keeps its buffer when cleared or shrunk and
    // would still betray a large allocation.
    EXPECT_LE(px.capacity(), 1u << 20) << "no buffer sized from the header";

    // The job's raster bounds the image as well.
    SliceImageCodec codec;
    int w, h, s;
    const QByteArray fine = container(2, 1, 4, 8, 64, rle);
    const auto* bytes = reinterpret_cast<const uint8_t*>(fine.constData());
    EXPECT_TRUE(codec.decode(bytes, fine.size(), w, h, ch, s, px, 2, 1));
    EXPECT_FALSE(codec.decode(bytes, fine.size(), w, h, ch, s, px, 1, 1));
    // A bound of 0 sets no limit: the image is 1 row high and still decodes. The double negative
    // expects success.
    EXPECT_FALSE(codec.decode(bytes, fine.size(), w, h, ch, s, px, 4, 0) == false);
}

TEST(ImageCodec, OddGrayWidthAndThreeChannels)
{
    QTemporaryDir dir;
    // Width 3, stride 4 (rows padded like the writer's gray images).
    const std::vector<uint8_t> rle = {2, 9, 0, 0, 2, 8, 0, 0};
    // The runs decode to 9, 9, 9, 0 and 8, 8, 8, 0; the fourth byte of each row is padding and
    // must not shift the second row.
    QFile f(dir.filePath("g"));
    f.open(QIODevice::WriteOnly);
    f.write(container(3, 2, 1, 4, 16, rle));
    f.close();
    QImage img;
    ASSERT_TRUE(SliceImageCodec::readSliceImage(img, dir.filePath("g").toStdString()));
    EXPECT_EQ(img.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(img.pixelColor(2, 1).red(), 8);

    QFile f3(dir.filePath("c3"));
    f3.open(QIODevice::WriteOnly);
    // Control 3 gives the 4 bytes that the stride asks for, so the container itself is consistent
    // and only the channel count is refused. The target image must stay as it was.
    f3.write(container(1, 1, 3, 4, 16, {3, 1}));
    f3.close();
    testing::internal::CaptureStdout();
    QImage keep(1, 1, QImage::Format_Grayscale8);
    EXPECT_FALSE(SliceImageCodec::readSliceImage(keep, dir.filePath("c3").toStdString()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "image channel error: 3\n");
    EXPECT_EQ(keep.width(), 1);
}

// The file t5 is not created, so layer 5 is incomplete and is left out. The others are listed by
// layer number, and layer 1, which has no box, gets zeros. An empty result is still written.
TEST(ImageList, ListsCompleteLayersInOrder)
{
    QTemporaryDir dir;
    for (const char* n : {"c1", "t1", "c3", "t3", "c5"}) {
        QFile f(dir.filePath(n));
        f.open(QIODevice::WriteOnly);
    }
    std::map<int, QStringList> images = {{3, {dir.filePath("c3"), dir.filePath("t3")}},
                                         {1, {dir.filePath("c1"), dir.filePath("t1")}},
                                         {5, {dir.filePath("c5"), dir.filePath("t5")}}};
    std::map<int, std::array<int, 4>> boxes = {{3, {1, 2, 3, 4}}};
    const QString path = dir.filePath("list.json");
    ASSERT_TRUE(graph::saveVoxelResult(path, images, boxes));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o["img_idx"].toArray(), (QJsonArray{1, 3}));
    EXPECT_EQ(o["img_box"].toArray()[0].toArray(), (QJsonArray{0, 0, 0, 0}));
    EXPECT_EQ(o["img_box"].toArray()[1].toArray(), (QJsonArray{1, 2, 3, 4}));
    EXPECT_EQ(o["img_tmp"].toArray()[1].toString(), dir.filePath("t3"));

    ASSERT_TRUE(graph::saveVoxelResult(dir.filePath("empty.json"), {}, {}));
    QString error;
    EXPECT_FALSE(graph::ensureVoxelOutputDirectory("", &error));
    EXPECT_TRUE(error.contains("target_exists=0"));
}
