#pragma once

// Layer image files in the "imgRleZlib" container and the image list that
// names them: written by the main program's voxel export, read by the
// slicing engine.
//
// Container (little-endian): 16-byte magic "imgRleZlib" zero-padded; int32
// width, height, channels (4 RGBA or 1), bytes per row, literal code count
// L (64 for 4 channels, 16 for 1), run-length stream length, zlib stream
// length; then the zlib stream (level 6) of the run-length stream: per row,
// maximal runs of equal bytes of at most 256 - L, each as (length - 1, byte).

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class QImage;

namespace graph {

// True when the folder exists afterwards; otherwise a one-line explanation
// in `error` (may be null) and a "[voxel.directory]" warning.
bool ensureVoxelOutputDirectory(const QString& path, QString* error);

// Writes one image (RGBA8888, Indexed8 or Grayscale8) through a save file:
// an existing file is replaced only by a complete new one.
bool saveVoxelMaterialImage(const QImage& image, const QString& path);
// The same when only rows [firstRow, endRow) may hold other bytes than 0
// (row padding included): the other rows are coded without being read.
bool saveVoxelMaterialImage(const QImage& image, const QString& path, int firstRow, int endRow);

// The run-length stream of `rows` rows of `stride` bytes.
std::vector<uint8_t> encodeImageRle(const uint8_t* data, int rows, int stride, int literalCount);
// The same with the rows outside [firstRow, endRow) taken as all zeros.
std::vector<uint8_t> encodeImageRle(const uint8_t* data, int rows, int stride, int literalCount, int firstRow,
                                    int endRow);

// Writes the image-list JSON of the layers whose two files (colour, type)
// both exist. Returns false when the file cannot be written completely.
bool saveVoxelResult(const QString& path, const std::map<int, QStringList>& images,
                     const std::map<int, std::array<int, 4>>& boxes);

} // namespace graph
