/*
 * Gives the floating panels their shared shape, title bars and event handling, leaving the content
 * to subclasses. A panel owns its title bar as a member; the bar watches the panel through an
 * event filter, copies its window title and closes it. Font size changes come from the UiStateMgr
 * singleton and language changes from Qt, and they end in virtual hooks that a subclass overrides.
 * In notification panels, signals of the panel drive the bar, and signals of the bar come back as
 * the hooks onExpandChanged and onCloseClicked.
 */
#include "util/PanelBase.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

int scaled(float n, int fontSize)
{
    return int(n * Utils::fontScaleFactor(fontSize));
}

} // namespace

// The mask is a one-bit picture of the widget's current size: color1 pixels stay, color0 pixels
// are neither drawn nor receive the mouse. It does not follow the widget, so the panels call this
// from each resizeEvent.
void setRoundedMask(QWidget* widget, int radius)
{
    QBitmap mask(widget->size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(mask.rect(), radius, radius);
    // The painter has to let go of the bitmap before the widget takes it as its mask.
    painter.end();
    widget->setMask(mask);
}

// ---- SideBaseWgt

SideBaseWgt::SideBaseWgt(QWidget* parent)
    : QWidget(parent)
{
    // Reaches a subclass's override, since the virtual call happens at signal time. Nothing calls
    // the hook during construction, so a subclass applies the starting font size itself.
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
}

void SideBaseWgt::mousePressEvent(QMouseEvent* event)
{
    // QWidget's handler ignores the event, which would pass it on to the parent. accept()
    // therefore has to come after the base call; the other mouse and wheel handlers here keep the
    // same order.
    QWidget::mousePressEvent(event);
    event->accept();
}

void SideBaseWgt::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    event->accept();
}

void SideBaseWgt::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    event->accept();
}

void SideBaseWgt::paintEvent(QPaintEvent*) {}

void SideBaseWgt::resizeEvent(QResizeEvent* event)
{
    setRoundedMask(this, 8);
    QWidget::resizeEvent(event);
}

void SideBaseWgt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

// ---- BrtTitleBar

BrtTitleBar::BrtTitleBar(QWidget* parent, Qt::WindowFlags flags, bool noClose, bool showHelp)
    : TranslateWgt(parent)
    , m_close(12, 12, QStringLiteral(":/title-close"), QStringLiteral(":/title-close-hover"),
              QStringLiteral(":/title-close-hover"), QStringLiteral(":/title-close-disable"))
    , m_help(16, 16, QStringLiteral(":/side-qus"), QStringLiteral(":/side-qus"), QStringLiteral(":/side-qus"),
             QStringLiteral(":/side-qus"), SideBtnToolTip::ArrowBottomRight)
    , m_noClose(noClose)
{
    m_close.setEnabled(flags.testFlag(Qt::WindowCloseButtonHint));
    // The parent must not be null. The bar follows it only from here on: a title set earlier is
    // not copied.
    parent->installEventFilter(this);
    setStyleSheet(QStringLiteral("QLabel{color:black;}"));
    translate();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addStretch(1);
    // The label and buttons are members that the layout makes children of this bar. They are
    // destroyed before the QWidget base, which takes them off the child list, so Qt does not
    // delete them a second time.
    layout->addWidget(&m_title);
    layout->addWidget(&m_help);
    layout->addStretch(1);
    if (!noClose)
        layout->addWidget(&m_close);
    connect(&m_close, &QPushButton::clicked, this, [this] { onClicked(); });
    setFixedHeight(40);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    // Needs the parent the layout gave the button: a parentless widget made visible opens as its
    // own window.
    m_help.setVisible(showHelp);
}

void BrtTitleBar::translate()
{
    m_help.setToolTip(TextMgr::get(TextId::TheOptimizedAlgorithmCanNowSlice));
}

void BrtTitleBar::onFontSizeChanged(int size)
{
    const int side = scaled(16, size);
    m_help.setFixedSize(side, side);
}

void BrtTitleBar::onClicked()
{
    parentWidget()->close();
}

bool BrtTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange) {
        m_title.setText(parentWidget()->windowTitle());
        // Ends the event here, so the parent's own handlers do not see the title change.
        return true;
    }
    return TranslateWgt::eventFilter(watched, event);
}

void BrtTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), QColor(QStringLiteral("#ffffff")));
    painter.setPen(QPen(QColor(QStringLiteral("#8c9db7")), 1));
    // Lines up with the 16-pixel side margins of the layout; at the fixed height of 40 the rule
    // lies at y = 38.
    painter.drawLine(16, height() - 2, width() - 16, height() - 2);
}

// ---- BrtBaseWgt

BrtBaseWgt::BrtBaseWgt(QWidget* parent, Qt::WindowFlags flags, bool noClose, bool showHelp)
    : QWidget(parent)
    , m_contentLayout(new QBoxLayout(QBoxLayout::TopToBottom))
    , m_titleBar(this, flags, noClose, showHelp)
{
    m_hint.setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:#666666;padding:10px;}"));
    m_hint.setAlignment(Qt::AlignCenter);
    m_hint.setWordWrap(true);
    m_hint.hide();
    auto* hintRow = new QHBoxLayout();
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->addSpacing(16);
    hintRow->addWidget(&m_hint);
    hintRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_titleBar);
    layout->addSpacing(10);
    layout->addLayout(hintRow);
    layout->addLayout(m_contentLayout);
    m_contentLayout->setContentsMargins(16, 16, 16, 16);
    m_contentLayout->setSpacing(6);
    applyMinimumWidths(UiStateMgr::inst().fontSize);
    connect(
        &UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
        [this](int size, QObject*) {
            // Widths come first, so a subclass's hook already sees the new minimum. The direct
            // connection runs both before the emitting call returns.
            applyMinimumWidths(size);
            onFontSizeChanged(size);
        },
        Qt::DirectConnection);
}

void BrtBaseWgt::applyMinimumWidths(int fontSize)
{
    // The hint is 32 narrower, 16 for each side: factor 1 gives 380 and 348, factor 1.25 gives 475
    // and 443.
    const float wide = 380.0f * Utils::fontScaleFactor(fontSize);
    setMinimumWidth(int(wide));
    m_hint.setMinimumWidth(int(wide - 32.0f));
}

void BrtBaseWgt::setHint(const QString& text)
{
    m_hint.setText(text);
    m_hint.show();
}

void BrtBaseWgt::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    event->accept();
}

void BrtBaseWgt::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    event->accept();
}

void BrtBaseWgt::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    event->accept();
}

void BrtBaseWgt::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    event->accept();
}

void BrtBaseWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect(), 8, 8);
}

void BrtBaseWgt::resizeEvent(QResizeEvent* event)
{
    setRoundedMask(this, 8);
    QWidget::resizeEvent(event);
}

void BrtBaseWgt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

// ---- BrtTipCntInfoLbl

BrtTipCntInfoLbl::BrtTipCntInfoLbl()
{
    tesInitImages();
    // The picture is stretched to the label's size, so the number is drawn in the picture's own
    // pixels and grows with it.
    setScaledContents(true);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
    const int side = scaled(20, UiStateMgr::inst().fontSize);
    setFixedSize(side, side);
    setCnt(m_cnt);
}

// The text starts at the rectangle's top left corner, so the left edge does the centring: 9 starts
// at x = 11, 10 at x = 5, which makes room for the second digit. Numbers of three digits use the
// second rectangle too.
QRect BrtTipCntInfoLbl::countRect(int n)
{
    return n < 10 ? QRect(11, 5, 30, 30) : QRect(5, 5, 30, 30);
}

void BrtTipCntInfoLbl::setCnt(int n)
{
    m_cnt = n;
    QPixmap pixmap(QStringLiteral(":/tip-cnt"));
    {
        QPainter painter(&pixmap);
        painter.setPen(QPen(Qt::white, 20));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setWeight(75);
        font.setPixelSize(20);
        painter.setFont(font);
        painter.drawText(QRectF(countRect(n)), QString::number(n), QTextOption());
    }
    setPixmap(pixmap);
}

void BrtTipCntInfoLbl::onFontSizeChanged(int size)
{
    const int side = scaled(20, size);
    setFixedSize(side, side);
    setCnt(m_cnt);
}

// ---- BrtTipTitleBar

BrtTipTitleBar::BrtTipTitleBar(QWidget* parent, Qt::WindowFlags, bool, TitleBarType type)
    : QWidget(parent)
    , m_expand(12, 8, QStringLiteral(":/tip-expand"), QStringLiteral(":/tip-expandPress"),
               QStringLiteral(":/tip-expandHover"), QStringLiteral(":/tip-expandDisable"))
    , m_close(30, 30, QStringLiteral(":/cancel"), QStringLiteral(":/cancelHover"), QStringLiteral(":/cancelPress"))
    , m_type(type)
{
    parent->installEventFilter(this);
    setStyleSheet(QStringLiteral("QLabel{color:black;}"));
    if (type == TitleBarPrompt)
        m_icon.hide();
    if (type == TitleBarMachine)
        m_expand.setOnlyText(true);
    m_badge.setCnt(0);
    // Hidden until setInstant(true) shows it; setCnt() alone changes the number but not the
    // visibility.
    m_badge.hide();
    m_icon.setFixedSize(20, 20);
    m_icon.setScaledContents(true);
    m_icon.setPixmap(QPixmap(QStringLiteral(":/info-connect")));
    m_separator.setFrameShape(QFrame::HLine);
    m_separator.setFixedHeight(1);
    m_separator.setStyleSheet(QStringLiteral("QFrame{background-color:#8c9db7;}"));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&m_icon);
    row->addWidget(&m_expand);
    row->addWidget(&m_badge);
    row->addStretch(1);
    row->addWidget(&m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(12);
    layout->addLayout(row);
    layout->addWidget(&m_separator);
    connect(&m_expand, &BrtTextBtn::clicked, this, &BrtTipTitleBar::onClicked);
    connect(&m_close, &QPushButton::clicked, this, &BrtTipTitleBar::onCloseClicked);
    setFixedHeight(56);
}

bool BrtTipTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange) {
        m_expand.setText(parentWidget()->windowTitle());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BrtTipTitleBar::onClicked()
{
    // Plain and machine bars do not expand: their clicks end here and emit nothing.
    if (m_type != TitleBarPrompt)
        return;
    m_icon.hide();
    emit expandChanged(m_expand.toggled);
}

void BrtTipTitleBar::onCloseClicked()
{
    // sender() is the close button only when its click led here. A direct call of this slot
    // therefore leaves the panel open and just emits closeClicked; after a click the signal
    // follows the close, even if the panel refused to close.
    if (sender() == &m_close)
        parentWidget()->close();
    emit closeClicked();
}

void BrtTipTitleBar::setInstant(bool instant)
{
    if (instant)
        m_expand.setIcon(QStringLiteral(":/tip-expand"), QStringLiteral(":/tip-expandPress"),
                         QStringLiteral(":/tip-expandHover"), QStringLiteral(":/tip-expandDisable"));
    else
        m_expand.setIcon(QStringLiteral(":/tip-shrink"), QStringLiteral(":/tip-shrinkPress"),
                         QStringLiteral(":/tip-shrinkHover"), QStringLiteral(":/tip-shrinkDisable"));
    m_badge.setVisible(instant);
}

void BrtTipTitleBar::machineConnect(bool connect, bool expand)
{
    m_icon.setPixmap(QPixmap(connect ? QStringLiteral(":/side-matlist") : QStringLiteral(":/title-closeHover-light")));
    // The button keeps the opposite of `expand`: machineConnect(true, true) leaves toggled false.
    // Nothing is emitted, so onExpandChanged does not run from here.
    m_expand.toggled = !expand;
}

// ---- BrtBaseTipWgt

BrtBaseTipWgt::BrtBaseTipWgt(QWidget* parent, Qt::WindowFlags flags, bool flag, TitleBarType type)
    : QWidget(parent)
    , m_contentLayout(new QBoxLayout(QBoxLayout::TopToBottom))
    , m_titleBar(this, flags, flag, type)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_titleBar);
    layout->addLayout(m_contentLayout);
    m_contentLayout->setContentsMargins(16, 16, 16, 16);
    m_contentLayout->setSpacing(6);
    // Fixed at 380, unlike BrtBaseWgt, whose minimum follows the font size; a subclass that needs
    // more width can set it in onFontSizeChanged().
    setMinimumWidth(380);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
    // The bar is the receiver, so the connection goes with it, while the lambda calls the panel's
    // virtual hook. BrtTipTitleBar emits this for prompt bars alone.
    connect(&m_titleBar, &BrtTipTitleBar::expandChanged, &m_titleBar, [this](bool e) { onExpandChanged(e); },
            Qt::DirectConnection);
    connect(&m_titleBar, &BrtTipTitleBar::closeClicked, &m_titleBar, [this] { onCloseClicked(); },
            Qt::DirectConnection);
    // The panel's signals are its input: emitting cntChanged(3) redraws the badge with 3 before
    // the emit returns, though a hidden badge stays hidden.
    connect(this, &BrtBaseTipWgt::cntChanged, this, [this](int n) { m_titleBar.setCnt(n); }, Qt::DirectConnection);
    connect(this, &BrtBaseTipWgt::instantMsg, this, [this](bool b) { m_titleBar.setInstant(b); },
            Qt::DirectConnection);
    connect(this, &BrtBaseTipWgt::machineConnectChanged, this,
            [this](bool c, bool e) { m_titleBar.machineConnect(c, e); }, Qt::DirectConnection);
}

void BrtBaseTipWgt::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    event->accept();
}

void BrtBaseTipWgt::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    event->accept();
}

void BrtBaseTipWgt::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    event->accept();
}

void BrtBaseTipWgt::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    event->accept();
}

void BrtBaseTipWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect(), 8, 8);
}

void BrtBaseTipWgt::resizeEvent(QResizeEvent* event)
{
    setRoundedMask(this, 8);
    QWidget::resizeEvent(event);
}

void BrtBaseTipWgt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

#include "moc_PanelBase.cpp"
