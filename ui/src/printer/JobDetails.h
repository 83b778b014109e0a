#pragma once
// The details of a printer job, shared by the queue and history rows and the
// current job panel: asking the printer and showing the answer.

#include <com/ComRet.h>

#include <functional>
#include <memory>

namespace jobdetails {

// Asks the printer for the job's record (a copy goes to the link, which
// fills it on its own thread).
void ask(const std::shared_ptr<com::print_file_info_t>& record);
// Shows a record in the estimate dialog, modally, with the printer's
// figures as they are.
void show(const std::shared_ptr<com::print_file_info_t>& record);
// Handles an answer to ask(): a failed one warns; a good one replaces
// `record`, runs `beforeShow` and shows it. False when the answer failed.
bool take(const com::ComRetPrintingInfo& ret, std::shared_ptr<com::print_file_info_t>& record,
          const std::function<void()>& beforeShow = {});

} // namespace jobdetails
