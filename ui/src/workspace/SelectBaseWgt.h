#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"
#include "util/SideBtnToolTip.h"

// The base face panel: turn each picked model onto its largest plane, or
// pick the face to stand on in the 3D view (one face per selection).
class SelectBaseWgt : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit SelectBaseWgt(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;

    PellPushButton* maxPlaneButton() { return &m_maxPlane; }
    PellPushButton* manualButton() { return &m_manual; }
    SidePushButton* helpButton() { return &m_help; }

public slots:
    void adjustSize() { QWidget::adjustSize(); }

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onMaxSurface();
    void onManualToggled(bool checked);
    void onBtnStateChanged();

    PellPushButton m_maxPlane;
    SidePushButton m_help;
    PellPushButton m_manual;
};
