#pragma once

#include "util/PellPushButton.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

// The start-up warning about a graphics driver without OpenGL 2.1. Built
// once without a parent before the main window; exec() shows it only when
// the setting general_/showOpenGLExcept is on and the driver lacks 2.1, and
// turns that setting off for good when the user ticked the box. The texts
// are those of the language at construction.
class OglExceptDlg : public QDialog
{
public:
    explicit OglExceptDlg(QWidget* parent);

    // Always 1; the start-up goes on whatever the user did.
    int exec() override;

    QCheckBox* dontShowAgain() { return &m_check; }
    PellPushButton* okButton() { return &m_ok; }

private:
    QLabel m_icon;
    QLabel m_text;
    QCheckBox m_check;
    PellPushButton m_ok;
};
