#pragma once

// The OpenMP runtime ends the process itself ("Thread creation failed",
// status 1) when the system refuses one of its threads. Team sizing
// (color/OmpTeam.h) keeps this process from asking for more than it may
// start, but another process of the same user may take the threads in
// between. So the program's own pthread_create sees each refused start of
// the runtime first and ends the run as the engine does when memory runs
// out: the out-of-memory code, no half-written layer file, status 255.

#include <QString>

namespace Ambrine::OmpStartGuard {

// The run's output folder, cleared of half-written layer files at such an
// end; before it is set nothing is cleared.
void setOutputFolder(const QString& outputDir);

} // namespace Ambrine::OmpStartGuard
