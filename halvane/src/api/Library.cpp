// libHalvane exports only the C functions of halvane/halvane.h; their
// definitions come from the interface objects linked in.
#include "halvane/halvane.h"
