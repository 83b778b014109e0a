#pragma once

// Shared by the files that define SliceDlgAid; not part of its interface.

#include <QString>

#include "print/ExactType.h"

namespace SliceDlgAidInternal {

using tes::isExactly;

void printLine(const char* format, const QString& path = QString());

// A folder directly inside the program's temporary folder, as the slice
// folders of add-to-queue requests are made.
bool directlyInTemp(const QString& folder);

// Removes a run's own folder and its task file beside it. A folder that
// holds the temporary or home folder is never removed.
void removeSliceFolder(const QString& folder);

} // namespace SliceDlgAidInternal
