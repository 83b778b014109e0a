/*
 * Checks and moves layer export settings between JSON files and the plain structs of the slice
 * configuration. Reading fills a local configuration, tests its ranges and only then hands it to
 * the caller, so a failed load leaves the caller's object as it was. Writing turns the list of
 * layer images into four parallel arrays, where entry i of each array belongs to the same layer.
 * Both directions report through status codes, and JSON errors are caught here.
 */
#include "VoxelSliceExporter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace hlv {
namespace {

using nlohmann::json;

// Later stages divide by these values: reject what would make no layers
// or infinite voxels.
bool inRange(const VoxelSliceConfig& c)
{
    // The finite test matters because infinity would pass a plain comparison with zero.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (c.pixel_x < 1 || c.pixel_y < 1) {
        return false;
    }
    if (!positive(c.size_x) || !positive(c.size_y) || !positive(c.size_z) || !positive(c.thickness) ||
        !positive(c.color_thickness)) {
        return false;
    }
    // At least one whole layer must fit: size_z 1.0 with thickness 0.3 gives floor(3.33) = 3 and
    // passes, while size_z 0.2 gives 0 and is refused.
    return std::floor(c.size_z / c.thickness) >= 1.0f;
}

} // namespace

int VoxelSliceExporter::loadSliceConfig(const std::string& path, VoxelSliceConfig& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return 1;
    }
    try {
        const json j = json::parse(in);
        VoxelSliceConfig c;
        c.size_x = j.at("size_x").get<float>();
        c.size_y = j.at("size_y").get<float>();
        c.size_z = j.at("size_z").get<float>();
        c.pixel_x = j.at("pixel_x").get<std::int32_t>();
        c.pixel_y = j.at("pixel_y").get<std::int32_t>();
        c.thickness = j.at("thickness").get<float>();
        c.highlight_wrap = j.at("highlight_wrap").get<std::int32_t>();
        c.color_thickness = j.at("color_thickness").get<float>();
        c.dither_coefficient = j.at("dither_coefficient").get<float>();
        c.dither_seed = j.at("dither_seed").get<std::uint32_t>();
        const json& models = j.at("modelConfig");
        if (!models.is_array()) {
            return 2;
        }
        for (const json& m : models) {
            // A repeated id finds the existing entry, and the later model's values replace the
            // earlier ones.
            VoxelModelConfig& entry = c.modelConfig[m.at("id").get<std::int32_t>()];
            entry.surface = m.at("surface").get<std::int32_t>();
            entry.infill = m.at("infill").get<std::int32_t>();
            const json& offsets = m.at("offset");
            if (!offsets.is_array()) {
                return 2;
            }
            entry.offset.resize(offsets.size());
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                const json& pair = offsets[i];
                if (!pair.is_array()) {
                    return 2;
                }
                entry.offset[i] = {pair.at(0).get<std::int32_t>(), pair.at(1).get<std::int32_t>()};
            }
        }
        if (!inRange(c)) {
            return 2;
        }
        out = std::move(c);
        return 0;
    } catch (const std::exception&) {
        // Malformed text, a missing key and a value of the wrong type all end here.
        return 2;
    }
}

int VoxelSliceExporter::writeImageConfig(const std::vector<LayerImageInfo>& layers, const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return 4;
    }
    std::string text;
    try {
        json box = json::array(), color = json::array(), idx = json::array(), tmp = json::array();
        for (const LayerImageInfo& l : layers) {
            // The order is min x, max x, min y, max y, which differs from the struct's. A box
            // never widened goes out with its min above its max.
            box.push_back({l.box_min_x, l.box_max_x, l.box_min_y, l.box_max_y});
            color.push_back(l.color_path);
            idx.push_back(l.index);
            tmp.push_back(l.type_path);
        }
        json root = json::object();
        root["img_box"] = std::move(box);
        root["img_color"] = std::move(color);
        root["img_idx"] = std::move(idx);
        root["img_tmp"] = std::move(tmp);
        text = root.dump();
    } catch (const std::exception&) {
        return 2;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first lets a failed disk write show in the stream state tested next.
    file.flush();
    return file ? 0 : 4;
}

} // namespace hlv
