#pragma once

// Shared libraries that a program opens on their first use rather than
// linking them: a linked library is loaded and relocated at every start.

namespace common {

// The address of `symbol` in `library` (a file name, found through the
// calling program's run path as a linked library would be), which is loaded
// local to itself so its names stay out of the program's own lookups. Null,
// after printing why, when either cannot be found.
void* libraryEntry(const char* library, const char* symbol);

} // namespace common
