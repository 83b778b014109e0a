#pragma once
// Task thumbnails sent by the printer. Only PNG and JPEG are decoded, chosen
// by their signature rather than by sniffing every format Qt knows, and only
// up to a fixed size, so a hostile peer cannot reach other image decoders or
// make us allocate a huge picture.

#include <QByteArray>
#include <QImage>

namespace com {

inline constexpr int kMaxPrinterImageSide = 4096;
inline constexpr int kMaxPrinterImageBytes = 8 * 1024 * 1024;

// A null image when the bytes are not a PNG or JPEG within the limits.
QImage decodePrinterImage(const QByteArray& encoded);
// Base64 text as sent under "image".
QImage decodePrinterImageBase64(const QString& text);

} // namespace com
