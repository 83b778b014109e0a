#pragma once

#include "util/BrtBaseDlg.h"
#include "util/Ip4Edit.h"
#include "util/PellPushButton.h"
#include "util/TsLineEdit.h"

#include <QLabel>
#include <QValidator>

// The program's message boxes: a centred message and up to three buttons.
// Results: 0 first button (or accept), 1 second, 2 third (or reject: the
// close button and Escape).
class PellMsgDlg : public BrtBaseDlg
{
public:
    explicit PellMsgDlg(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    static int showMsg(QWidget* parent, const QString& title, const QString& text, const QString& unused,
                       const QString& first, const QString& second, const QString& third);

    static void critical(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    // Yes 0, No 1, closed 2.
    static int question(QWidget* parent, const QString& text);
    // Yes 0, No 1, Cancel (or closed) 2.
    static int question2(QWidget* parent, const QString& text);

    void accept() override;
    void reject() override;

    QLabel* label() { return &m_label; }
    PellPushButton* button(int i) { return i == 0 ? &m_first : i == 1 ? &m_second : &m_third; }

private:
    QLabel m_label;
    PellPushButton m_first;
    PellPushButton m_second;
    PellPushButton m_third;
};

// Refuses the characters a file or device name cannot hold and cuts the
// input to a number of UTF-8 bytes.
class FileNameValidator : public QValidator
{
public:
    FileNameValidator(int maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;

    // Removes what an initial name may not hold and cuts it to maxBytes.
    static QString cleanInitial(const QString& text, int maxBytes);

private:
    int m_maxBytes;
};

// Single-line input: a label, a text field (or an IPv4 address field) and
// OK beside Cancel.
class PellInputDlg : public BrtBaseDlg
{
public:
    PellInputDlg(QWidget* parent, const QString& title, const QString& label, const QString& text, bool addressMode,
                 Qt::WindowFlags flags = Qt::WindowFlags());

    // The confirmed text (trimmed), the address in address mode, or an empty
    // text when the user cancels.
    static QString getFileNameText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                                   int maxBytes, bool addressMode);

    TsBaseLineEdit* textField() { return &m_text; }
    Ip4Edit* addressField() { return &m_address; }
    PellPushButton* okButton() { return &m_ok; }

private:
    TsBaseLineEdit m_text;
    Ip4Edit m_address;
    QLabel m_label;
    PellPushButton m_ok;
    PellPushButton m_cancel;
};
