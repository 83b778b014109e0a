#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graph/PublicFunc.h"

class QImage;

namespace bramesh {
struct slc_data_t;
}

namespace graph {

class Model;
class RenderMesh;
struct PrxParam;

using ModelList = std::vector<std::shared_ptr<Model>>;

// Writes the print-job file of a list of models, with cm.png and the task
// file beside it. One thread per writer; abortPrx() may come from another.
// Failures throw std::runtime_error (or the stream's failure); the job file
// is written under a temporary name and renamed only when complete, so a
// failed or cancelled write leaves no job file behind.
class PrxParser {
public:
    using ProcessCallback = void (*)(int percent, void* user);
    // The overlap-free geometry of assembly parts: each part whose geometry
    // changed, mapped to its new render mesh (null when nothing is left).
    using AssemblyResolver =
        std::function<std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>>(const ModelList&)>;

    explicit PrxParser(ProcessCallback callback = nullptr, void* user = nullptr);
    ~PrxParser();
    PrxParser(const PrxParser&) = delete;
    PrxParser& operator=(const PrxParser&) = delete;

    void setProcessCB(ProcessCallback callback, void* user);
    // Installed by the mesh-operations layer; without one, assembly parts
    // are written as they are.
    static void setAssemblyResolver(AssemblyResolver resolver);

    // Writes paths.jobFile, cm.png and the task file; returns the prepared
    // models in the order written. Progress 2 to 10.
    ModelList savePrx(const PrxParam& param, const ModelList& models);
    // cm.png and the task file only.
    void saveTsk(const PrxParam& param);

    // A model with infill colour index 7 (a thin tinted shell).
    static bool hasThinTintedShell(const ModelList& models);
    // With thin tinted shells: switches dither on and, unless every such
    // shell is a pure transparent effect, transparency off.
    static void configureTransparency(PrxParam& param, const ModelList& models);

    // Slices the models in process into contour layers (progress 5 to 90);
    // out is left as it is when nothing produces a layer.
    void getSliceData(const std::shared_ptr<bramesh::slc_data_t>& out, const PrxParam& param, const ModelList& models,
                      float layerThickness, bool keepContours);

    ModelList prepareAssemblyModels(const ModelList& models) const;
    static ModelList orderedSliceModels(const ModelList& models);

    static bool imageToBuffer(const QImage& image, QByteArray& bytes);
    [[noreturn]] static void throwExcept(const std::string& message);

    // Sets or clears the abort flag the voxel dither export polls.
    void abortPrx(bool abort) { m_abort = abort; }
    bool isAborted() const { return m_abort; }

    // The voxel grouping of the job's models (the writer's returned list):
    // applies the transparency rule to `param` and replaces its vdbInfo.
    void getVdbInfo(PrxParam& param, const ModelList& models);
    // Adds the mesh models to voxel groups keyed by an increasing id.
    static void classifyDitherModels(const ModelList& models, std::map<std::uint64_t, ModelList>& groups);
    // The voxel dither export of param.vdbInfo in process: 0 success, 1
    // aborted, 2 a folder or the image list could not be made, 5 no voxel
    // group, -1 another failure.
    int saveShapeDitherResult(const PrxParam& param, bool flag);
    // The same through the outside helper Ostrel beside the program: 0
    // success, 1 failure or abort, HelperUnavailable when the helper program
    // is missing or does not start, -1 no voxel group; groups of different
    // colour thicknesses go to the in-process export.
    int saveShapeDitherResult_VoxelBlock_Proxy(const PrxParam& param, bool flag);
    // A slice return value of its own, so the user reads that the program is
    // missing rather than that the slice was stopped.
    static constexpr int HelperUnavailable = 10;
    // Where the helper program is looked for (the program's own folder by
    // default); tests point it at a stand-in.
    static void setHelperFolder(const QString& folder);

    // Placement matrix of a model in the job (row-major, 16 floats).
    static void placementMatrix(const PrxParam& param, const Model& model, float out[16]);

private:
    struct Job;
    void convertTextures(Job& job, const ModelList& models);
    void writeJobFile(Job& job, const std::string& path, const ModelList& models);
    void report(int percent) const;

    ProcessCallback m_callback = nullptr;
    void* m_user = nullptr;
    const std::string m_magic = "prx4.0";
    std::atomic<bool> m_abort{false};
};


} // namespace graph
