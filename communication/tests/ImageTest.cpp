// Thumbnails from the printer: PNG and JPEG within limits, nothing else.
#include "PrinterImage.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Images are encoded in memory with Qt and handed to the printer image decoders, and each result
// is checked either for its size or for being null. Between them the cases cover accepted and
// refused formats, text, a file cut short, the side limit and the base64 variant.
QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(PrinterImage, DecodesOnlyPngAndJpegWithinTheSizeCap)
{
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    EXPECT_EQ(com::decodePrinterImage(encode(small, "PNG")).size(), QSize(40, 30));
    EXPECT_EQ(com::decodePrinterImage(encode(small, "JPEG")).size(), QSize(40, 30));
    EXPECT_TRUE(com::decodePrinterImage(encode(small, "BMP")).isNull());
    EXPECT_TRUE(com::decodePrinterImage(QByteArray("not an image")).isNull());
    QByteArray truncated = encode(small, "PNG");
    truncated.truncate(30);
    EXPECT_TRUE(com::decodePrinterImage(truncated).isNull());

    // One pixel over the limit in width, with a height of only 2, so the width alone exceeds it.
    QImage wide(com::kMaxPrinterImageSide + 1, 2, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    EXPECT_TRUE(com::decodePrinterImage(encode(wide, "PNG")).isNull());

    EXPECT_EQ(com::decodePrinterImageBase64(QString::fromLatin1(encode(small, "PNG").toBase64())).width(), 40);
    EXPECT_TRUE(com::decodePrinterImageBase64(QString()).isNull());
}

} // namespace
