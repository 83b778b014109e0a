/*
 * Builds the title bar row and keeps its buttons, title text, icons and sizes in step with the
 * application state. The constructor connects the signals of the shared managers to the update
 * methods, then calls those methods once, because signals report only later changes. Clicks are
 * passed on to hooks in AppLinks or to GraphMgr. The state of the four buttons is worked out
 * afresh in updateEditEnableState, which the title update also runs.
 */
#include "overlay/TitleMenu.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "util/Utils.h"

#include <QHBoxLayout>

namespace {

// The cast drops the fraction: with a factor of 1.25, a base of 10 gives 12.5 and so 12.
int scaled(int base, int fontSize)
{
    return static_cast<int>(base * Utils::fontScaleFactor(fontSize));
}

} // namespace

TitleMenu::TitleMenu()
{
    m_logo.setStyleSheet(QStringLiteral("border-image:url(:/logoTitle)"));
    m_product.setStyleSheet(QStringLiteral("min-width:108px; font-weight:bold;"));
    translate();

    // Adding the member widgets to this layout makes them children of the menu. They are destroyed
    // before the QWidget base, and so leave the child list before Qt would delete what remains in
    // it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(&m_logo);
    layout->addWidget(&m_product);
    layout->addWidget(&m_newProj);
    layout->addWidget(&m_save);
    layout->addWidget(&m_undo);
    layout->addWidget(&m_redo);
    // This stretch and the equal one after the title share the spare width, which centres the
    // title between the buttons and the maker's logo, not in the whole window.
    layout->addStretch(1);
    layout->addWidget(&m_title);
    layout->addStretch(1);
    layout->addWidget(&m_maker);

    connect(&m_newProj, &QPushButton::clicked, this, &TitleMenu::onNewProj);
    connect(&m_save, &QPushButton::clicked, this, &TitleMenu::onSaveProj);
    connect(&m_undo, &QPushButton::clicked, this, &TitleMenu::onUndoRedo);
    connect(&m_redo, &QPushButton::clicked, this, &TitleMenu::onUndoRedo);
    AppLinks& links = AppLinks::inst();
    connect(&links, &AppLinks::taskStarted, this, &TitleMenu::updateEditEnableState);
    connect(&links, &AppLinks::taskStoped, this, &TitleMenu::updateEditEnableState);
    UiStateMgr& ui = UiStateMgr::inst();
    connect(&ui, &UiStateMgr::uiModeChanged, this, &TitleMenu::updateEditEnableState);
    connect(&ui, &UiStateMgr::uiThemeTypeChanged, this, &TitleMenu::onUiThemeTypeChanged);
    // Passing this as the context object ends the connection when the menu is destroyed, so the
    // lambda cannot run on a dead pointer.
    connect(&ui, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::modelErrChanged, this, &TitleMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::projStateUpdated, this, &TitleMenu::updateTitleName);
    connect(&graph, &GraphMgr::modelNameChanged, this, &TitleMenu::updateTitleName);
    connect(&graph, &GraphMgr::groupsNameChanged, this, &TitleMenu::updateTitleName);
    updateTitleName();
    onUiThemeTypeChanged();
    onFontSizeChanged(ui.fontSize);
}

void TitleMenu::translate()
{
    m_product.setText(TextMgr::get(TextId::Tessaro));
    m_newProj.setToolTip(TextMgr::get(TextId::NewProject));
    m_save.setToolTip(TextMgr::get(TextId::SaveProject));
    m_undo.setToolTip(TextMgr::get(TextId::Undo));
    m_redo.setToolTip(TextMgr::get(TextId::Redo));
}

void TitleMenu::onFontSizeChanged(int size)
{
    const int height = scaled(32, size);
    setFixedHeight(height);
    m_logo.setFixedSize(scaled(20, size), scaled(20, size));
    for (SidePushButton* button : {&m_newProj, &m_save, &m_undo, &m_redo})
        button->setFixedSize(scaled(36, size), height);
    m_maker.setFixedSize(scaled(92, size), scaled(10, size));
}

// Hides QWidget::setEnabled, which is not virtual, so a call through a QWidget pointer does not
// come here. The menu itself stays enabled and only the buttons change. A false call is not
// remembered: it holds until updateEditEnableState next runs.
void TitleMenu::setEnabled(bool enabled)
{
    if (!enabled) {
        for (SidePushButton* button : {&m_newProj, &m_save, &m_undo, &m_redo})
            button->setEnabled(false);
        return;
    }
    updateEditEnableState();
}

void TitleMenu::onNewProj()
{
    // The hook is optional; while it is unset, a click does nothing.
    if (AppLinks::inst().newProject)
        AppLinks::inst().newProject();
}

void TitleMenu::onSaveProj()
{
    // Emitted before the hook is tested, so it goes out even when no save hook is set.
    emit MainWndPtr::inst().emitShowWebPage(false);
    if (AppLinks::inst().saveProject)
        AppLinks::inst().saveProject();
}

void TitleMenu::onUndoRedo()
{
    emit MainWndPtr::inst().emitShowWebPage(false);
    // One slot serves both buttons and tells them apart by sender(). Called directly, outside a
    // signal, sender() is null and the redo branch runs.
    if (sender() == &m_undo)
        GraphMgr::inst().undoEdit();
    else
        GraphMgr::inst().redoEdit();
}

void TitleMenu::updateEditEnableState()
{
    GraphMgr& graph = GraphMgr::inst();
    const bool busy = AppLinks::inst().isGeneralBusy();
    const int mode = UiStateMgr::inst().uiMode;
    // Undo and redo test only busy, not this flag, so they stay usable in modes where new and save
    // are blocked.
    const bool blocked = busy || (mode != UiModeDefault && mode != UiModeRepair);
    const bool dirty = graph.isDirty();
    // An empty project can still be reset if it has unsaved changes. With 0 models and dirty true
    // in the default mode, new and save are both enabled; with dirty false, both are off.
    m_newProj.setEnabled(!blocked && (graph.getModelCnt() != 0 || dirty));
    m_save.setEnabled(!blocked && dirty);
    m_undo.setEnabled(!busy && graph.canUndoEdit());
    m_redo.setEnabled(!busy && graph.canRedoEdit());
}

void TitleMenu::updateTitleName()
{
    GraphMgr& graph = GraphMgr::inst();
    // Both values are filled in by one arg() call, the lower marker taking the first, so a dirty
    // project "cube" shows as "cube*". The single pass also leaves a marker such as %3 inside a
    // project name untouched.
    m_title.setText(QStringLiteral("%2%3").arg(graph.getProjectName(),
                                                graph.isDirty() ? QStringLiteral("*") : QString()));
    // The project state signal is connected only to this method, so the save button follows the
    // dirty flag through this call.
    updateEditEnableState();
}

// Handles themes 1 and 0; any other value leaves the current icons and logo as they are.
void TitleMenu::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    struct Button
    {
        SidePushButton* button;
        const char* name;
    };
    const Button buttons[] = {{&m_newProj, "newProj"}, {&m_save, "save"}, {&m_undo, "undo"}, {&m_redo, "redo"}};
    if (theme == 1) {
        m_maker.setStyleSheet(QStringLiteral("border-image:url(:/brantel)"));
        for (const Button& b : buttons) {
            // The state name is appended to this base, giving ":/title-saveHover" for the save
            // button.
            const QString base = QStringLiteral(":/title-") + QLatin1String(b.name);
            b.button->setBtnIcon(base, base + QStringLiteral("Hover"), base + QStringLiteral("Press"),
                                 base + QStringLiteral("Disable"));
        }
    } else if (theme == 0) {
        m_maker.setStyleSheet(QStringLiteral("border-image:url(:/brantel-light)"));
        for (const Button& b : buttons) {
            const QString base = QStringLiteral(":/title-") + QLatin1String(b.name);
            // Here the theme suffix comes after the state, as in ":/title-savePress-light", and
            // three paths are passed with no hover image among them.
            b.button->setBtnIcon(base + QStringLiteral("-light"), base + QStringLiteral("Press-light"),
                                 base + QStringLiteral("Disable-light"));
        }
    }
}

#include "moc_TitleMenu.cpp"
