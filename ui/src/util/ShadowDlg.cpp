#include "util/ShadowDlg.h"

#include <QMouseEvent>
#include <QPainter>

ShadowDlg::ShadowDlg(QWidget* parent, int cornerRadius, int shadowWidth, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint)
    , m_shadow(shadowWidth)
    , m_radius(cornerRadius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_content.setContentsMargins(20, 20, 20, 20);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(m_shadow, m_shadow, m_shadow, m_shadow);
    m_outer->setSpacing(0);
    m_outer->addLayout(&m_content);
}

void ShadowDlg::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ShadowDlg::paintEvent(QPaintEvent*)
{
    const int w = QDialog::width();
    const int h = QDialog::height();
    const int s = m_shadow;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRect(s, s, w - 2 * s, h - 2 * s), m_radius, m_radius);
    painter.setBrush(Qt::NoBrush);
    if (s > 0) {
        const float step = 20.0f / float(s);
        for (int i = 0; i < s; ++i) {
            const int alpha = int(20.0f - float(i) * step);
            painter.setPen(QPen(QColor(0, 0, 0, alpha), 1));
            const int k = s - i;
            painter.drawRoundedRect(QRect(k, k, w - 2 * k, h - 2 * k), m_radius, m_radius);
        }
    }
}
