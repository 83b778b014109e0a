#pragma once

#include "util/PanelBase.h"

#include <QTimer>
#include <QVector>

#include <functional>
#include <utility>

class ArrayDlg;
class AutoLayoutDlg;
class ModelSettingsDlg;
class MoveDlg;
class MStatusDlg;
class MStatusShrinkDlg;
class RotateDlg;
class ScaleDlg;
class SelectBaseWgt;
class SystemPromptWgt;

// The edit tool bar at the right edge of the 3D view: eight buttons open the
// floating edit panels, two at the bottom the printer status and the prompt
// centre. At most one of the ten panels is open; each floats over the main
// window left of the tool bar next to its button. The defect button switches
// the UI into and out of repair mode.
class SideEditMenu : public SideBaseWgt
{
public:
    enum Button : int {
        BtnMove,
        BtnScale,
        BtnRotate,
        BtnBase,
        BtnArray,
        BtnRepair,
        BtnColour,
        BtnAutoLayout,
        BtnInfo,
        BtnPrompt,
        ButtonCount
    };

    explicit SideEditMenu(QWidget* parent);
    ~SideEditMenu() override;

    QRect getBtnsRect() const { return frameGeometry(); }
    void translate() override;
    void onFontSizeChanged(int size) override;
    void onExitEditUI();

    // The repair panel is built by the repair library and handed in once;
    // `contentHeight` gives the height its layout needs. Its adjustWgt()
    // signal goes to onAdjustWgt.
    void setRepairPanel(BrtBaseWgt* panel, std::function<int()> contentHeight);
    void onAdjustWgt(QWidget* panel);

    SidePushButton* button(Button id) { return m_buttons[id]; }
    QWidget* panelOf(Button id) const;
    MoveDlg* moveDlg() { return m_move; }
    RotateDlg* rotateDlg() { return m_rotate; }
    ScaleDlg* scaleDlg() { return m_scale; }
    ArrayDlg* arrayDlg() { return m_array; }
    AutoLayoutDlg* autoLayoutDlg() { return m_autoLayout; }
    SelectBaseWgt* selectBaseWgt() { return m_base; }
    ModelSettingsDlg* modelSettingsDlg() { return m_colour; }
    SystemPromptWgt* promptCentre() { return m_prompt; }
    SystemPromptWgt* instantMsgWgt() { return m_instant; }
    MStatusDlg* statusDlg() { return m_status; }
    MStatusShrinkDlg* statusHint() { return m_hint; }
    QTimer* statusHintTimer() { return &m_hintTimer; }
    // The image set the defect button shows: ":/tool-repair-light" or ":/tool-fixError-light".
    const QString& repairImage() const { return m_repairImage; }
    const QString& promptImage() const { return m_promptImage; }

    // Placement of panel P against button B as the tool bar does it, in the
    // main window's coordinates; `opening` adds the limits of a panel that
    // its button opens.
    QPoint standardPos(const QWidget* panel, const QWidget* button, bool opening, bool checked) const;
    // Restacks the status and prompt widgets above the bottom buttons.
    void onInstantWgtPosUpdated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Pair = std::pair<SidePushButton*, QWidget*>;

    void initialize();
    void setupLayout();
    void setupShortcut();
    void connectEvent();
    void onUiThemeTypeChanged();
    void onBtnToggled(SidePushButton* sender, bool checked);
    void onBtnTipToggled(SidePushButton* sender, bool checked);
    void updateBtnVisibleState();
    void updateBtnEnableState();
    void onTaskStoped();
    void updateBtnPos();
    void placeEditPanel(const Pair& pair, bool opening, bool checked);
    void updateModelSettingsPosition();
    void onModelErrChanged();
    void onModelCountChanged();
    void onStatusChanged();
    void applyEditMode(bool scaleFirst);
    void setPromptImages(bool message);
    void leaveRepairFromElsewhere(QObject* source);

    // Bottom area: status panel, connection hint, prompt centre, instant widget.
    void onPromptWgtShow(bool hasMsg, bool hasNewMsg);
    void onPromptBtnState(bool read);
    void onPromptClosed();
    void onPromptExpanded(QObject* from);
    void onInstantMsgShow(bool show);
    void adjustStatusPos(int y);
    void onConnectChanged(bool connected);
    void onStatusExpanded();
    void onStatusClosed();

    QWidget m_column;
    SidePushButton* m_buttons[ButtonCount];
    BrtBaseWgt* m_repair = nullptr;
    std::function<int()> m_repairContentHeight;
    ModelSettingsDlg* m_colour;
    AutoLayoutDlg* m_autoLayout;
    MoveDlg* m_move;
    RotateDlg* m_rotate;
    ScaleDlg* m_scale;
    ArrayDlg* m_array;
    SelectBaseWgt* m_base;
    SystemPromptWgt* m_prompt;
    SystemPromptWgt* m_instant;
    MStatusDlg* m_status;
    MStatusShrinkDlg* m_hint;
    QVector<Pair> panelButtons;
    QVector<Pair> tipButtons;
    SidePushButton* lastToggledButton = nullptr;
    bool lastToggledChecked = false;
    QTimer m_hintTimer;
    QString m_repairImage;
    QString m_promptImage;
};
