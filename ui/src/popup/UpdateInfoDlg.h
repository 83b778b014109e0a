#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <QLabel>
#include <QScrollArea>

// The release notes of a newer version with "Yes" (accepted: download),
// "No" and "Ignore" (both rejected; "Ignore" also turns autoCheckUpdate off
// in the settings file).
class UpdateInfoDlg : public BrtBaseDlg
{
public:
    // The notes are rich text; line feeds become line breaks.
    UpdateInfoDlg(QWidget* parent, const QString& releaseNotes);

    void translate() override;

private:
    QLabel m_icon;
    QLabel m_question;
    PellPushButton m_yes;
    PellPushButton m_no;
    PellPushButton m_ignore;
    QScrollArea m_notes;
};
