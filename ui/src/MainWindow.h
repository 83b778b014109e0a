#pragma once

#include "util/PellDlg.h"

#include <QMargins>
#include <QMenuBar>
#include <QRect>
#include <QSizeGrip>

#include <functional>

class QGraphicsView;
class MainWndPtr;
class TitleMenu;
class FileMenu;
class EditMenu;
class ViewMenu;
class HelpMenu;
class OverlayMenu;
class WizardMenu;

// The program's one main window: title bar with the title menu, the menu
// bar, the 3D view with the panels laid over it, and the ordered shutdown.
class MainWindow : public PellDlg
{
    Q_OBJECT

public:
    // The 3D view the window places; the program installs the real one
    // before the first window (tests may too).
    static void setViewFactory(std::function<QGraphicsView*()> factory);

    MainWindow();
    ~MainWindow() override;

    // The least size the window keeps: 1280 x 800 where the screen's
    // available area holds it with the window's frame, else that area.
    static QSize minimumSizeFor(const QRect& available, const QMargins& frame);
    // A remembered window rectangle shrunk and moved, as little as needed,
    // so that it and its frame lie inside the available area.
    static QRect fitRect(const QRect& stored, const QRect& available, const QMargins& frame);

    void translate();
    void onUiThemeTypeChanged();
    Q_INVOKABLE void loadArgFile();
    // The files named on a command line (its arguments after the program),
    // loaded as loadArgFile loads the program's own.
    void loadArgFiles(const QStringList& files);
    void done(int result) override;

    QGraphicsView* view() { return m_view; }
    TitleMenu* titleMenu() { return m_titleMenu; }
    QMenuBar* menuBar() { return &m_menuBar; }
    FileMenu* fileMenu() { return m_fileMenu; }
    EditMenu* editMenu() { return m_editMenu; }
    ViewMenu* viewMenu() { return m_viewMenu; }
    HelpMenu* helpMenu() { return m_helpMenu; }
    OverlayMenu* overlay() { return m_overlay; }
    WizardMenu* tour() { return m_tour; }
    QSizeGrip* sizeGrip() { return &m_sizeGrip; }
    bool webViewVisible() const { return m_webViewVisible; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initialize();
    void connectEvent();
    void onShowTour(bool show);
    void fitOverlays();
    // The available area of the screen the window opens on.
    QRect availableArea() const;
    // Fits the minimum size and the normal geometry to that area.
    void fitToScreen(const QMargins& frame);

    MainWndPtr* m_relay;
    QGraphicsView* m_view;
    TitleMenu* m_titleMenu;
    QMenuBar m_menuBar;
    FileMenu* m_fileMenu;
    EditMenu* m_editMenu;
    ViewMenu* m_viewMenu;
    HelpMenu* m_helpMenu;
    OverlayMenu* m_overlay;
    WizardMenu* m_tour = nullptr;
    bool m_firstShow = true;
    QSizeGrip m_sizeGrip{this};
    bool m_webViewVisible = false;
};
