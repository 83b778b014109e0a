#pragma once

#include "util/ImgPushBtn.h"
#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"

#include <com/ComRet.h>

#include <QLabel>
#include <QStringList>
#include <QVector>

#include <memory>

// A plain picture of a fixed size.
class ImgWgt : public QWidget
{
public:
    ImgWgt(int width, int height, const QString& image);
};

// The job the printer is printing, at the top of the print queue page: name,
// time, details, an ink-shortage mark, pause and abort.
class PrintingInfoWgt : public TranslateWgt
{
    Q_OBJECT

public:
    PrintingInfoWgt();

    void translate() override;
    void onFontSizeChanged(int size) override;

    // Names of the inks the printer lacks for the rest of the job, in ink
    // order; empty when nothing is printing or the job has not seven amounts.
    static QStringList shortInks(const com::machine_status_t& status, const QVector<com::material_t>& boxes,
                                 const com::print_file_info_t* job);
    // "59 M", "1 H 0 M" of seconds.
    static QString timeText(float seconds);

    QWidget* headerWidget() { return &m_header; }
    QLabel* nameLabel() { return &m_name; }
    QLabel* timeLabel() { return &m_time; }
    QLabel* warningIcon() { return &m_warning; }
    QLabel* noTaskLabel() { return &m_noTask; }
    ImgPushBtn* detailsButton() { return &m_details; }
    PellPushButton* pauseButton() { return &m_pause; }
    PellPushButton* abortButton() { return &m_abort; }
    bool hasJob() const { return m_hasJob; }
    int pendingAction() const { return m_pendingAction; }

public slots:
    void onMachineStatusUpdated();
    void onPrintingInfoUpdated();
    void updateInkShortageWarning();
    void onShowDetails();
    void onPausePrint();
    void onAbortPrint();
    void onSetPrintStatusDone(com::ComRet ret);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void sendControl(int action);

    QWidget m_header;
    ImgWgt m_icon;
    QLabel m_name;
    QLabel m_time;
    ImgPushBtn m_details;
    QLabel m_warning;
    QLabel m_noTask;
    PellPushButton m_pause;
    PellPushButton m_abort;
    std::shared_ptr<com::print_file_info_t> m_printingInfo;
    int m_pendingAction = 0;
    bool m_hasJob = false;
};
