// The memory reading a model or a texture is counted at: it follows the
// mesh's face count and the texture's header, covers what reading takes
// (measured in a child process of its own: its peak resident memory), and
// a mesh with more vertices or open edges than a closed one tells its hold
// as it is built.

#include "ReadingNeed.h"
#include "StlLoader.h"
#include "TriMesh.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ambrine;

namespace {

using Face = std::array<std::array<float, 3>, 3>;

// A closed ball of segments x rings quads, in ring order as a tessellator
// writes it.
std::vector<Face> ball(int segments, int rings)
{
    const auto at = [&](int i, int j) {
        const double th = M_PI * j / rings, ph = 2 * M_PI * (i % segments) / segments;
        return std::array<float, 3>{float(10 * std::sin(th) * std::cos(ph)), float(10 * std::sin(th) * std::sin(ph)),
                                    float(10 + 10 * std::cos(th))};
    };
    std::vector<Face> faces;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            faces.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
            faces.push_back({at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    return faces;
}

QString writeStl(const QTemporaryDir& dir, const char* name, const std::vector<Face>& faces)
{
    QByteArray b(80, '\0');
    const uint32_t n = uint32_t(faces.size());
    b.append(reinterpret_cast<const char*>(&n), 4);
    for (const Face& f : faces) {
        b.append(QByteArray(12, '\0'));
        b.append(reinterpret_cast<const char*>(f.data()), 36);
        b.append(2, '\0');
    }
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
    return path;
}

long statusKiB(const char* key)
{
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The peak resident bytes reading `path` added, in a child process.
long readingPeak(const QString& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // Free heap pages the test left would be reused without counting.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
        const long before = statusKiB("VmRSS:");
        long peak = -1;
        try {
            StlLoader::load(path, 0xffffffffu);
            peak = (statusKiB("VmHWM:") - before) * 1024;
        } catch (...) {
        }
        const ssize_t written = write(pipeEnds[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(pipeEnds[1]);
    long peak = -1;
    if (read(pipeEnds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return peak;
}

} // namespace

TEST(ReadingNeed, AMeshFollowsItsFaceCount)
{
    const uint64_t one = reading::soupMeshBytes(1000000);
    for (const uint64_t faces : {250000ull, 2000000ull, 20000000ull})
        EXPECT_NEAR(double(reading::soupMeshBytes(faces)) / double(one), double(faces) / 1.0e6, 0.01) << faces;
    EXPECT_NEAR(double(reading::indexedMeshBytes(0, 2000000, 2, 0, 0)),
                2.0 * double(reading::indexedMeshBytes(0, 1000000, 2, 0, 0)), 1.0);
    EXPECT_GT(reading::indexedMeshBytes(0, 1000000, 3, 0, 0), reading::indexedMeshBytes(0, 1000000, 1, 0, 0));
}

// 240,000 faces in ring order and shuffled: the count covers the peak and
// stays within twice it.
TEST(ReadingNeed, AnStlIsCountedAtWhatReadingItTakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Face> faces = ball(400, 300);
    const QString ordered = writeStl(dir, "ordered.stl", faces);
    std::shuffle(faces.begin(), faces.end(), std::mt19937(7));
    const QString shuffled = writeStl(dir, "shuffled.stl", faces);
    for (const QString& path : {ordered, shuffled}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(StlLoader::faceCount(path), faces.size());
        const long peak = readingPeak(path);
        ASSERT_GT(peak, 0);
        const uint64_t need = reading::soupMeshBytes(faces.size());
        EXPECT_GE(need, uint64_t(peak)) << "peak " << peak << " need " << need;
        EXPECT_LE(need, 2 * uint64_t(peak));
    }
}

// A closed mesh stays within its count; a soup whose faces share no vertex
// tells the hold of what it takes beyond it, and a hold that throws stops
// the building.
TEST(ReadingNeed, VerticesAndOpenEdgesBeyondAClosedMeshAreHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Face> closed = ball(200, 100);
    std::vector<Face> apart = closed;
    for (size_t f = 0; f < apart.size(); ++f)
        for (auto& v : apart[f])
            v[2] += 0.001f * float(f % 7 + 1) + 0.01f * float(f % 3);
    uint64_t told = 0;
    const MemoryHold count = [&](uint64_t bytes) { told += bytes; };
    StlLoader::load(writeStl(dir, "closed.stl", closed), 0xffffffffu, count);
    EXPECT_EQ(told, 0u);
    const QString soup = writeStl(dir, "apart.stl", apart);
    StlLoader::load(soup, 0xffffffffu, count);
    // Well over twice as many vertices and about all edges left open.
    EXPECT_GT(told, apart.size() * reading::kWeldedVertexBytes);
    const MemoryHold refuse = [](uint64_t) { throw std::bad_alloc(); };
    EXPECT_THROW(StlLoader::load(soup, 0xffffffffu, refuse), std::bad_alloc);
}

// A texture counts its decoded pixels as the engine keeps them, a second
// copy where its decoded form cannot be converted in place, and its encoded
// bytes; an unknown header counts only those.
TEST(ReadingNeed, ATextureFollowsItsHeader)
{
    const QSize size(8192, 4096);
    const uint64_t pixels = 8192ull * 4096ull;
    EXPECT_EQ(reading::textureBytes(size, QImage::Format_RGB32, 1000), 4 * pixels + 1000);
    EXPECT_EQ(reading::textureBytes(size, QImage::Format_ARGB32, 0), 4 * pixels);
    EXPECT_EQ(reading::textureBytes(size, QImage::Format_Grayscale8, 0), 5 * pixels);
    EXPECT_EQ(reading::textureBytes(size, QImage::Format_RGBA64, 0), 12 * pixels);
    EXPECT_EQ(reading::textureBytes(QSize(), QImage::Format_Invalid, 1000), 1000u);
    // The forms counted without a second copy are the ones Qt converts in place.
    for (const QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX8888}) {
        QImage image(64, 64, f);
        image.fill(0x80402010u);
        const uchar* bits = image.constBits();
        image.convertTo(QImage::Format_RGBA8888);
        EXPECT_EQ(image.constBits(), bits) << f;
    }
}
