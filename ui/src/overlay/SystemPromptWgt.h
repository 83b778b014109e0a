/*
 * Declares a prompt panel whose state is kept apart from the widgets that show it. Defect,
 * collision and out-of-frame records live in maps keyed by tray, so each tray has its own; the
 * colour preview has one record with its tray stored beside it. Changes come in through the public
 * handlers and go out through the signals. The prompt widgets are members held by value, while the
 * ink rows are reached through pointers in a map.
 */
#pragma once

#include "core/PromptSources.h"
#include "overlay/InkWarningItemWgt.h"
#include "util/PanelBase.h"

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// State of one prompt of one kind for one tray.
struct PromptInfo
{
    QStringList names;
    qint64 updateAt = 0;
    bool isNew = false;
    bool warn = false;
    bool show = false;
    bool isDisassembled = false;
};

struct DefectInfo
{
    PromptModel model;
    qint64 detectedAt = 0;
};

// The prompt centre: model defects, overlapping models, models out of the
// printable area, the colour-preview hint and the ink warnings, newest first
// with unread marks; in instant-message mode it shows the newest one alone.
class SystemPromptWgt : public BrtBaseTipWgt
{
    Q_OBJECT

public:
    explicit SystemPromptWgt(QWidget* parent);

    // QWidget's show() and hide() go through this virtual function, so the override sees those
    // calls too.
    void setVisible(bool visible) override;
    void translate() override;
    void onFontSizeChanged(int size) override;
    void onExpandChanged(bool expand) override;
    void onCloseClicked() override;

    void onModelErrChanged();
    void onCheckCollisionEnd(const std::map<PromptModel, bool>& result);
    void onModelMoved();
    void updateColorPreviewPrompt(bool resort);
    void onMaterialBoxChanged();
    void onConnectChanged(bool connected);
    void onModelCountChanged();

    void sortPromptWgt();
    int getNewestPrompt();
    void promptWgtAdjust();
    bool isNewMsg();
    bool hasNewMsg();
    bool hasMsg();
    int getMsgCnt();
    void updateMsgChanged(bool mark);
    void setInstantMsg(bool instant);
    void updateCollisionContent();
    void updateOutFrameContent();

    // For the owner and the tests.
    QWidget* defectWidget() { return &m_defect; }
    QLabel* defectLabel() { return &m_defectLabel; }
    QWidget* overlapWidget() { return &m_overlap; }
    QPlainTextEdit* overlapText() { return &m_overlapText; }
    QWidget* outFrameWidget() { return &m_outFrame; }
    QPlainTextEdit* outFrameText() { return &m_outFrameText; }
    QWidget* colorPreviewWidget() { return &m_colorPreview; }
    QScrollArea* scrollArea() { return &m_scroll; }
    QWidget* listWidget() { return &m_list; }
    // Uses at(), so a pair of ink and warning type that has no row throws std::out_of_range
    // instead of adding a null pointer.
    InkWarningItemWgt* inkRow(InkType ink, InkWarningType type) { return inkRows.at({ink, type}); }
    // The lookup inserts a default record (no names, time 0, all flags false) when the current
    // tray has none, so even a read can grow the map. The reference belongs to the tray at the
    // time of the call; fetch it again after a tray change.
    PromptInfo& defectInfo() { return defectInfos[tray()]; }
    PromptInfo& collisionInfo() { return collisionInfos[tray()]; }
    PromptInfo& outFrameInfo() { return outFrameInfos[tray()]; }

    std::map<PromptTray, PromptInfo> defectInfos;
    std::map<PromptTray, PromptInfo> collisionInfos;
    std::map<PromptTray, PromptInfo> outFrameInfos;
    PromptInfo colorPreviewInfo;
    PromptTray colorPreviewTray;
    QVBoxLayout* listLayout = nullptr;
    // Destroying or clearing this map does not delete the row widgets, because it holds plain
    // pointers.
    std::map<std::pair<InkType, InkWarningType>, InkWarningItemWgt*> inkRows;
    std::vector<QWidget*> shownWidgets;
    QWidget* instantWidget = nullptr;
    // Holds at most one entry per model. Inserting a model that is already present keeps the old
    // DefectInfo with its detectedAt, while assigning through operator[] replaces it.
    std::map<PromptModel, DefectInfo> defectModels;
    bool instantMsg = true;

signals:
    void expandChanged(bool expand);
    void closeClicked();
    void instantMsgShow(bool show);
    void promptWgtShow(bool hasMsg, bool hasNewMsg);
    void promptBtnState(bool visible);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initWidget();
    void setupLayout();
    void connectEvent();
    PromptTray tray() const;
    std::vector<PromptModel> models() const;
    qint64 now() const;
    InkWarningItemWgt* inkCandidate();
    void clearReadMarks();
    void emptyList();
    void place(QWidget* widget);
    static bool sameNames(const PromptInfo& info, const QStringList& sortedNames);
    void endNamedPrompt(PromptInfo& info, QWidget& widget);
    QString collisionPromptText(const PromptInfo& info) const;
    QString outFramePromptText(const PromptInfo& info) const;
    int promptHeight(QWidget* widget);

    // Members are destroyed in reverse order, so the list goes before the scroll area declared
    // here. Keep containers ahead of their contents: a Qt parent deletes the children it still
    // has, which must not happen to a member held by value.
    QScrollArea m_scroll;
    QWidget m_list;
    QWidget m_defect;
    QLabel m_defectLabel;
    QWidget m_overlap;
    QLabel m_overlapTitle;
    QPlainTextEdit m_overlapText;
    QWidget m_outFrame;
    QLabel m_outFrameTitle;
    QPlainTextEdit m_outFrameText;
    QWidget m_colorPreview;
    QLabel m_colorPreviewTitle;
    QLabel m_colorPreviewText;
};
