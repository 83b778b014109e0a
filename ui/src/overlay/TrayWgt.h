#pragma once

#include "util/ImgPushBtn.h"
#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"
#include "util/TsLineEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

#include <memory>

namespace graph {
class Tray;
}

// One tray of the tray list: thumbnail with a model-count badge and the
// tray's name, editable in place; tinted while its tray is current.
class TrayWgtItem : public TranslateWgt
{
    Q_OBJECT

public:
    struct TrayInfo
    {
        QPixmap image;
        QString name;
        std::shared_ptr<graph::Tray> tray;
        bool current = false;
    };

    TrayWgtItem(QWidget* parent, int w, int h, const QString& name);

    void translate() override;
    void setTray(std::shared_ptr<graph::Tray> tray);
    void setCurrentItem(bool current);
    void updateTrayImg(const QImage& image);
    void updateTrayNameEdt(const QString& name);
    static bool endsWithNumberInParentheses(const QString& text, int& n);

    const TrayInfo& info() const { return m_info; }
    QLabel* thumbnail() { return &m_thumb; }
    TsLineEdit* nameEdit() { return &m_name; }
    QAction* renameAction() { return &m_rename; }
    QAction* deleteAction() { return &m_delete; }
    QColor fillColour() const { return m_fill; }

signals:
    void emitDelete();

public slots:
    void onRename();
    void onDelete();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onTrayModelCntChanged();
    void onTrayNameChanged();
    void onTrayCntChanged();
    void applyNameStyle();

    QLabel m_thumb;
    TsLineEdit m_name;
    QAction m_rename;
    QAction m_delete;
    PellMenu m_menu{this};
    TrayInfo m_info;
    QColor m_fill;
    int m_width;
};

// The trays of the project as cards, two to a row, and an add button. Holds
// no tray data: it asks the facade and redraws when the facade announces
// finished thumbnails.
class TrayWgt : public TranslateWgt
{
public:
    static constexpr int kThumbSize = 120;

    explicit TrayWgt(QWidget* parent);

    void translate() override {}
    const QList<TrayWgtItem*>& items() const { return m_items; }
    ImgPushBtn* addButton() { return &m_add; }
    QGridLayout* grid() { return m_grid; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void onAddTray();
    void onProjNew();
    void onProjLoaded();
    void onCurrentTrayChanged();
    void requestAll();
    void onTrayImageFinishRendering();
    void onDeleteTray(TrayWgtItem* item);
    void fitWholeRows(int cardHeight);

    QScrollArea m_scroll;
    QWidget m_container;
    QGridLayout* m_grid;
    ImgPushBtn m_add{110, 90, QStringLiteral(":/add-tray"), QStringLiteral(":/add-trayHover"),
                     QStringLiteral(":/add-trayHover"), QStringLiteral(":/add-trayDisable")};
    QList<TrayWgtItem*> m_items;
    bool m_addedByUser = false;
    bool m_rebuild = false;
};
