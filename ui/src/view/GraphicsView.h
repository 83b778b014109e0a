#pragma once

// The 3D view of the main window: a graphics view whose viewport is an
// OpenGL widget and whose scene draws the 3D picture and answers the mouse.
// Building it starts the task workers; it keeps the scene rectangle and the
// facade's viewport equal to its own size and takes dropped model files.

#include <QGraphicsView>
#include <QStringList>

class GraphicsView : public QGraphicsView
{
public:
    GraphicsView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QStringList dropFiles;
};
