/*
 * Declares the camera strip, whose buttons are members sized 32 by 30 until onFontSizeChanged
 * scales them. The handlers are public and can be called directly, as the constructor does to set
 * the first state.
 */
#pragma once

#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <QButtonGroup>

// The camera strip over the 3D view: projection, six preset views and three
// ways to fit. It mirrors the scene's state and holds none of its own.
class ViewWgt : public TranslateWgt
{
public:
    explicit ViewWgt(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    QRect getBtnsRect() const { return frameGeometry(); }

    // Takes the ids 1 to 6 given in the constructor, from top to right; any other id yields null.
    SidePushButton* viewButton(int id) { return qobject_cast<SidePushButton*>(m_views.button(id)); }
    SidePushButton* orthoButton() { return &m_ortho; }
    SidePushButton* perspButton() { return &m_persp; }
    SidePushButton* fitModelsButton() { return &m_fitModels; }
    SidePushButton* fitSelectionButton() { return &m_fitSelection; }
    SidePushButton* fitTrayButton() { return &m_fitTray; }

    void onViewModeChanged();
    void onProjModeToggled();
    // Picks its target from sender(), so a direct call fits the tray.
    void onFitView();
    void onDisplayModeChanged();
    void onUiThemeTypeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget m_projFrame, m_viewFrame, m_fitFrame;
    // Both groups are exclusive, but onViewModeChanged lifts this briefly for m_views so that no
    // view button needs to be checked.
    QButtonGroup m_projection, m_views;
    SidePushButton m_top{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_bottom{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_front{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_back{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_left{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_right{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_ortho{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_persp{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_fitModels{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_fitSelection{32, 30, SideBtnToolTip::ArrowTop};
    SidePushButton m_fitTray{32, 30, SideBtnToolTip::ArrowTop};
};
