#pragma once

#include "util/BrtBaseDlg.h"
#include "util/ComboBox.h"
#include "util/PellPushButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedLayout>

class ShortcutDlg;

// The preferences: the general settings (group "general_") on the first
// page, the keyboard shortcuts on the second. exec() loads every control
// from the settings object; OK stores them, tells the managers about what
// takes effect at once, writes the settings file and applies the shortcut
// page; Cancel and the close button change nothing. Some controls are
// loaded and kept but never shown, so those settings keep their values.
class PrefDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit PrefDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;

    QListWidget* pageList() { return &m_pageList; }
    QWidget* generalPage() { return &m_generalPage; }
    ShortcutDlg* shortcutPage() { return m_shortcutPage; }
    ComboBox* languageCombo() { return &m_languageCombo; }
    QDoubleSpinBox* precisionSpin() { return &m_precisionSpin; }
    QCheckBox* updateCheck() { return &m_updateCheck; }
    QCheckBox* layoutCheck() { return &m_layoutCheck; }
    QCheckBox* defectCheck() { return &m_defectCheck; }
    QCheckBox* loadingPanelCheck() { return &m_loadingCheck; }
    ComboBox* themeCombo() { return &m_themeCombo; }
    ComboBox* fontSizeCombo() { return &m_fontSizeCombo; }
    QCheckBox* statisticsCheck() { return &m_statisticsCheck; }
    ComboBox* unitsCombo() { return &m_unitsCombo; }
    ComboBox* decimalsCombo() { return &m_decimalsCombo; }
    ComboBox* smoothnessCombo() { return &m_smoothCombo; }
    ComboBox* logLevelCombo() { return &m_logLevelCombo; }
    PellPushButton* okButton() { return &m_ok; }
    PellPushButton* cancelButton() { return &m_cancel; }

public slots:
    int exec() override;
    void onOk();
    void onListItemChanged();

private:
    void initialize();
    void setupLayout();
    void connectEvent();
    void loadSettings();
    void onSmoothnessPicked(int index);
    void fitGeneralPageHeight();

    QListWidget m_pageList;
    QWidget m_generalPage;
    QLabel m_languageLabel;
    ComboBox m_languageCombo;
    QLabel m_precisionLabel;
    QDoubleSpinBox m_precisionSpin;
    QCheckBox m_updateCheck;
    QLabel m_updateText;
    QCheckBox m_layoutCheck;
    QLabel m_layoutText;
    QCheckBox m_defectCheck;
    QLabel m_defectText;
    QCheckBox m_loadingCheck;
    QLabel m_loadingText;
    QLabel m_themeLabel;
    ComboBox m_themeCombo;
    QLabel m_fontSizeLabel;
    ComboBox m_fontSizeCombo;
    QCheckBox m_statisticsCheck;
    QLabel m_unitsLabel;
    ComboBox m_unitsCombo;
    QLabel m_decimalsLabel;
    ComboBox m_decimalsCombo;
    QLabel m_smoothLabel;
    ComboBox m_smoothCombo;
    QLabel m_logLevelLabel;
    ComboBox m_logLevelCombo;
    ShortcutDlg* m_shortcutPage;
    PellPushButton m_ok;
    PellPushButton m_cancel;
    QStackedLayout* m_pages = nullptr;
    // What exec() put into the never-shown precision box: the box rounds to
    // two decimals, so the setting is compared with this, not with the box.
    double m_loadedPrecision = 0.0;
};
