/*
 * Picks the reader or writer for a mesh file by its extension and runs it, handing callers an
 * integer status that is 0 on success. A read goes through detectFileFormat and createReader to
 * the chosen class, then through the check for finite positions and, if asked, the winding fix. A
 * write goes from createWriter straight to the chosen class and returns its status. An extension
 * with no match comes back from the factory as a null pointer, which the free functions turn into
 * status 2.
 */
#include "MeshIO.h"

#include "GlbIO.h"
#include "Logger.h"
#include "ObjIO.h"
#include "ThreeMFReader.h"

#include <cctype>
#include <cmath>

namespace hlv {

// Stops at the first bad vertex, so a file gets one log line however many it has. Normals and
// texture coordinates are not looked at, and a mesh without vertices passes.
int checkFinitePositions(const MeshData& mesh, const std::string& path)
{
    for (const Vec3f& p : mesh.vertices) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) {
            Logger::error("Positions that are not finite numbers (NaN or infinite) in: " + path);
            return StatusBadContent;
        }
    }
    return StatusOk;
}

int MissingVertices::refuse(const std::string& path) const
{
    std::string list;
    std::size_t named = 0;
    for (const std::int64_t n : m_numbers) {
        // The count is compared before it goes up, so kNamed numbers are written and the next one
        // turns into the dots. Were kNamed 2, the numbers 4, 7, 9 would print as "4, 7, ...".
        if (named++ == kNamed) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    }
    Logger::error("The faces name vertices that the file does not hold: " + list + ". In: " + path);
    return StatusBadContent;
}

std::string getFileExtension(const std::string& path)
{
    // "Part.STL" gives "stl"; a path with no dot, or one that ends in it, gives an empty string,
    // which matches no format.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) {
        // tolower is undefined for negative values, and a plain char above 127 may be negative,
        // hence the detour through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

FileFormat detectFileFormat(const std::string& path)
{
    const std::string ext = getFileExtension(path);
    if (ext == "stl") {
        // A file that cannot be opened counts as binary here, so the failure to open is reported
        // later by the read itself.
        return StlIO::detectFormat(path) == StlFormat::Ascii ? FileFormat::StlAscii : FileFormat::StlBinary;
    }
    if (ext == "obj") {
        return FileFormat::Obj;
    }
    if (ext == "glb") {
        return FileFormat::Glb;
    }
    if (ext == "gltf") {
        return FileFormat::Gltf;
    }
    if (ext == "3mf") {
        return FileFormat::ThreeMf;
    }
    return FileFormat::Unknown;
}

std::unique_ptr<IMeshReader> MeshIOFactory::createReader(const std::string& path)
{
    switch (detectFileFormat(path)) {
    case FileFormat::StlBinary:
    case FileFormat::StlAscii:
        // One reader serves both STL forms, since StlIO::read looks at the file's head again.
        return std::make_unique<StlReader>();
    case FileFormat::Obj:
        return std::make_unique<ObjReader>();
    case FileFormat::Glb:
    case FileFormat::Gltf:
        return std::make_unique<GlbReader>();
    case FileFormat::ThreeMf:
        return std::make_unique<ThreeMFReader>();
    case FileFormat::Unknown:
        break;
    }
    return nullptr;
}

std::unique_ptr<IMeshWriter> MeshIOFactory::createWriter(const std::string& path)
{
    // The extension alone decides, as the target need not exist yet. A .3mf path has a reader but
    // gets null here.
    const std::string ext = getFileExtension(path);
    if (ext == "stl") {
        return std::make_unique<StlWriter>(StlFormat::Binary);
    }
    if (ext == "obj") {
        return std::make_unique<ObjWriter>();
    }
    if (ext == "glb") {
        return std::make_unique<GlbWriter>(false);
    }
    if (ext == "gltf") {
        return std::make_unique<GlbWriter>(true);
    }
    return nullptr;
}

int StlReader::read(const std::string& path, MeshData& mesh)
{
    return StlIO::read(path, mesh);
}

int StlReader::readScene(const std::string& path, SceneData& scene)
{
    MeshData mesh;
    const int status = StlIO::read(path, mesh);
    if (status == 0) {
        scene = SceneData::fromMesh(mesh);
    }
    return status;
}

int StlWriter::write(const std::string& path, const MeshData& mesh)
{
    return StlIO::write(path, mesh, format, "Halvane");
}

int StlWriter::writeScene(const std::string& path, const SceneData& scene)
{
    // Tested before anything is opened, so an empty scene leaves a file already at the path
    // untouched.
    if (scene.meshes.empty()) {
        return 5;
    }
    return write(path, scene.flattenToSingleMesh());
}

int readMesh(const std::string& path, MeshData& mesh, Winding winding)
{
    std::unique_ptr<IMeshReader> reader = MeshIOFactory::createReader(path);
    if (!reader) {
        Logger::error("No reader available for file: " + path);
        return 2;
    }
    // The reader fills the caller's mesh directly, so its contents mean nothing after a non-zero
    // status.
    const int status = reader->read(path, mesh);
    if (status != 0) {
        return status;
    }
    // Comes before the winding fix, which thus works on finite coordinates.
    if (const int finite = checkFinitePositions(mesh, path); finite != StatusOk) {
        return finite;
    }
    if (winding == Winding::Fix && !mesh.vertices.empty() && !mesh.triangles.empty()) {
        mesh.fixWindingOrder();
    }
    return 0;
}

int readScene(const std::string& path, SceneData& scene, Winding winding)
{
    std::unique_ptr<IMeshReader> reader = MeshIOFactory::createReader(path);
    if (!reader) {
        Logger::error("No reader available for file: " + path);
        return 2;
    }
    // Read aside: a refused scene leaves the caller's as it was.
    SceneData read;
    const int status = reader->readScene(path, read);
    if (status != 0) {
        return status;
    }
    for (const ExtendedMeshData& mesh : read.meshes) {
        if (const int finite = checkFinitePositions(mesh, path); finite != StatusOk) {
            return finite;
        }
    }
    scene = std::move(read);
    for (ExtendedMeshData& mesh : scene.meshes) {
        if (winding == Winding::Fix) {
            mesh.fixWindingOrder();
        }
    }
    return 0;
}

int writeMesh(const std::string& path, const MeshData& mesh)
{
    std::unique_ptr<IMeshWriter> writer = MeshIOFactory::createWriter(path);
    if (!writer) {
        Logger::error("No writer available for file: " + path);
        return 2;
    }
    return writer->write(path, mesh);
}

int writeScene(const std::string& path, const SceneData& scene)
{
    std::unique_ptr<IMeshWriter> writer = MeshIOFactory::createWriter(path);
    if (!writer) {
        Logger::error("No writer available for file: " + path);
        return 2;
    }
    return writer->writeScene(path, scene);
}

} // namespace hlv
