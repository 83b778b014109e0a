#pragma once

#include "popup/EstimateCalc.h"
#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <com/ComTypes.h>

#include <QFrame>
#include <QLabel>

#include <array>
#include <memory>
#include <vector>

namespace graph {
struct EstimateReportResult;
}

using DetailsType = int;

// The summary card of one print task: thumbnail, name, status, time, the
// grams of the seven inks, extents, layers, polishing layer and style, with
// a spreadsheet export. It also computes the estimate of the local job and
// writes the estimate files of a slice folder.
class EstimatePrintDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    enum Row {
        RowTaskName,
        RowStatus,
        RowTime,
        RowTotal,
        RowCyan,
        RowMagenta,
        RowYellow,
        RowBlack,
        RowWhite,
        RowClear,
        RowSupport,
        RowExtents,
        RowLayers,
        RowPolishing,
        RowPattern,
        RowCount
    };

    EstimatePrintDlg(QWidget* parent, bool reportOnly);

    void updatePrintInfo(std::shared_ptr<com::print_file_info_t> record);
    void updateReportInfo(std::shared_ptr<com::print_file_info_t> record, const graph::EstimateReportResult& report);
    void updateEstimate();
    void updateValue();
    void setDetailsType(DetailsType type);
    int exec() override;

    void estimateCalculate(const std::vector<std::int64_t>& dots, const std::vector<std::int32_t>& intervals,
                           const graph::EstimateReportResult* report = nullptr);
    EstimateValue getEstimateValue() const { return m_estimate; }
    static std::vector<double> min2FitCurve(int dpi);
    // The repeat factor of a model, the selected one when `name` is empty.
    static int getInkLayerRepeat(QSettings& calibration, const QString& name);

    void createReport();
    // Writes the workbook of the shown task to `path`; false when saving failed.
    bool writeReport(const QString& path) const;

    std::shared_ptr<com::print_file_info_t> record() const { return m_record; }
    const std::vector<double>& passTimeCurve() const { return m_curve; }
    DetailsType detailsType() const { return m_detailsType; }
    QLabel* captionLabel(Row row) { return &m_caption[row]; }
    QLabel* valueLabel(Row row) { return &m_value[row]; }
    QLabel* pictureLabel() { return &m_picture; }
    PellPushButton* reportButton() { return &m_report; }

    void translate() override;
    void onFontSizeChanged(int size) override;

public slots:
    void saveRealSliceResult();
    void calcPassInfo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initialize();
    void setupLayout();
    void normaliseRecord();
    QString totalCaption(const QString& base) const;
    QString timeCaption() const;

    std::shared_ptr<com::print_file_info_t> m_record;
    DetailsType m_detailsType = 1;
    EstimateValue m_estimate;
    std::vector<double> m_curve;
    QLabel m_picture;
    std::array<QLabel, RowCount> m_caption;
    std::array<QLabel, RowCount> m_value;
    std::array<QFrame, 4> m_separators;
    PellPushButton m_report;
};
