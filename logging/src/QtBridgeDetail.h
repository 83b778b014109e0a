#pragma once

#include "logging/Log.h"

class QSettings;

namespace tes::log::qt::detail {

// Applies `general_/logLevel` and the `logging` limits of the user settings
// file to `options`, with their bounds.
void readSettings(QSettings& settings, Options& options);

} // namespace tes::log::qt::detail
