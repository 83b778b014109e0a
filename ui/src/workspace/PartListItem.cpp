/*
 * Shows and drives one row of the part list, which stands for a single model when model is set and
 * for a whole group otherwise. setup is the refill path: it stores what the row stands for, brings
 * the boxes to the state GraphMgr reports, and redoes name, check image and sizes only when the
 * look key differs. User actions run the other way, from box signals and menus to GraphMgr. Code
 * that writes a box blocks its signals first, so a refresh never comes back as a user's edit.
 */
#include "workspace/PartListItem.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/PellPushButton.h"
#include "util/Utils.h"

#include <graph/MeshDefectData.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>

namespace {

// A free function has no tr() of its own, so the context is named here by hand.
QString trPart(const char* text)
{
    return QCoreApplication::translate("PartListItem", text);
}

// Every refresh refills every row; a label only relays itself out when its
// text really changes.
void setLabelText(QLabel& label, const QString& text)
{
    if (label.text() != text)
        label.setText(text);
}

bool workerBusy()
{
    return TaskMgr::inst().isBusy();
}

} // namespace

PartListItem::PartListItem(QWidget* parent)
    : TranslateWgt(parent)
{
    m_number.setAlignment(Qt::AlignCenter);
    m_pick.setTristate(false);
    m_assembly.setAutoRaise(true);
    m_assembly.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With the direction reversed the icon stands to the right of the text.
    m_assembly.setLayoutDirection(Qt::RightToLeft);
    QIcon icon;
    icon.addFile(QStringLiteral(":/tool-expand"), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/tool-expandHover"), QSize(), QIcon::Active);
    icon.addFile(QStringLiteral(":/tool-expandPress"), QSize(), QIcon::Selected);
    icon.addFile(QStringLiteral(":/tool-expandDisable"), QSize(), QIcon::Disabled);
    m_assembly.setIcon(icon);
    m_priority.setAlignment(Qt::AlignCenter);
    m_priority.setStyleSheet(
        QStringLiteral("QLabel{background:#e8f5fa;color:#285065;border-radius:7px;padding:0 3px;}"));
    m_show.setObjectName(QStringLiteral("modelVisibilityCheckBox"));

    m_name.setStyleSheet(QStringLiteral("font-weight:bold"));
    m_show.setStyleSheet(QStringLiteral(
        "QCheckBox::indicator:unchecked{image:url(:/side-hide);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/side-hideHover);}"
        "QCheckBox::indicator:checked{image:url(:/side-show);}"
        "QCheckBox::indicator:checked:hover{image:url(:/side-showHover);}"));
    m_collapse.setStyleSheet(QStringLiteral(
        "QCheckBox::indicator:unchecked{image:url(:/tool-expand);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/tool-expandHover);}"
        "QCheckBox::indicator:checked{image:url(:/tool-collapse);}"
        "QCheckBox::indicator:checked:hover{image:url(:/tool-collapseHover);}"
        "QCheckBox::indicator:disabled{image:url(:/side-none);}"));
    m_check.setStyleSheet(QStringLiteral("QWidget{image:url(:/side-modelOk);}"));

    // The holder has the same width as the number and only one of the two is shown, so the columns
    // after them start at the same place on both kinds of row. It also keeps the smaller box
    // centred.
    auto* holder = new QHBoxLayout(&m_collapseHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(&m_collapse, 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(&m_collapseHolder);
    row->addWidget(&m_number);
    row->addWidget(&m_pick);
    row->addSpacing(4);
    row->addWidget(&m_show);
    row->addWidget(&m_name);
    row->addWidget(&m_check);
    row->addStretch(1);
    row->addWidget(&m_assembly);
    row->addWidget(&m_priority, 0, Qt::AlignVCenter);

    connect(&m_assembly, &QToolButton::clicked, this, &PartListItem::showAssemblyMenu);
    connect(&m_pick, &QCheckBox::stateChanged, this, &PartListItem::onPickStateChanged);
    connect(&m_show, &QCheckBox::stateChanged, this, &PartListItem::onShowStateChanged);
    connect(&m_collapse, &QCheckBox::stateChanged, this, &PartListItem::collapseChanged);
    translate();
    // The name is a plain label, so its double click is caught in eventFilter.
    m_name.installEventFilter(this);
    // Has to come after the layout is built, because it reads and sets the margins through
    // layout().
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// A model wins over the group: a member's row has both set and still stands for that one model.
// With neither set the list is empty.
graph::ModelPtrs PartListItem::rowModels() const
{
    if (model)
        return {model};
    graph::ModelPtrs models;
    if (group)
        GraphMgr::inst().getGroupModels(group, models);
    return models;
}

void PartListItem::setup(const graph::ModelGroupPtr& g, const graph::ModelPtr& m, int number, bool collapsed,
                         bool indented, bool enabled, int priority)
{
    setup(g, m, number, collapsed, indented, enabled, priority, SetupHints());
}

void PartListItem::setup(const graph::ModelGroupPtr& g, const graph::ModelPtr& m, int number, bool collapsed,
                         bool indented, bool enabled, int priority, const SetupHints& hints)
{
    const graph::ModelPtrs* groupModels = hints.groupModels;
    group = g;
    model = m;
    m_indented = indented;
    GraphMgr& graph = GraphMgr::inst();
    // Compared before assigning: the row's list is read far more often than
    // it changes, and copying it touches every model's reference count.
    if (model) {
        if (m_singleModel != model.get() || m_models.size() != 1) {
            m_models = {model};
            m_singleModel = model.get();
        }
    } else if (groupModels) {
        // Forgets the model, so that a row going from model A to a group and back to A does not
        // match the old pointer and keep the group's list.
        m_singleModel = nullptr;
        if (m_models != *groupModels)
            m_models = *groupModels;
    } else {
        m_singleModel = nullptr;
        m_models = rowModels();
    }
    // Only setup writes the number: what it wrote last stands for the text.
    const int shownNumber = model ? number : -1;
    // -1 stands for the empty text of a group row: going from part 3 to a group changes 3 to -1
    // and clears the label.
    if (shownNumber != m_shownNumber) {
        m_number.setText(model ? QString::number(number) : QString());
        m_shownNumber = shownNumber;
    }
    // The apply methods compare with this snapshot instead of asking the widgets. States passed in
    // by the caller must match what the boxes show now, or a needed change is skipped.
    const BoxStates boxes = hints.boxes ? *hints.boxes : boxStates();
    applyPickState(m_models, boxes);
    applyShowState(m_models, boxes.shown);
    applyCollapse(collapsed, boxes.collapsed);

    // 0 hides the assembly button, 1 labels it as assembled, and other values as disassembled.
    // Model rows and empty groups get 0 without asking.
    const int state = !model && !m_models.empty() ? graph.getGroupState(m_models) : 0;
    LookKey key;
    // A name from the hints only serves the comparison; updateName asks GraphMgr again for the
    // text it shows.
    key.name = hints.name ? *hints.name
        : model           ? graph.getModelName(model)
        : group           ? graph.getGroupName(group)
                          : QString();
    key.checkImage = modelCheckImage();
    key.assemblyText = TextMgr::get(state == 1 ? TextId::Assembled : TextId::Disassembled);
    key.fontSize = UiStateMgr::inst().fontSize;
    key.priority = priority;
    key.indented = indented;
    key.isGroup = !model;
    key.assemblyShown = state != 0;
    // A refresh refills every row, and most rows look as they did: eliding,
    // sizing and restyling only where something they depend on changed.
    if (!m_hasLook || !(key == m_look)) {
        setupName();
        setupModelCheck();
        m_assembly.setVisible(key.assemblyShown);
        if (m_assembly.text() != key.assemblyText)
            m_assembly.setText(key.assemblyText);
        m_priority.setVisible(priority > 0);
        if (priority > 0) {
            setLabelText(m_priority, QString::number(priority));
            m_priority.setToolTip(trPart("Priority %1").arg(priority));
        }
        // Runs after the button and the priority have their visibility and text, since margins and
        // name width are worked out from both. It ends in updateName, which shortens the name to
        // the new width.
        onFontSizeChanged(key.fontSize);
        m_look = key;
        m_hasLook = true;
    }
    // The enabled states as updateItemEnableState and then, on an opened
    // group row, updateCollapseStatus leave them, each widget set once.
    unsigned bits = itemEnabledBits(enabled) | (enabled ? AssemblyOn : 0u);
    // An opened group can still be folded when the rest of its row is disabled: with enabled
    // false, CollapseOn is then the only bit set.
    if (hints.opened && !model)
        bits |= CollapseOn;
    applyEnabled(bits, PickOn | ShowOn | LabelsOn | CollapseOn | AssemblyOn);
}

// Reads m_hasModels, which applyShowState sets, so the show state has to be applied first. A row
// without models cannot be shown or hidden, and a model row has nothing to fold.
unsigned PartListItem::itemEnabledBits(bool enabled) const
{
    if (!enabled)
        return 0;
    return PickOn | LabelsOn | (m_hasModels ? ShowOn : 0u) | (model ? 0u : CollapseOn);
}

void PartListItem::applyEnabled(unsigned bits, unsigned mask)
{
    // Leaves only bits that differ and that the caller asked about. With PickOn and LabelsOn set
    // before, PickOn wanted and both in the mask, just LabelsOn remains and the labels are
    // disabled.
    const unsigned change = (bits ^ m_enabled) & mask;
    if (change == 0)
        return;
    if (change & PickOn)
        m_pick.setEnabled(bits & PickOn);
    if (change & ShowOn)
        m_show.setEnabled(bits & ShowOn);
    if (change & LabelsOn) {
        m_name.setEnabled(bits & LabelsOn);
        m_number.setEnabled(bits & LabelsOn);
        m_check.setEnabled(bits & LabelsOn);
    }
    if (change & CollapseOn)
        m_collapse.setEnabled(bits & CollapseOn);
    if (change & AssemblyOn)
        m_assembly.setEnabled(bits & AssemblyOn);
    // Flips exactly the bits applied above. m_enabled stands in for the widgets' own state, so
    // enabling one of them elsewhere would put the two out of step.
    m_enabled ^= change;
}

PartListItem::BoxStates PartListItem::boxStates() const
{
    BoxStates boxes;
    boxes.pick = m_pick.checkState();
    boxes.pickTristate = m_pick.isTristate();
    boxes.shown = m_show.isChecked();
    boxes.collapsed = m_collapse.isChecked();
    return boxes;
}

void PartListItem::applyCollapse(bool collapsed, bool shownCollapsed)
{
    const bool isGroup = !model;
    // Showing and hiding relays the row out, so it is done only when the row turns from model to
    // group or back.
    if (m_laidOutAs != int(isGroup)) {
        m_collapseHolder.setVisible(isGroup);
        m_number.setVisible(!isGroup);
        m_laidOutAs = int(isGroup);
    }
    if (shownCollapsed == collapsed)
        return;
    // Otherwise the row would send collapseChanged for a state that its caller has just set.
    const QSignalBlocker block(&m_collapse);
    m_collapse.setChecked(collapsed);
}

// Works on the fold box alone: a group row gets it enabled whatever the state of the other
// widgets, a model row never does.
void PartListItem::updateCollapseStatus(bool collapsed)
{
    applyEnabled(model ? 0u : CollapseOn, CollapseOn);
    applyCollapse(collapsed, m_collapse.isChecked());
}

void PartListItem::setupPickState()
{
    applyPickState(rowModels(), boxStates());
}

// A model row is checked or unchecked. For a group of three, none picked gives unchecked, two give
// partially checked and three give checked; an empty group is unchecked.
void PartListItem::applyPickState(const graph::ModelPtrs& models, const BoxStates& boxes)
{
    GraphMgr& graph = GraphMgr::inst();
    Qt::CheckState state = Qt::Unchecked;
    if (model) {
        if (!models.empty() && graph.isModelPicked(model))
            state = Qt::Checked;
    } else if (!models.empty()) {
        const auto picked = std::count_if(models.begin(), models.end(), [&](const graph::ModelPtr& m) {
            return graph.isModelPicked(m);
        });
        state = picked == 0 ? Qt::Unchecked
            : picked == std::ptrdiff_t(models.size()) ? Qt::Checked
                                                      : Qt::PartiallyChecked;
    }
    // Compared with the box itself, so a click the facade did not follow
    // is still put right.
    if (boxes.pickTristate == !model && boxes.pick == state)
        return;
    // Unblocked, a partial state would reach onPickStateChanged, which takes anything but
    // unchecked as a pick, and the whole group would become picked.
    const QSignalBlocker block(&m_pick);
    m_pick.setTristate(!model);
    m_pick.setCheckState(state);
}

void PartListItem::setupShowState()
{
    applyShowState(rowModels(), m_show.isChecked());
}

// The box is ticked only if there are models and all of them are shown; one hidden member is
// enough to untick it. m_hasModels is recorded on the way for itemEnabledBits.
void PartListItem::applyShowState(const graph::ModelPtrs& models, bool shownNow)
{
    m_hasModels = !models.empty();
    bool shown = m_hasModels;
    for (const graph::ModelPtr& m : models) {
        if (!GraphMgr::inst().isModelShown(m)) {
            shown = false;
            break;
        }
    }
    if (shownNow == shown)
        return;
    // Unblocked, unticking the box for a group with one hidden member would go on to hide the
    // others as well.
    const QSignalBlocker block(&m_show);
    m_show.setChecked(shown);
}

void PartListItem::setupName()
{
    // Restyling is costly and a refresh refills every row: only on a change.
    const QString style = model ? QStringLiteral("font-weight:normal") : QStringLiteral("font-weight:bold");
    if (m_name.styleSheet() != style)
        m_name.setStyleSheet(style);
    // Comes after the style, because bold text is wider and the name is measured with the label's
    // font.
    updateName();
}

void PartListItem::updateName()
{
    GraphMgr& graph = GraphMgr::inst();
    QString name;
    if (model)
        name = graph.getModelName(model);
    else if (group)
        name = graph.getGroupName(group);
    m_fullName = name;
    const QString shown = Utils::displayModelName(name);
    // The space for the text is less than the label: at a width of 180 an indented row has 180 - 6
    // - 16 = 158 left.
    const int width = m_name.width() - 6 - (m_indented ? 16 : 0);
    // Cutting in the middle keeps both the start and the end of the name readable; the tooltip
    // holds the uncut text.
    setLabelText(m_name, Utils::elidedText(shown, width, QFontMetrics(m_name.font()), Qt::ElideMiddle));
    m_name.setToolTip(shown);
    // -1 is the label's default, where Qt chooses the indent itself.
    if (m_name.indent() != (m_indented ? 16 : -1))
        m_name.setIndent(m_indented ? 16 : -1);
}

// A model without a check result gets the same image as one with status 0. Status 1 is an error
// and any other non-zero status a serious one.
QString PartListItem::modelCheckImage() const
{
    if (!model)
        return QStringLiteral(":/side-none");
    graph::VdbDiagnoseResult result;
    GraphMgr::inst().getVdbCheckResult(model, result);
    if (result.checked) {
        if (result.status == 1)
            return QStringLiteral(":/side-modelError");
        if (result.status != 0)
            return QStringLiteral(":/side-modelSeriousError");
    }
    return QStringLiteral(":/side-modelOk");
}

void PartListItem::setupModelCheck()
{
    const QString style = QStringLiteral("QWidget{image:url(%1);}").arg(modelCheckImage());
    if (m_check.styleSheet() != style)
        m_check.setStyleSheet(style);
}

// The assembly button is left out of the mask, so it keeps what setup gave it. Passing false also
// turns folding off, so an opened group needs updateCollapseStatus afterwards.
void PartListItem::updateItemEnableState(bool enabled)
{
    applyEnabled(itemEnabledBits(enabled), PickOn | ShowOn | LabelsOn | CollapseOn);
}

void PartListItem::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_assembly.setIconSize(QSize(int(16.0f * s), int(16.0f * s)));
    int right = 0;
    // isHidden tells only whether this widget itself was hidden. isVisible would also be false
    // while the list is not on screen, and the sizes would come out wrong.
    if (!m_assembly.isHidden())
        right = int(22.0f * s + 0.5f);
    else if (!m_priority.isHidden())
        right = int(24.0f * s + 0.5f);
    m_number.setFixedWidth(int(32.0f * s));
    m_pick.setFixedWidth(int(30.0f * s));
    m_show.setFixedWidth(int(30.0f * s));
    m_collapseHolder.setFixedWidth(int(32.0f * s));
    m_check.setFixedWidth(int(30.0f * s));
    m_collapse.setFixedSize(int(16.0f * s), int(16.0f * s));
    int left = 0;
    // Shifts a group member so that the centre of its number stands under the pick indicator of
    // the group row. With holder and number 32 wide and the indicator's centre at 6, left is 6 +
    // 31 - 15 + 1 = 23, and the number's centre 23 + 15 = 38 equals 32 + 6. The widths set above
    // go into this.
    if (model && group) {
        QStyleOptionButton option;
        option.initFrom(&m_pick);
        const QRect indicator = m_pick.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &m_pick);
        const int c = (indicator.left() + indicator.right()) / 2;
        left = c + (m_collapseHolder.width() - 1) - (m_number.width() - 1) / 2 + 1;
    }
    if (layout()->contentsMargins() != QMargins(left, 0, right, 0))
        layout()->setContentsMargins(left, 0, right, 0);
    // The shift is taken off the name, so the check image lines up on shifted and unshifted rows.
    // At scale 1 and a shift of 23 the name gets 157, less the button and the priority if they are
    // there, but never under 64.
    int nameWidth = int(180.0f * s) - left;
    if (!m_assembly.isHidden())
        nameWidth -= m_assembly.sizeHint().width();
    if (!m_priority.isHidden())
        nameWidth -= m_priority.sizeHint().width();
    m_name.setFixedWidth(std::max(int(64.0f * s), nameWidth));
    updateName();
}

bool PartListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_name && event->type() == QEvent::MouseButtonDblClick) {
        rename();
        // The double click ends here; all other events take their usual way.
        return true;
    }
    return TranslateWgt::eventFilter(watched, event);
}

void PartListItem::rename()
{
    if (workerBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    // Only these extensions are split off below; any other ending counts as part of the name.
    const QStringList known = graph.getModelExtList() + graph.getPrmExtList();
    QString name;
    QString ext;
    if (model) {
        name = graph.getModelRealName(model);
        QString copy = name;
        // Takes a copy marker off the end, but only if a known extension comes to light: with stl
        // known, "part.stl【复制2】" becomes "part.stl", while "part【复制2】" keeps its marker.
        copy.remove(QRegularExpression(QStringLiteral("【复制[0-9]*】$")));
        if (known.contains(QFileInfo(copy).suffix().toLower()))
            name = copy;
        ext = QFileInfo(name).suffix();
        if (known.contains(ext.toLower()))
            name = QFileInfo(name).completeBaseName();
        else
            ext.clear();
    } else {
        name = graph.getGroupName(group);
    }
    const QString title = QStringLiteral("%1: %2").arg(TextMgr::get(TextId::Rename), m_name.text());
    const QString label = TextMgr::get(TextId::PleaseInputNewFileName) + QStringLiteral(": ");
    QString result = PellInputDlg::getFileNameText(MainWndPtr::get(), title, label, name, 64, false);
    // An empty result leaves the name as it was.
    if (result.isEmpty())
        return;
    // An empty text makes Qt hide a tooltip that is still open.
    QToolTip::showText(QPoint(0, 0), QString());
    if (model) {
        // The dialog did not offer the extension, so it is put back: "lid" typed for "part.stl" is
        // stored as "lid.stl".
        if (!ext.isEmpty())
            result += QLatin1Char('.') + ext;
        graph.setModelName(model, result);
    } else {
        graph.setGroupRefName(group, true);
        graph.setGroupName(group, result);
    }
}

void PartListItem::contextMenuEvent(QContextMenuEvent* event)
{
    // Group rows have no context menu, and a row whose pick box is disabled does not open one
    // either.
    if (!model || !m_pick.isEnabled() || workerBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    PellMenu menu(this);
    QAction* duplicate = menu.addAction(TextMgr::get(TextId::Duplicate));
    QAction* rename = menu.addAction(TextMgr::get(TextId::Rename));
    QAction* selectGroup = menu.addAction(trPart("Select all in group"));
    selectGroup->setEnabled(bool(group));
    const graph::ModelPtrs order = group ? graph.assemblyPartOrder(group) : graph::ModelPtrs();
    // The submenu appears only if the group's part order contains this model; without a group the
    // order is empty.
    if (std::find(order.begin(), order.end(), model) != order.end()) {
        QMenu* priorities = menu.addMenu(trPart("Part priority"));
        for (int i = 1; i <= int(order.size()); ++i) {
            QAction* entry = priorities->addAction(trPart("Priority %1").arg(i));
            entry->setCheckable(true);
            entry->setChecked(order[std::size_t(i - 1)] == model);
            // Priorities count from 1, so entry i stands for order[i - 1]. The number kept as data
            // also marks these entries for the last branch below, as the other actions carry none.
            entry->setData(i);
        }
    }
    QAction* chosen = menu.exec(event->globalPos());
    // exec runs its own event loop, so a task may have started while the menu was open. chosen is
    // null when the menu was closed without a choice.
    if (!chosen || workerBusy())
        return;
    if (chosen == duplicate) {
        // The duplicate call works on what is picked, so this model has to become the whole
        // selection first.
        graph.setPickedModel({model});
        graph.duplicatePickedModel(true);
    } else if (chosen == rename) {
        // The local action named rename hides the method, hence this->.
        this->rename();
    } else if (chosen == selectGroup) {
        graph::ModelPtrs members;
        graph.getGroupModels(group, members);
        graph.setPickedModel(members);
    } else if (chosen->data().isValid()) {
        graph.setAssemblyPartPriority(model, chosen->data().toInt());
    }
}

void PartListItem::showAssemblyMenu()
{
    if (!group || workerBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs models;
    graph.getGroupModels(group, models);
    // An empty group counts as 0, for which there is no menu.
    const int state = models.empty() ? 0 : graph.getGroupState(models);
    if (state == 0)
        return;
    PellMenu menu(this);
    QAction* disassemble = menu.addAction(TextMgr::get(TextId::Disassembled));
    disassemble->setEnabled(state == 1);
    QAction* assemble = menu.addAction(TextMgr::get(TextId::Assembled));
    assemble->setEnabled(state == 2);
    // Offered only in state 1. In other states the pointer stays null, which cannot match below
    // because chosen is not null there.
    QAction* reset = state == 1 ? menu.addAction(trPart("Reset assembly")) : nullptr;
    QAction* chosen = menu.exec(m_assembly.mapToGlobal(QPoint(0, m_assembly.height() - 1)));
    if (!chosen || workerBusy())
        return;
    if (chosen == disassemble)
        graph.disAssembledModel(models);
    else if (chosen == assemble || chosen == reset)
        graph.assembledModel(models);
}

void PartListItem::onPickStateChanged(int state)
{
    // A click takes a tristate box from unchecked to partially checked, so partial has to count as
    // a pick too: the first click on an unpicked group picks all its models.
    GraphMgr::inst().setModelsPicked(rowModels(), state != Qt::Unchecked);
}

void PartListItem::onShowStateChanged(int state)
{
    GraphMgr::inst().setModelsShownByUser(rowModels(), state == Qt::Checked);
}

#include "moc_PartListItem.cpp"
