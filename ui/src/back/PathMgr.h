#pragma once

#include "util/Singleton.h"

#include <QString>

// Every fixed folder and file path of the program, absolute, computed once.
// The program folder mirrors the application bundle: resources lie in
// "../Resources" beside it. Read-only after construction; any thread may read.
class PathMgr : public Singleton<PathMgr>
{
public:
    PathMgr();

    QString appDir;
    QString userDir;
    QString sliceProfileDir;
    QString dataDir;
    QString docDir;
    QString engineExeDir;
    QString enginePath; // the slicing engine program
    QString engineDir;
    QString userFirmwareDir;
    QString homeDir;
    QString tempDir; // private to the user
    QString helperDir;
    QString documentsDir;
    QString booleanModulePath;
    QString documentsLogDir;
    QString fontDir;
    QString modelDir;
    QString standardModelDir;
    QString voxelResultDir; // holds one working folder per slice request (tes::log::RunFolder)
    QString logDir;
};
