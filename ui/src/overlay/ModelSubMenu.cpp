/*
 * Builds and runs the context menu of the 3D view and turns most of its entries into GraphMgr
 * calls. The constructor adds the fixed actions; exec then adds one of two submenus depending on
 * the click, refreshes which entries are enabled and visible, and blocks until the menu closes.
 * The handlers keep no selection of their own but ask GraphMgr for the models when they run.
 * Enabled states are also refreshed while the menu is open, on changes of selection, status or
 * task.
 */
#include "overlay/ModelSubMenu.h"

#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"

#include <graph/ModelGroup.h>

#include <QCursor>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool busy()
{
    return AppLinks::inst().isGeneralBusy();
}

// The distinct groups of the models, each once.
std::vector<graph::ModelGroupPtr> groupsOf(const graph::ModelPtrs& models)
{
    std::vector<graph::ModelGroupPtr> groups;
    for (const graph::ModelPtr& model : models) {
        graph::ModelGroupPtr group;
        GraphMgr::inst().getModelGroup(model, group);
        // Keeps the first occurrence, found by a linear search: picks from groups A, B, A give A,
        // B. Models without a group are skipped.
        if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

// One entry of the standard submenu. text is both the label and the key by which
// onAddStandardModel finds the file again, so two entries must not translate to the same text.
struct StandardModel
{
    TextId text;
    const char* file;
};
constexpr StandardModel kStandardModels[] = {
    {TextId::Cube, "cube.stl"},
    {TextId::Sphere, "sphere.stl"},
    {TextId::PerfumeBottle, "perfume_bottle.3mf"},
    {TextId::PaletteCone, "color_tower.glb"},
};

} // namespace

ModelSubMenu::ModelSubMenu(QWidget* parent)
    : PellMenu(parent)
{
    // A separator that marks where exec inserts the move-to-tray submenu, between Ungroup and
    // Duplicate.
    m_trayAnchor.setSeparator(true);
    addAction(&m_modelInfo);
    addAction(&m_onPlatform);
    addSeparator();
    addAction(&m_group);
    addAction(&m_ungroup);
    addAction(&m_trayAnchor);
    addAction(&m_duplicate);
    addAction(&m_delete);
    addAction(&m_selectAll);
    addAction(&m_deleteAll);
    addAction(&m_showAll);
    addSeparator();

    GraphMgr& graph = GraphMgr::inst();
    connect(&m_modelInfo, &QAction::triggered, this, &ModelSubMenu::onShowModelInfo);
    connect(&m_onPlatform, &QAction::triggered, this, [] {
        graph::ModelPtrs picked;
        GraphMgr::inst().getPickedModelList(picked);
        GraphMgr::inst().moveModelsToBase(picked);
    });
    connect(&m_group, &QAction::triggered, this, &ModelSubMenu::group);
    connect(&m_ungroup, &QAction::triggered, this, &ModelSubMenu::unGroup);
    connect(&m_duplicate, &QAction::triggered, this, [] { GraphMgr::inst().duplicatePickedModel(false); });
    connect(&m_delete, &QAction::triggered, this, &ModelSubMenu::onDelete);
    connect(&m_selectAll, &QAction::triggered, this, [] { GraphMgr::inst().pickAll(); });
    connect(&m_deleteAll, &QAction::triggered, this, &ModelSubMenu::onDeleteAll);
    connect(&m_showAll, &QAction::triggered, this, &ModelSubMenu::onShowAll);

    // The senders are shared singletons; with this as receiver, Qt drops the connections when the
    // menu is destroyed.
    connect(&graph, &GraphMgr::pickedModelChanged, this, &ModelSubMenu::updateMenuState);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &ModelSubMenu::updateMenuState);
    connect(&AppLinks::inst(), &AppLinks::taskStarted, this, &ModelSubMenu::updateMenuState);
    connect(&AppLinks::inst(), &AppLinks::taskStoped, this, &ModelSubMenu::updateMenuState);
    translate();
}

void ModelSubMenu::translate()
{
    m_modelInfo.setText(TextMgr::get(TextId::ModelsInfomation));
    m_onPlatform.setText(TextMgr::get(TextId::OnPlatform));
    m_ungroup.setText(TextMgr::get(TextId::Ungroup));
    m_duplicate.setText(TextMgr::get(TextId::Duplicate));
    m_delete.setText(TextMgr::get(TextId::Delete));
    m_selectAll.setText(TextMgr::get(TextId::SelectAll));
    m_deleteAll.setText(TextMgr::get(TextId::DeleteAllModels));
    m_showAll.setText(TextMgr::get(TextId::ShowAllModels));
    m_moveToTray.setTitle(TextMgr::get(TextId::MoveToTray));
    m_standard.setTitle(TextMgr::get(TextId::AddStandardModels));
    graph::ModelPtrs picked;
    GraphMgr::inst().getPickedModelList(picked);
    // The label depends on the selection: with a nonzero group state the same entry assembles
    // instead of grouping, as group() does.
    m_group.setText(TextMgr::get(GraphMgr::inst().getGroupState(picked) != 0 ? TextId::Assembled : TextId::Group));
}

QAction* ModelSubMenu::exec(bool onModel, bool onPlatform)
{
    if (onModel) {
        insertMenu(&m_trayAnchor, &m_moveToTray);
        addMoveToTrayMenu();
    } else {
        addMenu(&m_standard);
        addStandardToMenu();
    }
    // QMenu::exec without arguments opens at the menu's current position, so the menu has to be
    // moved first.
    move(QCursor::pos());
    updateMenuState();
    updateMenuVisible(onModel, onPlatform);
    // Qualified because the two-argument exec hides the inherited one.
    return QMenu::exec();
}

void ModelSubMenu::updateMenuState()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    const std::size_t n = picked.size();
    const bool isBusy = busy();

    m_modelInfo.setEnabled(n == 1);

    // True when several picks do not all share one group: groups A, A, B set it at the third pick,
    // and a first pick without a group sets it at once, even if none of the picks has a group. It
    // stays false for a single pick and while busy.
    bool mixed = false;
    if (n > 1 && !isBusy) {
        graph::ModelGroupPtr first;
        graph.getModelGroup(picked[0], first);
        if (!first) {
            mixed = true;
        } else {
            for (std::size_t i = 1; i < n && !mixed; ++i) {
                graph::ModelGroupPtr other;
                graph.getModelGroup(picked[i], other);
                mixed = other != first;
            }
        }
    }
    // One grouped pick is enough to allow ungrouping. While busy this stays false, which disables
    // the entry.
    bool grouped = false;
    if (!isBusy && n > 0) {
        for (const graph::ModelPtr& model : picked) {
            graph::ModelGroupPtr group;
            graph.getModelGroup(model, group);
            if (group) {
                grouped = true;
                break;
            }
        }
    }
    const bool groupable = graph.pickedModelsGroupState(mixed);
    graph::ModelPtrs all;
    graph.getAllPickedModelList(all);

    // The minimum of two is counted on the list from getAllPickedModelList, not on picked.
    m_group.setEnabled(!isBusy && all.size() >= 2 && groupable);
    m_ungroup.setEnabled(grouped);
    m_group.setText(TextMgr::get(graph.getGroupState(picked) != 0 ? TextId::Assembled : TextId::Group));
    m_ungroup.setText(TextMgr::get(TextId::Ungroup));
    m_onPlatform.setEnabled(true);
    m_moveToTray.setEnabled(true);
    const bool hasModels = graph.getModelCnt() != 0;
    m_selectAll.setEnabled(hasModels);
    m_deleteAll.setEnabled(hasModels);
}

// A click on neither a model nor the platform hides every action handled here, which leaves the
// standard models submenu.
void ModelSubMenu::updateMenuVisible(bool onModel, bool onPlatform)
{
    for (QAction* action : {&m_delete, &m_modelInfo, &m_onPlatform, &m_group, &m_ungroup, &m_duplicate})
        action->setVisible(onModel);
    const bool platformOnly = !onModel && onPlatform;
    m_selectAll.setVisible(platformOnly);
    m_deleteAll.setVisible(platformOnly);
    // Offered only when there is a hidden model to bring back.
    m_showAll.setVisible(platformOnly && GraphMgr::inst().hasModelHide());
}

void ModelSubMenu::group()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    // A nonzero state collects all members of each touched group, picked or not, so picking one
    // part of a three-part group hands over all three. Otherwise a new group is made from the
    // picks.
    if (graph.getGroupState(picked) != 0) {
        graph::ModelPtrs members;
        for (const graph::ModelGroupPtr& group : groupsOf(picked)) {
            graph::ModelPtrs models;
            graph.getGroupModels(group, models);
            members.insert(members.end(), models.begin(), models.end());
        }
        graph.assembledModel(members);
    } else {
        graph.createGroup(picked, TextMgr::get(TextId::Group), true);
    }
}

void ModelSubMenu::unGroup()
{
    graph::ModelPtrs picked;
    GraphMgr::inst().getPickedModelList(picked);
    // groupsOf lists a group once even if several of its members are picked, so none is passed for
    // deletion twice.
    GraphMgr::inst().deleteGroups(groupsOf(picked));
}

void ModelSubMenu::addMoveToTrayMenu()
{
    // clear deletes the entries this menu owns, so a refill leaves no old trays behind.
    m_moveToTray.clear();
    GraphMgr& graph = GraphMgr::inst();
    const std::vector<graph::TrayPtr> trays = graph.getAllTrays();
    for (std::size_t i = 0; i < trays.size(); ++i) {
        QAction* entry = m_moveToTray.addAction(QString::fromStdString(graph.getTrayName(trays[i])));
        // The entry stores the tray's index, which onMoveToTray passes to getTray. It fits only as
        // long as the tray list does not change while the menu is open.
        entry->setData(static_cast<int>(i));
        entry->setEnabled(!graph.isCurrentTray(trays[i]));
        connect(entry, &QAction::triggered, this, &ModelSubMenu::onMoveToTray);
    }
    m_moveToTray.addSeparator();
    QAction* create = m_moveToTray.addAction(TextMgr::get(TextId::CreateNew));
    connect(create, &QAction::triggered, this, &ModelSubMenu::onCreateNewTray);
}

void ModelSubMenu::onMoveToTray()
{
    // sender is set only while a signal is being delivered; a direct call gets null and does
    // nothing.
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph.setPickedModelToTray(graph.getTray(entry->data().toInt()));
}

void ModelSubMenu::onCreateNewTray()
{
    GraphMgr::inst().setPickedModelToNewTray(TextMgr::get(TextId::Trays).toStdString());
}

void ModelSubMenu::addStandardToMenu()
{
    m_standard.clear();
    for (const StandardModel& model : kStandardModels) {
        // Sets the bottle and what follows apart from the two basic shapes.
        if (model.text == TextId::PerfumeBottle)
            m_standard.addSeparator();
        QAction* entry = m_standard.addAction(TextMgr::get(model.text));
        connect(entry, &QAction::triggered, this, &ModelSubMenu::onAddStandardModel);
    }
}

void ModelSubMenu::onAddStandardModel()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    QString file;
    for (const StandardModel& model : kStandardModels) {
        // Matched by translated text, so the language must be the same as when the entries were
        // made. No match leaves file empty, which ends in the warning below.
        if (entry->text() == TextMgr::get(model.text))
            file = QString::fromLatin1(model.file);
    }
    const QString path = PathMgr::inst().standardModelDir + QDir::separator() + file;
    if (file.isEmpty() || !QFileInfo(path).isFile()) {
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::TheFileIsNotExists));
        return;
    }
    // The loader is a callback that may be unset; then the choice has no effect.
    if (AppLinks::inst().loadFiles)
        AppLinks::inst().loadFiles({path}, true);
}

void ModelSubMenu::onShowModelInfo()
{
    if (AppLinks::inst().showModelInfo)
        AppLinks::inst().showModelInfo(MainWndPtr::get());
}

void ModelSubMenu::onDelete()
{
    // updateMenuState does not disable Delete while busy, so the check is made here.
    if (busy())
        return;
    GraphMgr::inst().deletePickedModel();
}

void ModelSubMenu::onDeleteAll()
{
    graph::ModelPtrs models;
    // Takes the whole model list, regardless of the selection.
    GraphMgr::inst().getModelList(models);
    GraphMgr::inst().deleteModelList(models);
}

void ModelSubMenu::onShowAll()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    GraphMgr::inst().setModelsShownByUser(models, true);
}

#include "moc_ModelSubMenu.cpp"
