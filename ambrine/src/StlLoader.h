#pragma once

#include "ModelData.h"
#include "TriMesh.h"

#include <QString>

#include <iosfwd>
#include <memory>
#include <vector>

namespace Ambrine {

// STL files (ASCII or binary) as welded integer meshes of one colour.
class StlLoader {
public:
    // Throws "read stl failed!" for unreadable content and "open file
    // error: <path>" when the file cannot be opened.
    // `hold` is told of memory the mesh takes beyond its face count's share.
    static std::shared_ptr<TriMesh> load(const QString& path, uint32_t packedColor, const MemoryHold& hold = {});
    // The faces `load` would read (a binary file's count, an ASCII file's
    // vertex lines / 3); 0 for a file it would refuse before allocating.
    static uint64_t faceCount(const QString& path);

    static bool isAscii(std::istream& in);
    static size_t countAsciiVertex(std::istream& in);
    static void loadAscii(std::istream& in, std::vector<Point3i32>& vertices);
    static void loadBin(std::istream& in, std::vector<Point3i32>& vertices);
};

// SLC 2.0 slice-contour files.
class SlcLoader {
public:
    static SlcData load(const QString& path);

    static void readHeader(std::istream& in, bool& inch);
    static void readSampleTable(std::istream& in, float& firstZ, float& thickness);
    static bool readLayer(std::istream& in, SlcData::Layer& contours);
    static void convertInchToMm(SlcData& data);
};

} // namespace Ambrine
