/*
 * Shows a searchable list of commands with an editor for the key of each, and writes changed keys
 * back to the applied shortcut record. kRows names each command's label and record field, and the
 * bindings tie each editor to the position of that field. Loading, restoring defaults and saving
 * all go through this link, differing only in record and direction. Edits stay in the editors
 * until updateShortcuts() stores them; until then, onEditFinished() compares an edited key with
 * what the other editors show.
 */
#include "dialogs/ShortcutDlg.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/ShortcutEdit.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <boost/bimap.hpp>

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

struct Row
{
    TextId label;
    // A pointer to member names the field without naming a record, so the same row serves both the
    // applied keys and the defaults.
    QString DatShortcut::*field;
};

// The commands the page offers, in list order.
const std::array<Row, ShortcutDlg::kRowCount> kRows = {{
    {TextId::NewProject, &DatShortcut::newProj},
    {TextId::SaveProject, &DatShortcut::saveProj},
    {TextId::LoadFile, &DatShortcut::loadFile},
    {TextId::SaveAs, &DatShortcut::saveAs},
    {TextId::Quit, &DatShortcut::quit},
    {TextId::Move, &DatShortcut::move},
    {TextId::Rotate, &DatShortcut::rotate},
    {TextId::Scale, &DatShortcut::scale},
    {TextId::Delete, &DatShortcut::remove},
    {TextId::SelectAll, &DatShortcut::pickAll},
    {TextId::Duplicate, &DatShortcut::duplicate},
    {TextId::Array, &DatShortcut::array},
    {TextId::AutoLayout, &DatShortcut::autoLayout},
    {TextId::BaseSelection, &DatShortcut::baseSelection},
    {TextId::ModelColour, &DatShortcut::colour},
    {TextId::DefectDetection, &DatShortcut::repair},
    {TextId::Undo, &DatShortcut::undo},
    {TextId::Redo, &DatShortcut::redo},
    {TextId::FrontView, &DatShortcut::frontView},
    {TextId::BackView, &DatShortcut::backView},
    {TextId::LeftView, &DatShortcut::leftView},
    {TextId::RightView, &DatShortcut::rightView},
    {TextId::TopView, &DatShortcut::topView},
    {TextId::BottomView, &DatShortcut::bottomView},
    {TextId::TransparentView, &DatShortcut::transparent},
    {TextId::FitToModels, &DatShortcut::fitModel},
    {TextId::FitToTray, &DatShortcut::fitView},
    {TextId::FitToSelection, &DatShortcut::fitSelect},
    {TextId::Group, &DatShortcut::group},
    {TextId::Ungroup, &DatShortcut::ungroup},
    {TextId::RemoveFromGroup, &DatShortcut::removeFormGroup},
    {TextId::HideModels, &DatShortcut::hide},
}};

// The field's position within the record.
unsigned fieldId(QString DatShortcut::*field)
{
    // A member that is not in keys() yields keys.size(), one past the last position, which at() in
    // fieldOf() refuses.
    const auto& keys = DatShortcut::keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].member == field)
            return unsigned(i);
    }
    return unsigned(keys.size());
}

QString& fieldOf(DatShortcut& record, unsigned id)
{
    return record.*DatShortcut::keys().at(id).member;
}

int labelWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.boundingRect(text).width();
}

} // namespace

// Which record field each listed editor edits, one to one.
struct ShortcutDlg::Bindings
{
    // Both sides are unique: insert() ignores a pair whose editor or field is already present. A
    // field listed twice in kRows would leave the second editor unbound, and left.at() in
    // onEditFinished() would throw for it.
    boost::bimaps::bimap<ShortcutEdit*, unsigned> map;
};

namespace {
using Map = boost::bimaps::bimap<ShortcutEdit*, unsigned>;
}

ShortcutDlg::ShortcutDlg(QWidget* parent)
    : TranslateWgt(parent)
    , m_bindings(std::make_unique<Bindings>())
{
    // Labels and editors must exist before bindEditors() and translate() use them. They get their
    // parent later, when the row layouts take them in.
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        m_labels[i] = new QLabel();
        m_editors[i] = new ShortcutEdit();
    }
    bindEditors();
    translate();

    auto* top = new QHBoxLayout();
    top->addStretch();
    top->addWidget(&m_searchLabel);
    top->addSpacing(8);
    top->addWidget(&m_search);
    top->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 10);
    box->setSpacing(0);
    box->addLayout(top);
    box->addSpacing(14);
    box->addWidget(&m_list, 0, Qt::AlignHCenter);
    box->addSpacing(16);
    box->addWidget(&m_restore, 0, Qt::AlignHCenter);
    m_list.setStyleSheet(QStringLiteral(
        "QListWidget,QListWidget::item,QListWidget QWidget{background:transparent;}"
        "QListWidget QLineEdit{padding:3px 8px;border:none;}"
        "QListWidget QLineEdit:hover{border:1px solid #c8c8c8;}"
        "QListWidget QLineEdit:focus{border:1px solid #009ae1;}"));

    m_list.setFocusPolicy(Qt::NoFocus);
    m_list.setSelectionMode(QAbstractItemView::NoSelection);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list.setFixedSize(320, 300);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        auto* container = new QWidget();
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_labels[i]);
        row->addWidget(m_editors[i]);
        auto* item = new QListWidgetItem(&m_list);
        // The item remembers its kRows index, by which the sizing and search loops find the label
        // and editor that belong to it.
        item->setData(Qt::UserRole, int(i));
        m_list.setItemWidget(item, container);
    }

    for (ShortcutEdit* editor : m_editors)
        connect(editor, &QLineEdit::editingFinished, this, [this, editor] { onEditFinished(editor); });
    connect(&m_search, &QLineEdit::textChanged, this, [this] { onSearchChanged(); });
    connect(&m_restore, &QPushButton::clicked, this, [this] { restoreDefaults(); });

    // Replaces the provisional list size set above with the one for the current font size.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    loadEditors();
}

// Defined here, where Bindings is a complete type, as the unique_ptr needs it to delete the
// object.
ShortcutDlg::~ShortcutDlg() = default;

void ShortcutDlg::bindEditors()
{
    m_bindings->map.clear();
    for (std::size_t i = 0; i < kRows.size(); ++i)
        m_bindings->map.insert(Map::value_type(m_editors[i], fieldId(kRows[i].field)));
}

void ShortcutDlg::loadEditors()
{
    DatShortcut& applied = ConfigMgr::inst().shortcut;
    for (const auto& binding : m_bindings->map.left)
        binding.first->showShortcut(fieldOf(applied, binding.second));
}

void ShortcutDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::ConfigureShortcuts));
    m_searchLabel.setText(TextMgr::get(TextId::SearchKeyword) + QStringLiteral(":"));
    for (std::size_t i = 0; i < kRows.size(); ++i)
        m_labels[i]->setText(TextMgr::get(kRows[i].label));
    m_restore.setText(TextMgr::get(TextId::RestoreDefaults));
}

void ShortcutDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // As wide as the longest option of the general page, so both pages line up.
    const QFontMetrics metrics(font());
    const int widest =
        std::max(labelWidth(metrics, TextMgr::get(TextId::AutomaticallySendUsageStatisticsToBrantel)),
                 labelWidth(metrics, TextMgr::get(TextId::AutoCheckNewlyImportedModel)));
    // The list is 360 pixels wide at scale 1 unless the longest option needs more: an option of
    // 300 gives 360, one of 350 gives 390.
    const int listWidth = 360 * s > float(widest + 40) ? int(360 * s) : widest + 40;
    m_search.setMinimumWidth(int(120 * s));
    m_list.setFixedSize(listWidth, int(300 * s));
    const int editorWidth = int(136 * s);
    // What the editor and 64 fixed pixels leave over: 360 - 64 - 136 = 160 at scale 1. From here
    // on the name hides the helper function used above.
    const int labelWidth = int(float(listWidth) - 64 - 136 * s);
    for (int i = 0; i < m_list.count(); ++i) {
        QListWidgetItem* item = m_list.item(i);
        const int row = item->data(Qt::UserRole).toInt();
        m_labels[std::size_t(row)]->setFixedWidth(labelWidth);
        m_editors[std::size_t(row)]->setFixedWidth(editorWidth);
        item->setSizeHint(QSize(listWidth, int(32 * s)));
    }
    // Adds the left and right layout margins of 16 each to the list width. The height at scale 1
    // is 300 + 64 + 56 = 420, which PrefDlg uses as the least height of its general page.
    setFixedSize(listWidth + 32, int(300 * s + 64 * s + 56));
}

void ShortcutDlg::onEditFinished(ShortcutEdit* editor)
{
    // The warning takes the focus from the editor, which finishes it again:
    // the value restored below is not checked a second time.
    if (m_warning || editor->text().isEmpty())
        return;
    const unsigned field = m_bindings->map.left.at(editor);
    // Compares with the texts now in the other editors, not with the record, so clashes between
    // two unsaved edits are found as well. Empty editors never get this far, so several commands
    // may be without a key.
    for (ShortcutEdit* other : m_editors) {
        if (other == editor || m_bindings->map.left.count(other) == 0 || other->text() != editor->text())
            continue;
        const QString applied = fieldOf(ConfigMgr::inst().shortcut, field);
        // Goes back to the applied key unless the other editor has taken exactly that one. Say
        // Move has M applied: it is changed to X, Rotate is given M, then Move is set to M again.
        // The applied M equals Rotate's text, so Move becomes empty.
        editor->showShortcut(applied == other->text() ? QString() : applied);
        m_warning = true;
        PellMsgDlg::warning(this, TextMgr::get(TextId::ShortcutConflictPleaseReset));
        m_warning = false;
        editor->setFocus();
        return;
    }
}

void ShortcutDlg::onSearchChanged()
{
    const QString wanted = m_search.text().trimmed();
    for (int i = 0; i < m_list.count(); ++i) {
        QListWidgetItem* item = m_list.item(i);
        const std::size_t row = std::size_t(item->data(Qt::UserRole).toInt());
        // Label and key are searched as one text, so a row is found by its command or its key. An
        // empty search matches each row and brings the whole list back. Hiding affects the view
        // only: hidden rows still take part in the conflict check and in saving.
        const QString shown = m_labels[row]->text() + m_editors[row]->text();
        item->setHidden(!shown.contains(wanted, Qt::CaseInsensitive));
    }
}

void ShortcutDlg::restoreDefaults()
{
    // Fills the editors only; the applied record changes when updateShortcuts() runs.
    DatShortcut& defaults = DataMgr::inst().shortcut;
    for (const auto& binding : m_bindings->map.left)
        binding.first->showShortcut(fieldOf(defaults, binding.second));
}

void ShortcutDlg::updateShortcuts()
{
    DatShortcut& applied = ConfigMgr::inst().shortcut;
    bool changed = false;
    for (ShortcutEdit* editor : m_editors) {
        auto bound = m_bindings->map.left.find(editor);
        if (bound == m_bindings->map.left.end())
            continue;
        QString& field = fieldOf(applied, bound->second);
        // Only differing fields are written, and without a difference neither the event nor the
        // file write below takes place.
        if (editor->text() != field) {
            field = editor->text();
            changed = true;
        }
    }
    if (!changed)
        return;
    // Posted, so the menus re-read the record after the file is written.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
    ConfigMgr::syncShortcut();
}

void ShortcutDlg::paintEvent(QPaintEvent* event)
{
    TranslateWgt::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines just outside the given rectangle; without
    // the -1 they would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The stacked layout of PrefDlg shows this page at each switch to it, so this runs then too. The
// bindings are rebuilt first because loadEditors() goes through them.
void ShortcutDlg::showEvent(QShowEvent* event)
{
    // Unapplied edits are dropped: the page always opens on the record.
    bindEditors();
    loadEditors();
    TranslateWgt::showEvent(event);
}
