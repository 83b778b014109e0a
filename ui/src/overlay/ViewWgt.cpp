/*
 * Lays out the strip of camera buttons and keeps it in step with GraphMgr. Clicks on views and
 * fits go out through clicked, the projection through idToggled. In return, sceneUpdated refreshes
 * the checked view button and displayModeChanged the projection. Tool tips, sizes and icons follow
 * the shortcuts, font size and theme.
 */
#include "overlay/ViewWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/ModelShown.h"
#include "util/Utils.h"

#include <graph/Types.h>

#include <QCoreApplication>
#include <QHBoxLayout>

#include <algorithm>

ViewWgt::ViewWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    qApp->installEventFilter(this);
    setStyleSheet(QStringLiteral("QWidget{background:white;}"));
    // The ids count from 1 in this order and are matched against the integer value of getViewMode,
    // so reordering the list would highlight the wrong button.
    int id = 1;
    for (SidePushButton* b : {&m_top, &m_bottom, &m_front, &m_back, &m_left, &m_right}) {
        m_views.addButton(b, id++);
        b->setCheckable(true);
    }
    m_projection.addButton(&m_ortho);
    m_projection.addButton(&m_persp);
    m_ortho.setCheckable(true);
    m_persp.setCheckable(true);
    // Done before idToggled is connected, so this initial check does not call GraphMgr.
    m_ortho.setChecked(true);
    for (QWidget* frame : {&m_projFrame, &m_viewFrame, &m_fitFrame})
        frame->setStyleSheet(QStringLiteral("QWidget{border:1px solid #dddddd;border-radius:3px;}"));

    auto frameLayout = [](QWidget* frame, std::initializer_list<QWidget*> buttons) {
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (QWidget* b : buttons)
            layout->addWidget(b);
    };
    frameLayout(&m_projFrame, {&m_ortho, &m_persp});
    frameLayout(&m_viewFrame, {&m_top, &m_bottom, &m_front, &m_back, &m_left, &m_right});
    frameLayout(&m_fitFrame, {&m_fitModels, &m_fitSelection, &m_fitTray});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(&m_projFrame);
    layout->addWidget(&m_viewFrame);
    layout->addWidget(&m_fitFrame);
    translate();

    GraphMgr& graph = GraphMgr::inst();
    connect(&m_left, &QPushButton::clicked, &graph, &GraphMgr::setLeftView);
    connect(&m_right, &QPushButton::clicked, &graph, &GraphMgr::setRightView);
    connect(&m_front, &QPushButton::clicked, &graph, &GraphMgr::setFrontView);
    connect(&m_back, &QPushButton::clicked, &graph, &GraphMgr::setBackView);
    connect(&m_top, &QPushButton::clicked, &graph, &GraphMgr::setTopView);
    connect(&m_bottom, &QPushButton::clicked, &graph, &GraphMgr::setBottomView);
    // The context object has to be this widget for the fit buttons below: onFitView reads
    // sender(), which Qt provides for the receiver of the connection.
    connect(&m_projection, &QButtonGroup::idToggled, this, [this] { onProjModeToggled(); });
    for (SidePushButton* b : {&m_fitModels, &m_fitSelection, &m_fitTray})
        connect(b, &QPushButton::clicked, this, [this] { onFitView(); });
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, [this] { onUiThemeTypeChanged(); });
    connect(&graph, &GraphMgr::displayModeChanged, this, [this] { onDisplayModeChanged(); });
    connect(&graph, &GraphMgr::sceneUpdated, this, [this] { onViewModeChanged(); });
    graph.setModelRenderMode(graph::ModelRenderMode::Normal);
    // Nothing has been signalled yet, so icons, sizes and the checked view are brought up to date
    // by hand.
    onUiThemeTypeChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    onViewModeChanged();
}

// Tool tips carry the shortcut in parentheses, so a changed shortcut needs this as much as a
// changed language does. A key of "F5" gives "text(F5)", an empty key the text alone.
void ViewWgt::translate()
{
    const DatShortcut keys = ConfigMgr::inst().shortcut;
    auto tip = [](TextId text, const QString& key) {
        return key.isEmpty() ? TextMgr::get(text) : QStringLiteral("%1(%2)").arg(TextMgr::get(text), key);
    };
    m_top.setToolTip(tip(TextId::TopView, keys.topView));
    m_bottom.setToolTip(tip(TextId::BottomView, keys.bottomView));
    m_front.setToolTip(tip(TextId::FrontView, keys.frontView));
    m_back.setToolTip(tip(TextId::BackView, keys.backView));
    m_left.setToolTip(tip(TextId::LeftView, keys.leftView));
    m_right.setToolTip(tip(TextId::RightView, keys.rightView));
    m_ortho.setToolTip(TextMgr::get(TextId::Orthogonal));
    m_persp.setToolTip(TextMgr::get(TextId::Perspective));
    m_fitModels.setToolTip(tip(TextId::FitToModels, keys.fitModel));
    m_fitTray.setToolTip(tip(TextId::FitToTray, keys.fitView));
    m_fitSelection.setToolTip(tip(TextId::FitToSelection, keys.fitSelect));
}

void ViewWgt::onFontSizeChanged(int size)
{
    // The scaled sizes are truncated: a factor of 1.25 gives 40 by 37.
    const float f = Utils::fontScaleFactor(size);
    const int w = static_cast<int>(32 * f);
    const int h = static_cast<int>(30 * f);
    for (QAbstractButton* b : m_views.buttons())
        b->setFixedSize(w, h);
    for (SidePushButton* b : {&m_ortho, &m_persp, &m_fitModels, &m_fitSelection, &m_fitTray})
        b->setFixedSize(w, h);
    // The layout is activated first so that its size hint counts the new button sizes before the
    // strip is fixed to it.
    layout()->activate();
    setFixedSize(layout()->sizeHint());
}

bool ViewWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::User && watched == qApp)
        translate();
    return TranslateWgt::eventFilter(watched, event);
}

// Marks the button of the present view, or none when the view mode matches no button id. Views are
// connected to clicked, so checking a button here does not move the camera.
void ViewWgt::onViewModeChanged()
{
    QAbstractButton* found = m_views.button(static_cast<int>(GraphMgr::inst().getViewMode()));
    QAbstractButton* checked = m_views.checkedButton();
    if (found == checked)
        return;
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // old mark is cleared and restored afterwards.
    m_views.setExclusive(false);
    if (checked)
        checked->setChecked(false);
    if (found)
        found->setChecked(true);
    m_views.setExclusive(true);
}

// Switching toggles both buttons, so this runs twice. The group's state has already changed by
// then, and both calls send the same mode.
void ViewWgt::onProjModeToggled()
{
    GraphMgr::inst().setProjectionMode(m_ortho.isChecked() ? graph::ProjectionMode::Orthographic
                                                           : graph::ProjectionMode::Perspective);
}

// A check that changes a button fires idToggled, which sends the same mode to GraphMgr again.
// Checking an already checked button emits nothing, so the exchange ends there.
void ViewWgt::onDisplayModeChanged()
{
    const graph::ProjectionMode mode = GraphMgr::inst().getProjectionMode();
    if (mode == graph::ProjectionMode::Orthographic)
        m_ortho.setChecked(true);
    else if (mode == graph::ProjectionMode::Perspective)
        m_persp.setChecked(true);
}

void ViewWgt::onFitView()
{
    GraphMgr& graph = GraphMgr::inst();
    // Anything but the two model buttons fits the tray, including a direct call without a sender.
    if (sender() != &m_fitModels && sender() != &m_fitSelection) {
        graph.scaleToTray();
        return;
    }
    graph::ModelPtrs models;
    if (sender() == &m_fitModels)
        graph.getModelList(models);
    else
        graph.getPickedModelList(models);
    // Hidden models are left out so that the camera frames only what can be seen.
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&graph](const graph::ModelPtr& m) { return !modelShown(graph, m); }),
                 models.end());
    graph.scaleToFit(models);
}

void ViewWgt::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    // Other theme values keep the present icons.
    if (theme != 0 && theme != 1)
        return;
    struct Item
    {
        SidePushButton* button;
        const char* name;
        bool solidWhenDark;
    };
    // The names are parts of resource paths: "top" becomes ":/view-top-light",
    // ":/view-topPress-light" and ":/view-topDisable-light" in theme 0.
    const Item items[] = {{&m_top, "top", false},          {&m_bottom, "bottom", false},
                          {&m_front, "front", false},      {&m_back, "back", false},
                          {&m_left, "left", false},        {&m_right, "right", false},
                          {&m_ortho, "ortho", true},       {&m_persp, "perspective", true},
                          {&m_fitModels, "fitModel", true}, {&m_fitTray, "fitTray", true},
                          {&m_fitSelection, "fitSelect", true}};
    for (const Item& item : items) {
        const QString base = QStringLiteral(":/view-") + QLatin1String(item.name);
        if (theme == 0) {
            item.button->setBtnIcon(base + QStringLiteral("-light"), base + QStringLiteral("Press-light"),
                                    base + QStringLiteral("Disable-light"));
        } else if (item.solidWhenDark) {
            // In theme 1 the projection and fit buttons share one icon for all three states.
            const QString solid = QStringLiteral(":/view-solid-light");
            item.button->setBtnIcon(solid, solid, solid);
        } else {
            // The view buttons keep their theme 0 icons except for the third, which repeats the
            // first.
            item.button->setBtnIcon(base + QStringLiteral("-light"), base + QStringLiteral("Press-light"),
                                    base + QStringLiteral("-light"));
        }
    }
}
