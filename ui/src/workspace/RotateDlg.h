#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <array>

// The rotate panel: the first picked model's Euler angles in degrees;
// quarter turns per axis (half turns about X and Y for contour models) and
// typed angles turned into one rotation about one axis for the selection.
class RotateDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit RotateDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void updateBtnStyle(int size);
    void setRotationAngle(int axis, double degrees);

    QDoubleSpinBox* spin(int axis) { return &m_spins[std::size_t(axis)]; }
    QPushButton* quarterButton(int axis) { return &m_quarter[std::size_t(axis)]; }
    QPushButton* halfButton(int axis) { return &m_half[std::size_t(axis)]; }
    PellPushButton* resetButton() { return &m_reset; }

public slots:
    void onModelUpdated();
    void onPickedModelChanged();

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onRotate(int axis, QObject* sender);

    std::array<QLabel, 3> m_labels;
    std::array<QPushButton, 3> m_quarter;
    std::array<QPushButton, 2> m_half;
    std::array<QDoubleSpinBox, 3> m_spins;
    PellPushButton m_reset;
    bool updating = false;
};
