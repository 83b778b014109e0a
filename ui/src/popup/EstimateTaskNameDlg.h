#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"
#include "util/TsLineEdit.h"

#include <com/ComTypes.h>

#include <QLabel>
#include <QRadioButton>
#include <QValidator>

// Characters a task name may not hold, kept as one text shaped like a
// character class; every position of it and the terminating NUL count. It is
// tested character by character, never used as a pattern.
extern const char kTaskNameForbidden[];
bool isForbiddenNameChar(QChar c);

// Limits a line edit to `limit` UTF-8 bytes and to names without the
// forbidden characters: an edit that breaks either is undone.
class ByteLengthValidator : public QValidator
{
public:
    explicit ByteLengthValidator(int limit, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_limit;
};

// The dialog's result.
struct EstimateInfo
{
    QString taskName;
    bool selectedModels = false;
    std::int32_t reserved = 0;
};

// Asks for the name of a print task (and, for an estimate report, whether
// all models or the selected ones are meant), proposing the tray's name.
class EstimateTaskNameDlg : public BrtBaseDlg
{
public:
    explicit EstimateTaskNameDlg(QWidget* parent);
    ~EstimateTaskNameDlg() override;

    int exec(com::estimate_type_t type);
    const EstimateInfo& info() const { return m_info; }

    // The proposal for a tray name: trimmed, cut below 64 bytes, cleaned.
    static QString proposedName(const std::string& trayNameUtf8);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void onOkBtn();

    QLabel* selectionLabel() { return &m_selectionLabel; }
    QRadioButton* allModels() { return &m_all; }
    QRadioButton* selectedModels() { return &m_selected; }
    QLineEdit* nameEdit() { return &m_edit; }
    PellPushButton* okButton() { return &m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    using QDialog::exec;

    QLabel m_selectionLabel;
    QRadioButton m_all;
    QRadioButton m_selected;
    QLabel m_nameLabel;
    TsBaseLineEdit m_edit;
    ByteLengthValidator* m_validator;
    PellPushButton m_ok;
    EstimateInfo m_info;
    com::estimate_type_t m_type = com::ESTIMATE_REPORT;
};
