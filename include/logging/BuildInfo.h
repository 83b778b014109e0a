#pragma once

namespace tes {

// Version and build time of this tree, shared by every deliverable.
const char* appVersion();
const char* buildTime();

} // namespace tes
