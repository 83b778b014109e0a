#pragma once

// The image-list JSON a job names with --vdb: per layer, its colour and type
// image files and its box. Part of the engine core rather than the run
// driver, as it reads outside input and is tested without a slice run.

#include <QStringList>

#include <array>
#include <map>

class QString;

namespace Ambrine {

using ImageMap = std::map<int, QStringList>;
using BoxMap = std::map<int, std::array<int, 4>>;

// Enters each listed layer's [colour, type] files into `images` and its box
// into `boxes` (four zeros unless the entry is an array of four numbers); a
// repeated layer replaces the earlier entry. A file that cannot be opened
// prints "open vdb json failed!" and leaves both maps as they are.
void readImageList(ImageMap& images, BoxMap& boxes, const QString& path);

} // namespace Ambrine
