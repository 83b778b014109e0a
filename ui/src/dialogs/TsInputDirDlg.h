#pragma once

#include "util/BrtBaseDlg.h"
#include "util/ImgPushBtn.h"
#include "util/PellPushButton.h"

#include <QLabel>
#include <QLineEdit>

class ByteLengthValidator;

// Asks where a slice is saved on disk: a folder and a task name, which
// becomes a new sub-folder of it. Proposes a free name when shown; path()
// creates the sub-folder once the dialog was accepted. Built for one save.
class TsInputDirDlg : public BrtBaseDlg
{
public:
    explicit TsInputDirDlg(QWidget* parent);
    ~TsInputDirDlg() override;

    // The created folder "<folder>/<name>", or empty after a warning (the
    // folder is gone, the name was taken meanwhile, or it cannot be made).
    QString path();

    void translate() override;
    void onFontSizeChanged(int size) override;
    void onSaveDir();
    void onOkBtn();

    QLineEdit* folderField() { return &m_folder; }
    ImgPushBtn* folderButton() { return &m_folderButton; }
    QLineEdit* nameField() { return &m_name; }
    PellPushButton* okButton() { return &m_ok; }
    PellPushButton* cancelButton() { return &m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel m_folderCaption;
    QLineEdit m_folder;
    ImgPushBtn m_folderButton;
    QLabel m_nameCaption;
    QLineEdit m_name;
    ByteLengthValidator* m_validator;
    PellPushButton m_ok;
    PellPushButton m_cancel;
};
