#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <array>

// The move panel: where the picked models stand (X and Y of the centre, Z
// of the bottom) and typed moves by the difference; on platform, centre,
// reset. Edits go through the graph facade as undoable commands.
class MoveDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit MoveDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;

    QDoubleSpinBox* spin(int axis) { return &m_spins[std::size_t(axis)]; }
    PellPushButton* platformButton() { return &m_platform; }
    PellPushButton* centerButton() { return &m_center; }
    PellPushButton* resetButton() { return &m_reset; }

public slots:
    void onModelUpdated();
    void onPickedModelChanged();
    void moveToPlatform();

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onMove(int axis);

    std::array<QLabel, 3> m_labels;
    std::array<QDoubleSpinBox, 3> m_spins;
    PellPushButton m_platform;
    PellPushButton m_center;
    PellPushButton m_reset;
    bool updating = false;
};
