#pragma once

#include <filesystem>
#include <string>

class QString;

namespace tes::log {

// The program's temporary `.Tessaro` folder, private to the user:
// "$TMPDIR/.Tessaro-<uid>" ("/tmp" when TMPDIR is unset or relative).
// A shared /tmp lets any user pre-create or symlink a fixed name, so the
// folder is created with mode 0700 and refused when it is a symlink, not a
// directory, or owned by someone else; an own folder with wider permissions
// is narrowed to 0700. XDG_RUNTIME_DIR is not used: it is a small tmpfs and
// the folder holds voxel results and layer stores.
// Returns the absolute path, or an empty path with `error` set.
std::filesystem::path privateTempDir(std::string& error);

// Same, as a QString; empty on refusal (the reason in `error` when given).
QString privateTempPath(QString* error = nullptr);

// Makes `dir` (its parent must exist) a private folder of the effective
// user, under the same checks as above. Folders created inside a private
// folder are safe without it; use it for folders that live elsewhere.
bool ensurePrivateDirectory(const std::filesystem::path& dir, std::string& error);

} // namespace tes::log
