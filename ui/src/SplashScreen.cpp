/*
 * Shows a start-up picture with text painted over it and signals when its time is up. The
 * constructor loads both pictures and starts a single-shot timer, so the countdown begins before
 * the widget is shown. setPicture supplies the background, and drawContents paints the rest on
 * top.
 */
#include "SplashScreen.h"

#include "Application.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace {

QString splashFile(const char* name)
{
    // The path is resolved against the executable's directory, not the working directory: /A/MacOS
    // leads to /A/Resources/resource/splashScreen/.
    const QString resources =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")).absolutePath();
    return resources + QStringLiteral("/resource/splashScreen/") + QLatin1String(name);
}

} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QSplashScreen(parent)
{
    setWindowTitle(TextMgr::get(TextId::Tessaro));
    resize(800, 500);
    m_main.load(splashFile("main.png"));
    m_second.load(splashFile("mac.png"));
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // Only the signal is sent; the splash stays visible until the receiver closes it.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        emit timeout();
    });
    m_timer.start(kTimeoutMs);
}

void SplashScreen::setPicture()
{
    setPixmap(m_main);
}

void SplashScreen::mousePressEvent(QMouseEvent*)
{
    // A click must not close the splash.
}

void SplashScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void SplashScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void SplashScreen::drawContents(QPainter* painter)
{
    // The coordinates are fixed for an 800 x 500 picture: the last text box, for example, ends at
    // 780 x 490.
    QFont font(Application::fontFamily(), 12);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(QRect(20, 142, 200, 30), DataMgr::appVersion());
    painter->drawText(QRect(20, 180, 250, 300), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                      QCoreApplication::translate("def", "Colour you can hold, layer by layer."));
    // A picture that failed to load is null and is skipped.
    if (!m_second.isNull())
        painter->drawPixmap(QRect(350, 157, 376, 216), m_second);
    font.setPointSize(14);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QRect(500, 440, 280, 50), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                      QCoreApplication::translate("def", "Initializing engine..."));
    QSplashScreen::drawContents(painter);
}

#include "moc_SplashScreen.cpp"
