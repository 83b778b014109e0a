#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <QCheckBox>

// Asked after a load, before the new models are placed: lay them out, check
// them for defects, and whether to ask again. OK stores the three choices.
class ModelConfirmDlg : public BrtBaseDlg
{
public:
    explicit ModelConfirmDlg(QWidget* parent);

    // Shows the current settings, "Do not show again" unchecked.
    int exec() override;
    void translate() override;
    void onFontSizeChanged(int size) override;
    void onOk();

    QCheckBox* layoutBox() { return &m_layout; }
    QCheckBox* defectBox() { return &m_defect; }
    QCheckBox* doNotShowBox() { return &m_doNotShow; }
    PellPushButton* okButton() { return &m_ok; }

private:
    QCheckBox m_layout;
    QCheckBox m_defect;
    QCheckBox m_doNotShow;
    PellPushButton m_ok;
};
