#pragma once

// Writes precomputed layer images in the "imgRleZlib" container the engine
// reads with --vdb: a 44-byte header, then the zlib stream of the rows'
// run-length coding.

#include <QString>

class QImage;

namespace enginetest {

// RGBA8888 (4 channels) or Grayscale8 (1 channel).
bool writeLayerImage(const QImage& image, const QString& path);

} // namespace enginetest
