/*
 * Lets the user pick, add, rename, rescale and delete the styles of a material on working copies.
 * Each list entry holds its own style_option_t, and the three spin boxes show and change the one
 * that m_selected points to. Selection runs from an entry's itemSelected signal to onItemSelected,
 * which deselects the previous entry and loads the boxes. Nothing reaches UiStateMgr until
 * onOkBtnClicked has checked all names; closing the dialog in another way drops the changes.
 */
#include "printer/StyleDlg.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

// ---- one entry

StyleOptionBtn::StyleOptionBtn(StyleDlg* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setStyleSheet(QStringLiteral("QLineEdit{background:#e9f0f5;border:none;min-width:180px;max-width:180px;"
                                 "min-height:30px;max-height:30px;padding-left:10px;}"
                                 "QLineEdit:hover{background:#d4e3ed;}"));
    // Qt emits editingFinished on Return and on loss of focus, so clicking elsewhere also ends a
    // rename.
    connect(this, &QLineEdit::editingFinished, this, &StyleOptionBtn::onEditingFinished);
    // Connected to the dialog here because adding the entry to the list layout later makes the
    // list widget its parent; the connection survives that change.
    connect(this, &StyleOptionBtn::itemSelected, parent, &StyleDlg::onItemSelected);
}

void StyleOptionBtn::setName(const QString& name)
{
    setText(name);
    style.styleName = name;
}

void StyleOptionBtn::setSelected(bool selected)
{
    // Deselecting emits nothing. That keeps onItemSelected, which calls this with false on the
    // previous entry, from being entered again.
    m_selected = selected;
    if (selected) {
        setFocus(Qt::OtherFocusReason);
        emit itemSelected(this);
    }
    update();
}

void StyleOptionBtn::onEditingFinished()
{
    setReadOnly(true);
    style.styleName = text();
}

void StyleOptionBtn::paintEvent(QPaintEvent* event)
{
    // The line edit paints first; otherwise its background would cover the frame and the tick.
    QLineEdit::paintEvent(event);
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(QStringLiteral("#009ae1")), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(rect());
    // The tick is 16 pixels high and starts at 7, which centres it in the 30 pixel row: 7 + 16 +
    // 7. It ends 9 pixels before the right edge.
    painter.drawPixmap(width() - 25, 7, 16, 16, QPixmap(QStringLiteral(":/mark-checked")));
}

void StyleOptionBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the entry before release does not select it.
    if (rect().contains(event->pos())) {
        m_selected = true;
        setFocus(Qt::OtherFocusReason);
        emit itemSelected(this);
        update();
    }
    QLineEdit::mouseReleaseEvent(event);
}

// ---- the dialog

StyleDlg::StyleDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    , m_add(32, 32, ":/style-add", ":/style-addHover", ":/style-addPress", ":/style-addDisable")
    , m_edit(32, 32, ":/style-edit", ":/style-editHover", ":/style-editPress", ":/style-editDisable")
    , m_delete(32, 32, ":/style-delete", ":/style-deleteHover", ":/style-deletePress", ":/style-deleteDisable")
{
    // The dialog deletes itself once closed, so it has to be created with new and not be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_listWidget.setStyleSheet(QStringLiteral("background:#fafafa;"));
    m_list = new QVBoxLayout(&m_listWidget);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(3);
    m_list->setAlignment(Qt::AlignTop);
    // The entry added last is shown on top.
    m_list->setDirection(QBoxLayout::BottomToTop);
    m_scroll.setFrameShape(QFrame::NoFrame);
    m_scroll.setMaximumHeight(120);
    m_scroll.setFixedWidth(200);
    m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll.setWidgetResizable(true);
    // The scroll area becomes the list widget's parent. m_listWidget is declared after m_scroll
    // and is therefore destroyed first, which detaches it before the scroll area would delete its
    // child.
    m_scroll.setWidget(&m_listWidget);

    auto* left = new QVBoxLayout;
    left->addWidget(&m_scroll);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&m_add);
    buttons->addStretch();
    buttons->addWidget(&m_edit);
    buttons->addWidget(&m_delete);
    left->addLayout(buttons);
    auto* panel = new QWidget;
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("background:#e9f0f5;"));
    auto* grid = new QGridLayout(panel);
    for (int axis = 0; axis < 3; ++axis) {
        QDoubleSpinBox& box = m_ratios[axis];
        box.setRange(50, 150);
        box.setSingleStep(1);
        box.setDecimals(2);
        box.setValue(100);
        grid->addWidget(&m_labels[axis], axis, 0);
        grid->addWidget(&box, axis, 1);
        connect(&box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, axis](double value) {
            // Without a selection there is no style to write to, as during construction and after
            // a delete.
            if (!m_selected)
                return;
            // The value goes through float, so 99.99 is stored as roughly 99.989998 and a
            // comparison with the double 99.99 fails.
            const double stored = static_cast<float>(value);
            double& ratio = axis == 0 ? m_selected->style.xScaleRatio : axis == 1 ? m_selected->style.yScaleRatio
                                                                                    : m_selected->style.zScaleRatio;
            ratio = stored;
        });
    }
    auto* right = new QVBoxLayout;
    right->addWidget(panel);
    right->addSpacing(20);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    mainLayout()->setContentsMargins(16, 16, 16, 16);
    mainLayout()->setSpacing(8);
    mainLayout()->addLayout(columns);
    mainLayout()->addWidget(&m_ok, 0, Qt::AlignHCenter);

    connect(&m_add, &QPushButton::clicked, this, &StyleDlg::onAddBtnClicked);
    connect(&m_edit, &QPushButton::clicked, this, &StyleDlg::onEditBtnClicked);
    connect(&m_delete, &QPushButton::clicked, this, &StyleDlg::onDeleteBtnClicked);
    connect(&m_ok, &QPushButton::clicked, this, &StyleDlg::onOkBtnClicked);
    translate();

    for (const com::style_option_t& style : UiStateMgr::inst().material().styles)
        addEntry(style);
    // No entry is selected at the start, so edit, delete and the ratio boxes stay disabled until
    // the user picks or adds one.
    setEditing(false);
    m_add.setEnabled(true);
    m_ok.setEnabled(true);
}

void StyleDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Style));
    m_labels[0].setText(TextMgr::get(TextId::XScaleRatio));
    m_labels[1].setText(TextMgr::get(TextId::YScaleRatio));
    m_labels[2].setText(TextMgr::get(TextId::ZScaleRatio));
    m_ok.setText(TextMgr::get(TextId::OK));
}

StyleOptionBtn* StyleDlg::addEntry(const com::style_option_t& style)
{
    auto* entry = new StyleOptionBtn(this);
    entry->style = style;
    entry->setName(style.styleName);
    m_list->addWidget(entry);
    // Counts additions and is not lowered by a delete, which keeps the numbers in generated names
    // from repeating within one dialog.
    ++m_created;
    return entry;
}

QList<StyleOptionBtn*> StyleDlg::entries() const
{
    QList<StyleOptionBtn*> out;
    // The layout keeps insertion order whatever its direction, so index 0 is the oldest entry
    // although it is drawn at the bottom.
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* entry = qobject_cast<StyleOptionBtn*>(m_list->itemAt(i)->widget()))
            out.append(entry);
    return out;
}

void StyleDlg::setEditing(bool enabled)
{
    m_edit.setEnabled(enabled);
    // The last remaining entry cannot be deleted with the button, so a material that has styles
    // keeps at least one.
    m_delete.setEnabled(enabled && entries().size() > 1);
    for (QDoubleSpinBox& box : m_ratios)
        box.setEnabled(enabled);
}

void StyleDlg::onItemSelected(StyleOptionBtn* item)
{
    if (m_selected && m_selected != item)
        m_selected->setSelected(false);
    // Must be set before the boxes are filled. Each setValue that changes a box runs the
    // valueChanged lambda, which writes to m_selected; with the old pointer still in place, the
    // new entry's ratios would overwrite the previous entry's style.
    m_selected = item;
    m_ratios[0].setValue(item->style.xScaleRatio);
    m_ratios[1].setValue(item->style.yScaleRatio);
    m_ratios[2].setValue(item->style.zScaleRatio);
    setEditing(true);
}

void StyleDlg::onAddBtnClicked()
{
    com::style_option_t style;
    // The number is read before addEntry raises it. With three stored styles the first new one
    // gets suffix 3 and the next one 4, even if an entry was deleted in between.
    style.styleName = QStringLiteral("%1%2").arg(TextMgr::get(TextId::Style)).arg(m_created);
    style.styleId = UiStateMgr::inst().material().styles.size();
    style.xScaleRatio = style.yScaleRatio = style.zScaleRatio = 100;
    // Selecting the new entry also deselects the old one and enables the controls, through
    // itemSelected.
    addEntry(style)->setSelected(true);
}

void StyleDlg::onEditBtnClicked()
{
    if (!m_selected)
        return;
    m_selected->setFocus();
    m_selected->setReadOnly(false);
}

void StyleDlg::onDeleteBtnClicked()
{
    if (!m_selected)
        return;
    StyleOptionBtn* gone = m_selected;
    // Cleared before the entry is destroyed, so neither the ratio lambda nor selected() can reach
    // a deleted object.
    m_selected = nullptr;
    m_list->removeWidget(gone);
    delete gone;
    // Runs after the removal. No neighbour is selected in its place; the user has to pick an entry
    // before editing again.
    setEditing(false);
}

void StyleDlg::onOkBtnClicked()
{
    QVector<com::style_option_t> styles;
    for (StyleOptionBtn* entry : entries()) {
        // A name of blanks alone is refused, but an accepted name keeps its outer spaces. The
        // first bad name leaves the dialog open with nothing stored, since the styles are
        // collected in a local list first.
        if (entry->style.styleName.trimmed().isEmpty()) {
            PellMsgDlg::warning(MainWndPtr::get(), QCoreApplication::translate("def", "Style name is invalid!"));
            return;
        }
        styles.append(entry->style);
    }
    UiStateMgr::inst().setStyles(styles);
    accept();
}

#include "moc_StyleDlg.cpp"
