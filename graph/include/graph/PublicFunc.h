#pragma once

// Static helpers shared across the model core: text and paths, projection
// and box maths in OpenGL's conventions, level planes, polygon areas,
// model boxes and nozzle margins, grouping, model kinds and mesh sharing.
// Matrices in "GL order" are 16 numbers, element (row r, column c) at 4c + r.
// Searches of the scene cover the models of the current tray.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix3.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Ray.h"
#include "bramesh/Rect.h"

class QString;

namespace bramesh {
class Plane;
struct meshCheck_t;
struct slc_data_t;
} // namespace bramesh

namespace graph {

class Model;

// One model prepared for packing: the model packed for an item (a member,
// or a box model standing for a group) and the item's placement.
struct packingModelAttr
{
    std::shared_ptr<Model> model;
    bramesh::Matrix4 matrix = bramesh::Matrix4::identity;
};

struct CollisionInfo;
class CollisionVoxels;
class MeshModel;
class Model;
class ModelGroup;
class RenderMesh;
class SlcModel;

class PublicFunc
{
public:
    using ModelList = std::vector<std::shared_ptr<Model>>;

    PublicFunc() = delete;

    // --- text ---------------------------------------------------------------
    static char* leftTrim(char* text);
    static char* trim(char* text);
    static std::string& trim(std::string& text);
    static bool startWithWord(const char* text, const char* word, bool caseSensitive);
    static std::vector<std::string> split(const std::string& text);
    static std::vector<std::string> split(const std::string& text, char separator);
    static std::string toUpper(const std::string& text);
    static std::string toLower(const std::string& text);

    // --- paths ('/' before '\\') ---------------------------------------------
    static std::string getFileName(const std::string& path);
    static std::string getBaseName(const std::string& path);
    // The extension of the file name, lower case; "" when the name has none
    // (a dot in a folder name does not count).
    static std::string getFileExt(const std::string& path);
    static std::string getFilePath(const std::string& path);
    // An empty first part gives the second part alone.
    static QString joinPath(const QString& a, const QString& b);
    static bool openFileStream(std::fstream& stream, const std::string& path, bool binary, bool write);

    // --- names and time -----------------------------------------------------
    static std::string makeSequenceName(const std::string& name, int n);
    // Local time as "%Y%m%d %I:%M:%S".
    static std::string getTimeString();
    static void setModelsContour(const ModelList& models, float value, bool on) {}
    // Marks the records whose models overlap: support boxes in x and y
    // where a record asks for it, then 0.2 mm voxels through the installed
    // checker (none installed: no voxel stage). Reads only the records.
    static void collisionCheck(std::vector<CollisionInfo>& infos, float gap);
    // The same, voxelising only what changed since the cache's last check.
    static void collisionCheck(std::vector<CollisionInfo>& infos, float gap, CollisionVoxels* reuse);
    // Ends early, with meaningless flags, once stopped() answers true: asked
    // before every voxelisation and every anchor's voxel test.
    static void collisionCheck(std::vector<CollisionInfo>& infos, float gap, CollisionVoxels* reuse,
                               const std::function<bool()>& stopped);

    // --- projection and matrices ---------------------------------------------
    static void toGLMatrix(const bramesh::Matrix4& m, double* out);
    static void fromGLMatrix(const double* in, bramesh::Matrix4& m);
    static void fromGLMatrix(const float* in, bramesh::Matrix4& m);
    static bramesh::Matrix3 getNormalMatrix(const bramesh::Matrix4& m);
    static bramesh::Matrix4 getScaleMatrix(const bramesh::Vector3& s);
    static bramesh::Matrix4 getScaleMatrix(const bramesh::Vector3& centre, const bramesh::Vector3& s);
    static void Perspective(double* out, double fovy, double aspect, double zNear, double zFar);
    static void Ortho(double* out, double left, double right, double bottom, double top, double zNear, double zFar);
    static bool Project(double x, double y, double z, const double* modelview, const double* projection,
                        const int* viewport, double* winX, double* winY, double* winZ);
    static bool unProject(double winX, double winY, double winZ, const double* modelview, const double* projection,
                          const int* viewport, double* x, double* y, double* z);
    static bramesh::Ray getRay(const bramesh::Vector2& point, const bramesh::Matrix4& modelview,
                               const double* projection, const int* viewport);
    static bramesh::Ray transformRay(const bramesh::Ray& ray, const bramesh::Matrix4& m);
    // The point through the matrix with the projective divide.
    static bramesh::Vector3 transformPoint(const bramesh::Matrix4& m, const bramesh::Vector3& p);
    static bramesh::AABB calcAABB(const std::vector<bramesh::Vector3>& points, const bramesh::Matrix4& m);
    // Points that do not project (clip w = 0) are left out.
    static bramesh::Rect calcProjectRect(const std::vector<bramesh::Vector3>& points, const bramesh::Matrix4& modelview,
                                         const double* projection, const int* viewport);
    static bramesh::Rect calcProjectRect(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& modelview,
                                         const double* projection, const int* viewport);
    static bramesh::Rect projectRect(const bramesh::AABB& box, const bramesh::Matrix4& modelview,
                                     const double* projection, const int* viewport);
    static void getModelScaleAABB(bramesh::AABB& box, bool divide);
    static bramesh::AABB convertRealAABB(const bramesh::AABB& box, const bramesh::Matrix4& m);
    static void aabbOffset(bramesh::AABB& box, bramesh::Vector3 v);
    static void printLog(const char* file, int line, const char* format, ...);

    // --- level plane, polygons, volumes -------------------------------------
    static void calcMeshLevelPlane(std::shared_ptr<RenderMesh> mesh);
    static void calcMeshModelLevelPlane(const MeshModel& model, bramesh::Plane& out);
    static bool isPointInPolygon(const bramesh::Vector2& p, const std::vector<bramesh::Vector2>& polygon);
    static bool isPolygonClockwise(const std::vector<bramesh::Vector2>& polygon);
    static float calcPolygonArea(const std::vector<bramesh::Vector2>& polygon);
    static float calcTetraVolume(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
                                 const bramesh::Vector3& d);

    // --- model boxes and nozzle margins --------------------------------------
    static bramesh::AABB getModelAABB(const ModelList& models);
    static bramesh::AABB getModelWrapAABB(const ModelList& models);
    static void getAABBWithNozzle(bramesh::AABB& box, const float& margin);
    static bramesh::AABB getModelAABBOfNozzle(const ModelList& models, const float& margin);
    static void updatePackingBoxs(std::vector<bramesh::AABB>& list, bool skip);
    static bramesh::AABB getModelRealAABB(const ModelList& models, const bramesh::Matrix4& m, bool withWrap);
    static bramesh::AABB getModelRealCenterAABB(const ModelList& models, const bramesh::Vector3& scale,
                                                bool withWrap);
    static std::shared_ptr<Model> modelsToBox(const ModelList& models);
    // The same over a joint box the caller measured.
    static std::shared_ptr<Model> modelsToBox(const ModelList& models, const bramesh::AABB& joint);
    static bramesh::Rect getModelProjectRect(const ModelList& models, const bramesh::Matrix4& modelview,
                                             const double* projection, const int* viewport);

    // --- grouping ------------------------------------------------------------
    static std::vector<ModelList> groupModels(const ModelList& models);
    static void makeGroupUniform(const ModelList& models);
    static int getTrayModelCnt(const ModelList& models);
    static int getGroupModelCnt(const ModelList& models, const std::shared_ptr<Model>& model);
    static ModelList getGroupModels(const std::shared_ptr<ModelGroup>& group);
    static int getGroupModelCnt(const std::shared_ptr<ModelGroup>& group);
    static bool groupModelsPicked(const std::shared_ptr<ModelGroup>& group);
    static bool getPickedModelsGroupState(const ModelList& models, bool flag);
    static bool getPickedModelsUnGroupState(const ModelList& models, bool flag);
    static bool assembledModelsPicked(const std::shared_ptr<ModelGroup>& group);
    static bool onlyAssembledModelsPicked(const ModelList& models);
    static bramesh::AABB getGroupModelsAABB(const std::shared_ptr<ModelGroup>& group);
    // Numbers the packing items (a group, or a model on its own, in the
    // order their first member comes) and puts one box model in place of
    // every group of two or more. The flag changes nothing.
    static void getGroupPackingModels(std::map<int, packingModelAttr>& items, const ModelList& models,
                                      std::map<int, std::vector<int>>& groups, std::vector<int>& merged,
                                      ModelList& boxModels, bool flag);

    // --- assembly parts (overlap-free meshes) ---------------------------------
    // A mesh model not in the uniform model colour whose render mesh has
    // per-corner colours or a texture.
    static bool isFullColorAssemblyPart(const std::shared_ptr<Model>& model);
    // a owns shared volume before b: explicit priorities 1, 2, ... first,
    // then full-colour parts.
    static bool assemblyPartHigherPriority(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b);
    static void sortAssemblyParts(ModelList& models);
    // Stores each assembly's joint box on its listed parts.
    static void setAssembledModelsBox(const ModelList& models);

    // --- model kinds and mesh sharing ---------------------------------------
    static bool isMeshModel(const std::shared_ptr<Model>& model);
    static bool isSlcModel(const std::shared_ptr<Model>& model);
    static std::shared_ptr<MeshModel> modelToMeshModel(const std::shared_ptr<Model>& model);
    static std::shared_ptr<SlcModel> modelToSlcModel(const std::shared_ptr<Model>& model);
    // Entries of another kind are skipped.
    static std::vector<std::shared_ptr<MeshModel>> modelToMeshModel(const ModelList& models);
    static std::vector<std::shared_ptr<RenderMesh>> modelMeshes(const ModelList& models);
    static std::vector<std::shared_ptr<bramesh::slc_data_t>> slcModelDatas(const ModelList& models);
    static std::shared_ptr<RenderMesh> getSameMesh(const std::shared_ptr<RenderMesh>& mesh, bool& hasDefects,
                                                   bramesh::meshCheck_t& check);
    static std::shared_ptr<bramesh::slc_data_t> getSameSlc(const std::shared_ptr<bramesh::slc_data_t>& data);
    // Every layer, contour and point compared (within 1e-6).
    static bool isSlcDataSame(const std::shared_ptr<bramesh::slc_data_t>& a,
                              const std::shared_ptr<bramesh::slc_data_t>& b);
    static ModelList sameMeshModels(std::shared_ptr<Model> model);
    static void updateSameModels(std::shared_ptr<Model> model, int mode);
    static void updateSameModelErrStatus(std::shared_ptr<Model> model, bool on) {}
};

// Opaque parts lying wholly inside a larger translucent part of the same
// assembly.
std::set<std::shared_ptr<Model>> assemblyPolishingPolicy(const std::vector<std::shared_ptr<Model>>& models);

} // namespace graph
