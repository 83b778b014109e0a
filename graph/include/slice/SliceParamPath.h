#pragma once

#include <QString>

namespace Ambrine {

// The paths of one slicing job, in the order the job record carries them.
struct SliceParamPath {
    QString enginePath;    // the engine program
    QString pathDir;       // put in front of the engine's PATH
    QString resourceDir;   // engine colour resources; empty: ../Resources/engine beside the program
    QString jobFile;       // the print-job file (-X)
    QString outputDir;     // engine output folder (-O); cm.png and the task file are placed from it
    QString sliceDir;      // the slice folder as chosen
    QString colorJson;     // the slice folder's cm.json
    QString imageListJson; // voxel image list (--vdb)
    // The run's own working folder: the engine keeps its temporary files
    // there, so they go with the run. Empty: the user's temporary folder.
    QString workDir;
};

} // namespace Ambrine
