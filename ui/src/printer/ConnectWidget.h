#pragma once

#include "util/SideBtnToolTip.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPen>
#include <QVector>
#include <QWidget>

// One selectable cell of the connection dialog's tables: a rounded card with
// a title, a frame while chosen and a check mark.
class TableWidgetItem : public QWidget
{
    Q_OBJECT

public:
    TableWidgetItem(QWidget* parent, int baseWidth, int baseHeight, const QString& text);

    int index = 0;
    bool hovered = false;
    bool selected = false;
    QString text;
    QColor backgroundColor{QStringLiteral("#e9f0f5")};
    QPen framePen;
    QPen textPen{Qt::black};
    QFont titleFont;
    QFont detailFont;
    int baseWidth = 0;
    int baseHeight = 0;

    void initSelected();
    void updateSize(int width);

signals:
    void itemSelected(int index);

public slots:
    virtual void setSelected(bool on);
    void onFontSizeChanged(int size);

protected:
    void paintGeneral(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    float scale() const;
};

// A page of the connection dialog: a header of tool buttons over a
// scrolling grid of cells, one of which may be chosen.
class ConnectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectWidget(QWidget* parent = nullptr);

    void addItem(TableWidgetItem* cell);
    void setWgt(const QVector<TableWidgetItem*>& cells, int selected);
    int selectedIndex() const { return m_selectedIndex; }
    const QVector<TableWidgetItem*>& cells() const { return m_cells; }
    QGridLayout* grid() { return m_grid; }
    QLabel* titleLabel() { return &m_title; }
    SidePushButton* scanButton() { return &m_scan; }
    SidePushButton* refreshButton() { return &m_refresh; }
    SidePushButton* assignIpButton() { return &m_assignIp; }
    SidePushButton* materialButton() { return &m_material; }

signals:
    void itemSelected(bool chosen, QString text);

public slots:
    virtual void refreshTable();
    virtual void translate();
    void onItemSelected(int i);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Takes every item out of the grid, deleting its widget unless it is `keep`.
    void clearGrid(QWidget* keep = nullptr);

    int m_selectedIndex = -1;
    QVector<TableWidgetItem*> m_cells;

private:
    QWidget m_content;
    QGridLayout* m_grid = nullptr;
    QLabel m_title;
    SidePushButton m_scan;
    SidePushButton m_refresh;
    SidePushButton m_assignIp;
    SidePushButton m_material;
};
