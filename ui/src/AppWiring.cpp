/*
 * Fills the function slots of AppLinks and forwards worker signals to it, so that code holding
 * only AppLinks can start, query and stop tasks, slicing and the estimate report. wireNeighbours()
 * starts the workers first, then sets the slots and connections, and last creates the abort
 * managers. The slots look up their singletons when they are called and keep no pointers of their
 * own. wireSideMenu() is separate, as it needs a side bar that already exists.
 */
#include "AppWiring.h"

#include "overlay/AppLinks.h"
#include "overlay/SideMenu.h"
#include "print/EstimateReportMgr.h"
#include "print/SliceDlgAid.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"
#include "task/TaskWebDownloadFile.h"

#include <com/ComMgr.h>

#include <QOpenGLContext>

#include <typeinfo>

namespace appwiring {

void wireNeighbours()
{
    // A second pass would connect every signal again, and each task start would then be announced
    // twice. The flag is a plain bool, so the calls have to come from one thread.
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    AppLinks& links = AppLinks::inst();
    // The 3D view starts the workers too; a second start does nothing.
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    // The context is null unless the application was set to share OpenGL contexts; it is handed on
    // as it is.
    TaskMgr::inst().init(share);
    TaskSliceMgr::inst().init(share);
    TaskSliceMgr::reportInst()->init(share);
    TaskSendLayerMgr::inst().init(share);
    TaskMgr& general = TaskMgr::inst();
    links.generalBusy = [] { return TaskMgr::inst().isBusy(); };
    // With links as the context object, the lambda runs in the thread of links even if a worker
    // thread emits the signal, and the connection ends with links.
    QObject::connect(&general, &TaskMgr::taskStarted, &links, [&links] { emit links.taskStarted(); });
    QObject::connect(&general, &TaskMgr::taskStoped, &links, [&links] { emit links.taskStoped(); });

    links.sliceBusy = [] { return TaskSliceMgr::inst().isBusy(); };
    links.sendLayerBusy = [] { return TaskSendLayerMgr::inst().isBusy(); };
    // Both slice managers report through the same signal, while sliceBusy asks only inst(). A
    // listener can therefore get printWorkersChanged without any change in sliceBusy.
    for (TaskSliceMgr* slice : {&TaskSliceMgr::inst(), TaskSliceMgr::reportInst()}) {
        QObject::connect(slice, &TaskSliceMgr::taskStarted, &links, [&links] { emit links.printWorkersChanged(); });
        QObject::connect(slice, &TaskSliceMgr::taskStoped, &links, [&links] { emit links.printWorkersChanged(); });
    }
    TaskSendLayerMgr& send = TaskSendLayerMgr::inst();
    QObject::connect(&send, &TaskSendLayerMgr::taskStarted, &links, [&links] { emit links.printWorkersChanged(); });
    QObject::connect(&send, &TaskSendLayerMgr::taskStoped, &links, [&links] { emit links.printWorkersChanged(); });

    // Requests through this slot always carry the estimate purpose; slicing for output goes
    // through realStartSlice below.
    links.startSlice = [](const AppLinks::SliceRequest& request) {
        SliceAttr attr;
        attr.estimateFolder = request.workFolder;
        attr.realFolder = request.secondPath;
        attr.taskName = request.taskName;
        attr.sendLayers = request.sendLayers;
        attr.purpose = SlicePurposeEstimate;
        attr.estimateType = request.estimateType;
        attr.whiteToTransparent = request.whiteToTransparent;
        SliceDlgAid::inst().startSlice(attr);
    };
    // Made on the first request and kept in SliceDlgAid, so later callers share the same object
    // and none gets null.
    links.currentPrintFile = [] {
        SliceDlgAid& aid = SliceDlgAid::inst();
        if (!aid.printInfo)
            aid.printInfo = std::make_shared<com::print_file_info_t>();
        return aid.printInfo;
    };
    // The one flag also decides the purpose: sending layers means the queue, otherwise the result
    // is saved.
    links.realStartSlice = [](const EstimateValue& value, bool sendLayers) {
        SliceDlgAid::inst().realStartSlice(value, false, false, sendLayers,
                                           sendLayers ? SlicePurposeQueue : SlicePurposeSave);
    };

    EstimateReportMgr& report = EstimateReportMgr::inst();
    links.estimateReportBusy = [] { return EstimateReportMgr::inst().isBusy(); };
    links.startEstimateReport = [](const QString& name, bool pickedOnly, bool white) {
        return EstimateReportMgr::inst().start(name, pickedOnly, white);
    };
    QObject::connect(&report, &EstimateReportMgr::busyChanged, &links,
                     [&links] { emit links.estimateReportBusyChanged(); });
    QObject::connect(&report, &EstimateReportMgr::reportReady, &links,
                     [&links](com::print_file_info_ptr_t info, graph::EstimateReportResult result) {
                         emit links.estimateReportReady(info, result);
                     });

    // The abort managers follow their workers' current tasks from the start:
    // made first at the close, they would know of no task and ask nothing.
    TaskAbortMgr::inst();
    TaskSliceAbortMgr::inst();
    TaskSendLayerAbortMgr::inst();
    links.abortGeneralTask = [] { return TaskAbortMgr::inst().abortAll(); };
    links.abortSliceTask = [](bool ask) { return TaskSliceAbortMgr::inst().abortForClose(ask); };
    links.cancelEstimateReport = [] { EstimateReportMgr::inst().cancelAndWait(); };
    links.endSliceRequest = [] { SliceDlgAid::inst().runFolder.reset(); };
}

// There is no guard here, so call it once for each side bar; a second call would report every
// download twice.
void wireSideMenu(SideMenu* side)
{
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskStarted, side, [side](TaskBase* task) {
        // typeid matches the exact class, so a class derived from TaskWebDownloadFile would not
        // count. The null test comes first because typeid on a null pointer's target throws.
        if (task && typeid(*task) == typeid(TaskWebDownloadFile))
            side->onDownloadStarted();
    });
}

} // namespace appwiring
