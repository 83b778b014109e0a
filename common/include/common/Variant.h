#pragma once

namespace Ambrine {

// One library serves the main program and the slicing engine; the two differ
// in a few observable details (open-error output, file open modes, which
// configuration keys exist and their defaults). Objects take the variant as
// a constructor argument; when they are not given one they take the process
// variant, which the engine's main() sets once at start.
enum class Variant { Program, Engine };

// Program unless setProcessVariant() was called.
Variant processVariant();
void setProcessVariant(Variant variant);

} // namespace Ambrine
