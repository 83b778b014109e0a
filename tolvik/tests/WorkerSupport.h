#pragma once
// Running the worker program as a child process, and reading and checking
// the meshes it is given and gives back.

#include "StlFiles.h"
#include "WireSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace tolviktest {

struct WorkerResult {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

QString workerProgram();
// `launcher`, when given, is started with the arguments instead of the worker;
// `environment` ("NAME=value") is added to the test's own.
WorkerResult runWorker(const QStringList& arguments, int timeoutMs = 240000, const QString& launcher = {},
                       const QStringList& environment = {});

// Open facets of the mesh as admesh counts them before fixing anything.
int admeshDisconnectedFacets(const repairwire::Mesh& mesh, const std::string& scratchFolder);
// Whether CGAL finds the mesh a closed, outward-facing solid.
bool cgalClosedSolid(const repairwire::Mesh& mesh);

// The first line of `out` that starts with `key`, or empty.
QString lineOf(const QString& out, const QString& key);
// The value of `name=` in a statistics line.
double field(const QString& line, const QString& name);

} // namespace tolviktest
