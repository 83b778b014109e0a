#pragma once

// The line that a failed save or repair adds to its message when the system
// refused the writes: a full disk is said as such (the user can free space),
// anything else in the system's own words.

#include "util/DefText.h"

#include <QString>

namespace tes {

inline QString writeFailureText(bool isDiskFull, const QString& reason)
{
    if (isDiskFull)
        return defText("The disk is full.");
    return defText("The file could not be written: %1").arg(reason);
}

} // namespace tes
