#pragma once

// The 3.3 core table for the GL layer's own sources. The OpenGL headers stay
// behind this file.

#include <QOpenGLFunctions_3_3_Core>

namespace graph {

// Null until initOpenGLFunctions found a 3.3 core table.
QOpenGLFunctions_3_3_Core* glf();
// Error code as text (GLU), for the builders' messages.
const char* glErrorText(unsigned int code);

} // namespace graph
