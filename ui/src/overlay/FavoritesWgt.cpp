/*
 * Shows a grid of colour swatches for one colour type and, for the two favourites types, mirrors
 * it in a list inside ConfigMgr. The swatch and the record at the same index are the same
 * favourite, and each step that changes one must keep the other in that order. Adding, removing
 * and switching the colour type go through updateColorBtn(), which replaces the swatches, rewrites
 * the list and stores it. The owner learns of clicks, removals and default changes through
 * signals.
 */
#include "overlay/FavoritesWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 7;
const char* const kBuiltInDefault = "#ff7030a0";

// Points at the live list in the configuration, so a write through it changes the settings in
// memory and syncGroup() must follow to store them. The tray materials have no list and give null.
QVector<FavoritesBtn>* listOf(ColorType type)
{
    ConfigMgr& config = ConfigMgr::inst();
    if (type == ColorTypeRgb)
        return &config.colorPickerFavs;
    if (type == ColorTypeCmyk)
        return &config.cmykInputFavs;
    return nullptr;
}

} // namespace

FavoritesWgt::FavoritesWgt(ColorType type, QWidget* parent)
    : TranslateWgt(parent)
    , m_add(24, 24, QStringLiteral(":/side-add"), QStringLiteral(":/side-addHover"), QStringLiteral(":/side-addPress"),
            QStringLiteral(":/side-addDisable"))
    , m_grid(new QGridLayout())
    , m_type(type)
{
    // emitClicked carries this type, and Qt can pass it through a queued connection only once it
    // is registered.
    qRegisterMetaType<MaterialColor>("MaterialColor");
    m_add.setParent(this);
    initialize();
    translate();
    setupLayout();
    connect(&m_add, &QPushButton::clicked, this, [this] { emit emitAddFavorites(); });
    adjustSize();
}

void FavoritesWgt::initialize()
{
    m_title.setFixedHeight(30);
    m_add.setEnabled(false);
    m_add.hide();
    if (m_type == ColorTypeMaterial) {
        // Relies on consecutive enumerators from MaterialCyan to MaterialClear. These swatches get
        // the click connection alone, not the favourites commands.
        for (int m = MaterialCyan; m <= MaterialClear; ++m) {
            auto* swatch = new ColorPushBtn(MaterialColor(m), QString());
            connect(swatch, &QPushButton::clicked, this, [this, swatch] { updateModelColor(swatch); });
            m_swatches.append(swatch);
        }
        return;
    }
    // The pointer is not null here: the material type has returned above, and both other types
    // have a list.
    for (const FavoritesBtn& record : *listOf(m_type))
        m_swatches.append(newSwatch(QColor(record.color), record.notes));
}

ColorPushBtn* FavoritesWgt::newSwatch(const QColor& colour, const QString& notes)
{
    auto* swatch = new ColorPushBtn(colour, notes, m_type == ColorTypeCmyk ? QColor::Cmyk : QColor::Rgb, false);
    colorBtnConnectEvent(swatch);
    return swatch;
}

void FavoritesWgt::colorBtnConnectEvent(ColorPushBtn* swatch)
{
    connect(swatch, &ColorPushBtn::emitRemove, this, [this, swatch] { onRemoveBtn(swatch); });
    connect(swatch, &ColorPushBtn::emitSetAsDefault, this, [this, swatch] { onSetAsDefault(swatch); });
    connect(swatch, &ColorPushBtn::emitRemoveAsDefault, this, [this] { onRemoveAsDefault(); });
    connect(swatch, &ColorPushBtn::emitAddNotes, this, [this, swatch] { onAddNotes(swatch); });
    connect(swatch, &QPushButton::clicked, this, [this, swatch] { updateModelColor(swatch); });
}

void FavoritesWgt::translate()
{
    if (m_type == ColorTypeMaterial)
        m_title.setText(QCoreApplication::translate("def", "Tray Material"));
    else
        m_title.setText(TextMgr::get(TextId::Favorites));
}

void FavoritesWgt::setupLayout()
{
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(&m_title);
    titleRow->addStretch();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(titleRow);
    layout->addLayout(m_grid);
    layout->addStretch();
    layoutSwatches();
}

void FavoritesWgt::layoutSwatches()
{
    int cell = 0;
    if (m_addInGrid)
        m_grid->addWidget(&m_add, 0, 0);
    // The add button takes cell 0 and shifts the swatches by one. The seventh swatch then gets
    // cell 7, which is row 1, column 0.
    cell = m_addInGrid ? 1 : 0;
    for (ColorPushBtn* swatch : m_swatches) {
        m_grid->addWidget(swatch, cell / kColumns, cell % kColumns);
        ++cell;
    }
}

void FavoritesWgt::adjustSize()
{
    // rows is the index of the last row: 7 items give 0, 8 give 1. The add button counts as an
    // item while it is in the grid. Eight items at font size 1 need (1 + 2) * 24 + 16 + 30 = 118
    // pixels.
    const int n = m_grid->count();
    const int rows = n > 0 ? (n - 1) / kColumns : 0;
    const int size = UiStateMgr::inst().fontSize;
    const int unit = size == 0 ? 18 : size == 2 ? 32 : 24;
    setFixedHeight((rows + 2) * unit + rows * 16 + 30);
}

void FavoritesWgt::updateModelColor(ColorPushBtn* swatch)
{
    if (!swatch->btnEnabled())
        return;
    emit emitClicked(swatch->color(), m_type == ColorTypeMaterial ? swatch->material() : MaterialNone);
}

void FavoritesWgt::onRemoveBtn(ColorPushBtn* swatch)
{
    updateColorBtn(swatch->color(), false, m_currentType == ColorTypeMaterial, swatch);
    emit emitBtnChanged(m_type);
}

void FavoritesWgt::refreshDefaultMarks()
{
    if (m_type == ColorTypeMaterial)
        return;
    for (ColorPushBtn* swatch : m_swatches)
        swatch->onUpdateBtnState();
}

void FavoritesWgt::onSetAsDefault(ColorPushBtn* swatch)
{
    // The HexArgb form keeps the alpha value, which the plain name() would drop.
    const QString text = swatch->color().name(QColor::HexArgb);
    ConfigMgr::general().defaultColor = text;
    ConfigMgr::syncGeneral();
    if (ModelColorSource* source = ModelColorSource::get())
        source->setDefaultModelColor(QColor(text));
    refreshDefaultMarks();
    emit emitCancelDefault();
}

void FavoritesWgt::onRemoveAsDefault()
{
    // The stored choice is emptied, while the running colour source gets the built-in colour at
    // once.
    ConfigMgr::general().defaultColor.clear();
    ConfigMgr::syncGeneral();
    if (ModelColorSource* source = ModelColorSource::get())
        source->setDefaultModelColor(QColor(QLatin1String(kBuiltInDefault)));
    refreshDefaultMarks();
    emit emitCancelDefault();
}

void FavoritesWgt::onAddNotes(ColorPushBtn* swatch)
{
    QVector<FavoritesBtn>* list = listOf(m_type);
    if (!list)
        return;
    // the swatch's own record: swatches and records share their order
    const int index = m_swatches.indexOf(swatch);
    // A swatch that a rebuild has already replaced gives index -1, and no record is touched.
    if (index >= 0 && index < list->size())
        (*list)[index].notes = swatch->notes();
    syncGroup();
}

void FavoritesWgt::syncGroup()
{
    if (m_type == ColorTypeRgb)
        ConfigMgr::syncColorPickerFavorites();
    else if (m_type == ColorTypeCmyk)
        ConfigMgr::syncCmykInputFavorites();
}

void FavoritesWgt::updateBtnState()
{
    refreshDefaultMarks();
}

void FavoritesWgt::addNewColor(const QColor& colour)
{
    updateColorBtn(colour, true, false);
    // The colour has just become a favourite, so adding it again would only make a duplicate.
    m_add.setEnabled(false);
}

void FavoritesWgt::updateAddBtnState(const QColor& colour, bool favClicked)
{
    // Compared as text with alpha, so #80ff0000 and #ffff0000 are two different favourites. A
    // colour that came from a click on a favourite is not offered to the CMYK list either.
    const QString text = colour.name(QColor::HexArgb);
    for (ColorPushBtn* swatch : m_swatches) {
        if (swatch->color().name(QColor::HexArgb) == text) {
            m_add.setEnabled(false);
            return;
        }
    }
    m_add.setEnabled(!(favClicked && m_type == ColorTypeCmyk));
}

void FavoritesWgt::onColorTypeChanged(ColorType, ColorType current)
{
    m_currentType = current;
    if (m_type == ColorTypeMaterial)
        return;
    // An invalid colour with add false drops nothing; these calls rebuild the grid only to show or
    // hide the add button. A switch to the other favourites type leaves this widget as it is.
    if (current != ColorTypeMaterial) {
        if (m_type == current)
            updateColorBtn(QColor(), false, false);
    } else {
        updateColorBtn(QColor(), false, true);
    }
}

void FavoritesWgt::setSelectedMaterial(MaterialColor material)
{
    if (m_type != ColorTypeMaterial)
        return;
    for (ColorPushBtn* swatch : m_swatches) {
        // setChecked() has no effect on a button that is not checkable, so this must come first.
        swatch->setCheckable(true);
        swatch->setChecked(swatch->material() == material);
    }
}

void FavoritesWgt::setEnable(bool enabled)
{
    m_title.setEnabled(enabled);
    for (ColorPushBtn* swatch : m_swatches)
        swatch->setBtnEnable(enabled);
}

// Rebuilds grid and list together. A given removed swatch is the only one dropped; without it, a
// valid colour with add false drops each swatch of that colour, and add true appends the colour at
// the end.
void FavoritesWgt::updateColorBtn(const QColor& colour, bool add, bool hideAdd, const ColorPushBtn* removed)
{
    // Favourites are identified by position: a removal drops that one swatch.
    QVector<QPair<QColor, QString>> kept;
    for (ColorPushBtn* swatch : m_swatches) {
        const bool drop = removed ? swatch == removed : (!add && colour.isValid() && swatch->color() == colour);
        if (!drop)
            kept.append({swatch->color(), swatch->notes()});
    }
    // The add button is a member and must leave the grid first, or the loop below would schedule
    // it for deletion with the swatches.
    if (m_addInGrid)
        m_grid->removeWidget(&m_add);
    // A removal arrives through a signal of one of these swatches, so they are deleted later,
    // after that signal's handler has returned.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_add.setVisible(!hideAdd);
    m_addInGrid = !hideAdd;
    m_swatches.clear();
    if (QVector<FavoritesBtn>* list = listOf(m_type)) {
        list->clear();
        // Swatch and record are appended in the same pass, which keeps their indexes equal for
        // onAddNotes().
        for (const auto& [c, notes] : kept) {
            m_swatches.append(newSwatch(c, notes));
            list->append({c.name(QColor::HexArgb), notes});
        }
        syncGroup();
        if (add) {
            m_swatches.append(newSwatch(colour, QString()));
            list->append({colour.name(QColor::HexArgb), QString()});
            syncGroup();
        }
    }
    // adjustSize() counts the items in the grid, so the swatches have to be placed before it runs.
    layoutSwatches();
    adjustSize();
}

#include "moc_FavoritesWgt.cpp"
