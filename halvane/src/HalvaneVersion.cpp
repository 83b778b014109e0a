/*
 * Gives C callers the version string kept by tes::appVersion().
 */
#include "halvane/halvane.h"

#include "logging/BuildInfo.h"

extern "C" const char* halvane_version(void) { return tes::appVersion(); }
