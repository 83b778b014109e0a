/*
 * Connects the workspace's dialogs and panels to the rest of the window through function slots, so
 * that their users need not know the classes behind them. wireWorkspace() fills the slots of
 * AppLinks and EstimateSources once and passes on the loader's signal. wireEditMenu() builds the
 * tool bar and its repair panel and hands them over as pointers with size callbacks.
 */
#include "AppWiring.h"

#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/RepairModelWgt.h"
#include "popup/EstimateSources.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/ModelInfoDlg.h"
#include "workspace/PartListWgt.h"
#include "workspace/SideEditMenu.h"

namespace appwiring {

void wireWorkspace()
{
    // Setting the slots twice would do no harm, but a second connection would announce each loaded
    // file twice.
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    AppLinks& links = AppLinks::inst();
    LoadDlgMgr& loader = LoadDlgMgr::inst();
    links.loadFiles = [](const QStringList& files, bool standard) {
        return LoadDlgMgr::inst().loadFile(files, standard);
    };
    links.loadFileDialog = [] { return LoadDlgMgr::inst().loadFile(); };
    links.loadModelFileDialog = [] { return LoadDlgMgr::inst().loadModelFile(); };
    links.acceptedFiles = [](const QStringList& files) { return LoadDlgMgr::inst().getAcceptedFileList(files); };
    links.newProject = [] { return LoadDlgMgr::inst().newProject(); };
    links.saveProject = [] { return LoadDlgMgr::inst().saveProj(); };
    links.saveFileAs = [] { return LoadDlgMgr::inst().saveFileAs(); };
    links.questionSaveAndWait = [] { return LoadDlgMgr::inst().questionSaveAndWait(); };
    // The estimate report asks in the last folder the user chose and keeps the new one.
    EstimateSources::inst().saveFileName = [](const QString& filter, QWidget* parent, const QString& name) {
        return LoadDlgMgr::inst().getSaveFileName(filter, parent, name);
    };
    QObject::connect(&loader, &LoadDlgMgr::fileLoaded, &links,
                     [&links](const QString& file) { emit links.fileLoaded(file); });
    links.showModelInfo = [](QWidget* parent) {
        ModelInfoDlg dialog(parent);
        // Blocks the caller in a local event loop until the dialog is closed.
        dialog.exec();
    };
    // The parent owns the new list; with a null parent the caller does.
    links.createPartList = [](QWidget* parent) -> QWidget* { return new PartWgt(parent); };
    links.adjustPartList = [](QWidget* list, int width) {
        // The cast gives null for a null pointer or another kind of widget, and the call then does
        // nothing.
        if (auto* parts = qobject_cast<PartWgt*>(list))
            parts->adjustSize(width);
    };
}

void wireEditMenu(OverlayMenu* overlay, QWidget* viewport)
{
    auto* menu = new SideEditMenu(viewport);
    // The callback keeps the raw pointer, so it may be called only while the tool bar lives; the
    // viewport owns the bar.
    overlay->setSideEditMenu(menu, [menu] { return menu->getBtnsRect(); });
    // The repair panel sits beside the tool bar like its other panels; it
    // listens for loaded models itself.
    QWidget* host = MainWndPtr::get() ? MainWndPtr::get() : viewport;
    auto* repair = new RepairModelWgt(host);
    // An explicit hide keeps the panel from appearing together with its parent.
    repair->hide();
    menu->setRepairPanel(repair, [repair] { return repair->contentHeight(); });
    // The connection ends when either the panel or the menu is destroyed.
    QObject::connect(repair, &RepairModelWgt::adjustWgt, menu, [menu, repair] { menu->onAdjustWgt(repair); });
}

} // namespace appwiring
