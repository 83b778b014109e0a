#pragma once

#include "core/GraphMgr.h"
#include "util/ImgPushBtn.h"
#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QString>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class PartListItem;
class TaskBase;

// One top-level entry of the part list: a model, or a group of two or more
// models whose members follow it.
struct parent_list_item_t
{
    graph::ModelGroupPtr reserved;
    graph::ModelGroupPtr group;
    graph::ModelPtr model;
    QString name;
    int level = 0;
    int inCurrentTray = 0;
};

struct child_list_item_t
{
    graph::ModelPtr model;
    QString name;
    int level = 0;
    int inCurrentTray = 0;
};

// The order the last sort of a list of names gave, with the names and the
// language it was made for.
struct PartNameOrder
{
    QString language;
    std::vector<QString> names;
    std::vector<std::size_t> order; // order[k]: the position before sorting of the k-th name
};

// Name order of the list: by base name (a trailing copy marker removed),
// then by copy number, then by the whole name, with the UI language's
// collator.
bool partNameLess(const QString& a, const QString& b);

// The part list: every model of the project in name order, groups with
// their members below, rows of other trays disabled; picks follow the 3D
// view both ways. Title bar with Group, Ungroup and Remove From Group.
class PartListWgt : public TranslateWgt
{
public:
    explicit PartListWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override { (void)size; }
    void updateList();
    void updateGroupBtnState();
    void setupShortcut();
    void group();
    void ungroup();
    void removeFormGroup();
    void onAssembledModelLoaded(const graph::ModelPtrs& models, const QString& path);
    void onAssembledModelsLoaded(const std::vector<graph::ModelPtrs>& lists, const QStringList& paths);

    QListWidget* list() { return &m_list; }
    PartListItem* row(int i);
    QLabel* titleLabel() { return &m_title; }
    SidePushButton* groupButton() { return &m_group; }
    SidePushButton* ungroupButton() { return &m_ungroup; }
    SidePushButton* removeButton() { return &m_remove; }
    bool isCollapsed(const graph::ModelGroupPtr& g) const { return m_collapsed.count(g) != 0; }

    // The pure-transparency offer for a single picked assembled part.
    bool canOfferTransparentEffect(const graph::ModelPtr& model) const;
    void updateTransparentPrompt();
    void confirmTransparentEffect();
    QWidget* transparentPrompt() const { return m_prompt.data(); }
    void hidePrompt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;

private:
    void setupLayout();
    void connectEvent();
    void getListItems(std::vector<parent_list_item_t>& parents, std::vector<std::vector<child_list_item_t>>& children);
    // The rows the picks select, in list order, and the groups they open.
    struct RowPicks
    {
        std::vector<char> selected;
        int first = -1;
        std::unordered_set<graph::ModelGroupPtr> opened;
    };
    void initListItem(int count);
    void readPicks(const std::vector<parent_list_item_t>& parents,
                   const std::vector<std::vector<child_list_item_t>>& children, RowPicks& picks);
    void setupListItem(const std::vector<parent_list_item_t>& parents,
                       const std::vector<std::vector<child_list_item_t>>& children, const RowPicks& picks);
    void setScrollItem(const RowPicks& picks);
    void updateListCollapseState();
    void onCollapseChanged(int state);
    void onGroupChanged();
    void onListItemClicked();
    void onTaskStarted(TaskBase* task);
    QString withShortcut(const QString& text, const SidePushButton& button) const;

    QWidget m_titleBar;
    QLabel m_title;
    SidePushButton m_group;
    SidePushButton m_ungroup;
    SidePushButton m_remove;
    QListWidget m_list;
    // The row widgets in list order, as initListItem makes them: asking the
    // view for each row's widget costs a persistent-index lookup per row.
    std::vector<PartListItem*> m_rows;
    std::vector<char> m_rowHidden; // each row's hidden state, kept with m_rows
    // Each row's group when it is a member row, else null, as the last
    // filling left the rows: only compared, never followed (the rows hold
    // the groups).
    std::vector<const graph::ModelGroup*> m_memberGroup;
    bool m_rowsValid = false; // cleared whenever the list's rows change
    std::unordered_set<graph::ModelGroupPtr> m_collapsed;
    // The members of each group, in scene order, gathered in one pass by
    // getListItems for the rest of one refresh; empty between refreshes.
    std::unordered_map<graph::ModelGroupPtr, graph::ModelPtrs> m_groupModels;
    PartNameOrder m_topOrder; // the last sort of the top-level entries
    QPointer<QWidget> m_prompt;
    std::weak_ptr<graph::Model> m_promptModel;
    std::weak_ptr<graph::Model> m_offeredModel;
};

// The part page of the file panel: the list, or an add-model button while
// the project holds no model.
class PartWgt : public QWidget
{
    Q_OBJECT

public:
    explicit PartWgt(QWidget* parent = nullptr);

    void onModelCountChanged();
    void updateBtnEnableState();
    void adjustSize(int width);

    PartListWgt* partList() { return &m_list; }
    ImgPushBtn* addButton() { return &m_add; }

private:
    PartListWgt m_list;
    ImgPushBtn m_add;
};
