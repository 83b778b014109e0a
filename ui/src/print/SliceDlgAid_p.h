#pragma once

// Shared by the files that define SliceDlgAid; not part of its interface.

#include <QString>

#include <typeinfo>

namespace SliceDlgAidInternal {

template <typename T, typename Base>
bool isExactly(Base* task)
{
    return task && typeid(*task) == typeid(T);
}

void printLine(const char* format, const QString& path = QString());

// A folder directly inside the program's temporary folder, as the slice
// folders of add-to-queue requests are made.
bool directlyInTemp(const QString& folder);

// Removes a run's own folder and its task file beside it. A folder that
// holds the temporary or home folder is never removed.
void removeSliceFolder(const QString& folder);

} // namespace SliceDlgAidInternal
