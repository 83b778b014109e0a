#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <array>

// The array panel: counts and spacings per axis, a live preview while
// visible, OK turns the preview into real copies.
class ArrayDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit ArrayDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    // The number of models the array will hold, as the panel shows it.
    static QString totalText(int countX, int countY, int countZ, int picked);

    QDoubleSpinBox* countBox(int axis) { return &m_count[std::size_t(axis)]; }
    QDoubleSpinBox* spaceBox(int axis) { return &m_space[std::size_t(axis)]; }
    QLabel* totalLabel() { return &m_total; }
    PellPushButton* okButton() { return &m_ok; }

public slots:
    void arrayValueChanged();

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onOk();
    void updateEditBtnState();
    void updateTotal();
    void showPreview();

    std::array<QLabel, 3> m_axisLabels;
    std::array<QLabel, 3> m_countLabels;
    std::array<QLabel, 3> m_spaceLabels;
    std::array<QDoubleSpinBox, 3> m_count;
    std::array<QDoubleSpinBox, 3> m_space;
    QLabel m_sumLabel;
    QLabel m_total;
    PellPushButton m_ok;
};
