#pragma once

#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <bramesh/AABB.h>

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>

class TaskAutoLayout;

// The automatic layout panel: the gap between models and all or picked
// models; OK hands one layout task to the general worker. A packing box the
// user drew in the 3D view becomes the target region of the next layout.
class AutoLayoutDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit AutoLayoutDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void getSelectedFrame(const bramesh::AABB& box);
    // The one layout task of the panel, on the general worker's thread.
    static TaskAutoLayout& autoLayoutTask();

    QDoubleSpinBox* spaceBox() { return &m_space; }
    QRadioButton* allButton() { return &m_all; }
    QRadioButton* selectedButton() { return &m_selected; }
    PellPushButton* okButton() { return &m_ok; }
    const bramesh::AABB& frame() const { return customFrame; }

signals:
    void exitUI();
    void adjustWgt();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onOk();
    void updateBtnSpinState();

    QLabel m_spaceLabel;
    QDoubleSpinBox m_space;
    QLabel m_selectionLabel;
    QRadioButton m_all;
    QRadioButton m_selected;
    QButtonGroup m_group;
    PellPushButton m_ok;
    bramesh::AABB customFrame = bramesh::AABB::zero;
};
