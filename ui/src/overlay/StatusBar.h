/*
 * Keeps the progress panel's whole widget tree as members by value, with slots that the task
 * managers' signals call on start, update, finish, stop and error. The card for repairs is a
 * widget of its own that is fed through setProgress and scaled through setScaleFactor. The
 * accessors hand out pointers into the panel, which stay valid as long as the panel lives and must
 * not be deleted.
 */
#pragma once

#include "task/TaskTypes.h"
#include "util/ImgPushBtn.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

class TaskBase;
class TaskSliceBase;
class TaskSendLayerBase;

// The painted card a repair shows in place of the general row: tool icon,
// step text, percentage; green with a check mark once the repair succeeded.
class RepairProgressWgt : public QWidget
{
public:
    explicit RepairProgressWgt(QWidget* parent = nullptr);

    // Resizes the card itself, so the owner has to recompute its own geometry afterwards.
    void setScaleFactor(double scale);
    // Percent counts only while success is false, and is then limited to 0 to 99.
    void setProgress(const QString& text, int percent, bool success);

    int progress() const { return m_progress; }
    bool success() const { return m_success; }
    QLabel* textLabel() { return &m_text; }
    QLabel* percentLabel() { return &m_percent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel m_text{this};
    QLabel m_percent{this};
    // Holds the value after limiting, the one shown as text and drawn as the bar.
    int m_progress = 0;
    bool m_success = false;
    double m_scale = 1.0;
};

// The progress panel over the bottom of the 3D view: one row per task
// worker (general, slice, layer send) and the repair card.
class StatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent);

    // To be called after each change in the visibility of a row or the card.
    void updateStatusGeometry();

    QWidget* generalRow() { return &m_generalRow; }
    QLabel* generalLabel() { return &m_generalLabel; }
    QProgressBar* generalBar() { return &m_generalBar; }
    ImgPushBtn* generalAbort() { return &m_generalAbort; }
    RepairProgressWgt* repairCard() { return &m_repair; }
    QWidget* sliceRow() { return &m_sliceRow; }
    QLabel* sliceLabel() { return &m_sliceLabel; }
    QProgressBar* sliceBar() { return &m_sliceBar; }
    QWidget* sendRow() { return &m_sendRow; }
    QLabel* sendLabel() { return &m_sendLabel; }
    QProgressBar* sendBar() { return &m_sendBar; }

public slots:
    void onTaskErrored(TaskBase* task, TaskError error);
    void onTaskStarted(TaskBase* task);
    void onTaskFinished(TaskBase* task);
    void onTaskStoped(TaskBase* task);
    void onTaskUpdated(TaskBase* task, TaskStatus status);
    void onUiThemeTypeChanged();
    void onTaskSliceErrored(TaskSliceBase* task, TaskError error);
    void onTaskSliceStarted(TaskSliceBase* task);
    void onTaskSliceStoped(TaskSliceBase* task);
    void onTaskSliceUpdated(TaskSliceBase* task, TaskStatus status);
    void onTaskSendLayersErrored(TaskSendLayerBase* task, TaskError error);
    void onTaskSendLayersStarted(TaskSendLayerBase* task);
    void onTaskSendLayersStoped(TaskSendLayerBase* task);
    void onTaskSendLayersUpdated(TaskSendLayerBase* task, TaskStatus status);
    void onConnectChanged(bool connect);

protected:
    void enterEvent(QEvent* event) override;

private:
    void initialize();
    void setupLayout();
    void connectEvent();
    void onSliceAbort();
    void hideWhenIdle();

    // In each group the row stands before its label, button, frame and bar. Members are destroyed
    // in reverse order, so the children go first; a row destroyed earlier would try to delete
    // child widgets that are not on the heap.
    QWidget m_generalRow;
    RepairProgressWgt m_repair;
    QLabel m_generalLabel;
    ImgPushBtn m_generalAbort;
    QWidget m_generalFrame;
    QProgressBar m_generalBar;
    QWidget m_sliceRow;
    QLabel m_sliceLabel;
    ImgPushBtn m_sliceAbort;
    QWidget m_sliceFrame;
    QProgressBar m_sliceBar;
    QWidget m_sendRow;
    QLabel m_sendLabel;
    ImgPushBtn m_sendAbort;
    QWidget m_sendFrame;
    QProgressBar m_sendBar;
    // True from start to stop of a TaskSliceToQueue, and true for no other slice task.
    bool m_sliceToQueue = false;
    bool m_layerSend = false;
    // Carries a repair's success from the finished signal to the stopped one.
    bool m_repairFinished = false;
    // Runs only after a successful repair and is stopped when a new general task starts.
    QTimer m_hideTimer;
};
