/*
 * Fixes the version text and this source's own compile time.
 */
#include "logging/BuildInfo.h"

namespace tes {

const char* appVersion() { return "1.7.0"; }
const char* buildTime() { return __DATE__ " " __TIME__; }

} // namespace tes
