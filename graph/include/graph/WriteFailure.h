#pragma once

// Why a file could not be written, when the system refused the writes: what
// the user is told beside "failed", so that a full disk reads as one.

#include <QString>

namespace graph {

struct WriteFailure
{
    bool isDiskFull = false;
    QString reason; // the system's words (empty with isDiskFull, or when unknown)

    bool isEmpty() const { return !isDiskFull && reason.isEmpty(); }
};

} // namespace graph
