#include <graph_model/LoadNotes.h>

#include <algorithm>
#include <utility>

namespace graph::model {

namespace {

thread_local LoadNotes notes;

} // namespace

void clearLoadNotes() { notes = LoadNotes(); }

void noteLoadFault(LoadFault fault, const std::string& detail)
{
    if (notes.fault != LoadFault::None)
        return;
    notes.fault = fault;
    notes.faultDetail = detail;
}

void noteLoadWarning(LoadWarning kind, const std::string& detail)
{
    // A texture named by several materials is told once.
    const auto same = [&](const LoadNote& n) { return n.kind == kind && n.detail == detail; };
    if (std::none_of(notes.warnings.begin(), notes.warnings.end(), same))
        notes.warnings.push_back({kind, detail});
}

LoadNotes takeLoadNotes() { return std::exchange(notes, LoadNotes()); }

const LoadNotes& currentLoadNotes() { return notes; }

} // namespace graph::model
