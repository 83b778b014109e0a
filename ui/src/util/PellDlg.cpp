/*
 * Draws a frameless dialog with its own title bar, which moves, minimises, maximises and closes
 * the window in place of the system frame. The bar acts on the widget that target() picks: its
 * parent, or the grandparent when nested. Titles reach it through an event filter that the owner
 * installs, as PellDlg does on itself. Theme and font size come from the UiStateMgr singleton,
 * once during construction and then at each change.
 */
#include "util/PellDlg.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

PellTitleBar::PellTitleBar(QWidget* parent, bool nested)
    : QWidget(parent)
    , m_nested(nested)
    , m_background(nested ? QColor(QStringLiteral("#ffffff")) : QColor(QStringLiteral("#1c1d1f")))
    , m_center(new QHBoxLayout())
{
    m_default.setDefault(true);
    m_default.hide();
    m_default.setFixedSize(32, 8);
    updateWindowFlags();
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    m_layout->addLayout(m_center);
    m_layout->addWidget(&m_title);
    m_layout->addWidget(&m_default);
    m_max.hide();
    onUiThemeTypeChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    for (ImgPushBtn* b : {&m_min, &m_restore, &m_max, &m_close})
        connect(b, SIGNAL(clicked()), this, SLOT(onClicked()));
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, [this] { onUiThemeTypeChanged(); });
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
    for (QWidget* w : {static_cast<QWidget*>(&m_min), static_cast<QWidget*>(&m_max),
                       static_cast<QWidget*>(&m_restore), static_cast<QWidget*>(&m_close),
                       static_cast<QWidget*>(&m_default)})
        w->hide();
}

// Null when the bar has no parent, or is nested and its parent has none; callers check before use.
QWidget* PellTitleBar::target() const
{
    QWidget* p = parentWidget();
    return m_nested && p ? p->parentWidget() : p;
}

void PellTitleBar::updateWindowFlags()
{
    QWidget* t = target();
    if (!t)
        return;
    const Qt::WindowFlags flags = t->windowFlags();
    const bool min = flags.testFlag(Qt::WindowMinimizeButtonHint);
    const bool max = flags.testFlag(Qt::WindowMaximizeButtonHint);
    // One hint alone greys out the other button, neither hides both, and with both set nothing
    // changes here.
    if (min && !max)
        m_restore.setEnabled(false);
    else if (max && !min)
        m_min.setEnabled(false);
    else if (!min && !max) {
        m_min.hide();
        m_restore.hide();
    }
    m_close.setEnabled(flags.testFlag(Qt::WindowCloseButtonHint));
}

void PellTitleBar::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    if (theme == UiThemeLight) {
        m_background = Qt::white;
        setStyleSheet(QStringLiteral("QLabel{color:black;}"));
        m_min.setBtnIcon(":/title-min-light", ":/title-minHover-light", ":/title-minPress-light");
        m_restore.setBtnIcon(":/title-normal-light", ":/title-normalHover-light", ":/title-normalPress-light");
        m_max.setBtnIcon(":/title-max-light", ":/title-maxHover-light", ":/title-maxPress-light");
        m_close.setBtnIcon(":/title-close-light", ":/title-closeHover-light", ":/title-closePress-light");
    } else if (theme == UiThemeDark) {
        m_background = QColor(QStringLiteral("#1c1d1f"));
        setStyleSheet(QStringLiteral("QLabel{color:white;}"));
        m_min.setBtnIcon(":/title-min", ":/title-minHover", ":/title-minPress", ":/title-minDisable");
        m_restore.setBtnIcon(":/title-normal", ":/title-normalHover", ":/title-normalPress", ":/title-normalDisable");
        m_max.setBtnIcon(":/title-max", ":/title-maxHover", ":/title-maxPress", ":/title-maxDisable");
        m_close.setBtnIcon(":/title-close", ":/title-closeHover", ":/title-closePress", ":/title-closeDisable");
    }
    update();
}

void PellTitleBar::onFontSizeChanged(int size)
{
    // Buttons are squares of the bar's height: a factor of 1.25 gives 40, and a height of 10 for
    // m_default.
    const int h = int(32.0f * Utils::fontScaleFactor(size));
    setFixedHeight(h);
    for (ImgPushBtn* b : {&m_min, &m_restore, &m_max, &m_close})
        b->setFixedSize(h, h);
    m_default.setFixedSize(h, int(8.0f * Utils::fontScaleFactor(size)));
}

void PellTitleBar::onClicked()
{
    QWidget* t = target();
    if (!t)
        return;
    // One slot serves four buttons, told apart by sender(); a direct call has no sender and does
    // nothing.
    QObject* from = sender();
    if (from == &m_min) {
        t->showMinimized();
    } else if (from == &m_restore || from == &m_max) {
        // Read before the change. m_restore stands for a normal window and m_max for a maximised
        // one: a click on m_restore hides it, shows m_max and maximises the window.
        const bool maximised = t->isMaximized();
        m_restore.setVisible(!maximised);
        m_max.setVisible(maximised);
        if (maximised)
            t->showNormal();
        else
            t->showMaximized();
    } else if (from == &m_close) {
        t->close();
    }
}

bool PellTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // Takes the title from whichever widget the filter was installed on. The side margins are set
    // here, so they are missing until the first title change.
    if (watched && event->type() == QEvent::WindowTitleChange) {
        m_layout->setContentsMargins(10, 0, 10, 0);
        if (auto* w = qobject_cast<QWidget*>(watched))
            m_title.setText(w->windowTitle());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PellTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && target()) {
        m_dragging = true;
        // Keeps the distance from cursor to window corner: a window at (100, 50) pressed at (130,
        // 60) gives (-30, -10), and a cursor at (200, 100) later puts it at (170, 90).
        m_dragOffset = target()->pos() - event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void PellTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void PellTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    // Emitting the button's own signal makes it the sender() that onClicked() looks at. With
    // m_restore hidden or disabled a double click does nothing.
    if (m_restore.isVisible() && m_restore.isEnabled())
        emit m_restore.clicked(false);
}

void PellTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && target())
        target()->move(event->globalPos() + m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void PellTitleBar::focusOutEvent(QFocusEvent* event)
{
    m_dragging = false;
    QWidget::focusOutEvent(event);
}

void PellTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), m_background);
}

PellDlg::PellDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint)
    , m_titleBar(this, false)
    , m_contentLayout(new QVBoxLayout())
{
    installEventFilter(&m_titleBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_titleBar);
    layout->addWidget(&m_hint);
    layout->addLayout(m_contentLayout);
    m_hint.setStyleSheet(QStringLiteral("QLabel{background-color:#e5e5e5;color:#666666;padding:10px}"));
    m_hint.hide();
}

PellDlg::~PellDlg() = default;

// Hides the non-virtual QWidget function, so a call through a QWidget pointer does not update the
// bar. The flags go on as given: a caller that wants no system frame includes
// Qt::FramelessWindowHint, and shows the dialog again, since Qt hides a window whose flags change.
void PellDlg::setWindowFlags(Qt::WindowFlags flags)
{
    QWidget::setWindowFlags(flags);
    m_titleBar.updateWindowFlags();
}

void PellDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const int top = m_titleBar.height();
    painter.fillRect(QRect(0, top, width(), height() - top), QColor(QStringLiteral("#fafafa")));
}

void PellDlg::resizeEvent(QResizeEvent*)
{
    // The mask covers the full rectangle, so corners stay square. It is rebuilt here because an
    // old, smaller mask would cut off a grown dialog.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRect(mask.rect());
    painter.end();
    setMask(mask);
}

#include "moc_PellDlg.cpp"
