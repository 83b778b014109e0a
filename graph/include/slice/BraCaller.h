#pragma once

#include "slice/Caller.h"

#include <QElapsedTimer>

namespace Ambrine {

namespace Utils {
// The folder and the name joined by one separator ('/' already at the end
// of the folder is kept as the only one).
QString joinPath(const QString& folder, const QString& name);
} // namespace Utils

// The engine runner the system uses: builds the engine's full command line
// (job, output folder, colour resources, voxel image list) and environment,
// and reads progress, colour statistics and error codes from its stdout.
class BraCaller : public Caller {
public:
    // Upper bounds on what engine lines may size; the engine prints a
    // handful of channels and one interval value per layer group.
    static constexpr int kMaxChannels = 4096;
    static constexpr int kMaxIntervals = 1 << 20;

    int start(const SliceParamPath& paths) override;
    void beginParseProgress() override;
    void parseProgress(const QByteArray& line) override;

    // The slice return value of an engine error code: 4 to 9, else -1.
    static int getUnnormalReturn(const QString& code);
    // The command line after the program name.
    static QStringList engineArguments(const SliceParamPath& paths);
    // The child's environment: the program folder put in front of PATH;
    // a given working folder becomes its TMPDIR.
    static QStringList engineEnvironment(const QString& pathDir, const QString& workDir = QString());

private:
    void parseSlice(const QByteArray& value);
    void parseEngineError(const QByteArray& value);

    QElapsedTimer m_layerTimer;
};

} // namespace Ambrine
