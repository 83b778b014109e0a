#pragma once

// Commands that bring models into the scene and take them out again. They
// never change a model's geometry; a model out of the scene stays alive as
// long as the command holding it is on a stack.

#include <map>
#include <memory>
#include <vector>

#include "bramesh/Vector3.h"
#include "graph/Command.h"
#include "graph/Types.h"

namespace graph {

class HoleStructure;
class Model;
class ModelGroup;

using ModelList = std::vector<std::shared_ptr<Model>>;

class AddCommand : public Command
{
public:
    explicit AddCommand(const ModelList& models) : m_models(models) {}
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
};

class DuplicateCommand : public Command
{
public:
    explicit DuplicateCommand(const ModelList& models) : m_models(models) {}
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
};

class DeleteCommand : public Command
{
public:
    // What is remembered of a model that the deletion left alone in its group.
    struct ModelAttr
    {
        std::shared_ptr<ModelGroup> group;
        ModelAssembledAttr assembledAttr = ModelAssembledAttr::None;
    };

    explicit DeleteCommand(const ModelList& models) : m_models(models) {}
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    std::map<std::shared_ptr<Model>, ModelAttr> m_attrs;
};

class ReplaceModelCommand : public Command
{
public:
    ReplaceModelCommand(const ModelList& newModels, const ModelList& replacedModels)
        : m_newModels(newModels), m_replacedModels(replacedModels)
    {
    }
    void start() override;
    void cancel() override;

private:
    ModelList m_newModels;
    ModelList m_replacedModels;
};

// Old models exchanged for the models their holes and labels were cut into.
class ReplaceHoleModelCommand : public Command
{
public:
    ReplaceHoleModelCommand(const ModelList& newModels, const ModelList& oldModels);
    void start() override;
    void cancel() override;

private:
    ModelList m_newModels;
    ModelList m_oldModels;
    std::vector<std::vector<std::shared_ptr<HoleStructure>>> m_oldHoles;
};

// Sets the models' translations; undo gives back the translations they had
// when the command was built (not zero, which would throw away a position
// the user had chosen).
class ReplaceTranslationCommand : public Command
{
public:
    ReplaceTranslationCommand(const ModelList& models, const std::vector<bramesh::Vector3>& translations);
    void start() override;
    void cancel() override;

    // Also record the translations in the data cache (hole editing).
    bool cacheTranslations = false;

private:
    ModelList m_models;
    std::vector<bramesh::Vector3> m_translations;
    std::vector<bramesh::Vector3> m_previous;
};

} // namespace graph
