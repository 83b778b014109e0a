/*
 * Checks how Material turns encoded picture bytes into a texture, which inputs it refuses, and
 * what a copy shares with its source. The pictures are made in memory by encode, and hugePngHeader
 * patches such a picture so that it claims a size it does not have. The last test has several
 * threads ask for the same Singleton and compares the pointers they get.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "graph/Material.h"
#include "graph/RgbaConvert.h"
#include "graph/Singleton.h"

namespace graph {
namespace {

std::vector<unsigned char> encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A PNG header claiming a huge picture: refused before any pixel is decoded.
std::vector<unsigned char> hugePngHeader(std::uint32_t width, std::uint32_t height)
{
    // Starting from a real 1x1 PNG keeps the signature and chunk layout valid, so only the claimed
    // size is out of the ordinary.
    QImage small(1, 1, QImage::Format_RGBA8888);
    small.fill(Qt::white);
    auto png = encode(small, "PNG");
    // PNG stores integers with the high byte first: 16385 is 0x4001 and is written as 00 00 40 01.
    const auto put = [&](std::size_t at, std::uint32_t v) {
        png[at] = (v >> 24) & 0xff;
        png[at + 1] = (v >> 16) & 0xff;
        png[at + 2] = (v >> 8) & 0xff;
        png[at + 3] = v & 0xff;
    };
    put(16, width); // IHDR width and height; the CRC no longer matches, the size is read first
    put(20, height);
    return png;
}

TEST(Material, DecodesFlipsAndConverts)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::red);   // top row
    image.setPixelColor(0, 1, Qt::blue);  // bottom row
    image.setPixelColor(1, 0, Qt::red);
    image.setPixelColor(1, 1, Qt::blue);
    Material m("tex");
    ASSERT_TRUE(m.setTexture(encode(image, "PNG"), "PNG"));
    ASSERT_TRUE(m.texture());
    EXPECT_EQ(m.texture()->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(m.texture()->pixelColor(0, 0), QColor(Qt::blue)); // first row is the bottom
    EXPECT_TRUE(m.isTextureAvailable());

    // A failed load also drops the texture set before it, so the material does not go on showing
    // an old picture.
    EXPECT_FALSE(m.setTexture({}, nullptr));
    EXPECT_FALSE(m.texture());
    EXPECT_FALSE(m.setTexture({1, 2, 3, 4}, nullptr)); // garbage
    EXPECT_FALSE(m.isTextureAvailable());
}

TEST(Material, RefusesPicturesOver16384PixelsBeforeDecoding)
{
    struct Case
    {
        std::uint32_t w, h;
        bool accepted;
    };
    // The limit holds for each side and not for the area: 1 x 100000 has far fewer pixels than
    // 16384 x 16384 and is still refused.
    for (const auto& c : {Case{16385, 1, false}, Case{1, 100000, false}, Case{40000, 40000, false}}) {
        Material m;
        EXPECT_EQ(m.setTexture(hugePngHeader(c.w, c.h), "PNG"), c.accepted) << c.w << "x" << c.h;
        EXPECT_FALSE(m.texture());
    }
    QImage edge(Material::kMaxTextureSide, 1, QImage::Format_RGBA8888);
    edge.fill(Qt::green);
    Material ok;
    EXPECT_TRUE(ok.setTexture(encode(edge, "PNG"), nullptr));
}

TEST(Material, ColourAndCopiesShareThePictures)
{
    Material m;
    m.setColor(Color(0.5f, 0.2f, 0.1f, 1));
    std::uint32_t expected = 0;
    Singleton<RgbaConvert>::getInstance()->convertFromUniform(Color(0.5f, 0.2f, 0.1f, 1).getAsRGBA(), expected);
    EXPECT_EQ(m.printEffectColor().getAsRGBA(), expected);
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.fill(Qt::yellow);
    m.setTexture(std::make_shared<QImage>(image));
    m.setWrapType(Material::ClampToEdge, Material::MirroredRepeat);
    const Material copy(m);
    // The pointers are compared, not the pixels: both materials refer to one QImage. The reset
    // below therefore releases the source's reference while the copy keeps its own.
    EXPECT_EQ(copy.texture(), m.texture());
    EXPECT_EQ(copy.wrapTypeU(), Material::ClampToEdge);
    m.reset();
    EXPECT_TRUE(copy.isTextureAvailable());
}

TEST(Singletons, FirstUseFromManyThreadsMakesOneInstance)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each writes its own slot and the vector never
    // reallocates under them. The slots are read after the joins.
    std::vector<RgbaConvert*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = Singleton<RgbaConvert>::getInstance(); });
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(p, seen.front());
}

} // namespace
} // namespace graph
