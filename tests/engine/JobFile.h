#pragma once

// Writes small print-job files ("prx4.0") for engine runs: a configuration
// section, textures, the model index and mesh records, laid out as the main
// program's job writer lays them out.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

using Tri = std::array<int32_t, 3>;

struct JobGroup {
    std::vector<Tri> faces;
    std::vector<Tri> colorIdx;
    std::vector<Tri> uvIdx;
    int32_t materialType = 0; // 0 solid, 1 vertex colours, 2 texture
    uint32_t color = 0xff0000ffu;
    int32_t texture = 0;
};

struct JobMesh {
    std::vector<std::array<float, 3>> vertices; // mm
    std::vector<uint32_t> colors;
    std::vector<std::pair<float, float>> uvs;
    std::vector<JobGroup> groups;
};

struct JobEntry {
    int id = 0;
    int surfaceColorMode = 0;
    uint32_t surfaceColor = 0;
    uint32_t backgroundColor = 6;
    uint32_t infillColor = 6;
    float dx = 0, dy = 0; // placement, mm
};

// A cube of side `size` mm with its lower corner at `origin`, outward faces.
JobMesh cubeMesh(float size, std::array<float, 3> origin);
QByteArray pngImage(int w, int h, uint32_t argb);
// What the main program writes before the configuration and after it, for
// the printer and its own pages: pictures (PNG bytes) and the print
// information text. The engine reads none of it.
struct JobExtras {
    QByteArray thumbnail;
    QByteArray preview;
    std::string printInfo;
};

QByteArray jobFile(const std::string& configIni, const std::vector<JobEntry>& entries,
                   const std::vector<JobMesh>& meshes, const std::vector<QByteArray>& textures = {},
                   const JobExtras& extras = {});

} // namespace enginetest
