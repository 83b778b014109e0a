#pragma once

class OverlayMenu;
class QWidget;
class SideMenu;

// Connects the main window's links (AppLinks) to the task workers, the print
// jobs and the estimate report, once at start-up; the side bar learns of
// model downloads.
namespace appwiring {

void wireNeighbours();
// The load controller, the model information dialog and the part list.
void wireWorkspace();
// The edit tool bar over the 3D view, handed to the overlay that places it.
void wireEditMenu(OverlayMenu* overlay, QWidget* viewport);
void wireSideMenu(SideMenu* side);

} // namespace appwiring
