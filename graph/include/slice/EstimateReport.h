#pragma once

// The background estimate report: copies of the models taken on the GUI
// thread, then a print job written for them and run through the engine on
// the report worker thread.

#include "slice/EstimateReportResult.h"

#include <atomic>
#include <memory>
#include <vector>

namespace graph {

class Model;
struct PrxParam;

// One independent copy per model, in order; grouped models share a copy of
// their group. Throws std::runtime_error "Cannot snapshot model for estimate
// report" when a copy cannot be made.
std::vector<std::shared_ptr<Model>> snapshotEstimateModels(const std::vector<std::shared_ptr<Model>>& models);

// 0 success, 1 cancelled, otherwise the engine front end's result. The
// caller clears `result` first. Exceptions of the job-file writer other than
// a cancel pass through.
int runEstimateReport(const PrxParam& param, const std::vector<std::shared_ptr<Model>>& models,
                      const std::atomic<bool>& cancel, EstimateReportResult& result,
                      void (*progress)(int percent, void* user), void* user);

} // namespace graph
