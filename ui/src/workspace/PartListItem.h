#pragma once

#include "core/GraphMgr.h"
#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

// One row of the part list: a model row, or a group row when it holds no
// model. Filled by setup() at every refresh; every change goes through the
// graph facade.
class PartListItem : public TranslateWgt
{
    Q_OBJECT

public:
    explicit PartListItem(QWidget* parent = nullptr);

    // What the row's boxes show. The list reads them for a batch of rows
    // before filling the batch: visiting thousands of rows one after the
    // other, reads that do not wait for each other overlap their memory
    // loads.
    struct BoxStates
    {
        Qt::CheckState pick = Qt::Unchecked;
        bool pickTristate = false;
        bool shown = false;
        bool collapsed = false;
    };
    BoxStates boxStates() const;

    // What the list already read for a row, so setup need not ask again.
    struct SetupHints
    {
        // The row's boxes as boxStates() gave them during this refresh.
        const BoxStates* boxes = nullptr;
        // On a group row: the group's models in scene order.
        const graph::ModelPtrs* groupModels = nullptr;
        // The row's name as the facade gives it.
        const QString* name = nullptr;
        // A group row that a pick opens in the same refresh: its collapse
        // box ends enabled, as updateCollapseStatus would leave it.
        bool opened = false;
    };
    void setup(const graph::ModelGroupPtr& group, const graph::ModelPtr& model, int number, bool collapsed,
               bool indented, bool enabled, int priority);
    void setup(const graph::ModelGroupPtr& group, const graph::ModelPtr& model, int number, bool collapsed,
               bool indented, bool enabled, int priority, const SetupHints& hints);
    void setupPickState();
    void setupShowState();
    void setupName();
    void updateName();
    void setupModelCheck();
    void updateItemEnableState(bool enabled);
    void updateCollapseStatus(bool collapsed);
    void rename();
    void showAssemblyMenu();
    void translate() override {}

    graph::ModelGroupPtr group;
    graph::ModelPtr model;

    // The row's models: [model] on a model row, the group's on a group row.
    graph::ModelPtrs rowModels() const;
    // The row's models as the last setup() found them.
    const graph::ModelPtrs& setupModels() const { return m_models; }
    QString fullName() const { return m_fullName; }
    QLabel* numberLabel() { return &m_number; }
    QCheckBox* pickBox() { return &m_pick; }
    QCheckBox* showBox() { return &m_show; }
    QCheckBox* collapseBox() { return &m_collapse; }
    QWidget* collapseHolder() { return &m_collapseHolder; }
    TsLabel* nameLabel() { return &m_name; }
    QWidget* checkIcon() { return &m_check; }
    QToolButton* assemblyButton() { return &m_assembly; }
    QLabel* priorityBadge() { return &m_priority; }

public slots:
    void onFontSizeChanged(int size) override;

signals:
    void collapseChanged(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onPickStateChanged(int state);
    void onShowStateChanged(int state);
    void applyCollapse(bool collapsed, bool shownCollapsed);
    // Which of the row's widgets are enabled, one bit per widget or set of
    // widgets that always share the state.
    enum EnabledBit : unsigned {
        PickOn = 1,
        ShowOn = 2,
        LabelsOn = 4, // name label, number label and check icon
        CollapseOn = 8,
        AssemblyOn = 16,
    };
    // Sets the widgets under mask to bits, touching only those whose state
    // differs from what was last set.
    void applyEnabled(unsigned bits, unsigned mask);
    unsigned itemEnabledBits(bool enabled) const;
    void applyPickState(const graph::ModelPtrs& models, const BoxStates& boxes);
    void applyShowState(const graph::ModelPtrs& models, bool shownNow);
    QString modelCheckImage() const;

    QWidget m_collapseHolder;
    QCheckBox m_collapse;
    QLabel m_number;
    QCheckBox m_pick;
    QCheckBox m_show;
    TsLabel m_name{SideBtnToolTip::ArrowTop};
    QWidget m_check;
    QToolButton m_assembly;
    QLabel m_priority;
    bool m_indented = false;
    bool m_hasModels = false;
    QString m_fullName;
    int m_shownNumber = -1; // the number the label shows, -1 for none
    // What applyEnabled last set (new widgets start enabled). Only the row
    // enables and disables its widgets, and a refresh sets every row: asking
    // each widget again costs more than the whole comparison.
    unsigned m_enabled = PickOn | ShowOn | LabelsOn | CollapseOn | AssemblyOn;
    // Whether the collapse holder or the number label was last shown: 1 as a
    // group row, 0 as a model row, -1 before the first setup.
    int m_laidOutAs = -1;
    graph::ModelPtrs m_models;
    // On a model row, the model m_models holds (kept in the row, where the
    // comparison needs no further memory); null otherwise.
    const graph::Model* m_singleModel = nullptr;
    // What the costly part of the last setup (eliding, sizes, styles) was
    // made from; an equal key leaves those widgets as they are.
    struct LookKey
    {
        QString name;
        QString checkImage;
        QString assemblyText;
        int fontSize = 0;
        int priority = 0;
        bool indented = false;
        bool isGroup = false;
        bool assemblyShown = false;
        bool operator==(const LookKey& o) const
        {
            return name == o.name && checkImage == o.checkImage && assemblyText == o.assemblyText &&
                   fontSize == o.fontSize && priority == o.priority && indented == o.indented &&
                   isGroup == o.isGroup && assemblyShown == o.assemblyShown;
        }
    };
    LookKey m_look;
    bool m_hasLook = false;
};
