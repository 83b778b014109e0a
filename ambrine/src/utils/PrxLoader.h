#pragma once

// Reads the print-job file the main program writes: the configuration
// section into the slicer configuration, the model index, textures and
// model records into the run's model data. Every defect raises an
// exception with a fixed text; every index is checked before use.

#include "ModelData.h"
#include "TriMesh.h"

#include "common/SlicerConfig.h"

#include <QString>

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

class QImage;

namespace Ambrine {

struct ConfigFallback;

class TriMeshData;

struct prx_model_ref_t {
    int32_t id = 0;
    int32_t type = 0;
    int32_t surfaceColorMode = 0;
    int32_t surfaceColor = 0;
    int32_t backgroundColor = 0;
    int32_t infillColor = 0;
    float surfaceOverlayXy = 0.0f;
    float surfaceOverlayZ = 0.0f;
    Matrix4f matrix{};
};

// Key of shared mesh instances: the model id and the matrix without its x
// and y translation.
struct PrxMeshId {
    explicit PrxMeshId(const prx_model_ref_t& ref);
    bool operator<(const PrxMeshId& o) const;
    int32_t id;
    float m[3][4];
};

class PrxLoader {
public:
    PrxLoader();
    ~PrxLoader();

    // `fallbacks` as for ConfigParser::load.
    void loadConfig(const QString& path, slicer_config_t& cfg, std::vector<ConfigFallback>* fallbacks = nullptr);
    void loadModels(const QString& path, const slicer_config_t& cfg, model_data_t& models);
    // What loadModels takes at most, from the file's records and the
    // textures' headers; a part it cannot read counts nothing (loadModels
    // then says what is wrong).
    static uint64_t readingBytes(const QString& path);
    // A texture's bytes decoded as the engine keeps them (RGBA8888); a null
    // image when they are no picture.
    static QImage decodeTexture(const QByteArray& bytes);
    // Told of memory a mesh takes beyond what readingBytes counted for it.
    void setMemoryHold(MemoryHold hold) { m_hold = std::move(hold); }

    // Parses the model-index JSON text with the job file's exact rules.
    static std::vector<prx_model_ref_t> parseModelIndex(const std::string& text, const slicer_config_t& cfg);

    struct Header;
    struct Context;

private:

    void readModel(Context& ctx, const prx_model_ref_t& ref);
    void readMeshModel(Context& ctx, const prx_model_ref_t& ref);
    void readSlcModel(Context& ctx, const prx_model_ref_t& ref);

    std::map<PrxMeshId, std::shared_ptr<TriMesh>> m_meshInstances;
    std::map<int32_t, std::shared_ptr<const TriMeshData>> m_meshData;
    std::map<int32_t, std::shared_ptr<const SlcData>> m_slcData;
    std::vector<std::shared_ptr<QImage>> m_textures;
    MemoryHold m_hold;
};

} // namespace Ambrine
