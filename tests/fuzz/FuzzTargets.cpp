#include "FuzzTargets.h"

#include "FuzzEntry.h"

#include "MeshRecord.h"
#include "MultiStorageSerializer.h"
#include "ObjFormat.h"
#include "PrmParser.h"
#include "ProjectManagerImpl.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>
#include <bramesh/SlcParser.h>
#include "SliceImageCodec.h"
#include "StlFormat.h"
#include "StlLoader.h"
#include "ThreeMfFormat.h"
#include "TriMesh.h"
#include "driver/AmbrineInst.h"
#include "utils/PrxLoader.h"

#include "JsonRead.h"
#include "ScanDatagram.h"

#include "common/ConfigParser.h"
#include "common/ZipImpl.h"
#include "tolvikwire/RepairWire.h"

#include <QBuffer>
#include <QDataStream>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tes::fuzz {

namespace {

namespace fs = std::filesystem;

// A private folder of this process for the inputs that readers take as files.
const fs::path& scratch()
{
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tes-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::string asFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    const fs::path path = scratch() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

QString qt(const std::string& path)
{
    return QString::fromStdString(path);
}

// Readers report bad input by exceptions; only a crash or undefined
// behaviour is a finding.
template <class Fn>
void quietly(Fn&& fn)
{
    try {
        fn();
    } catch (...) {
    }
}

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

int engineSlc(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "model.slc");
    quietly([&] { Ambrine::SlcLoader::load(qt(path)); });
    return 0;
}

// The program's own reader: a file it accepts holds only sane points.
int modelSlc(const std::uint8_t* data, std::size_t size)
{
    const std::string path = asFile(data, size, "model.slc");
    quietly([&] {
        bramesh::slc_data_t slc;
        if (bramesh::SlcParser::loadSlc(slc, path, nullptr, nullptr) != bramesh::SlcParser::Ok)
            return;
        for (const auto& layer : slc.layers)
            for (const auto& contour : layer)
                if (!bramesh::isSaneContour(contour))
                    __builtin_trap();
    });
    return 0;
}

int layerImage(const std::uint8_t* data, std::size_t size)
{
    Ambrine::SliceImageCodec codec;
    int width = 0, height = 0, channels = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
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
    Ambrine::AmbrineInst::getVdbImages(images, boxes, qt(path));
    return 0;
}

int slicerConfig(const std::uint8_t* data, std::size_t size)
{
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
    fs::remove_all(root, ec);
    fs::create_directories(root / "box" / "dest");
    const std::string archive = (root / "in.zip").string();
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Ambrine::ZipImpl zip;
    zip.setUnpackLimits(64ull << 20, Ambrine::ZipImpl::kDefaultMaxRatio);
    zip.uncompress(archive, (root / "box" / "dest").string(), "");
    const fs::path dest = root / "box" / "dest";
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path& p = it->path();
        if (p == root / "in.zip" || p == root / "box" || p == dest)
            continue;
        const auto rel = p.lexically_relative(dest);
        if (rel.empty() || *rel.begin() == "..")
            __builtin_trap();  // written outside the destination
    }
    fs::remove_all(root, ec);
    return 0;
}

int printerReply(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    com::parseScanAnswer(bytes, QHostAddress(QHostAddress::LocalHost), true);
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        com::readInt(o, key.constData());
        com::readFloat(o, key.constData());
        com::readText(o, key.constData());
        com::readArray(o, key.constData());
        com::truncToInt64(com::readDouble(o, key.constData()) * 1000.0);
    }
    return 0;
}

int modelStl(const std::uint8_t* data, std::size_t size)
{
    graph::model::MeshData mesh;
    if (graph::model::StlFormat::load(asFile(data, size, "mesh.stl"), mesh, nullptr, nullptr) == 0
        && !mesh.indicesValid())
        __builtin_trap();
    return 0;
}

int modelObj(const std::uint8_t* data, std::size_t size)
{
    graph::model::MeshData mesh;
    if (graph::model::ObjFormat::load(asFile(data, size, "mesh.obj"), mesh, nullptr, nullptr) == 0
        && !mesh.indicesValid())
        __builtin_trap();
    return 0;
}

int modelVrml(const std::uint8_t* data, std::size_t size)
{
    std::vector<mesh_t> meshes;
    VRMLWrapper::load_model(asFile(data, size, "mesh.wrl").c_str(), meshes);
    for (const mesh_t& m : meshes)
        for (std::uint32_t i : m.indices)
            if (i >= m.positions.size())
                __builtin_trap();
    return 0;
}

int model3mf(const std::uint8_t* data, std::size_t size)
{
    std::vector<graph::model::PlacedMesh> models;
    graph::model::ThreeMfFormat::load(asFile(data, size, "mesh.3mf"), models, nullptr, nullptr);
    for (const auto& pm : models)
        if (!pm.mesh->indicesValid())
            __builtin_trap();
    return 0;
}

bool indicesInside(const std::vector<std::uint32_t>& indices, std::size_t size)
{
    return std::all_of(indices.begin(), indices.end(), [size](std::uint32_t i) { return i < size; });
}

// A read mesh model whose sub-meshes index outside their arrays.
bool meshBroken(const std::shared_ptr<graph::Model>& model)
{
    const auto* meshModel = dynamic_cast<const graph::MeshModel*>(model.get());
    if (!meshModel)
        return false;
    const graph::RenderMesh& mesh = *meshModel->getModelMesh();
    for (const auto& sub : mesh.subMeshes())
        if (sub->facets().size() % 3 != 0 || !indicesInside(sub->facets(), mesh.vertices().size()) ||
            !indicesInside(sub->normalIndices(), mesh.normals().size()) ||
            !indicesInside(sub->colorIndices(), mesh.colors().size()) ||
            !indicesInside(sub->coordsIndices(), mesh.coords().size()) ||
            !indicesInside(sub->edges(), mesh.vertices().size()))
            return true;
    return false;
}

int projectZqp(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<graph::Project> project;
    graph::ProjectManagerImpl manager;
    const int code = manager.openProject(project, QString::fromStdString(asFile(data, size, "project.zqp")),
                                         nullptr, nullptr);
    if (code != 0)
        return 0;
    if (project->trays.empty())
        __builtin_trap();
    for (const auto& model : project->models)
        if (meshBroken(model))
            __builtin_trap();
    return 0;
}

int projectZqm(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::shared_ptr<graph::Model>> models;
    graph::PrmParser(nullptr, nullptr).load(asFile(data, size, "project.zqm"), models);
    for (const auto& model : models)
        if (meshBroken(model))
            __builtin_trap();
    return 0;
}

// The repair worker's wire files: a record that reads must be valid (its
// indices and lists within range), and must write back to the same bytes.
template <class Record>
int wireReader(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(repairwire::streamVersion);
    Record record;
    try {
        record.stream(in, true);
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        record.validate();
        QByteArray written;
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QDataStream stream(&out);
        stream.setVersion(repairwire::streamVersion);
        record.stream(stream, false);
        if (written != QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(buffer.pos())))
            __builtin_trap();
    } catch (const std::runtime_error&) {
        __builtin_trap();
    }
    return 0;
}

// The repair library's readers, each through readScene and readMesh.
template <hlvfuzz::Format F>
int halvaneReader(const std::uint8_t* data, std::size_t size)
{
    hlvfuzz::readOne(F, data, size);
    return 0;
}

// The voxel helper's task file: a file the reader takes must give storages
// whose index lists stay inside the arrays they name.
int ostrelTask(const std::uint8_t* data, std::size_t size)
{
    graph::CalcTaskData task;
    if (!graph::readCalcTask(data, size, task, nullptr))
        return 0;
    for (const auto& storage : task.storages) {
        for (const auto& sub : storage.subMeshes) {
            if (sub.triangleCount != sub.indices.size() / 3)
                __builtin_trap();
        }
        for (const auto& texture : storage.textures) {
            if (std::uint64_t(texture.width) * texture.height * texture.channels != texture.pixels.size())
                __builtin_trap();
        }
    }
    return 0;
}

const Target kTargets[] = {
    {"prx_job", prxJob},           {"engine_stl", engineStl},   {"engine_slc", engineSlc},
    {"model_slc", modelSlc},
    {"layer_image", layerImage},   {"image_list", imageList},   {"slicer_config", slicerConfig},
    {"zip_unpack", zipUnpack},     {"printer_reply", printerReply}, {"model_stl", modelStl},
    {"model_obj", modelObj},       {"model_vrml", modelVrml},   {"model_3mf", model3mf},
    {"halvane_stl", halvaneReader<hlvfuzz::Format::Stl>},
    {"halvane_obj", halvaneReader<hlvfuzz::Format::Obj>},
    {"halvane_gltf", halvaneReader<hlvfuzz::Format::Gltf>},
    {"halvane_glb", halvaneReader<hlvfuzz::Format::Glb>},
    {"halvane_3mf", halvaneReader<hlvfuzz::Format::ThreeMf>},
    {"project_zqp", projectZqp},
    {"project_zqm", projectZqm},
    {"tolvik_mesh", wireReader<repairwire::Mesh>},
    {"tolvik_snapshot", wireReader<inspectionwire::Snapshot>},
    {"ostrel_task", ostrelTask},
};

} // namespace

const Target* targets(std::size_t& count)
{
    count = std::size(kTargets);
    return kTargets;
}

const Target* find(const char* name)
{
    for (const Target& t : kTargets)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

} // namespace tes::fuzz
