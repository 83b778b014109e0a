#pragma once

#include "util/InkWidgets.h"
#include "util/PanelBase.h"
#include "util/TranslateWgt.h"
#include "util/Utils.h"

#include <com/ComTypes.h>

#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QProgressBar>

class QScrollArea;
class QSpacerItem;

// The task the printer is working on: state, progress and key facts, from
// the printer link's cache.
class PrintTaskOverviewWgt : public TranslateWgt
{
    Q_OBJECT

public:
    explicit PrintTaskOverviewWgt(QWidget* parent = nullptr);

    void clearStatus();
    // Shows one task; null changes nothing.
    void updateTaskOverview(const com::print_file_info_ptr_t& task);
    void translate() override;
    void onFontSizeChanged(int size) override;

    // Row values 0..5: name, pattern, polishing layer, time, layers, size.
    QLabel* valueLabel(int row) { return &m_values[row]; }
    QLabel* stateLabel() { return &m_state; }
    QLabel* percentLabel() { return &m_percent; }
    QLabel* layerLabel() { return &m_layers; }
    QProgressBar* progressBar() { return &m_progress; }

    // The gaps between its parts at a share of their own size: a low panel
    // closes them up before it scrolls.
    void setGapScale(double scale);
    // What the gaps add up to at a share; one gap at a share.
    static int gapsTotal(double scale);
    static int gap(int size, double scale);

    // "%1 H %2 M" of whole seconds.
    static QString hoursMinutes(float seconds);
    // printed * 100 / total in single precision, truncated; 0 without layers.
    static int percent(int printed, int total);

public slots:
    void onMachineStatusUpdated();
    void onPrintingInfoUpdated();

private:
    // Below the header, below the bar, below the rule; between the rows.
    static constexpr int kGaps[3] = {8, 15, 10};
    static constexpr int kRowGap = 10;

    QSpacerItem* m_gaps[3];
    QGridLayout* m_grid = nullptr;
    QLabel m_state;
    QLabel m_percent;
    QLabel m_layers;
    QProgressBar m_progress;
    QLabel m_names[6];
    QLabel m_values[6];
    com::print_file_info_ptr_t m_task;
};

// How much of each of the seven inks is left, one column per ink.
class InkRemainingWgt : public TranslateWgt
{
    Q_OBJECT

public:
    explicit InkRemainingWgt(QWidget* parent = nullptr);
    ~InkRemainingWgt() override;

    void updateRemainingInk(const QMap<InkType, com::material_t>& boxes, bool allEmpty);
    void onFontSizeChanged(int size) override;
    void applyLayoutScale();
    InkStatusItemWgt* row(InkType type) { return m_rows.value(type); }
    double layoutScale() const { return m_scale; }
    // The bars shrink down to this scale, never below.
    static constexpr double kLeastScale = 0.5;
    // The row's width with its bars at a scale; at the least scale.
    int neededWidth(double scale) const;
    int leastWidth() const;
    QSize minimumSizeHint() const override;

public slots:
    void onMaterialBoxChanged();
    void onConnectChanged(bool connected);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QMap<InkType, InkStatusItemWgt*> m_rows;
    double m_scale = 1.0;
};

// The side panel beside the printer page: the task overview above the inks.
class PrintTaskInfoWgt : public SideBaseWgt
{
    Q_OBJECT

public:
    explicit PrintTaskInfoWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    PrintTaskOverviewWgt* overview() { return &m_overview; }
    InkRemainingWgt* inks() { return &m_inks; }
    // The share of their own size the gaps have now.
    double gapScale() const { return m_gapScale; }
    // The widest the panel may be where it stands (0: no bound): content
    // wider than that scrolls sideways rather than leave the window.
    void setRoom(int width);
    int room() const { return m_room; }

public slots:
    void onConnectChanged(bool connected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Closes the gaps up as far as the panel's height needs and widens the
    // panel where its values or ink columns need more than its own width,
    // as far as its room allows.
    void fitContent();
    // The gaps at the share that fits `height`; whether even that is too low.
    bool fitGaps(int height);
    static int gapsTotal(double scale);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QSpacerItem* m_gaps[5];
    double m_gapScale = 1.0;
    int m_room = 0;
    QLabel m_title;
    PrintTaskOverviewWgt m_overview;
    QLabel m_inkTitle;
    InkRemainingWgt m_inks;
};
