// Orientation answers for the layout features: directions or rotations per
// model group; the edit manager applies them.

#include "ModelManagerImpl.h"

#include <climits>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "bramesh/Mesh.h"
#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/ModelLayout.h"
#include "graph/OridentModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

// Gives null when the model is not slc or has no data yet, so callers must test the result.
std::shared_ptr<bramesh::slc_data_t> contourData(const ModelPtr& model)
{
    auto slc = PublicFunc::modelToSlcModel(model);
    return slc && slc->data() ? slc->data()->data() : nullptr;
}

} // namespace

// A rough measure of the search effort, used by calcModelLayoutOrientation to share out the
// progress range. It counts vertices for the span search and facets or contour points for the area
// search, and gives 0 where there is nothing to measure.
int ModelManagerImpl::calcOrientationComplexity(ModelPtr model, OrientType type)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model)) {
        const auto& rm = mesh->getModelMesh();
        if (!rm)
            return 0;
        if (type == OrientMinSpan)
            return static_cast<int>(rm->vertices().size());
        if (type == OrientMinArea)
            return static_cast<int>(rm->facetCount());
        return 0;
    }
    if (PublicFunc::isSlcModel(model) && type == OrientMinArea) {
        auto data = contourData(model);
        if (!data)
            return 0;
        // Summed in 64 bits because many layers can hold more points than an int. The quarter
        // weighs contour points against facets: 10,002 points count as 2,500.
        long long points = 0;
        for (const auto& layer : data->layers)
            for (const auto& contour : layer)
                points += static_cast<long long>(contour.size());
        return static_cast<int>(points / 4);
    }
    return 0;
}

// Tries 36 x 36 = 1,296 rotations about X and Y in steps of 5 degrees, from 0 to 175, and keeps
// the one with the smallest projection. The percent parameters hide the static members of the same
// names, so the range used by convertCB is not touched.
bramesh::Matrix4 ModelManagerImpl::rotModel2MinProjection(const std::vector<ModelPtr>& models, int beginPercent,
                                                          int endPercent, brarepair::RepairCB cb, void* user)
{
    bramesh::Matrix4 best = bramesh::Matrix4::identity;
    // The start value lets the first candidate, which is no rotation at all, win at once. As later
    // ones must be strictly smaller, a tie keeps the earlier candidate, and a group that cannot
    // improve stays unturned.
    int bestCount = INT_MAX;
    constexpr float toRadians = 0.017453292f;
    for (int i = 0; i < 36; ++i) {
        bramesh::Matrix3 rx;
        rx.fromAngleAxis(bramesh::Vector3(1, 0, 0), 5.0f * i * toRadians);
        for (int j = 0; j < 36; ++j) {
            bramesh::Matrix3 ry;
            ry.fromAngleAxis(bramesh::Vector3(0, 1, 0), 5.0f * j * toRadians);
            bramesh::Matrix4 candidate(ry * rx);
            ModelLayout layout(100.0f, 100.0f, 1, bramesh::Matrix4::identity);
            const int count = layout.getProjectionArea(models, candidate);
            if (count < bestCount) {
                bestCount = count;
                best = candidate;
            }
            if (cb) {
                // Progress grows by 900 per outer and 5 per inner step. The last pair gives 900 *
                // 35 + 5 * 35 = 31,675 of 32,580, so a range of 0 to 100 stops at 97 and the
                // caller has to report the end itself.
                const int d = (endPercent - beginPercent) * (900 * i + 5 * j);
                cb(static_cast<int>(static_cast<float>(beginPercent) + static_cast<float>(d) / 32580.0f), user);
            }
        }
    }
    return best;
}

// OrientMinProjection fills orient2 and leaves orients alone; the other types do the reverse.
// Returns 0 on success or for an empty list, 2 when memory runs out, 3 for other standard
// exceptions and 1 for anything else.
int ModelManagerImpl::calcModelLayoutOrientation(std::vector<ModelLayoutOrient>& orients, ModelLayoutOrient2& orient2,
                                                 const std::vector<ModelPtr>& models, OrientType type,
                                                 brarepair::RepairCB cb, void* user)
{
    if (models.empty())
        return 0;
    // The handlers go from specific to general, since bad_alloc and runtime_error would otherwise
    // be caught as std::exception. Results of groups finished before an exception stay in the
    // output.
    try {
        const auto groups = PublicFunc::groupModels(models);
        if (type == OrientMinProjection) {
            // The rotations are appended in the order of these lists, so equal indexes belong
            // together as long as orient2 arrives empty.
            orient2.modelLists = groups;
            const float n = static_cast<float>(groups.size());
            for (std::size_t i = 0; i < groups.size(); ++i) {
                // Splits 0 to 100 evenly: three groups get 0 to 33, 33 to 66 and 66 to 100.
                const int begin = static_cast<int>(static_cast<float>(i) / n * 100.0f);
                const int end = static_cast<int>(static_cast<float>(i + 1) / n * 100.0f);
                orient2.rotations.push_back(rotModel2MinProjection(groups[i], begin, end, cb, user));
            }
            if (cb)
                cb(100, user);
            return 0;
        }

        // All weights are needed before the first search, because each group's share depends on
        // the total.
        std::vector<long long> weights;
        long long total = 0;
        for (const auto& group : groups) {
            long long w = 0;
            for (const auto& m : group)
                w += calcOrientationComplexity(m, type);
            weights.push_back(w);
            total += w;
        }
        orients.clear();
        orients.reserve(models.size());
        OridentModel searcher;
        long long g = 0;
        float e0 = 0.0f;
        // Empty groups are skipped in the loop below, so they must not count here either, or the
        // even split would end short of 100.
        std::size_t nonEmpty = 0;
        for (const auto& group : groups)
            nonEmpty += group.empty() ? 0 : 1;
        std::size_t index = 0;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const auto& group = groups[k];
            if (group.empty())
                continue;
            // The running sum makes the ranges join: weights of 100 and 300 give 0 to 25 and then
            // 25 to 100.
            g += weights[k];
            ++index;
            // With no weight at all the groups share the range evenly.
            const float e1 = total > 0 ? static_cast<float>(double(g) / double(total) * 100.0)
                                       : static_cast<float>(double(index) / double(nonEmpty) * 100.0);
            searcher.setCallBack(cb, user, e0, e1);
            e0 = e1;

            std::vector<std::shared_ptr<bramesh::Mesh>> meshes;
            // Each matrix list runs parallel to its data list, so both must be extended together.
            std::vector<bramesh::Matrix4> meshMatrices;
            std::vector<std::shared_ptr<bramesh::slc_data_t>> slcs;
            std::vector<bramesh::Matrix4> slcMatrices;
            std::vector<ModelPtr> meshModels, slcModels;
            for (const auto& m : group) {
                if (PublicFunc::isMeshModel(m)) {
                    meshModels.push_back(m);
                    meshes.push_back(PublicFunc::modelToMeshModel(m)->getModelMesh()->toMesh());
                    meshMatrices.push_back(m->fullTransformedMatrix());
                } else if (PublicFunc::isSlcModel(m)) {
                    slcModels.push_back(m);
                    slcs.push_back(contourData(m));
                    slcMatrices.push_back(m->fullTransformedMatrix());
                }
            }
            ModelLayoutOrient record;
            record.models = group;
            // A single mesh is searched with its scale alone, so its present rotation has no
            // influence. Several meshes need their full matrices, because their placement relative
            // to each other shapes the result.
            if (slcModels.empty() && meshModels.size() == 1) {
                if (type == OrientMinArea) {
                    record.target = bramesh::Vector3(0, 1, 0);
                    record.direction = searcher.getMinAreaDir(meshes.front(), meshModels.front()->scaleFactor());
                } else {
                    record.target = bramesh::Vector3(0, 0, 1);
                    record.direction = searcher.getMinSpanDir(meshes.front(), meshModels.front()->scaleFactor());
                }
            } else if (slcModels.empty() && meshModels.size() > 1) {
                if (type == OrientMinArea) {
                    record.target = bramesh::Vector3(0, 1, 0);
                    record.direction = searcher.getMinAreaDir(meshes, meshMatrices);
                } else {
                    record.target = bramesh::Vector3(0, 0, 1);
                    record.direction = searcher.getMinSpanDir(meshes, meshMatrices);
                }
            } else if (!slcModels.empty() && type == OrientMinArea) {
                // The target axis depends on the type, Y for the area search and Z for the span
                // search, and has to be stored with the direction it belongs to.
                record.target = bramesh::Vector3(0, 1, 0);
                if (meshModels.empty() && slcModels.size() == 1)
                    record.direction = searcher.getMinAreaDir(slcs.front(), slcModels.front()->scaleFactor());
                else if (meshModels.empty())
                    record.direction = searcher.getMinAreaDir(slcs, slcMatrices);
                else
                    record.direction = searcher.getMinAreaDir(meshes, meshMatrices, slcs, slcMatrices);
            } else {
                // Groups with slc models have no span search and get no record. The output can
                // therefore be shorter than the list of groups, and a reader must go by
                // record.models, not by index.
                continue;
            }
            orients.push_back(std::move(record));
        }
        return 0;
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        std::fflush(stdout);
        return 2;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        std::fflush(stdout);
        return 3;
    } catch (const std::exception& e) {
        std::printf("Unknown Error: %s\n", e.what());
        std::fflush(stdout);
        return 3;
    } catch (...) {
        std::printf("Unknown Error!\n");
        std::fflush(stdout);
        return 1;
    }
}

} // namespace graph
