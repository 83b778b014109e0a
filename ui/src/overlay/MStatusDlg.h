/*
 * Declares the collapsed and the expanded form of the printer status panel. Neither switches to
 * the other by itself: requests to expand, collapse or close are reported through signals. Labels,
 * buttons and rows are value members, handed out as pointers that live as long as the panel and
 * must not be deleted.
 */
#pragma once

#include "util/PanelBase.h"

// The collapsed machine status: connection icon, connection text (a click
// asks to expand) and a close button.
class MStatusShrinkDlg : public SideBaseWgt
{
    Q_OBJECT

public:
    explicit MStatusShrinkDlg(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void onConnectChanged(bool connect);
    // Reached from the text button, which is enabled only while connected.
    void onExpand() { emit expand(); }
    BrtTextBtn* connectionButton() { return &m_connect; }
    ImgPushBtn* closeButton() { return &m_close; }
    QLabel* connectionIcon() { return &m_icon; }

signals:
    void expand();

public slots:
    void onStatusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyConnection(bool connected);

    QLabel m_icon;
    ImgPushBtn m_close;
    BrtTextBtn m_connect;
};

// The expanded machine status: name (with rename), type, print status,
// address, ink type, pattern, style, layer height and the print area
// divided by the style's volume percentages.
class MStatusDlg : public BrtBaseTipWgt
{
    Q_OBJECT

public:
    explicit MStatusDlg(QWidget* parent = nullptr);

    void translate() override;
    void onExpandChanged(bool expand) override;
    void onCloseClicked() override;
    void setSize(const float* size, float x, float y, float z);
    void onModifyDevName();
    void onConnectChanged(bool, bool) {}

    QLabel* nameLabel() { return &m_name; }
    QLabel* typeLabel() { return &m_type; }
    QLabel* statusLabel() { return &m_status; }
    QLabel* ipLabel() { return &m_ip; }
    QLabel* inkLabel() { return &m_ink; }
    QLabel* patternLabel() { return &m_pattern; }
    QLabel* styleLabel() { return &m_style; }
    QLabel* layerLabel() { return &m_layer; }
    // Axis 0 is x and 1 is y; any other number gives z.
    QLabel* axisValue(int axis) { return axis == 0 ? &m_xValue : axis == 1 ? &m_yValue : &m_zValue; }
    ImgPushBtn* renameButton() { return &m_rename; }
    bool isExpanded() const { return m_expanded; }

signals:
    void expandChanged(bool expand);
    void closeClicked();

public slots:
    void onStatusChanged();
    void onUiThemeTypeChanged() {}
    // Also run by onStatusChanged and on expanding, because the size depends on the label texts as
    // well as on the font.
    void onFontSizeChanged(int size) override;

private:
    void setupLayout();
    void connectEvent();

    // Holds the grid with all rows, so collapsing hides a single widget.
    QWidget m_contents;
    QLabel m_nameTitle, m_name;
    ImgPushBtn m_rename;
    QLabel m_typeTitle, m_type, m_statusTitle, m_status, m_ipTitle, m_ip, m_inkTitle, m_ink;
    QLabel m_patternTitle, m_pattern, m_styleTitle, m_style, m_layerTitle, m_layer;
    QLabel m_volumeTitle;
    QWidget m_xRow, m_yRow, m_zRow;
    QLabel m_xLetter, m_xValue, m_yLetter, m_yValue, m_zLetter, m_zValue;
    // Starts true, so the constructor's sizing runs in full. onStatusChanged and onFontSizeChanged
    // test it to choose between the full size and the 56 px bar.
    bool m_expanded = true;
};
