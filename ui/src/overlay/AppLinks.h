#pragma once

#include "util/Singleton.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The main window's calls into the model workspace, the task workers and
// the printer side, in one place: the start-up connects each to its owner,
// and the menus and panels call and follow only this. Unset calls answer as
// an idle program with nothing to do. GUI thread only.
class AppLinks : public QObject, public Singleton<AppLinks>
{
    Q_OBJECT
    friend class Singleton<AppLinks>;

public:
    // Task workers: whether the general worker runs a task.
    std::function<bool()> generalBusy;

    // Load controller.
    std::function<bool(const QStringList& files, bool standard)> loadFiles;
    std::function<bool()> loadFileDialog;
    std::function<QStringList(const QStringList& files)> acceptedFiles;
    std::function<bool()> newProject;
    std::function<bool()> saveProject;
    std::function<bool()> saveFileAs;
    std::function<bool()> questionSaveAndWait;

    // Model information dialog over the picked model.
    std::function<void(QWidget* parent)> showModelInfo;
    // The small dialogs: preferences, update check, about.
    std::function<void(QWidget* parent)> showPreferences;
    std::function<void(QWidget* parent)> showCheckUpdate;
    std::function<void(QWidget* parent)> showAbout;

    // Printer side: the start-up search for the printer connected last.
    std::function<void()> firstScanMac;

    // Shutdown steps of the neighbours: true goes on.
    std::function<bool()> abortGeneralTask;
    std::function<bool(bool ask)> abortSliceTask;
    std::function<void(int waitMs)> disconnectPrinter;
    std::function<void()> cancelEstimateReport;

    bool isGeneralBusy() const { return generalBusy && generalBusy(); }

signals:
    // Re-emitted from the general worker's taskStarted / taskStoped.
    void taskStarted();
    void taskStoped();
    // A file was accepted for loading (the recent files follow it).
    void fileLoaded(const QString& fileName);

private:
    AppLinks() = default;
};
