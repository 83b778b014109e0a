/*
 * Requests a job's record from the printer and shows the answer. ask() sends the request, ComMgr
 * reports the answer by signal, and the row that recognises it passes it to take(), which calls
 * show().
 */
#include "printer/JobDetails.h"

#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimatePrintDlg.h"
#include "util/PellMsgDlg.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>

namespace jobdetails {

void ask(const std::shared_ptr<com::print_file_info_t>& record)
{
    if (!record)
        return;
    auto asked = std::make_shared<com::print_file_info_t>(*record);
    com::ComMgr::inst()->putCmd(new com::ComGetPrintFileDetails(asked, QString(), false), 3, false);
}

void show(const std::shared_ptr<com::print_file_info_t>& record)
{
    // The record is shared, so these resets also reach the caller's copy.
    record->isEstimateJob = false;
    record->isEstimateDone = false;
    record->estimateType = 0;
    EstimatePrintDlg dialog(MainWndPtr::get(), false);
    dialog.updatePrintInfo(record);
    dialog.exec();
}

bool take(const com::ComRetPrintingInfo& ret, std::shared_ptr<com::print_file_info_t>& record,
          const std::function<void()>& beforeShow)
{
    if (ret.code != 0) {
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::GetTaskDetailsFailed));
        return false;
    }
    record = ret.info;
    // This runs first because show() blocks until the dialog is closed.
    if (beforeShow)
        beforeShow();
    show(record);
    return true;
}

} // namespace jobdetails
