#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <QLabel>

#include <array>

// The facts of the first picked model: name and size for every model,
// triangles and points for a mesh, layer height and layers for a contour
// model. Read afresh at every run; changes nothing.
class ModelInfoDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    enum Row { NameRow, SizeRow, TriangleRow, PointRow, LayerHeightRow, LayersRow, RowCount };

    explicit ModelInfoDlg(QWidget* parent);

    void translate() override;
    QLabel* titleLabel(int row) { return &m_titles[std::size_t(row)]; }
    QLabel* valueLabel(int row) { return &m_values[std::size_t(row)]; }
    PellPushButton* okButton() { return &m_ok; }

public slots:
    // Nothing picked: returns Rejected without showing.
    int exec() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::array<QLabel, RowCount> m_titles;
    std::array<QLabel, RowCount> m_values;
    PellPushButton m_ok;
};
