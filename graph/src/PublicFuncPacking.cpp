// Packing input: items numbered by group, groups replaced by box models.

#include <map>

#include "graph/Model.h"
#include "graph/PublicFunc.h"

namespace graph {

// Numbers the items in order of first appearance. Members of a group share one number unless
// marked Disassembled; all other models get their own. With g, plain, g at positions 0, 1, 2,
// groups holds 0: {0, 2} and 1: {1}, merged gets 0 and 2, and item 0 is their box.
void PublicFunc::getGroupPackingModels(std::map<int, packingModelAttr>& items, const ModelList& models,
                                       std::map<int, std::vector<int>>& groups, std::vector<int>& merged,
                                       ModelList& boxModels, bool)
{
    if (models.empty())
        return;
    std::map<ModelGroup*, int> numbers;
    std::map<int, std::vector<int>> found;
    int counter = 0;
    for (std::size_t p = 0; p < models.size(); ++p) {
        ModelGroup* g = models[p]->modelGroup().get();
        if (g && models[p]->assembledAttr() != ModelAssembledAttr::Disassembled) {
            const auto it = numbers.find(g);
            if (it != numbers.end()) {
                found[it->second].push_back(static_cast<int>(p));
                continue;
            }
            // Stored before counter is raised below, so later members find the number this item
            // gets.
            numbers[g] = counter;
        }
        found[counter++] = {static_cast<int>(p)};
    }
    for (const auto& [number, positions] : found) {
        groups[number] = positions;
        // A group with a single listed member is packed as the model itself and adds nothing to
        // merged or boxModels.
        if (positions.size() == 1) {
            items[number] = packingModelAttr{models[positions[0]], bramesh::Matrix4::identity};
            continue;
        }
        ModelList members;
        for (int p : positions) {
            members.push_back(models[p]);
            merged.push_back(p);
        }
        auto box = modelsToBox(members);
        boxModels.push_back(box);
        items[number] = packingModelAttr{box, bramesh::Matrix4::identity};
    }
}

} // namespace graph
