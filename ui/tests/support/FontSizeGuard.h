#pragma once

#include "core/UiStateMgr.h"

namespace uitest {

// Puts the program's font size back to normal when a test that changes it
// ends, passed or failed, so the tests after it see the usual size.
struct FontSizeGuard
{
    ~FontSizeGuard() { UiStateMgr::inst().setFontSize(FontNormal, nullptr); }
};

} // namespace uitest
