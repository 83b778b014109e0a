#pragma once

namespace graph {

// Ends the assembly preview's hand-back of background results for the rest
// of the process; neither waits for nor interrupts a running computation.
void stopAssemblyPreviewTasks();

} // namespace graph
