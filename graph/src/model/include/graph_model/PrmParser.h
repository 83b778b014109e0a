#pragma once
// The model-project file (.zqm): every mesh and slice-contour model of the
// scene with its group, name, placement and geometry. Mesh models keep
// plain triangles only (no colours, textures or sub-meshes); models that
// share contour data share one data block. One parser per load or save,
// on the caller's thread.

#include <graph/Types.h>
#include <graph_model/FileFailure.h>

#include <bramesh/Matrix4.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bramesh {
class Mesh;
struct slc_data_t;
} // namespace bramesh

namespace graph {

class Model;
class ModelGroup;

namespace model {
class ByteReader;
class ByteWriter;
} // namespace model

// One model entry as read, before its model exists.
struct PrmModelInfo
{
    std::uint32_t sequence = 0;
    std::uint32_t colorType = 0; // a ModelColorType value
    std::int32_t groupIndex = -1;
    std::string name;
    bramesh::Matrix4 matrix;
};

class PrmParser
{
public:
    static constexpr std::uint32_t kVersion = 0x00010000;
    static constexpr std::uint64_t kHeaderSize = 104;

    PrmParser(ProgressCallback progress, void* user);
    ~PrmParser();

    // 0 when the file was read and its models appended; -1 when it cannot
    // be opened or its content is damaged (then nothing is appended).
    int load(const std::string& path, std::vector<std::shared_ptr<Model>>& models);
    // 0 when the file was written, -1 when it could not be (an earlier file
    // of that name is then kept, and `failure`, if given, says why the
    // system refused). Throws std::runtime_error, before anything is
    // written, when the preview image cannot be read.
    int save(const std::string& path, const std::vector<std::shared_ptr<Model>>& models,
             const std::string& previewPath, model::FileFailure* failure = nullptr);

    std::uint32_t version() const { return m_version; }

private:
    struct Block;

    int loadPrm(model::ByteReader& in, std::vector<std::shared_ptr<Model>>& models);
    std::uint64_t readGroupInfo(model::ByteReader& in, std::uint32_t count,
                                std::vector<std::shared_ptr<ModelGroup>>& groups);
    std::uint64_t readModelInfo(model::ByteReader& in, std::uint32_t blocks,
                                const std::vector<std::shared_ptr<ModelGroup>>& groups,
                                std::vector<std::shared_ptr<Model>>& models);
    std::uint64_t readMeshData(model::ByteReader& in, std::uint32_t vertices, std::uint32_t indices,
                               bramesh::Mesh& mesh);
    std::uint64_t readSlcData(model::ByteReader& in, std::uint32_t layers, bramesh::slc_data_t& data);

    int savePrm(model::ByteWriter& out, const std::vector<std::shared_ptr<Model>>& models,
                const std::string& preview);
    void modelGroups(const std::vector<std::shared_ptr<Model>>& models);
    void splitModels(const std::vector<std::shared_ptr<Model>>& models);
    std::uint64_t calcWriteSize() const;
    std::uint64_t writePreview(model::ByteWriter& out, const std::string& preview);
    std::uint64_t writeGroupInfo(model::ByteWriter& out);
    std::uint64_t writeModelInfo(model::ByteWriter& out);
    std::uint64_t writeModelEntries(model::ByteWriter& out, const Block& block);
    std::uint64_t writeMeshData(model::ByteWriter& out, const bramesh::Mesh& mesh);
    std::uint64_t writeSlcData(model::ByteWriter& out, const bramesh::slc_data_t& data);
    void report(std::uint64_t position);

    std::uint32_t m_version = kVersion;
    ProgressCallback m_progress;
    void* m_user;
    std::uint64_t m_total = 0;

    // Save state: groups numbered by first appearance, then the blocks.
    std::vector<std::shared_ptr<ModelGroup>> m_groups;
    std::map<const ModelGroup*, std::int32_t> m_groupIndex;
    std::vector<Block> m_meshBlocks;
    std::vector<Block> m_slcBlocks;
};

} // namespace graph
