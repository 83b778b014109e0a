#pragma once

#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <QLabel>

// The main window's title bar content: logo, product name, new / save /
// undo / redo buttons, the project title with its unsaved mark, the maker's
// logo.
class TitleMenu : public TranslateWgt
{
    Q_OBJECT

public:
    TitleMenu();

    void translate() override;
    void onFontSizeChanged(int size) override;
    // False disables the four buttons; true applies the enable rule.
    void setEnabled(bool enabled);

    SidePushButton* newProjButton() { return &m_newProj; }
    SidePushButton* saveButton() { return &m_save; }
    SidePushButton* undoButton() { return &m_undo; }
    SidePushButton* redoButton() { return &m_redo; }
    QLabel* titleLabel() { return &m_title; }
    QWidget* makerLogo() { return &m_maker; }

public slots:
    void onNewProj();
    void onSaveProj();
    void onUndoRedo();
    void updateEditEnableState();
    void updateTitleName();
    void onUiThemeTypeChanged();

private:
    QWidget m_logo;
    QLabel m_product;
    SidePushButton m_newProj{36, 32, SideBtnToolTip::ArrowTop};
    SidePushButton m_save{36, 32, SideBtnToolTip::ArrowTop};
    SidePushButton m_undo{36, 32, SideBtnToolTip::ArrowTop};
    SidePushButton m_redo{36, 32, SideBtnToolTip::ArrowTop};
    QLabel m_title;
    QWidget m_maker;
};
