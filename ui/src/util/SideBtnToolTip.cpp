#include "util/SideBtnToolTip.h"

#include "overlay/MainWndPtr.h"
#include "util/DropShadowProc.h"
#include "util/ImgPushBtn.h"
#include "util/Utils.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>

SideBtnToolTip::SideBtnToolTip(ArrowPos pos)
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    , m_pos(pos)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWordWrap(true);
    setArrowPos();
}

void SideBtnToolTip::setArrowPos()
{
    const int m = m_shadowMargin;
    int top = m + 5, right = m + 10, bottom = m + 5, left = m + 10;
    switch (m_pos) {
    case ArrowLeft: left += m_arrowSize; break;
    case ArrowRight: right += m_arrowSize; break;
    case ArrowTop: top += m_arrowSize; break;
    case ArrowBottom:
    case ArrowBottomRight: bottom += m_arrowSize; break;
    default: break;
    }
    setStyleSheet(QStringLiteral("QLabel{padding:%1px %2px %3px %4px;}").arg(top).arg(right).arg(bottom).arg(left));
}

void SideBtnToolTip::paintEvent(QPaintEvent* event)
{
    const int W = width();
    const int H = height();
    const int m = m_shadowMargin;
    const int A = m_arrowSize;
    QPixmap bubble(W, H);
    bubble.fill(Qt::transparent);
    {
        QPainter p(&bubble);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#ffffff")));
        int left = m, top = m, right = W - m - 1, bottom = H - m - 1;
        const int IW = W - 2 * m;
        const int IH = H - 2 * m;
        const int cx = m + IW / 2;
        const int cy = m + IH / 2;
        QPolygon arrow;
        switch (m_pos) {
        case ArrowLeft:
            arrow << QPoint(m + A, cy - A) << QPoint(m, cy) << QPoint(m + A, cy + A);
            left = m + A;
            break;
        case ArrowRight:
            arrow << QPoint(m + IW - A, cy - A) << QPoint(m + IW, cy) << QPoint(m + IW - A, cy + A);
            right = W - m - 1 - A;
            break;
        case ArrowTop:
            arrow << QPoint(cx - A, m + A) << QPoint(cx, m) << QPoint(cx + A, m + A);
            top = m + A;
            break;
        case ArrowBottom:
            arrow << QPoint(cx + A, H - m - A) << QPoint(cx, H - m) << QPoint(cx - A, H - m - A);
            bottom = H - m - 1 - A;
            break;
        case ArrowBottomRight:
            arrow << QPoint(IW, H - m - A) << QPoint(IW - A, H - m) << QPoint(IW - 2 * A, H - m - A);
            bottom = H - m - 1 - A;
            break;
        default:
            break;
        }
        if (!arrow.isEmpty())
            p.drawConvexPolygon(arrow);
        p.drawRoundedRect(QRect(left, top, right - left + 1, bottom - top + 1), 4, 4);
    }
    {
        QPainter p(this);
        DropShadowProc::drawWithDropShadow(p, bubble, m, QColor(0, 0, 0, 63));
    }
    QLabel::paintEvent(event);
}

void SideBtnToolTip::showBeside(QWidget* owner)
{
    show();
    const int bw = owner->width();
    const int bh = owner->height();
    const int tw = width();
    const int th = height();
    QPoint corner;
    switch (m_pos) {
    case ArrowLeft: corner = QPoint(bw, (bh - th) / 2); break;
    case ArrowRight: corner = QPoint(-tw, (bh - th) / 2); break;
    case ArrowTop: corner = QPoint((bw - tw) / 2, bh + 5); break;
    case ArrowBottom: corner = QPoint((bw - tw) / 2, -th); break;
    case ArrowBottomRight: corner = QPoint(2 * bw - tw, -th); break;
    default: return; // stays where it stood
    }
    move(owner->mapToGlobal(corner));
}

void SideBtnToolTip::showBelow(QWidget* owner)
{
    show();
    move(owner->mapToGlobal(QPoint((owner->width() - width()) / 2, owner->height())));
}

SidePushButton::SidePushButton(int w, int h, SideBtnToolTip::ArrowPos pos, bool watchMainWindow)
    : m_tip(pos)
{
    tesInitImages();
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(w, h);
    if (watchMainWindow && MainWndPtr::get())
        MainWndPtr::get()->installEventFilter(this);
}

SidePushButton::SidePushButton(int w, int h, SideBtnToolTip::ArrowPos pos)
    : SidePushButton(w, h, pos, true)
{
}

SidePushButton::SidePushButton(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
                               const QString& disabled, SideBtnToolTip::ArrowPos pos)
    : SidePushButton(w, h, pos, false)
{
    setBtnIcon(normal, hover, pressed, disabled);
}

void SidePushButton::setBtnIcon(const QString& normal, const QString& hover, const QString& pressed,
                                const QString& disabled)
{
    setStyleSheet(imageButtonStyle(normal, hover, pressed, disabled));
}

void SidePushButton::setBtnIcon(const QString& normal, const QString& active, const QString& disabled)
{
    setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);border:none;}"
                                 "QPushButton:hover{border-image:url(%2);}"
                                 "QPushButton:pressed{border-image:url(%2);}"
                                 "QPushButton:checked{border-image:url(%2);}"
                                 "QPushButton:disabled{border-image:url(%3);}")
                      .arg(normal, active, disabled));
}

void SidePushButton::setToolTip(const QString& text)
{
    m_tip.setText(text);
    m_tip.adjustSize();
}

bool SidePushButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType() && watched == MainWndPtr::get() && event->type() == QEvent::Leave &&
        testAttribute(Qt::WA_UnderMouse)) {
        m_tip.hide();
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
    return false;
}

void SidePushButton::enterEvent(QEvent* event)
{
    if (isEnabled()) {
        m_tip.showBeside(this);
        emit hovered(true);
    }
    QPushButton::enterEvent(event);
}

void SidePushButton::leaveEvent(QEvent* event)
{
    m_tip.hide();
    QPushButton::leaveEvent(event);
}

void SidePushButton::hideEvent(QHideEvent* event)
{
    m_tip.hide();
    QPushButton::hideEvent(event);
}

void SidePushButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        emit enabledChanged(isEnabled());
    QPushButton::changeEvent(event);
}

ErrorBtnChk::ErrorBtnChk(SideBtnToolTip::ArrowPos pos)
    : m_tip(pos)
{
    tesInitImages();
    setStyleSheet(QStringLiteral(
        "QCheckBox{font:bold 18px;color:#ffffaa00;}"
        "QCheckBox:hover{color:#29afec;}"
        "QCheckBox:pressed{color:#0086cb;}"
        "QCheckBox:disabled{color:#1effaa00;}"
        "QCheckBox::indicator,QCheckBox::indicator:checked{image:url(:/printer-error);}"
        "QCheckBox::indicator:unchecked:hover,QCheckBox::indicator:checked:hover{image:url(:/printer-errorHover);}"
        "QCheckBox::indicator:unchecked:pressed,QCheckBox::indicator:checked:pressed{image:url(:/printer-errorPress);}"
        "QCheckBox::indicator:unchecked:disabled,QCheckBox::indicator:checked:disabled"
        "{image:url(:/printer-errorDisable);}"));
}

void ErrorBtnChk::setToolTip(const QString& text)
{
    m_tip.setText(text);
    m_tip.adjustSize();
}

void ErrorBtnChk::enterEvent(QEvent* event)
{
    if (isEnabled())
        m_tip.showBelow(this);
    QCheckBox::enterEvent(event);
}

void ErrorBtnChk::leaveEvent(QEvent* event)
{
    m_tip.hide();
    QCheckBox::leaveEvent(event);
}

void ErrorBtnChk::hideEvent(QHideEvent* event)
{
    m_tip.hide();
    QCheckBox::hideEvent(event);
}

void ErrorBtnChk::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
}

TsLabel::TsLabel(SideBtnToolTip::ArrowPos pos)
    : m_tip(pos)
{
}

void TsLabel::setToolTip(const QString& text)
{
    m_tip.setText(text);
    m_tip.adjustSize();
}

void TsLabel::enterEvent(QEvent* event)
{
    if (isEnabled())
        m_tip.showBelow(this);
    QLabel::enterEvent(event);
}

void TsLabel::leaveEvent(QEvent* event)
{
    m_tip.hide();
    QLabel::leaveEvent(event);
}

void TsLabel::hideEvent(QHideEvent* event)
{
    m_tip.hide();
    QLabel::hideEvent(event);
}

void TsLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
}

#include "moc_SideBtnToolTip.cpp"
