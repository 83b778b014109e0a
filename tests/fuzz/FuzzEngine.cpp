/*
 * Feeds raw fuzz bytes to the engine's readers for jobs, meshes, layer images, image lists,
 * configurations and archives. Readers that need a path get the bytes through asFile, the others
 * straight from memory. Where a result can be checked, a broken promise ends in a trap, which
 * quietly cannot swallow as it does an exception. The table at the end pairs the functions with
 * the names by which they are found.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "SliceImageCodec.h"
#include "StlLoader.h"
#include "TriMesh.h"
#include "utils/ImageList.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"
#include "common/ZipImpl.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tes::fuzz {

namespace {

namespace fs = std::filesystem;

// Reads the same file twice, once for models and once for the configuration alone. The blocks are
// separate so that an exception in the first does not keep the second from running.
int prxJob(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "job.prx");
    quietly([&] {
        Ambrine::slicer_config_t cfg;
        Ambrine::ConfigParser(Ambrine::Variant::Engine).set_default(cfg);
        Ambrine::model_data_t models;
        Ambrine::PrxLoader().loadModels(qt(path), cfg, models);
        for (const auto& ref : models.meshRefs)
            for (const auto& group : ref.mesh->data->groups)
                for (const auto& face : group.faces)
                    for (const std::int32_t v : face)
                        if (v < 0 || std::size_t(v) >= ref.mesh->vertices.size())
                            __builtin_trap();
    });
    quietly([&] {
        Ambrine::slicer_config_t cfg;
        Ambrine::PrxLoader().loadConfig(qt(path), cfg);
    });
    return 0;
}

// Applies the same index check as prxJob to the single mesh the loader returns.
int engineStl(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "model.stl");
    quietly([&] {
        const auto mesh = Ambrine::StlLoader::load(qt(path), 0xff00ff00u);
        for (const auto& group : mesh->data->groups)
            for (const auto& face : group.faces)
                for (const std::int32_t v : face)
                    if (v < 0 || std::size_t(v) >= mesh->vertices.size())
                        __builtin_trap();
    });
    return 0;
}

// The result is dropped, so only the act of reading is tested.
int engineSlc(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "model.slc");
    quietly([&] { Ambrine::SlcLoader::load(qt(path)); });
    return 0;
}

// Runs without quietly, so an exception from the decoder would count as a failure, unlike a plain
// false.
int layerImage(const std::uint8_t* data, std::size_t size)
{
    Ambrine::SliceImageCodec codec;
    int width = 0, height = 0, channels = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
    // The sizes are looked at only after success. Both factors are widened before multiplying, so
    // the product cannot overflow int.
    if (codec.decode(data, size, width, height, channels, stride, pixels)
        && pixels.size() != std::size_t(height) * std::size_t(stride))
        __builtin_trap();
    return 0;
}

int imageList(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "images.json");
    Ambrine::ImageMap images;
    Ambrine::BoxMap boxes;
    Ambrine::readImageList(images, boxes, qt(path));
    return 0;
}

int slicerConfig(const std::uint8_t* data, std::size_t size)
{
    // Both variants parse the same text, each from its own stream, because the first parse would
    // leave a shared one consumed.
    for (const Ambrine::Variant variant : {Ambrine::Variant::Engine, Ambrine::Variant::Program}) {
        quietly([&] {
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            Ambrine::slicer_config_t cfg;
            Ambrine::ConfigParser(variant).load(in, cfg);
        });
    }
    return 0;
}

// Unpacks into box/dest and then checks that nothing appeared anywhere else.
int zipUnpack(const std::uint8_t* data, std::size_t size)
{
    const fs::path root = scratch() / "zip";
    std::error_code ec;
    // Leftovers of an earlier run would look like files written outside dest, so the tree starts
    // empty.
    fs::remove_all(root, ec);
    // The extra box level keeps an entry such as "../x" inside the tree that is searched below.
    fs::create_directories(root / "box" / "dest");
    const std::string archive = (root / "in.zip").string();
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Ambrine::ZipImpl zip;
    zip.setUnpackLimits(64ull << 20, Ambrine::ZipImpl::kDefaultMaxRatio);
    // The result is ignored on purpose of the check below: files from a partly unpacked archive
    // are examined too.
    zip.uncompress(archive, (root / "box" / "dest").string(), "");
    const fs::path dest = root / "box" / "dest";
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path& p = it->path();
        if (p == root / "in.zip" || p == root / "box" || p == dest)
            continue;
        // Purely textual: dest/a becomes "a", while box/x becomes "../x" and traps.
        const auto rel = p.lexically_relative(dest);
        if (rel.empty() || *rel.begin() == "..")
            __builtin_trap();  // written outside the destination
    }
    fs::remove_all(root, ec);
    return 0;
}

const Target kTargets[] = {
    {"prx_job", prxJob},         {"engine_stl", engineStl},       {"engine_slc", engineSlc},
    {"layer_image", layerImage}, {"image_list", imageList},       {"slicer_config", slicerConfig},
    {"zip_unpack", zipUnpack},
};

} // namespace

std::span<const Target> engineTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
