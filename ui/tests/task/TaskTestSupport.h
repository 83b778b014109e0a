#pragma once

// Shared by the task test programs: the program's OpenGL set-up before the
// application object, a private home and log folder, the four workers
// started with the global share context, and a recorder of worker signals.

#include "TestSupport.h"

#include "task/TaskMgr.h"

#include <logging/Log.h>

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tasktest {

// What the program's main sets before the application object.
inline void setUpOpenGl()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

inline void startWorkers()
{
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    TaskMgr::inst().init(share);
    TaskSliceMgr::inst().init(share);
    TaskSliceMgr::reportInst()->init(share);
    TaskSendLayerMgr::inst().init(share);
}

inline QString logPath()
{
    const QString dir = QString::fromStdString(tes::log::directory().string());
    return dir + QStringLiteral("/tessaro_") + QString::fromStdString(tes::log::sessionId()) + QStringLiteral(".log");
}

// The current log file's text (the log is flushed first).
inline QString logText()
{
    tes::log::flush();
    QString all;
    QFile file(logPath());
    if (file.open(QIODevice::ReadOnly))
        all = QString::fromUtf8(file.readAll());
    return all;
}

// The log lines written after `mark` (the text length when the mark was taken).
inline QStringList logLinesSince(int mark, const QString& contains)
{
    QStringList out;
    const QStringList lines = logText().mid(mark).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (line.contains(contains))
            out << line;
    return out;
}

// One log per run of the worker's signals, in arrival order on the GUI thread.
template <class Worker, class Task>
class Recorder : public QObject
{
public:
    explicit Recorder(Worker& worker)
    {
        connect(&worker, &Worker::taskStarted, this, [this](Task*) { lines.push_back("started"); });
        connect(&worker, &Worker::taskUpdated, this, [this](Task*, TaskStatus s) {
            lines.push_back("updated " + std::to_string(s.percent) + " " + s.text.toStdString());
        });
        connect(&worker, &Worker::diagnosticCompletionReady, this,
                [this](std::shared_ptr<tes::slice::Job>) { lines.push_back("diagnostic"); });
        connect(&worker, &Worker::taskAborted, this, [this](Task*) { lines.push_back("aborted"); });
        connect(&worker, &Worker::taskErrored, this, [this](Task*, TaskError e) {
            errors.push_back(e);
            lines.push_back("errored " + std::to_string(e.code) + " " + e.text.toStdString());
        });
        connect(&worker, &Worker::taskFinished, this, [this](Task*) { lines.push_back("finished"); });
        connect(&worker, &Worker::taskStoped, this, [this](Task*) {
            lines.push_back("stoped");
            ++stops;
        });
    }
    bool waitStops(int count, int ms = 60000)
    {
        return QTest::qWaitFor([&] { return stops >= count; }, ms);
    }

    std::vector<std::string> lines;
    std::vector<TaskError> errors;
    int stops = 0;
};

} // namespace tasktest
