#pragma once

#include <com/ComTypes.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// What the estimate and task-name dialogs read of the last slice, the current
// job and the tray: the graph facade, the slice orchestrator and the
// load-and-save controller register their calls here when they are built.
// An unset call answers as "nothing there yet". GUI thread only.
struct EstimateSources
{
    static EstimateSources& inst()
    {
        static EstimateSources sources;
        return sources;
    }

    // Dot totals, per-channel results and pass counts of the last slice;
    // leaves the vectors unchanged when no slice has run.
    std::function<void(std::vector<std::int64_t>&, std::vector<int>&, std::vector<int>&)> estimateResult;
    // Total layer count of the last slice; stores its current layer.
    std::function<int(int&)> currLayer;
    // Folder of the current job file, or "" when that file does not exist.
    std::function<QString()> realSliceSavePath;
    // The slice folder's pass-information file, or "" when it does not exist.
    std::function<QString()> realSliceEstimatePath;
    // The current job's print record.
    std::function<com::print_file_info_ptr_t()> currentRecord;
    // The current tray's display name, UTF-8.
    std::function<std::string()> currentTrayName;
    // The save-file dialog (filter, parent, default name) -> chosen path or "".
    std::function<QString(const QString&, QWidget*, const QString&)> saveFileName;
};
