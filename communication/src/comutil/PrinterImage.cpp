/*
 * Picks the decoder from the leading signature bytes, then checks the byte count and the picture's
 * sides before decoding; each failure gives a null image.
 */
#include "PrinterImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>

namespace com {

namespace {

const char* formatOf(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray::fromHex("89504e470d0a1a0a")))
        return "png";
    if (bytes.startsWith(QByteArray::fromHex("ffd8ff")))
        return "jpeg";
    return nullptr;
}

} // namespace

QImage decodePrinterImage(const QByteArray& encoded)
{
    const char* format = formatOf(encoded);
    if (!format || encoded.size() > kMaxPrinterImageBytes)
        return QImage();
    QByteArray copy(encoded);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With detection left on, the reader could fall back to other formats than the one chosen by
    // signature.
    reader.setAutoDetectImageFormat(false);
    // Asked before read(), so an oversized picture is refused before its pixels are decoded. An
    // unknown size is invalid and refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPrinterImageSide || size.height() > kMaxPrinterImageSide)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QImage decodePrinterImageBase64(const QString& text)
{
    if (text.isEmpty())
        return QImage();
    return decodePrinterImage(QByteArray::fromBase64(text.toLatin1()));
}

} // namespace com
