#pragma once
// Why the system refused a file's writes, as a writer of the model formats
// learned it (graph::WriteFailure one floor up).

#include <QString>

namespace graph::model {

struct FileFailure
{
    bool isDiskFull = false;
    QString reason; // the system's words; empty with isDiskFull or when unknown
};

} // namespace graph::model
