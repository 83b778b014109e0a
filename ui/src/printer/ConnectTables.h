#pragma once

#include "printer/ConnectWidget.h"
#include "util/ImgPushBtn.h"
#include "util/InkWidgets.h"
#include "util/TranslateWgt.h"

#include <com/ComTypes.h>

#include <QLabel>
#include <QMap>

// The ink boxes the connected printer reports, one column per ink.
class ConnectInkWgt : public TranslateWgt
{
    Q_OBJECT

public:
    explicit ConnectInkWgt(QWidget* parent = nullptr);
    ~ConnectInkWgt() override;

    void translate() override;
    void onFontSizeChanged(int size) override;
    com::material_option_t getData() const { return m_material; }
    void setMaterial(const com::material_option_t& material) { m_material = material; }
    void updateInkItems(const QVector<com::material_t>& boxes);
    InkStatusItemWgt* row(InkType type) { return m_rows.value(type); }

public slots:
    void onMaterialsUpdated();
    void onMaterialBoxUpdated();
    void onConnectChanged(bool connected);

private:
    QLabel m_title;
    QMap<InkType, InkStatusItemWgt*> m_rows;
    com::material_option_t m_material;
};

// A print pattern (precision option) as a selectable cell.
class TableWidgetItemPattern : public TableWidgetItem
{
    Q_OBJECT

public:
    TableWidgetItemPattern(QWidget* parent, int baseWidth, int baseHeight, const com::precision_option_t& option);
    const com::precision_option_t& option() const { return m_option; }
    // 210, or the label and volume widths plus 40 once they reach 181.
    static int widthFor(int labelAndVolume);
    // The same, never narrower than the texts and a gap at the font scale.
    static int widthFor(int labelAndVolume, float scale);

public slots:
    void setSelected(bool on) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTexts();

    com::precision_option_t m_option;
    QString m_layerText;
    QString m_volumeText;
};

// A print style as a selectable cell.
class TableWidgetItemStyle : public TableWidgetItem
{
    Q_OBJECT

public:
    TableWidgetItemStyle(QWidget* parent, int baseWidth, int baseHeight, const com::style_option_t& option);
    const com::style_option_t& option() const { return m_option; }

public slots:
    void setSelected(bool on) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTexts();

    com::style_option_t m_option;
    QString m_labels[3];
};

// The printer's print patterns, two cells a row.
class ConnectWidgetPattern : public ConnectWidget
{
    Q_OBJECT

public:
    explicit ConnectWidgetPattern(QWidget* parent = nullptr);
    void refreshTable() override;
    void translate() override;
};

// The material's print styles, newest first, with the editor's add button last.
class ConnectWidgetStyle : public ConnectWidget
{
    Q_OBJECT

public:
    explicit ConnectWidgetStyle(QWidget* parent = nullptr);
    void refreshTable() override;
    void translate() override;
    ImgPushBtn* addButton() { return &m_add; }

public slots:
    void onAddClicked();
    void onStylesChanged();
    void onFontSizeChanged(int size);

private:
    ImgPushBtn m_add;
};
