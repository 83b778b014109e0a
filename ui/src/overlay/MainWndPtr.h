#pragma once

#include "util/Singleton.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// The one link between windows that do not know each other: the main window
// (parent of message boxes and dialogs) and the requests passed between
// panels. Created on first use, never destroyed; GUI thread only.
class MainWndPtr : public QObject, public Singleton<MainWndPtr>
{
    Q_OBJECT
    friend class Singleton<MainWndPtr>;

public:
    // The main window, or null before it registered itself.
    static QWidget* get() { return inst().mainWnd; }

    // Set once by the main window's constructor.
    QWidget* mainWnd = nullptr;
    // Scan and connection failures stay silent while set.
    bool firstScan = false;

signals:
    void emitShowTour(bool show);
    void emitHideFileWgt(bool hide);
    void emitRepairEnter(bool enter);
    void emitEstimateSlice();
    void emitShowPrintingWgt(bool visible);
    void emitShowDefectWgt();
    void emitShowModelColorSettings();
    void emitSaveSliceInfo();
    void emitCalcPassInfo();
    // The current job's slice reached more layers (its record counts them).
    void emitSliceLayersReached();
    void emitShowWebPage(bool show);

private:
    MainWndPtr() = default;
};
