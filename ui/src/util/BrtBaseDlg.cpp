/*
 * Gives dialogs a hand-drawn title band and keeps the two in step. The band watches its parent
 * through an event filter, copies the window title into its label, and turns left-button drags and
 * the close button into moves and closes of that parent. Its height follows the font size in
 * UiStateMgr, applied at construction, on each show and by updateFontSize(). The band and its
 * child widgets are plain members placed in layouts, so they are destroyed before their Qt parent
 * would delete its children.
 */
#include "util/BrtBaseDlg.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

int scaled(int n, int fontSize)
{
    return int(float(n) * Utils::fontScaleFactor(fontSize));
}

} // namespace

BrtBaseDlgTitleBar::BrtBaseDlgTitleBar(QWidget* parent, Qt::WindowFlags flags, int cornerRadius, bool showClose)
    : QWidget(parent)
    , m_close(30, 32, QStringLiteral(":/cancel"), QStringLiteral(":/cancelHover"), QStringLiteral(":/cancelPress"))
    , m_radius(cornerRadius)
{
    m_close.setEnabled(flags.testFlag(Qt::WindowCloseButtonHint));
    initialize();
    setupLayout();
    connect(&m_close, &QPushButton::clicked, this, [this] { onClicked(); });
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    // Must follow setupLayout(), which gives the button its parent; shown before that, it would
    // open as a window of its own.
    m_close.setVisible(showClose);
}

void BrtBaseDlgTitleBar::initialize()
{
    parentWidget()->installEventFilter(this);
    setStyleSheet(QStringLiteral("QLabel{color:black;}"));
}

void BrtBaseDlgTitleBar::setupLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addStretch(1);
    layout->addWidget(&m_title);
    layout->addStretch(1);
    layout->addWidget(&m_close);
}

void BrtBaseDlgTitleBar::onFontSizeChanged(int size)
{
    m_close.setFixedSize(scaled(30, size), scaled(32, size));
    setFixedHeight(scaled(32, size));
}

void BrtBaseDlgTitleBar::onClicked()
{
    parentWidget()->close();
}

bool BrtBaseDlgTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange) {
        m_title.setText(parentWidget()->windowTitle());
        // Returning true ends the delivery, so the dialog's own changeEvent() does not see title
        // changes.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BrtBaseDlgTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Window position minus cursor, so a move only adds the cursor back: window 100,100 and
        // cursor 150,110 give -50,-10, and the cursor at 170,130 then puts the window at 120,120.
        m_dragOffset = window()->pos() - event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void BrtBaseDlgTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void BrtBaseDlgTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's own handler would call mousePressEvent() and start another drag; an ignored event
    // goes on to the parent.
    event->ignore();
}

void BrtBaseDlgTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        parentWidget()->QWidget::move(event->globalPos() + m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void BrtBaseDlgTitleBar::focusOutEvent(QFocusEvent* event)
{
    m_dragging = false;
    QWidget::focusOutEvent(event);
}

// Rounds the two top corners and leaves the bottom square to meet the content. Negative sweeps run
// clockwise: with w 200 and r 8, the right arc goes from 192,0 to 200,8. The path depends on the
// size, so each resize rebuilds it.
void BrtBaseDlgTitleBar::updateRoundPath()
{
    const int r = m_radius;
    const int w = width();
    const int h = height();
    QPainterPath path;
    path.moveTo(r, 0);
    path.lineTo(w - r, 0);
    path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.lineTo(0, 2 * r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    m_band = path;
}

void BrtBaseDlgTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ededef")));
    if (m_radius > 0) {
        if (m_band.isEmpty())
            updateRoundPath();
        painter.drawPath(m_band);
    } else {
        painter.drawRect(rect());
    }
}

void BrtBaseDlgTitleBar::resizeEvent(QResizeEvent* event)
{
    updateRoundPath();
    QWidget::resizeEvent(event);
}

BrtBaseDlg::BrtBaseDlg(QWidget* parent, Qt::WindowFlags titleFlags, bool showClose, int shadowWidth,
                       int cornerRadius)
    : ShadowDlg(parent, cornerRadius, shadowWidth, Qt::WindowCloseButtonHint)
    , m_titleBar(this, titleFlags, cornerRadius, showClose)
{
    // The band has already installed itself in its constructor; Qt moves a repeated filter to the
    // front of the list instead of calling it twice.
    installEventFilter(&m_titleBar);
    setAttribute(Qt::WA_TranslucentBackground);
    outerLayout()->insertWidget(0, &m_titleBar, 0, Qt::AlignTop);
    // Reaches the virtual hook of the derived dialog; the band itself takes a new size in
    // showEvent() or updateFontSize().
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
}

void BrtBaseDlg::updateFontSize()
{
    m_titleBar.onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void BrtBaseDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void BrtBaseDlg::showEvent(QShowEvent* event)
{
    m_titleBar.onFontSizeChanged(UiStateMgr::inst().fontSize);
    ShadowDlg::showEvent(event);
}

void BrtBaseDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}
