/*
 * Declares the scaling panel, whose boxes are reached by axis index, 0 to 2 for X, Y and Z.
 */
#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>

#include <array>

// The scale panel: the selection's size and a percentage per axis relative
// to the size last read; uniform or single-axis scaling, maximise, reset.
class ScaleDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit ScaleDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;

    QDoubleSpinBox* sizeSpin(int axis) { return &m_size[std::size_t(axis)]; }
    QDoubleSpinBox* percentSpin(int axis) { return &m_percent[std::size_t(axis)]; }
    QCheckBox* uniformBox() { return &m_uniform; }
    PellPushButton* maximizeButton() { return &m_max; }
    PellPushButton* resetButton() { return &m_reset; }

public slots:
    void onModelUpdated();
    void onPickedModelChanged();
    void onMaxPickedModels();

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // sender must be the size or percentage box of that axis; another object leaves the factor at
    // 1 and nothing is scaled.
    void onScale(int axis, QObject* sender);
    void updateSpinVal();

    std::array<QLabel, 3> m_labels;
    std::array<QDoubleSpinBox, 3> m_size;
    std::array<QDoubleSpinBox, 3> m_percent;
    QCheckBox m_uniform;
    PellPushButton m_max;
    PellPushButton m_reset;
    // The unrounded percentages behind m_percent. A start value of 0 makes the factor infinite and
    // so rejected, until onModelUpdated has read a selection and set 100.
    std::array<float, 3> percent{0.0f, 0.0f, 0.0f};
    // Set while the panel itself scales or fills its boxes.
    bool updating = false;
};
