#pragma once

#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

// The start-up picture: stays 5000 ms from its construction whatever else
// happens (a click does not close it), then announces timeout() once.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 5000;

    explicit SplashScreen(QWidget* parent = nullptr);

    void setPicture();
    bool timerActive() const { return m_timer.isActive(); }

signals:
    void timeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void drawContents(QPainter* painter) override;

private:
    QPixmap m_main;
    QPixmap m_second;
    QTimer m_timer;
};
