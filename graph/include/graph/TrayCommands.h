#pragma once

// Small undoable edits of the scene's bookkeeping: trays, tray membership,
// model names and facet edits. Sequence numbers are chosen once, when the
// command is built; undo and redo renumber whatever collides afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/Command.h"
#include "graph/Model.h"

namespace graph {

class Tray;

using ModelList = std::vector<std::shared_ptr<Model>>;

class AddTrayCmd : public Command
{
public:
    explicit AddTrayCmd(const std::string& name);
    void start() override;
    void cancel() override;
    std::shared_ptr<Tray> tray() const { return m_tray; }

private:
    std::string m_name;
    std::shared_ptr<Tray> m_tray;
};

class RemoveTrayCmd : public Command
{
public:
    explicit RemoveTrayCmd(const std::shared_ptr<Tray>& tray);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Tray> m_tray;
    ModelList m_models;
    // Whether the last start() removed the tray: a refused removal (the only
    // tray) must not append it a second time on undo.
    bool m_removed = false;
};

class SetTrayNameCmd : public Command
{
public:
    // A sequence of -1 asks for the smallest free one, this tray excluded.
    SetTrayNameCmd(const std::shared_ptr<Tray>& tray, const std::string& name, int sequence);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Tray> m_tray;
    std::string m_name;
    std::string m_oldName;
    int m_oldSequence = 0;
    int m_sequence = 0;
};

class MoveModelToTrayCmd : public Command
{
public:
    MoveModelToTrayCmd(const std::shared_ptr<Tray>& tray, const ModelList& models);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Tray> m_tray;
    ModelList m_models;
    std::vector<std::shared_ptr<Tray>> m_previous;
};

class ModelSetNameCmd : public Command
{
public:
    ModelSetNameCmd(const std::shared_ptr<Model>& model, const std::string& name);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Model> m_model;
    std::string m_name;
    int m_sequence = 0;
    int m_oldSequence = 0;
    std::string m_oldName;
};

class DeleteFacetCmd : public Command
{
public:
    explicit DeleteFacetCmd(const std::shared_ptr<Model>& model);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Model> m_model;
    std::vector<std::uint32_t> m_facets;
    std::vector<std::uint32_t> m_original;
};

class AddFacetCmd : public Command
{
public:
    AddFacetCmd(const std::shared_ptr<Model>& model, const _Triangle& facet);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Model> m_model;
    _Triangle m_facet;
};

} // namespace graph
