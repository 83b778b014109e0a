#pragma once

#include "util/Singleton.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <com/ComTypes.h>
#include <slice/EstimateReportResult.h>

#include <functional>
#include <memory>

struct EstimateValue;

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

    // Model workspace: asks for model files and loads them; the part list
    // of the project panel and how it takes the panel's width.
    std::function<bool()> loadModelFileDialog;
    std::function<QWidget*(QWidget* parent)> createPartList;
    std::function<void(QWidget* partList, int width)> adjustPartList;

    // Print jobs: the slice and layer-send workers, the slice orchestrator
    // and the background estimate report.
    struct SliceRequest
    {
        QString workFolder;
        QString secondPath;
        QString taskName;
        bool sendLayers = false;
        int estimateType = 0;
        bool whiteToTransparent = false;
    };
    std::function<bool()> sliceBusy;
    std::function<bool()> sendLayerBusy;
    std::function<void(const SliceRequest& request)> startSlice;
    // The orchestrator's print-file record of the current slice.
    std::function<std::shared_ptr<com::print_file_info_t>()> currentPrintFile;
    // Starts the real slice with the estimate's values (sendLayers true
    // streams to the printer's queue, false saves to disk).
    std::function<void(const EstimateValue& value, bool sendLayers)> realStartSlice;
    std::function<bool()> estimateReportBusy;
    std::function<bool(const QString& taskName, bool pickedOnly, bool whiteToTransparent)> startEstimateReport;

    // Shutdown steps of the neighbours: true goes on.
    std::function<bool()> abortGeneralTask;
    std::function<bool(bool ask)> abortSliceTask;
    std::function<void(int waitMs)> disconnectPrinter;
    std::function<void()> cancelEstimateReport;
    // Removes the working files of the slice request left open (its workers
    // have stopped).
    std::function<void()> endSliceRequest;

    bool isGeneralBusy() const { return generalBusy && generalBusy(); }

signals:
    // Re-emitted from the general worker's taskStarted / taskStoped.
    void taskStarted();
    void taskStoped();
    // A file was accepted for loading (the recent files follow it).
    void fileLoaded(const QString& fileName);
    // The slice or layer-send worker started or stopped a task.
    void printWorkersChanged();
    // The background estimate report.
    void estimateReportBusyChanged();
    void estimateReportReady(std::shared_ptr<com::print_file_info_t> info, graph::EstimateReportResult result);

private:
    AppLinks() = default;
};
