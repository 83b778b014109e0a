#pragma once

#include <QAction>
#include <QRect>
#include <QWidget>

#include <functional>

class SideMenu;
class ViewWgt;

// Places the floating panels over the 3D view (side bar left, edit side
// menu right, view panel top centre, status bar bottom centre), owns the
// keys that move the picked models and relays the web page requests.
class OverlayMenu : public QWidget
{
    Q_OBJECT

public:
    explicit OverlayMenu(QWidget* viewport);
    ~OverlayMenu() override;

    void showWebPage(bool show);
    void firstScanMac();
    void moveMainWnd();
    void raiseWebPage();
    QRect getSideMenuRect() const;
    QRect getFileWgtRect() const;
    QRect getSideEditMenuRect() const;
    QRect getViewWgtRect() const;

    // The edit side menu and the status bar, built by their owners with the
    // viewport as parent; placed like the container's own panels.
    void setSideEditMenu(QWidget* menu, std::function<QRect()> buttonsRect);
    void setStatusBar(QWidget* bar);

    SideMenu* sideMenu() { return m_side; }
    ViewWgt* viewWgt() { return m_view; }
    QWidget* sideEditMenu() { return m_edit; }
    QWidget* statusBar() { return m_status; }
    QAction* moveAction(int number) { return &m_moves[number - 1]; }

signals:
    void webViewVisible(bool show);

public slots:
    void movePickedModel();
    void setupShortcut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* panel, bool setHeight);

    QWidget* m_viewport;
    SideMenu* m_side;
    QWidget* m_edit = nullptr;
    std::function<QRect()> m_editRect;
    ViewWgt* m_view;
    QWidget* m_status = nullptr;
    QAction m_moves[6];
};
