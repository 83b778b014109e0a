// Small files whose headers claim far more bytes than they hold: each reader
// refuses them from the bytes that are there, says why, and asks for no
// buffer the claim would size. This program's operator new refuses, while a
// read is watched, any single request above a ceiling, and records it, so a
// reader that still sizes from the claim fails here without taking the
// memory.
#include <graph_model/GenericImport.h>
#include <graph_model/LoadNotes.h>
#include <graph_model/MeshData.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// 256 shifted by 20 bits is 268435456 bytes, or 256 MiB. A buffer sized from a claim of 2147483648
// bytes is far above it, while the small inputs here need nothing near it.
constexpr std::size_t kCeiling = std::size_t(256) << 20;
// Atomic because operator new can be called from any thread of the program, not just the one that
// runs the test.
std::atomic<bool> g_watching{false};
// The size of the largest request refused since the last reset; 0 means that none went over the
// ceiling.
std::atomic<std::size_t> g_largestRefused{0};

// Serves the replaced operator new. Outside a watched read it passes every size on to malloc, so
// the test framework and the fixtures are not limited.
void* allocate(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed) && size > kCeiling) {
        std::size_t seen = g_largestRefused.load();
        // Keeps the maximum without a lock. A failed exchange loads the current value into `seen`,
        // so the loop ends either when this size is stored or when another thread has stored one
        // at least as large.
        while (seen < size && !g_largestRefused.compare_exchange_weak(seen, size)) {
        }
        // A reader may catch this and report an ordinary failure, which is why the size was
        // recorded first.
        throw std::bad_alloc();
    }
    // malloc may return null for a size of 0, but operator new has to return a usable pointer, so
    // at least one byte is requested.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// These replace the global operators for the whole program, the linked libraries' use of them
// included. Memory that code takes straight from malloc does not pass through here and is not
// counted.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The memory comes from malloc, so each form of delete must hand it to free. The sized forms are
// replaced as well, because the compiler may choose either, and they ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using graph::model::LoadFault;
namespace fs = std::filesystem;

enum class Reader { Scene, Stl, ThreeMf };

// Reads `file` as the program's load road does; 0 when it loads.
int readAs(Reader reader, const std::string& file)
{
    if (reader == Reader::Stl) {
        graph::model::MeshData mesh;
        return graph::model::StlFormat::load(file, mesh, nullptr, nullptr);
    }
    if (reader == Reader::ThreeMf) {
        std::vector<graph::model::PlacedMesh> models;
        return graph::model::ThreeMfFormat::load(file, models, nullptr, nullptr);
    }
    // The final true lifts the check for flat or tiny models, so a small input is judged by its
    // bytes and not by its dimensions.
    graph::model::MeshData mesh;
    return graph::model::GenericImport::load(file, mesh, nullptr, nullptr, true);
}

// What one watched read left behind; the notes are taken out of the shared state, so a later read
// cannot change them.
struct Watched
{
    int result;
    graph::model::LoadNotes notes;
    std::size_t largestRefused;
};

// Both records are reset before the read, so the result speaks for this file alone. The watch
// covers only the reader: it starts after the capture is set up and ends before the captured text
// is collected, which keeps the framework's own allocations out of it.
Watched watchedRead(Reader reader, const std::string& file)
{
    graph::model::clearLoadNotes();
    g_largestRefused = 0;
    testing::internal::CaptureStdout();
    g_watching = true;
    const int result = readAs(reader, file);
    g_watching = false;
    testing::internal::GetCapturedStdout();
    return {result, graph::model::takeLoadNotes(), g_largestRefused.load()};
}

std::string input(const char* name)
{
    return (fs::path(TES_TEST_DATA_DIR) / "fuzz" / name).string();
}

TEST(LyingFiles, AreRefusedFromTheBytesThereWithTheirReason)
{
    struct Case
    {
        const char* file; // under tests/data/fuzz
        Reader reader;
        LoadFault fault;
        const char* reason; // a part of the reason the user is shown
    };
    const Case cases[] = {
        {"model_glb/regression-file-length-4GiB.glb", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 4294967280 bytes its header counts"},
        {"model_glb/regression-json-chunk-2GiB.glb", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 2147483648 bytes its JSON chunk counts"},
        {"model_glb/regression-bin-chunk-2GiB.glb", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 2147483648 bytes its BIN chunk counts"},
        {"model_glb/regression-version1-content-2GiB.glb", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 2147483648 bytes its JSON content counts"},
        {"model_glb/regression-accessor-count.glb", Reader::Scene, LoadFault::ReaderRefused, "out of range"},
        {"model_gltf/regression-buffer-2GiB.gltf", Reader::Scene, LoadFault::ReaderRefused,
         "expected 2147483648 bytes"},
        {"model_gltf/regression-accessor-count.gltf", Reader::Scene, LoadFault::ReaderRefused, "out of range"},
        {"model_ply/regression-vertex-count.ply", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 1000000000 \"vertex\" elements its header counts"},
        {"model_ply/regression-face-count.ply", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 1000000000 \"face\" elements its header counts"},
        {"model_ply/regression-ascii-vertex-count.ply", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 1000000000 \"vertex\" elements its header counts"},
        {"model_ply/regression-ascii-face-count.ply", Reader::Scene, LoadFault::ReaderRefused,
         "the file ends before the 1000000000 \"face\" elements its header counts"},
        {"model_stl/regression-count-2pow31.stl", Reader::Stl, LoadFault::ReaderRefused,
         "the file ends before the 2147483648 triangles its header counts"},
        {"model_stl/regression-truncated.stl", Reader::Stl, LoadFault::ReaderRefused,
         "the file ends before the 12 triangles its header counts"},
        {"model_3mf/regression-model-part-4GiB.3mf", Reader::ThreeMf, LoadFault::ReaderRefused,
         "the part 3D/3dmodel.model counts 4294967294 bytes, more than its"},
        {"model_3mf/regression-texture-part-2GiB.3mf", Reader::ThreeMf, LoadFault::ReaderRefused,
         "the part 3D/Texture/cube.png counts 2147483647 bytes, more than its"},
    };
    for (const Case& c : cases) {
        const Watched read = watchedRead(c.reader, input(c.file));
        EXPECT_NE(read.result, 0) << c.file;
        // Checked apart from the result, since a reader that asked for the huge buffer and caught
        // the bad_alloc would return a failure too.
        EXPECT_EQ(read.largestRefused, 0u) << c.file << ": asked for a buffer the claim sized";
        EXPECT_EQ(read.notes.fault, c.fault) << c.file;
        EXPECT_NE(read.notes.faultDetail.find(c.reason), std::string::npos) << c.file << ": " << read.notes.faultDetail;
    }
}

// The checks refuse no sound file: the small valid files beside the lies,
// a text PLY whose last line has no line break among them.
TEST(LyingFiles, SoundSmallFilesStillLoad)
{
    const struct
    {
        const char* file;
        Reader reader;
    } cases[] = {
        {"model_glb/seed-triangle.glb", Reader::Scene},
        {"model_glb/seed-BoxTextured.glb", Reader::Scene},
        {"model_gltf/seed-triangle.gltf", Reader::Scene},
        {"model_ply/seed-triangle-binary.ply", Reader::Scene},
        {"model_ply/seed-triangle-ascii.ply", Reader::Scene},
        {"model_ply/seed-triangle-ascii-no-final-newline.ply", Reader::Scene},
        {"model_stl/seed-triangle-binary.stl", Reader::Stl},
        {"model_3mf/seed-box.3mf", Reader::ThreeMf},
        {"halvane_3mf/seed-textured.3mf", Reader::ThreeMf},
    };
    for (const auto& c : cases) {
        const Watched read = watchedRead(c.reader, input(c.file));
        // The same watched road as for the lying files, so a sound file also has to load with the
        // ceiling in force.
        EXPECT_EQ(read.result, 0) << c.file << ": " << read.notes.faultDetail;
        EXPECT_EQ(read.notes.fault, LoadFault::None) << c.file;
    }
}

// lib3mf writes zip64 entries, whose sizes stand in an extra field: a lie
// there is seen as well, and the file as written loads.
TEST(LyingFiles, Zip64PartSizesAreCheckedToo)
{
    auto mesh = std::make_shared<graph::model::MeshData>();
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // Four triangles on four points make a closed tetrahedron, so the model is a solid one.
    mesh->subMeshes.emplace_back().facets = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    const fs::path dir = fs::path(testing::TempDir()) / "lying-zip64";
    // An existing directory is accepted. An ASSERT that stops the test skips the removal at its
    // end, so one may be left from an earlier run.
    fs::create_directories(dir);
    const std::string sound = (dir / "sound.3mf").string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(graph::model::ThreeMfFormat::save(sound, {{mesh}}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(watchedRead(Reader::ThreeMf, sound).result, 0);

    std::ifstream in(sound, std::ios::binary);
    // The extra parentheses round the first argument keep the line from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The model part's directory record: its zip64 field holds the unpacked
    // size first.
    const std::string part = "3D/3dmodel.model";
    // The signature that opens each record of a zip's central directory. The file name starts 46
    // bytes into the record, which is how the loop finds the model part among the others.
    std::size_t record = bytes.find(std::string("PK\x01\x02", 4));
    while (record != std::string::npos && bytes.compare(record + 46, part.size(), part) != 0)
        record = bytes.find(std::string("PK\x01\x02", 4), record + 4);
    ASSERT_NE(record, std::string::npos);
    std::uint32_t mark = 0;
    // The unpacked size is at offset 24. All bits set there means that the real size is in the
    // zip64 extra field; without that mark, changing the field would prove nothing.
    std::memcpy(&mark, bytes.data() + record + 24, 4);
    ASSERT_EQ(mark, 0xFFFFFFFFu) << "the writer no longer writes zip64 sizes";
    // The extra field follows the name. It opens with a two-byte id, 1 for zip64 with the low byte
    // first, and a two-byte length, so the unpacked size begins 4 bytes in.
    const std::size_t extra = record + 46 + part.size();
    ASSERT_EQ(bytes[extra], 1);
    ASSERT_EQ(bytes[extra + 1], 0);
    const std::uint64_t claim = std::uint64_t(1) << 40;
    std::memcpy(bytes.data() + extra + 4, &claim, 8);
    const std::string lie = (dir / "lie.3mf").string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // file is read back.
    std::ofstream(lie, std::ios::binary) << bytes;

    const Watched read = watchedRead(Reader::ThreeMf, lie);
    EXPECT_NE(read.result, 0);
    EXPECT_EQ(read.largestRefused, 0u);
    EXPECT_NE(read.notes.faultDetail.find("the part 3D/3dmodel.model counts 1099511627776 bytes"), std::string::npos)
        << read.notes.faultDetail;
    fs::remove_all(dir);
}

// A binary STL that counts no triangles holds none; one too short for its
// header says so.
TEST(LyingFiles, BinaryStlWithoutTrianglesSaysWhy)
{
    const fs::path dir = fs::path(testing::TempDir()) / "lying-stl";
    fs::create_directories(dir);
    // Closes the file before returning its path, so the reader finds all the bytes on disk.
    const auto write = [&dir](const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    };
    // A binary STL starts with 80 free bytes and a four-byte triangle count. These 84 zero bytes
    // are thus a complete header that counts 0 triangles, while the 60 bytes below end before the
    // count.
    const Watched none = watchedRead(Reader::Stl, write("none.stl", std::string(84, '\0')));
    EXPECT_NE(none.result, 0);
    EXPECT_EQ(none.notes.fault, LoadFault::NoFaces);
    const Watched shortHeader = watchedRead(Reader::Stl, write("short.stl", std::string(60, '\x01')));
    EXPECT_NE(shortHeader.result, 0);
    EXPECT_EQ(shortHeader.notes.fault, LoadFault::ReaderRefused);
    EXPECT_NE(shortHeader.notes.faultDetail.find("84-byte header"), std::string::npos) << shortHeader.notes.faultDetail;
    fs::remove_all(dir);
}

} // namespace
