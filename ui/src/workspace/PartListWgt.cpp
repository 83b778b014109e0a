/*
 * Keeps a flat list of part rows in step with the scene and turns clicks on it back into picks and
 * group operations. Signals of the graph facade lead to updateList, which gathers models and
 * groups, sorts them by name, matches the number of row widgets to them, reads the picks, fills
 * the rows and finally sets selection, hidden rows and scroll position. These steps share a flat
 * row order, each top row followed by its members, so they must walk the data alike and run in
 * that sequence. Beside the list, the code offers a transparency prompt for a single picked
 * assembled part, and a small container swaps an add button for the list once models exist.
 */
#include "workspace/PartListWgt.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellPushButton.h"
#include "util/Utils.h"
#include "task/TaskMgr.h"
#include "task/TaskSaveFile.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/PartListItem.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QCollator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_set>

#include <logging/EventTracker.h>
#include <logging/ModelTracking.h>

namespace {

// The collator is rebuilt only when the language setting differs from the one it was made for.
// Callers get a reference to the shared object, so a later call after a language change alters
// what an earlier reference compares by.
const QCollator& uiCollator()
{
    static QString code;
    static QCollator collator;
    const QString now = ConfigMgr::general().language;
    if (now != code) {
        code = now;
        // The new code is stored before the lookup, so a language that cannot be found costs one
        // exception and then keeps the default collator until the setting changes again.
        try {
            collator = DataMgr::language(now).collator;
        } catch (const std::exception&) {
            collator = QCollator();
        }
    }
    return collator;
}

// A name cut into what precedes its copy marker and the copy's number. "Cube" gives {"Cube", 0},
// "Cube【复制】" gives {"Cube", 1} and "Cube【复制3】" gives {"Cube", 3}.
struct CopyName
{
    QString base;
    quint64 number = 0;
};

// Takes off the last marker only, as the first part of the expression is greedy: "Cube【复制】【复制2】"
// splits into the base "Cube【复制】" and the number 2.
CopyName splitCopy(const QString& name)
{
    // The expression can only match a name that ends in the marker's bracket
    // or, as $ allows, in a line break after it; every other name is
    // answered without running it.
    if (name.isEmpty())
        return {name, 0};
    const char16_t last = name.back().unicode();
    const bool lineBreak = last == u'\n' || last == u'\r' || last == u'\v' || last == u'\f' || last == 0x85 ||
        last == 0x2028 || last == 0x2029;
    if (last != u'】' && !lineBreak)
        return {name, 0};
    static const QRegularExpression copy(QStringLiteral("^(.*)【复制([0-9]*)】$"));
    const QRegularExpressionMatch m = copy.match(name);
    if (!m.hasMatch())
        return {name, 0};
    const QString digits = m.captured(2);
    // A marker without digits counts as copy 1, which places it after the unmarked name and before
    // copy 2.
    if (digits.isEmpty())
        return {m.captured(1), 1};
    bool ok = false;
    const quint64 n = digits.toULongLong(&ok, 10);
    // Digits too large for 64 bits make the conversion fail and count as 0; the whole-name
    // comparison at the end of partNameLess then settles the order.
    return {m.captured(1), ok ? n : 0};
}

bool partNameLess(const QCollator& collator, const CopyName& ca, const QString& a, const CopyName& cb,
                  const QString& b);

// Sorts by partNameLess with each name split once rather than at every
// comparison; the comparisons come out the same, so the order does too.
// The sort is not stable, but given the same names in the same order it
// makes the same moves: with a memo of the last sort, a list whose names and
// language are unchanged takes that sort's order without comparing again.
template <typename Item>
void sortByName(std::vector<Item>& items, PartNameOrder* memo = nullptr)
{
    // The collator follows the language setting (and, when that names no
    // known language, the default locale).
    const QString language = memo ? ConfigMgr::general().language + QLatin1Char('|') + uiCollator().locale().name()
                                  : QString();
    // The memo holds the names in the order they came in, not the sorted one, and each position
    // must match. Its order list says which incoming item belongs at each place: the names B, A, C
    // give 1, 0, 2.
    if (memo && memo->language == language && memo->names.size() == items.size() &&
        std::equal(items.begin(), items.end(), memo->names.begin(),
                   [](const Item& item, const QString& name) { return item.name == name; })) {
        std::vector<Item> sorted;
        sorted.reserve(items.size());
        for (std::size_t from : memo->order)
            sorted.push_back(std::move(items[from]));
        items = std::move(sorted);
        return;
    }
    // Indices are sorted instead of the items, so the comparison can still read each full name
    // from items, which stays untouched until the sort is done.
    std::vector<std::pair<CopyName, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(splitCopy(items[i].name), i);
    const QCollator& collator = uiCollator();
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return partNameLess(collator, a.first, items[a.second].name, b.first, items[b.second].name);
    });
    // The memo has to be written before the items are moved out below, because it needs their
    // names in the incoming order.
    if (memo) {
        memo->language = language;
        memo->names.clear();
        memo->names.reserve(items.size());
        for (const Item& item : items)
            memo->names.push_back(item.name);
        memo->order.clear();
        for (const auto& k : keyed)
            memo->order.push_back(k.second);
    }
    // The order holds each index exactly once, so no item is moved from twice.
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

// Skips null groups and keeps the order in which groups are first met. The search is linear, which
// suits the few groups that a set of picks touches.
void addOnce(std::vector<graph::ModelGroupPtr>& groups, const graph::ModelGroupPtr& g)
{
    if (g && std::find(groups.begin(), groups.end(), g) == groups.end())
        groups.push_back(g);
}

// The bubble beside a row that offers the pure-transparent effect.
class TransparentPartPrompt : public QWidget
{
public:
    // Every size is taken from the font scale at construction. At scale 1 the bubble is 270 pixels
    // wide and its side margins take 52, which leaves 218 for the label's 190.
    explicit TransparentPartPrompt(QWidget* parent)
        : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    {
        const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
        setObjectName(QStringLiteral("pureTransparentEffectPrompt"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedWidth(int(270.0f * s));
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignCenter);
        label.setFixedWidth(int(190.0f * s));
        QFont font = label.font();
        font.setPixelSize(int(16.0f * s));
        label.setFont(font);
        cancel.setStyleSheet(QStringLiteral("QPushButton{background:white;color:#555;border:1px solid #d9d9d9;"
                                            "border-radius:4px;padding:5px 12px;}QPushButton:hover{background:#f5f5f5;}"));
        auto* buttons = new QHBoxLayout();
        buttons->addWidget(&confirm);
        buttons->addSpacing(int(16.0f * s));
        buttons->addWidget(&cancel);
        auto* box = new QVBoxLayout(this);
        // The left margin is the larger one because paintEvent uses the leftmost 11 pixels for the
        // arrow.
        box->setContentsMargins(int(30.0f * s), int(24.0f * s), int(22.0f * s), int(22.0f * s));
        box->setSpacing(int(20.0f * s));
        box->addWidget(&label, 0, Qt::AlignHCenter);
        box->addLayout(buttons);
        confirm.setObjectName(QStringLiteral("confirmPureTransparentEffectButton"));
        cancel.setObjectName(QStringLiteral("cancelPureTransparentEffectButton"));
    }

    // These are members, not heap children. They are destroyed before the QWidget base and detach
    // themselves from it then, so the base does not try to delete them as children.
    QLabel label;
    PellPushButton confirm;
    PellPushButton cancel;

protected:
    // Draws the box and its arrow as one united path, so the outline shows no line where they
    // meet. The arrow's base at x = 11 overlaps the box, which starts at x = 10; its tip sits at x
    // = 0 at half height, where updateTransparentPrompt places the middle of the row.
    void paintEvent(QPaintEvent*) override
    {
        const int w = width();
        const int h = height();
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(10, 1, w - 11, h - 2), 6, 6);
        QPainterPath arrow;
        arrow.moveTo(11, h / 2 - 10);
        arrow.lineTo(0, h / 2);
        arrow.lineTo(11, h / 2 + 10);
        arrow.closeSubpath();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xe0, 0xe0, 0xe0));
        painter.setBrush(Qt::white);
        painter.drawPath(bubble.united(arrow));
    }
};

// Compares bases by language rules, then copy numbers as numbers, then whole names. Copy 2
// therefore comes before copy 10 whatever the collator does with digits. The last step decides
// between names whose base and number tie, such as a bare marker and one with the digit 1.
bool partNameLess(const QCollator& collator, const CopyName& ca, const QString& a, const CopyName& cb,
                  const QString& b)
{
    const int byBase = collator.compare(ca.base, cb.base);
    if (byBase != 0)
        return byBase < 0;
    if (ca.number != cb.number)
        return ca.number < cb.number;
    return collator.compare(a, b) < 0;
}

} // namespace

// Gives the same order as sortByName but splits both names at every call, so it fits single
// comparisons better than sorting a long list.
bool partNameLess(const QString& a, const QString& b)
{
    return partNameLess(uiCollator(), splitCopy(a), a, splitCopy(b), b);
}

PartListWgt::PartListWgt(QWidget* parent)
    : TranslateWgt(parent)
    , m_group(36, 40, QStringLiteral(":/side-group"), QStringLiteral(":/side-groupHover"),
              QStringLiteral(":/side-groupPress"), QStringLiteral(":/side-groupDisable"), SideBtnToolTip::ArrowTop)
    , m_ungroup(36, 40, QStringLiteral(":/side-ungroup"), QStringLiteral(":/side-ungroupHover"),
                QStringLiteral(":/side-ungroupPress"), QStringLiteral(":/side-ungroupDisable"),
                SideBtnToolTip::ArrowTop)
    , m_remove(36, 40, QStringLiteral(":/side-rmGroup"), QStringLiteral(":/side-rmGroupHover"),
               QStringLiteral(":/side-rmGroupPress"), QStringLiteral(":/side-rmGroupDisable"),
               SideBtnToolTip::ArrowTop)
{
    m_titleBar.setObjectName(QStringLiteral("titleWgt"));
    m_titleBar.setFixedHeight(42);
    m_titleBar.setStyleSheet(QStringLiteral("QWidget#titleWgt{border-radius:0px;border-bottom:1px solid #bfbfbf;}"));
    m_title.setStyleSheet(QStringLiteral("color:#009ae1;font-weight:bold;"));
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without a focus policy the list does not take the keyboard when it is clicked, so key
    // presses stay with the widget that had the focus.
    m_list.setFocusPolicy(Qt::NoFocus);
    m_list.setStyleSheet(QStringLiteral("background-color:transparent"));
    // The filter sits on the application and not on one widget, because the event that eventFilter
    // waits for may be addressed to any object.
    qApp->installEventFilter(this);
    // Shortcuts are set before translate, which reads them back from the buttons to write them
    // into the tooltips.
    setupShortcut();
    translate();
    setupLayout();
    connectEvent();
    updateGroupBtnState();
}

void PartListWgt::setupLayout()
{
    auto* bar = new QHBoxLayout(&m_titleBar);
    // The one pixel at the bottom keeps the buttons off the border line that the title bar's style
    // draws.
    bar->setContentsMargins(0, 0, 0, 1);
    bar->addWidget(&m_title);
    bar->addStretch(1);
    bar->addSpacing(15);
    bar->addWidget(&m_group);
    bar->addWidget(&m_ungroup);
    bar->addWidget(&m_remove);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(&m_titleBar);
    box->addWidget(&m_list);
}

// Most scene changes end in a full updateList. A change of groups goes through onGroupChanged
// first, so that the collapsed set is cleaned before the rows are refilled, while task and status
// changes only touch the buttons.
void PartListWgt::connectEvent()
{
    GraphMgr& graph = GraphMgr::inst();
    connect(&m_group, &QPushButton::clicked, this, &PartListWgt::group);
    connect(&m_ungroup, &QPushButton::clicked, this, &PartListWgt::ungroup);
    connect(&m_remove, &QPushButton::clicked, this, &PartListWgt::removeFormGroup);
    connect(&m_list, &QListWidget::itemSelectionChanged, this, &PartListWgt::updateGroupBtnState);
    connect(&m_list, &QListWidget::itemClicked, this, &PartListWgt::onListItemClicked);
    QAbstractItemModel* rows = m_list.model();
    // m_rows and m_rowHidden are indexed by row, so any change in the rows' number or order makes
    // them stale. The flag drops at once, row() then asks the list itself, and initListItem builds
    // both again.
    const auto forgetRows = [this] { m_rowsValid = false; };
    connect(rows, &QAbstractItemModel::rowsInserted, this, forgetRows);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, forgetRows);
    connect(rows, &QAbstractItemModel::rowsMoved, this, forgetRows);
    connect(rows, &QAbstractItemModel::modelReset, this, forgetRows);
    connect(rows, &QAbstractItemModel::layoutChanged, this, forgetRows);
    connect(&graph, &GraphMgr::groupsChanged, this, &PartListWgt::onGroupChanged);
    connect(&graph, &GraphMgr::groupsNameChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::modelCountChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::modelNameChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::modelShownChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::modelErrChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::trayModelChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::trayCntChanged, this, &PartListWgt::updateList);
    connect(&graph, &GraphMgr::projStateUpdated, this, &PartListWgt::updateGroupBtnState);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &PartListWgt::onTaskStarted);
    connect(&worker, &TaskMgr::taskStoped, this, &PartListWgt::updateGroupBtnState);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &PartListWgt::updateGroupBtnState);
    // Queued, so that the prompt is handled after the direct slots have refilled the list: it
    // searches the rows for the picked model and needs the row's final place. Several signals in a
    // row queue several calls, which m_offeredModel keeps from showing the prompt again.
    connect(&graph, &GraphMgr::pickedModelChanged, this, &PartListWgt::updateTransparentPrompt, Qt::QueuedConnection);
    connect(&graph, &GraphMgr::groupsChanged, this, &PartListWgt::updateTransparentPrompt, Qt::QueuedConnection);
    connect(&graph, &GraphMgr::modelCountChanged, this, &PartListWgt::updateTransparentPrompt, Qt::QueuedConnection);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &PartListWgt::updateTransparentPrompt, Qt::QueuedConnection);
    connect(&TaskMgr::inst(), &TaskMgr::taskStarted, this, &PartListWgt::hidePrompt);
    connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, this, &PartListWgt::hidePrompt);
    connect(&graph, &GraphMgr::_assembledModelLoaded, this, &PartListWgt::onAssembledModelLoaded);
    connect(&graph, &GraphMgr::_assembledModelsLoaded, this, &PartListWgt::onAssembledModelsLoaded);
}

// The settings hold shortcuts in the portable form, which reads the same on each platform;
// withShortcut turns them into the platform's own form for display.
void PartListWgt::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    m_group.setShortcut(QKeySequence(keys.group, QKeySequence::PortableText));
    m_ungroup.setShortcut(QKeySequence(keys.ungroup, QKeySequence::PortableText));
    m_remove.setShortcut(QKeySequence(keys.removeFormGroup, QKeySequence::PortableText));
}

QString PartListWgt::withShortcut(const QString& text, const SidePushButton& button) const
{
    const QString keys = button.shortcut().toString(QKeySequence::NativeText);
    // Both values go into a single arg call, which does not search inserted text again, so a
    // percent sign in a translation does no harm. "Group" with Ctrl+G becomes "Group(Ctrl+G)".
    return keys.isEmpty() ? text : QStringLiteral("%1(%2)").arg(text, keys);
}

// The shortcuts shown are those the buttons hold at this moment, so a changed setting appears only
// after setupShortcut has run.
void PartListWgt::translate()
{
    m_title.setText(TextMgr::get(TextId::PartList) + QStringLiteral(": ") +
                    QString::number(GraphMgr::inst().getModelCnt()));
    m_group.setToolTip(withShortcut(TextMgr::get(TextId::Group), m_group));
    m_ungroup.setToolTip(withShortcut(TextMgr::get(TextId::Ungroup), m_ungroup));
    m_remove.setToolTip(withShortcut(TextMgr::get(TextId::RemoveFromGroup), m_remove));
}

// Sees the events of the whole application, so the test for other event types must stay cheap. A
// user event reloads the shortcuts and then the button states, whose update also rewrites
// tooltips; the event is passed on to the base and not consumed here.
bool PartListWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Type(QEvent::User)) {
        setupShortcut();
        updateGroupBtnState();
    }
    return TranslateWgt::eventFilter(watched, event);
}

// With the pointer over the list, the object last hovered in the scene must not remain marked, so
// it is reset before the normal handling.
void PartListWgt::enterEvent(QEvent* event)
{
    GraphMgr::inst().setHoverObject(nullptr);
    TranslateWgt::enterEvent(event);
}

// Returns the widget of a row, or null for an index outside the list. The cached vector is used
// while it is valid; otherwise the list is asked, which takes two lookups.
PartListItem* PartListWgt::row(int i)
{
    if (m_rowsValid && i >= 0 && std::size_t(i) < m_rows.size())
        return m_rows[std::size_t(i)];
    QListWidgetItem* item = m_list.item(i);
    return item ? static_cast<PartListItem*>(m_list.itemWidget(item)) : nullptr;
}

// Builds the sorted top rows and, at the same index, each group's sorted members; a model row has
// an empty member list. A group with a single model appears as a plain model row. With A and B in
// one group, C alone in another and D in none, the top rows are C, D and the first group, which
// holds A and B. m_groupModels stays filled for readPicks and setupListItem.
void PartListWgt::getListItems(std::vector<parent_list_item_t>& parents,
                               std::vector<std::vector<child_list_item_t>>& children)
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs all;
    graph.getAllModelList(all);
    std::vector<graph::ModelGroupPtr> groups;
    // The same members, in the same order, as asking the facade group by
    // group, which walks the whole scene each time.
    m_groupModels.clear();
    std::vector<graph::ModelGroupPtr> groupOf(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        graph.getModelGroup(all[i], groupOf[i]);
        if (groupOf[i])
            m_groupModels[groupOf[i]].push_back(all[i]);
    }
    // The index operator would add an empty entry for an unknown group, but the groups asked for
    // here all come from groupOf and so already have their members in the map.
    const auto groupModels = [&](const graph::ModelGroupPtr& g) -> const graph::ModelPtrs& {
        return m_groupModels[g];
    };
    std::unordered_set<graph::ModelGroupPtr> collected;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const graph::ModelPtr& m = all[i];
        const graph::ModelGroupPtr& g = groupOf[i];
        if (g) {
            const graph::ModelPtrs& members = groupModels(g);
            if (members.size() > 1) {
                // The first member met brings in the group and the others are skipped. Groups thus
                // arrive in scene order, which gives the memo of the top rows the same input when
                // nothing has changed.
                if (collected.insert(g).second)
                    groups.push_back(g);
                continue;
            }
        }
        parent_list_item_t entry;
        entry.model = m;
        entry.name = graph.getModelName(m);
        entry.level = graph.getModelLevel(m);
        entry.inCurrentTray = graph.modelInCurrentTray(m) ? 1 : 0;
        parents.push_back(entry);
    }
    for (const graph::ModelGroupPtr& g : groups) {
        parent_list_item_t entry;
        entry.group = g;
        entry.name = graph.getGroupName(g);
        entry.level = graph.getGroupLevel(g);
        const graph::ModelPtrs& members = groupModels(g);
        // The first member stands for the whole group when deciding whether it is in the current
        // tray.
        entry.inCurrentTray = !members.empty() && graph.modelInCurrentTray(members.front()) ? 1 : 0;
        parents.push_back(entry);
    }
    // The top rows must be sorted before the member lists are built, since children[i] belongs to
    // whatever parents[i] holds after the sort.
    sortByName(parents, &m_topOrder);
    children.assign(parents.size(), {});
    for (std::size_t i = 0; i < parents.size(); ++i) {
        if (!parents[i].group)
            continue;
        for (const graph::ModelPtr& m : groupModels(parents[i].group)) {
            child_list_item_t child;
            child.model = m;
            child.name = graph.getModelName(m);
            child.level = graph.getModelLevel(m);
            child.inCurrentTray = graph.modelInCurrentTray(m) ? 1 : 0;
            children[i].push_back(child);
        }
        // Only this list is sorted; m_groupModels keeps the scene order that the row's setup
        // expects in its groupModels hint.
        sortByName(children[i]);
    }
}

// Brings the list to count rows by adding or removing at the end, so existing widgets are reused
// and merely refilled. Afterwards m_rows[i] and m_rowHidden[i] describe row i.
void PartListWgt::initListItem(int count)
{
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (m_list.count() > count)
        delete m_list.takeItem(m_list.count() - 1);
    while (m_list.count() < count) {
        auto* item = new QListWidgetItem(&m_list);
        item->setSizeHint(QSize(width(), 40));
        // Created without a parent, because setItemWidget gives the widget to the list.
        auto* rowWidget = new PartListItem();
        m_list.setItemWidget(item, rowWidget);
        // Connected once, when the widget is made; doing it at each refill would run the slot
        // several times for one click.
        connect(rowWidget, &PartListItem::collapseChanged, this, &PartListWgt::onCollapseChanged);
    }
    if (!m_rowsValid) {
        m_rows.clear();
        m_rowHidden.clear();
        for (int i = 0; i < m_list.count(); ++i) {
            m_rows.push_back(static_cast<PartListItem*>(m_list.itemWidget(m_list.item(i))));
            m_rowHidden.push_back(m_list.isRowHidden(i) ? 1 : 0);
        }
        m_rowsValid = true;
    }
}

// Walks the rows in the same order as setupListItem and notes which are picked, the first such
// row, and the groups to open. For a model A and a group G of B and C with only C picked, selected
// is 0, 0, 0, 1, first is 3 and G is opened.
void PartListWgt::readPicks(const std::vector<parent_list_item_t>& parents,
                           const std::vector<std::vector<child_list_item_t>>& children, RowPicks& picks)
{
    GraphMgr& graph = GraphMgr::inst();
    const auto add = [&](bool selected, const graph::ModelGroupPtr& g) {
        if (selected) {
            // The row's own entry is appended after this, so the current size is the row's index.
            if (picks.first < 0)
                picks.first = int(picks.selected.size());
            if (g)
                picks.opened.insert(g);
        }
        picks.selected.push_back(selected ? 1 : 0);
    };
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const parent_list_item_t& p = parents[i];
        if (p.model) {
            add(graph.isModelPicked(p.model), p.group);
            continue;
        }
        const auto members = m_groupModels.find(p.group);
        // A group row counts as picked only if all its models are. The test for an empty group is
        // needed because all_of is true for an empty range.
        const bool all = members != m_groupModels.end() && !members->second.empty() &&
            std::all_of(members->second.begin(), members->second.end(),
                        [&](const graph::ModelPtr& m) { return graph.isModelPicked(m); });
        add(all, p.group);
        for (const child_list_item_t& c : children[i])
            add(graph.isModelPicked(c.model), p.group);
    }
}

// First gathers what each row shall show, then fills the widgets. Numbers count models only, and a
// group row is handed the number of its first member: for A, G with B and C, then D, the rows
// receive 1, 2, 2, 3 and 4.
void PartListWgt::setupListItem(const std::vector<parent_list_item_t>& parents,
                                const std::vector<std::vector<child_list_item_t>>& children, const RowPicks& picks)
{
    GraphMgr& graph = GraphMgr::inst();
    // Holds pointers into the caller's vectors and m_groupModels rather than copies, so none of
    // these may change until the last row is filled.
    struct Fill
    {
        const graph::ModelGroupPtr* group;
        const graph::ModelPtr* model;
        int number;
        bool collapsed;
        bool indented;
        bool enabled;
        int priority;
        PartListItem::SetupHints hints;
    };
    std::vector<Fill> fills;
    fills.reserve(m_rows.size());
    int number = 1;
    m_memberGroup.clear();
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const parent_list_item_t& p = parents[i];
        // Records one entry per row: null for a top row, the group for a member.
        // updateListCollapseState relies on this to hide members while the group row itself stays
        // visible.
        m_memberGroup.push_back(nullptr);
        m_memberGroup.insert(m_memberGroup.end(), children[i].size(), p.group.get());
        const auto members = p.group ? m_groupModels.find(p.group) : m_groupModels.end();
        Fill top{&p.group, &p.model, number, p.group && isCollapsed(p.group), p.level != 0, p.inCurrentTray != 0, 0,
                 {}};
        top.hints.groupModels = members != m_groupModels.end() ? &members->second : nullptr;
        top.hints.name = &p.name;
        // updateList has already taken such a group out of the collapsed set, so collapsed is
        // false for it here; the hint additionally tells the row how its collapse box must end.
        top.hints.opened = p.group && picks.opened.count(p.group) != 0;
        fills.push_back(top);
        if (p.model)
            ++number;
        if (!p.group)
            continue;
        // Only assembled parts have a place in the order; without any the
        // order is empty and needs no scene pass to find out.
        const bool hasAssembled = members != m_groupModels.end() &&
            std::any_of(members->second.begin(), members->second.end(), [&](const graph::ModelPtr& m) {
                return graph.modelAssembledAttr(m) == graph::ModelAssembledAttr::Assembled;
            });
        const graph::ModelPtrs order = hasAssembled ? graph.assemblyPartOrder(p.group) : graph::ModelPtrs();
        for (const child_list_item_t& c : children[i]) {
            const auto at = std::find(order.begin(), order.end(), c.model);
            // Places count from 1, and 0 means the part has none. In an order of X and Y, Y gets 2
            // and a part outside it gets 0.
            const int priority = at == order.end() ? 0 : int(at - order.begin()) + 1;
            Fill member{&p.group, &c.model, number++, false, c.level != 0, c.inCurrentTray != 0, priority, {}};
            member.hints.name = &c.name;
            fills.push_back(member);
        }
    }
    // In batches: the boxes of a batch are read first, in one tight pass,
    // then its rows are filled while their memory is at hand.
    constexpr std::size_t batch = 32;
    // One array serves all batches, so a boxes hint is valid only during its own batch. With 70
    // rows the batches cover rows 0 to 31, 32 to 63 and 64 to 69.
    std::array<PartListItem::BoxStates, batch> boxes;
    for (std::size_t start = 0; start < fills.size(); start += batch) {
        const std::size_t end = std::min(fills.size(), start + batch);
        for (std::size_t k = start; k < end; ++k) {
            // The row is used without a null check: initListItem must have made exactly as many
            // rows as there are fills.
            boxes[k - start] = row(int(k))->boxStates();
            // The row asks its model whether it is picked and shown.
            if (const graph::Model* m = fills[k].model->get())
                __builtin_prefetch(m);
        }
        for (std::size_t k = start; k < end; ++k) {
            Fill& f = fills[k];
            f.hints.boxes = &boxes[k - start];
            row(int(k))->setup(*f.group, *f.model, f.number, f.collapsed, f.indented, f.enabled, f.priority,
                               f.hints);
        }
    }
}

void PartListWgt::setScrollItem(const RowPicks& picks)
{
    {
        // One selection for all rows: selecting row by row costs a pass over
        // the whole selection each time.
        const QSignalBlocker block(&m_list);
        QItemSelection selection;
        QAbstractItemModel* model = m_list.model();
        const int count = m_list.count();
        int runStart = -1;
        // Runs one step past the last row, where selected is false, so that a run reaching the end
        // is closed too. The picks 0, 1, 1, 0, 1 give the ranges 1 to 2 and 4 to 4.
        for (int i = 0; i <= count; ++i) {
            const bool selected = i < count && std::size_t(i) < picks.selected.size() && picks.selected[std::size_t(i)];
            if (selected && runStart < 0)
                runStart = i;
            if (!selected && runStart >= 0) {
                selection.select(model->index(runStart, 0), model->index(i - 1, 0));
                runStart = -1;
            }
        }
        // Replaces the previous selection as a whole. The blocker silences the list widget but not
        // its selection model, so the view still redraws while itemSelectionChanged stays quiet;
        // updateList refreshes the buttons itself at the end.
        m_list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Rows are hidden before scrolling, as hiding them moves the rows below. With nothing picked
    // the scroll position is left alone.
    updateListCollapseState();
    if (picks.first >= 0)
        m_list.scrollToItem(m_list.item(picks.first), QAbstractItemView::PositionAtTop);
}

// Serves both a full refresh and a click on a collapse box. It changes only which rows are hidden,
// never their content.
void PartListWgt::updateListCollapseState()
{
    // From the groups the last filling gave the rows, without visiting each
    // row widget again.
    const int count = m_list.count();
    // The recorded groups can be used only if they still match the list row for row; otherwise
    // each row widget is asked for its model and group.
    const bool byGroup = m_rowsValid && m_memberGroup.size() == std::size_t(count);
    std::unordered_set<const graph::ModelGroup*> collapsed;
    for (const graph::ModelGroupPtr& g : m_collapsed)
        collapsed.insert(g.get());
    for (int i = 0; i < count; ++i) {
        bool hide = false;
        if (byGroup) {
            const graph::ModelGroup* g = m_memberGroup[std::size_t(i)];
            hide = g && !collapsed.empty() && collapsed.count(g) != 0;
        } else {
            PartListItem* r = row(i);
            hide = r->model && r->group && isCollapsed(r->group);
        }
        const bool known = m_rowsValid && std::size_t(i) < m_rowHidden.size();
        // Rows already in the wanted state are skipped, so that setRowHidden and the layout work
        // it causes are spent only on rows that change.
        if (known ? bool(m_rowHidden[std::size_t(i)]) == hide : m_list.isRowHidden(i) == hide)
            continue;
        m_list.setRowHidden(i, hide);
        if (known)
            m_rowHidden[std::size_t(i)] = hide ? 1 : 0;
    }
}

// Refreshes the whole list from the scene. The local vectors must outlive setupListItem, which
// passes pointers into them to the rows.
void PartListWgt::updateList()
{
    std::vector<parent_list_item_t> parents;
    std::vector<std::vector<child_list_item_t>> children;
    getListItems(parents, children);
    std::size_t total = parents.size();
    for (const auto& c : children)
        total += c.size();
    // The total is the top rows plus all members, including those of collapsed groups: their rows
    // exist and are merely hidden.
    initListItem(int(total));
    // The picks are read before the rows are filled: a group that a pick
    // opens leaves the collapsed set first, so each row is set up once in
    // its final state.
    RowPicks picks;
    readPicks(parents, children, picks);
    for (const graph::ModelGroupPtr& g : picks.opened)
        m_collapsed.erase(g);
    setupListItem(parents, children, picks);
    setScrollItem(picks); // which also hides the rows of collapsed groups
    // The map serves a single refresh. It can be emptied only after the rows are filled, because
    // their hints point into it, and emptying it releases the models and groups it holds.
    m_groupModels.clear();
    updateGroupBtnState();
    m_title.setText(TextMgr::get(TextId::PartList) + QStringLiteral(": ") +
                    QString::number(GraphMgr::inst().getAllModelCnt()));
}

// Relies on sender(), so it works only as a slot called through a row's signal. The group is
// remembered in m_collapsed, from which later refreshes restore the state, and no refill is
// needed.
void PartListWgt::onCollapseChanged(int state)
{
    auto* r = qobject_cast<PartListItem*>(sender());
    if (!r || !r->group)
        return;
    if (state == Qt::Checked)
        m_collapsed.insert(r->group);
    else
        m_collapsed.erase(r->group);
    updateListCollapseState();
}

// Forgets the collapsed state of groups that no longer have a model in the scene, then refreshes.
// Without this m_collapsed would go on holding groups that are gone.
void PartListWgt::onGroupChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs all;
    graph.getAllModelList(all);
    std::set<graph::ModelGroupPtr> live;
    for (const graph::ModelPtr& m : all) {
        graph::ModelGroupPtr g;
        graph.getModelGroup(m, g);
        if (g)
            live.insert(g);
    }
    // Erasing makes the current iterator unusable, so the loop goes on from the one erase returns
    // and steps forward only when nothing was removed.
    for (auto it = m_collapsed.begin(); it != m_collapsed.end();) {
        if (live.count(*it) == 0)
            it = m_collapsed.erase(it);
        else
            ++it;
    }
    updateList();
}

// Turns the selected rows into the picked models. A group row stands for all its models, so
// selecting group G of B and C together with the row of B would name B twice; the search keeps one
// of each. Models outside the current tray are left out.
void PartListWgt::onListItemClicked()
{
    if (TaskMgr::inst().isBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs chosen;
    for (QListWidgetItem* item : m_list.selectedItems()) {
        auto* r = static_cast<PartListItem*>(m_list.itemWidget(item));
        for (const graph::ModelPtr& m : r->rowModels()) {
            if (graph.modelInCurrentTray(m) && std::find(chosen.begin(), chosen.end(), m) == chosen.end())
                chosen.push_back(m);
        }
    }
    // A selection that yields no model leaves the present picks as they are.
    if (!chosen.empty())
        graph.setPickedModel(chosen);
}

// For a save task the three buttons are switched off directly, whatever isBusy reports at that
// moment; other tasks go through the usual rules.
void PartListWgt::onTaskStarted(TaskBase* task)
{
    if (task && dynamic_cast<TaskSaveFile*>(task)) {
        m_group.setEnabled(false);
        m_ungroup.setEnabled(false);
        m_remove.setEnabled(false);
        return;
    }
    updateGroupBtnState();
}

// Derives the three buttons' states and tooltips from the picks and the task state. The slots
// group, ungroup and removeFormGroup test these states again, so the rules live here alone.
void PartListWgt::updateGroupBtnState()
{
    GraphMgr& graph = GraphMgr::inst();
    const bool busy = TaskMgr::inst().isBusy();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    // An entry stays null when the model at that index has no group.
    std::vector<graph::ModelGroupPtr> groups(picked.size());
    for (std::size_t i = 0; i < picked.size(); ++i)
        graph.getModelGroup(picked[i], groups[i]);
    // True for two or more picks that do not all share one group. Two models of the same group
    // give false; models of two groups, or two without any group, give true. The facade takes this
    // into account in deciding whether grouping is possible.
    bool first = !busy && picked.size() >= 2;
    if (first) {
        bool different = false;
        for (std::size_t i = 1; i < groups.size(); ++i)
            different = different || groups[i] != groups[0];
        first = !groups[0] || different;
    }
    const bool anyGrouped = std::any_of(groups.begin(), groups.end(), [](const auto& g) { return bool(g); });
    m_ungroup.setEnabled(!busy && anyGrouped);
    graph::ModelPtrs allPicked;
    graph.getAllPickedModelList(allPicked);
    m_group.setEnabled(!busy && allPicked.size() >= 2 && graph.pickedModelsGroupState(first));
    // A nonzero group state is also what makes group() join existing groups instead of creating
    // one, so the tooltip names that action.
    if (!picked.empty() && graph.getGroupState(picked) != 0) {
        m_group.setToolTip(withShortcut(TextMgr::get(TextId::Assembled), m_group));
        m_ungroup.setToolTip(withShortcut(TextMgr::get(TextId::Ungroup), m_ungroup));
    } else {
        m_group.setToolTip(withShortcut(TextMgr::get(TextId::Group), m_group));
        m_ungroup.setToolTip(withShortcut(TextMgr::get(TextId::Ungroup), m_ungroup));
        m_remove.setToolTip(withShortcut(TextMgr::get(TextId::RemoveFromGroup), m_remove));
    }
    m_remove.setEnabled(!busy && anyGrouped);
}

// Either joins the picked groups into an assembly or creates a new group. The check of the button
// covers calls that do not come from a click.
void PartListWgt::group()
{
    if (!m_group.isEnabled())
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    // Whole groups are joined, including members that are not picked. With B picked from a group
    // of B and C, and D from a group of D and E, all four are passed on; a picked model without a
    // group adds nothing here.
    if (graph.getGroupState(picked) != 0) {
        std::vector<graph::ModelGroupPtr> groups;
        for (const graph::ModelPtr& m : picked) {
            graph::ModelGroupPtr g;
            graph.getModelGroup(m, g);
            addOnce(groups, g);
        }
        graph::ModelPtrs members;
        for (const graph::ModelGroupPtr& g : groups) {
            graph::ModelPtrs part;
            graph.getGroupModels(g, part);
            members.insert(members.end(), part.begin(), part.end());
        }
        graph.assembledModel(members);
        return;
    }
    graph.createGroup(picked, TextMgr::get(TextId::Group), true);
}

// Dissolves whole groups even if only some of their members are picked. Several picks from one
// group name it once, thanks to addOnce.
void PartListWgt::ungroup()
{
    if (!m_ungroup.isEnabled())
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    std::vector<graph::ModelGroupPtr> groups;
    for (const graph::ModelPtr& m : picked) {
        graph::ModelGroupPtr g;
        graph.getModelGroup(m, g);
        addOnce(groups, g);
    }
    graph.deleteGroups(groups);
}

// Unlike ungroup, this takes out just the picked models and passes on only those that are in a
// group.
void PartListWgt::removeFormGroup()
{
    if (!m_remove.isEnabled())
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    graph::ModelPtrs grouped;
    for (const graph::ModelPtr& m : picked) {
        graph::ModelGroupPtr g;
        graph.getModelGroup(m, g);
        if (g)
            grouped.push_back(m);
    }
    graph.removeFromGroup(grouped);
}

// Groups the models of one loaded file if there are at least two and the file is of a listed type.
// The suffix is compared in lower case, while the group takes the file name unchanged: three
// models from "gear.STEP" form a group named "gear.STEP".
void PartListWgt::onAssembledModelLoaded(const graph::ModelPtrs& models, const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (models.size() > 1 && (ext == QLatin1String("stp") || ext == QLatin1String("step") || ext == QLatin1String("3mf")))
        GraphMgr::inst().createGroup(models, QFileInfo(path).fileName(), false);
}

// Pairs lists and paths by index and stops at the end of the shorter one; a list with an empty
// path is not grouped.
void PartListWgt::onAssembledModelsLoaded(const std::vector<graph::ModelPtrs>& lists, const QStringList& paths)
{
    for (std::size_t i = 0; i < lists.size() && int(i) < paths.size(); ++i) {
        if (!paths[int(i)].isEmpty())
            onAssembledModelLoaded(lists[i], paths[int(i)]);
    }
}

// The prompt does not exist before the first offer, hence the check. It is hidden rather than
// deleted, so the next offer can use it again.
void PartListWgt::hidePrompt()
{
    if (m_prompt)
        m_prompt->hide();
}

// Accepts a null model and answers false for it. A part qualifies when the application is idle in
// its default mode, and the part is in the current tray, assembled, not yet transparent and in a
// group of at least two. The list of group members is fetched last, after the simpler tests.
bool PartListWgt::canOfferTransparentEffect(const graph::ModelPtr& model) const
{
    GraphMgr& graph = GraphMgr::inst();
    if (!model || TaskMgr::inst().isBusy() || UiStateMgr::inst().uiMode != UiModeDefault)
        return false;
    if (!graph.modelInCurrentTray(model) || graph.isPureTransparentEffect(model))
        return false;
    if (graph.modelAssembledAttr(model) != graph::ModelAssembledAttr::Assembled)
        return false;
    graph::ModelGroupPtr group;
    graph.getModelGroup(model, group);
    if (!group)
        return false;
    graph::ModelPtrs members;
    graph.getGroupModels(group, members);
    return members.size() > 1;
}

// Shows the prompt once for a newly picked part. m_offeredModel remembers the offer, so after a
// cancel further signals for the same pick do not bring it back. It is reset when the pick no
// longer qualifies, so clearing the pick and picking the part again offers anew.
void PartListWgt::updateTransparentPrompt()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    const graph::ModelPtr candidate = picked.size() == 1 ? picked.front() : nullptr;
    if (m_prompt) {
        // Hides a prompt that belongs to another model, or whose model is gone while a new one is
        // picked. The pointer is weak, so the prompt does not keep a removed model alive.
        const graph::ModelPtr shown = m_promptModel.lock();
        if ((shown && shown != candidate) || (!shown && candidate))
            m_prompt->hide();
    }
    if (!canOfferTransparentEffect(candidate)) {
        hidePrompt();
        m_offeredModel.reset();
        return;
    }
    // A hidden list returns without recording the offer, so a later signal can still make it once
    // the list is visible.
    if (m_offeredModel.lock() == candidate || !isVisible())
        return;
    PartListItem* found = nullptr;
    for (int i = 0; i < m_list.count() && !found; ++i) {
        // Group rows hold no model and cannot match, since the candidate is not null here. A
        // member hidden in a collapsed group is passed over, and then nothing is recorded as
        // offered either.
        if (row(i)->model == candidate && !m_list.item(i)->isHidden())
            found = row(i);
    }
    if (!found)
        return;
    m_offeredModel = candidate;
    m_promptModel = candidate;
    if (!m_prompt) {
        // Made at the first offer and connected once; later offers only change its texts and
        // position.
        auto* prompt = new TransparentPartPrompt(this);
        connect(&prompt->confirm, &QPushButton::clicked, this, &PartListWgt::confirmTransparentEffect);
        connect(&prompt->cancel, &QPushButton::clicked, prompt, &QWidget::hide);
        m_prompt = prompt;
    }
    auto* prompt = static_cast<TransparentPartPrompt*>(m_prompt.data());
    prompt->label.setText(QCoreApplication::translate("def", "Set this model to pure transparent effect?"));
    prompt->confirm.setText(TextMgr::get(TextId::OK));
    prompt->cancel.setText(TextMgr::get(TextId::Cancel));
    // The texts must be in place before this, and the size must be settled before width and height
    // are read for the position.
    prompt->adjustSize();
    const QPoint anchor = found->mapToGlobal(QPoint(found->width() + 10, found->height() / 2));
    QWidget* main = MainWndPtr::get() ? MainWndPtr::get() : window();
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    const int ex = origin.x(), ey = origin.y(), w = main->width(), h = main->height();
    const int pw = prompt->width(), ph = prompt->height();
    // Keeps the prompt inside the main window. With a window from 0 to 1000 and a prompt 270 wide,
    // an anchor at 900 is pulled back to 729. If the prompt is wider than the window, the inner
    // maximum makes the left edge win; the vertical position works the same way.
    const int x = std::max(ex, std::min(anchor.x(), std::max(ex, ex + w - pw - 1)));
    const int y = std::max(ey, std::min(anchor.y() - ph / 2, std::max(ey, ey + h - 1 - ph)));
    prompt->move(x, y);
    prompt->show();
}

// Applies the effect to the model the prompt was shown for. Hiding the prompt leaves m_promptModel
// set, so the model can still be read afterwards.
void PartListWgt::confirmTransparentEffect()
{
    hidePrompt();
    const graph::ModelPtr model = m_promptModel.lock();
    if (!model)
        return;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    // Picks, tasks or groups may have changed between showing the prompt and the click, so all
    // conditions are tested again; nothing is recorded or changed unless they still hold.
    if (picked.size() != 1 || picked.front() != model || !canOfferTransparentEffect(model))
        return;
    EventTracker::instance()->track(ModelCheckEvent::TransparentEffectWindowConfirm, QJsonObject());
    ModelTracking::selectorChosen(QString());
    graph.setPureTransparentEffect(picked, true, false);
    emit MainWndPtr::inst().emitShowModelColorSettings();
}

PartWgt::PartWgt(QWidget* parent)
    : QWidget(parent)
    , m_add(52, 46, QStringLiteral(":/add-model"), QStringLiteral(":/add-modelHover"), QStringLiteral(":/add-modelPress"))
{
    setStyleSheet(QStringLiteral("QWidget{background-color: white;border:none;}"));
    setAutoFillBackground(true);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(&m_add);
    box->addWidget(&m_list);
    // Starts with the add button alone; onModelCountChanged brings in the list when there are
    // models.
    m_list.hide();
    setFixedWidth(m_list.width());
    // The dialog manager is the connection's context object, so the connection ends with it.
    connect(&m_add, &QPushButton::clicked, &LoadDlgMgr::inst(), [] { LoadDlgMgr::inst().loadModelFile(); });
    connect(&GraphMgr::inst(), &GraphMgr::modelCountChanged, this, &PartWgt::onModelCountChanged);
    connect(&TaskMgr::inst(), &TaskMgr::taskStarted, this, &PartWgt::updateBtnEnableState);
    connect(&TaskMgr::inst(), &TaskMgr::taskStoped, this, &PartWgt::updateBtnEnableState);
}

// Button and list share one place in the layout: at a count of 0 the button shows, above it the
// list does.
void PartWgt::onModelCountChanged()
{
    const int n = GraphMgr::inst().getAllModelCnt();
    m_list.setVisible(n > 0);
    m_add.setVisible(n == 0);
}

// Connected to both the start and the end of a task, so it asks for the current state instead of
// being told which of the two happened.
void PartWgt::updateBtnEnableState()
{
    m_add.setEnabled(!TaskMgr::inst().isBusy());
}

// Hides QWidget::adjustSize(), which takes no argument. The list gets the same fixed width as its
// container, so the two must be changed together.
void PartWgt::adjustSize(int width)
{
    setFixedWidth(width);
    m_list.setFixedWidth(width);
}

#include "moc_PartListWgt.cpp"
