#pragma once

#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <array>
#include <memory>

class ShortcutEdit;

// The keyboard shortcut page of the preferences: a searchable list of the
// main window's commands, each with a key-sequence editor. A combination
// another command already shows is refused with a warning. Edits stay in
// the editors until updateShortcuts(); every showing reloads them from the
// settings object's shortcut record. GUI thread only.
class ShortcutDlg : public TranslateWgt
{
public:
    static constexpr int kRowCount = 32;

    explicit ShortcutDlg(QWidget* parent);
    ~ShortcutDlg() override;

    // Copies every editor that differs from the record into it; when any
    // did, posts an event of type QEvent::User to the application (the
    // menus re-read their shortcuts on it) and writes settings group
    // "shortcut".
    void updateShortcuts();
    void onFontChanged(int fontSize) { onFontSizeChanged(fontSize); }

    void translate() override;
    void onFontSizeChanged(int size) override;

    QLineEdit* searchField() { return &m_search; }
    QListWidget* list() { return &m_list; }
    QLabel* rowLabel(int row) { return m_labels[std::size_t(row)]; }
    ShortcutEdit* rowEditor(int row) { return m_editors[std::size_t(row)]; }
    PellPushButton* restoreButton() { return &m_restore; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Bindings;

    void bindEditors();
    void loadEditors();
    void onEditFinished(ShortcutEdit* editor);
    void onSearchChanged();
    void restoreDefaults();

    QLabel m_searchLabel;
    QLineEdit m_search;
    QListWidget m_list;
    std::array<QLabel*, kRowCount> m_labels{};
    std::array<ShortcutEdit*, kRowCount> m_editors{};
    PellPushButton m_restore;
    std::unique_ptr<Bindings> m_bindings;
    bool m_warning = false;
};
