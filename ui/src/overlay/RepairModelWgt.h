#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"

#include <QLabel>
#include <QWidget>

#include <array>

// Defect kinds counted by the repair panel.
enum RepairDefectItem : int { DefectInvertedNormals = 0, DefectHoles = 1, DefectIntersections = 2 };

// One defect kind with its colour swatch and count.
class DefectCheckItemWgt : public TranslateWgt
{
public:
    DefectCheckItemWgt(int kind, const QString& color, QWidget* parent);

    void setCount(int count);
    int count() const { return m_count; }
    QLabel* nameLabel() { return &m_name; }
    QLabel* countLabel() { return &m_countLabel; }

    void translate() override;
    void onFontSizeChanged(int size) override;

private:
    int m_kind;
    int m_count = 0;
    QLabel m_swatch;
    QLabel m_name;
    QLabel m_countLabel;
};

// Asked before repairing the models behind a clicked defect marker: shows
// the defect counts and offers "Repair" or "Ignore".
class ModelRepairConfirmDlg : public BrtBaseDlg
{
public:
    explicit ModelRepairConfirmDlg(QWidget* parent);

    // 1 after "Repair", 0 after "Ignore" or closing. "Repair" is offered only
    // for a positive model count.
    int execForDefects(const std::array<int, 3>& counts, int modelCount);

    void translate() override;
    void onFontSizeChanged(int size) override;

    DefectCheckItemWgt* row(int kind) { return m_rows[std::size_t(kind)]; }
    PellPushButton* ignoreButton() { return &m_ignore; }
    PellPushButton* repairButton() { return &m_repair; }
    QLabel* titleLabel() { return &m_title; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDialogSize();

    QWidget m_panel;
    QLabel m_title;
    std::array<DefectCheckItemWgt*, 3> m_rows{};
    PellPushButton m_ignore;
    PellPushButton m_repair;
};

// Asks whether to go on repairing other models while the tray still holds
// pending repair results (which are then kept). True only for "OK".
bool confirmKeepRepairResults();
