/*
 * Edits colour, infill material and transparency of the picked models, writing straight to
 * GraphMgr. The centre is one refresh, onPickedModelChanged(): signals from graph, tasks and
 * status lead to it, it reads the pick again and sets the controls, and m_refreshing keeps its own
 * control changes from coming back as edits. The slots that edit models return at once while a
 * refresh or a task runs. Size is handled apart: whatever alters the content calls scheduleFit(),
 * which queues one adjustToContents() to fit the panel between its anchor and the edges of the
 * parent.
 */
#include "workspace/ModelSettingsDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/ColorPickerWgt.h"
#include "overlay/FavoritesWgt.h"
#include "task/TaskMgr.h"
#include "util/ComboBox.h"
#include "util/Utils.h"
#include "workspace/CMYKEditWgt.h"
#include "util/DefText.h"

#include <graph/Color.h>
#include <graph/Types.h>
#include <logging/EventTracker.h>
#include <logging/ModelTracking.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QJsonObject>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Half of one 8-bit step, about 0.00196: an alpha rounded to the nearest of 255 steps still counts
// as equal to the configured opacity.
constexpr double kSemiTolerance = 1.0 / 510.0;

using tes::defText;

bool isBusy()
{
    return TaskMgr::inst().isBusy();
}

graph::ModelPtrs pickedModelPtrs()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getPickedModelList(models);
    return models;
}

// Keeps the order of the input. Callers compare the size of the result with the size of the pick
// to tell none, some and all apart.
graph::ModelPtrs pureTransparent(const graph::ModelPtrs& models)
{
    graph::ModelPtrs out;
    for (const graph::ModelPtr& m : models)
        if (GraphMgr::inst().isPureTransparentEffect(m))
            out.push_back(m);
    return out;
}

// Gives -1 when no item carries the data, which setCurrentIndex() takes as "nothing selected".
int indexOfData(const QComboBox* combo, int data)
{
    return combo->findData(data);
}

// Every layout under `widget`, innermost first.
void collectLayouts(QLayout* layout, std::vector<QLayout*>& out)
{
    // Child widgets without a layout arrive here as null, so the recursion needs no test at the
    // call.
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout())
            collectLayouts(item->layout(), out);
        else if (item->widget())
            collectLayouts(item->widget()->layout(), out);
    }
    // Added after its children, so a caller that walks the list recomputes inner sizes before the
    // outer layouts that depend on them.
    out.push_back(layout);
}

} // namespace

// ---- ColorTypeWgt

ColorTypeWgt::ColorTypeWgt(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QWidget{border-radius:5px;background-color:#f6f6f6;}"));
}

void ColorTypeWgt::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    // One pixel less in each direction, because a one-pixel outline drawn at the full width and
    // height would fall partly outside the widget and be clipped.
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 5, 5);
}

// ---- ModelSettingsDlg

ModelSettingsDlg::ModelSettingsDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
    , m_colorBox(new ColorTypeWgt())
    , m_colorType(new ComboBox(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec")))
    , m_inkFavorites(new FavoritesWgt(ColorTypeMaterial, this))
    , m_rgbFavorites(new FavoritesWgt(ColorTypeRgb))
    , m_picker(new ColorPickerWgt())
    , m_cmykFavorites(new FavoritesWgt(ColorTypeCmyk))
    , m_cmyk(new CMYKEditWgt())
    , m_filling(new ComboBox(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec")))
{
    // The order matters: items must exist before translate() can name them, and signals are
    // connected only after the initial values are set, so that filling the combo boxes and the
    // depth field does not count as an edit.
    initialize();
    translate();
    setupLayout();
    connectEvent();
    onColorTypeChanged(ColorTypeMaterial);
    onPickedModelChanged();
    // Queued, so the font size is applied once more when control is back in the event loop and
    // construction is complete.
    QMetaObject::invokeMethod(this, "onFontSizeChanged", Qt::QueuedConnection,
                              Q_ARG(int, int(UiStateMgr::inst().fontSize)));
}

void ModelSettingsDlg::initialize()
{
    m_pure.setObjectName(QStringLiteral("pureTransparentEffectCheckBox"));
    m_separator.setFrameShape(QFrame::HLine);
    m_separator.setFixedHeight(1);
    m_expand.setStyleSheet(QStringLiteral(
        "QCheckBox::indicator:unchecked{image:url(:/tool-collapse);}"
        "QCheckBox::indicator:unchecked:hover{image:url(:/tool-collapseHover);}"
        "QCheckBox::indicator:unchecked:pressed{image:url(:/tool-collapsePress);}"
        "QCheckBox::indicator:unchecked:disabled{image:url(:/tool-collapseDisable);}"
        "QCheckBox::indicator:checked{image:url(:/tool-expand);}"
        "QCheckBox::indicator:checked:hover{image:url(:/tool-expandHover);}"
        "QCheckBox::indicator:checked:pressed{image:url(:/tool-expandPress);}"
        "QCheckBox::indicator:checked:disabled{image:url(:/tool-expandDisable);}"));
    m_expand.setChecked(true);
    m_section.setWordWrap(true);
    m_colorType->setObjectName(QStringLiteral("modelColorTypeComboBox"));
    // The texts stay empty here and are set by index in translate(). The type number travels as
    // item data, which is what the rest of the class looks up.
    for (int type = 0; type < 3; ++type)
        m_colorType->addItem(QString(), type);
    m_override.setObjectName(QStringLiteral("overrideTextureCheckBox"));
    m_override.setChecked(false);
    m_override.setEnabled(true);
    m_override.setTristate(false);
    m_filling->setObjectName(QStringLiteral("modelInfillMaterialComboBox"));
    // translate() names these items by position, so support, white and clear must keep the order
    // 0, 1, 2 there as well.
    for (int material : {int(MaterialSupport), int(MaterialWhite), int(MaterialClear)})
        m_filling->addItem(QString(), material);
    m_filling->setCurrentIndex(0);
    m_depthLabel.setObjectName(QStringLiteral("supportFillStartDepthLabel"));
    m_depth.setObjectName(QStringLiteral("supportFillStartDepthSpinBox"));
    m_depth.setDecimals(1);
    m_depth.setRange(CfgSlice::SUPPORT_FILL_START_DEPTH_MIN_MM, CfgSlice::SUPPORT_FILL_START_DEPTH_MAX_MM);
    m_depth.setSingleStep(0.1);
    m_depth.setSuffix(QStringLiteral("mm"));
    // Without keyboard tracking, valueChanged comes when the typing is finished and not for each
    // key; every such change is written to the configuration and synced.
    m_depth.setKeyboardTracking(false);
    m_depth.setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_depth.setValue(ConfigMgr::inst().slice.supportFillStartDepthMm);
    // Hidden until a refresh finds support as the infill material; see
    // updateSupportFillStartDepth().
    m_depthLabel.hide();
    m_depth.hide();
}

void ModelSettingsDlg::translate()
{
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    setWindowTitle(TextMgr::get(TextId::ModelColour));
    m_pure.setText(defText("Pure Transparent Effect"));
    m_section.setText(defText("Color Selection"));
    m_colorType->setItemText(0, TextMgr::get(TextId::PrinterInkColor));
    m_colorType->setItemText(1, TextMgr::get(TextId::RGBColorPicker));
    m_colorType->setItemText(2, TextMgr::get(TextId::CMYKColorPicker));
    m_colorType->setPlaceholderText(defText("Click to select"));
    m_rgbFavorites->setTitle(TextMgr::get(TextId::Favorites));
    m_cmykFavorites->setTitle(TextMgr::get(TextId::Favorites));
    m_override.setText(TextMgr::get(TextId::OverrideTexture));
    m_fillingLabel.setText(TextMgr::get(TextId::FillingMaterial));
    m_filling->setItemText(0, TextMgr::get(TextId::Support) + QStringLiteral("(SU)"));
    m_filling->setItemText(1, TextMgr::get(TextId::White) + QStringLiteral("(W)"));
    m_filling->setItemText(2, TextMgr::get(TextId::Clear) + QStringLiteral("(T)"));
    m_filling->setPlaceholderText(defText("Click to select"));
    m_depthLabel.setText(defText("Support Infill Start Depth"));
    m_depth.setToolTip(defText("Distance inward from the model surface before support infill starts. "
                               "Applies to the entire print task."));
    // The hint is a translated sentence with counts in it, so it is built again from the current
    // pick and not just looked up.
    setHint(modelColorSelectionHint(nullptr));
}

void ModelSettingsDlg::setupLayout()
{
    m_contentLayout->setContentsMargins(16, 8, 16, 12);
    m_scrollArea = new QScrollArea(this);
    // The content follows the width of the scroll area. With the horizontal bar switched off,
    // content wider than the panel would otherwise be cut with no way to reach it.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea{border:none;}"));
    m_contentWidget = new QWidget();
    m_contentWidget->setStyleSheet(QStringLiteral("QWidget{background:white;}"));

    auto* content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    content->addWidget(&m_pure);
    content->addWidget(&m_separator);
    auto* sections = new QVBoxLayout();
    sections->setSpacing(8);

    auto* first = new QVBoxLayout();
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(7, 0, 7, 0);
    header->addWidget(&m_expand);
    header->addWidget(&m_section);
    header->addStretch(1);
    first->addLayout(header);
    first->addWidget(m_colorBox);
    auto* box = new QVBoxLayout(m_colorBox);
    box->setContentsMargins(10, 8, 10, 8);
    box->setSpacing(6);
    box->addWidget(m_colorType);
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    // All five editors share one column, and onColorTypeChanged() shows those of the chosen type.
    // In a box layout hidden widgets take no room, so the panel shrinks to the visible ones.
    for (QWidget* w : std::initializer_list<QWidget*>{m_inkFavorites, m_rgbFavorites, m_picker, m_cmykFavorites, m_cmyk})
        inner->addWidget(w);
    inner->addStretch(1);
    box->addLayout(inner);
    box->addWidget(&m_override);

    auto* second = new QGridLayout();
    second->setContentsMargins(7, 0, 7, 0);
    second->setVerticalSpacing(8);
    second->addWidget(&m_fillingLabel, 0, 0);
    second->addWidget(m_filling, 0, 1);
    second->addWidget(&m_depthLabel, 1, 0);
    second->addWidget(&m_depth, 1, 1);

    sections->addLayout(first);
    sections->setAlignment(first, Qt::AlignTop);
    sections->addLayout(second);
    sections->setAlignment(second, Qt::AlignTop);
    content->addLayout(sections);
    content->addStretch(1);
    m_contentLayout2 = content;

    m_scrollArea->setWidget(m_contentWidget);
    m_contentLayout->addWidget(m_scrollArea);
    // The panel is confined to its parent, so it has to hear of the parent's resizes;
    // eventFilter() turns them into a new fit.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

void ModelSettingsDlg::connectEvent()
{
    GraphMgr& graph = GraphMgr::inst();
    // activated is emitted for a choice by the user only, so selections made by code are not
    // tracked as choices. The change of editor itself hangs on currentIndexChanged below, which
    // both kinds raise.
    connect(m_colorType, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int type = m_colorType->itemData(index).toInt();
        ModelTracking::selectorChosen(type == 2   ? QStringLiteral("CMYK")
                                      : type == 1 ? QStringLiteral("RGB")
                                                  : QString());
    });
    connect(m_colorType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ModelSettingsDlg::onColorTypeChanged);
    connect(m_filling, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { onSurfaceEffectChanged(); });
    connect(&m_depth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double) { onSupportFillStartDepthChanged(); });
    // clicked, unlike toggled, is not emitted by setChecked(), so the refresh can set this box
    // without starting an edit. The same holds for the override box below.
    connect(&m_pure, &QCheckBox::clicked, this, &ModelSettingsDlg::onPureTransparentEffectChanged);
    connect(&m_override, &QCheckBox::clicked, this, [this](bool) { onOverrideTexChanged(m_override.checkState()); });
    // stateChanged is raised by setChecked() too, so the colour box also follows when the refresh
    // opens or closes the section.
    connect(&m_expand, &QCheckBox::stateChanged, this, [this](int) { hideColorSettings(); });
    // The braced list has one deduced element type, so only signals with the same parameters can
    // join it; others need a connect of their own, as the status and task signals have.
    for (auto signal : {&GraphMgr::pickedModelChanged, &GraphMgr::groupsChanged, &GraphMgr::modelAppearanceChanged,
                        &GraphMgr::currentTrayChanged, &GraphMgr::trayModelChanged})
        connect(&graph, signal, this, &ModelSettingsDlg::onPickedModelChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, [this](QObject*) { onPickedModelChanged(); });
    // Whether the controls may be used depends on a running task, so the start and the end of each
    // task bring a refresh even if the pick stays the same.
    connect(&TaskMgr::inst(), &TaskMgr::taskStarted, this, [this](TaskBase*) { onPickedModelChanged(); });
    connect(&TaskMgr::inst(), &TaskMgr::taskStoped, this, [this](TaskBase*) { onPickedModelChanged(); });
    connect(m_inkFavorites, &FavoritesWgt::emitClicked, this,
            [this](QColor colour, MaterialColor material) { onTrayFavoritesBtnClicked(colour, material); });
    connect(m_picker, &ColorPickerWgt::colorChanged, this, &ModelSettingsDlg::onColorChanged);
    connect(m_picker, &ColorPickerWgt::colorEdited, this,
            [this](QColor colour, MaterialColor material) { applyModelColor(colour, material); });
    connect(m_picker, &ColorPickerWgt::semiTransparentEffectChanged, this,
            &ModelSettingsDlg::onSemiTransparentEffectChanged);
    connect(m_cmyk, &CMYKEditWgt::semiTransparentEffectChanged, this,
            &ModelSettingsDlg::onSemiTransparentEffectChanged);
    connect(m_cmyk, &CMYKEditWgt::colorChanged, this,
            [this](MaterialColor material, bool fromSwatch) { onCMYKColorChanged(material, fromSwatch); });
    // The colour stored as a favourite is m_lastColor, so each path that changes the colour must
    // keep it current before the add button is used.
    connect(m_rgbFavorites, &FavoritesWgt::emitAddFavorites, this, [this] {
        m_rgbFavorites->addNewColor(m_lastColor);
        scheduleFit();
    });
    connect(m_cmykFavorites, &FavoritesWgt::emitAddFavorites, this, [this] {
        m_cmykFavorites->addNewColor(m_lastColor);
        scheduleFit();
    });
    connect(m_rgbFavorites, &FavoritesWgt::emitBtnChanged, this, [this](int) { scheduleFit(); });
    connect(m_cmykFavorites, &FavoritesWgt::emitBtnChanged, this, [this](int) { scheduleFit(); });
    connect(m_rgbFavorites, &FavoritesWgt::emitClicked, m_picker, &ColorPickerWgt::onFavoritesColorPicked);
    connect(m_cmykFavorites, &FavoritesWgt::emitClicked, m_cmyk, &CMYKEditWgt::onFavoritesColorPicked);
    // The two favourites lists are linked both ways, so a cancelled default in one updates the
    // buttons of the other.
    connect(m_rgbFavorites, &FavoritesWgt::emitCancelDefault, m_cmykFavorites, &FavoritesWgt::updateBtnState);
    connect(m_cmykFavorites, &FavoritesWgt::emitCancelDefault, m_rgbFavorites, &FavoritesWgt::updateBtnState);
}

// ---- selection analysis

ModelSettingsDlg::GroupLists ModelSettingsDlg::completeSelectedGroups(const graph::ModelPtrs& picked)
{
    // Works in two passes: first count, for each group, all models and picked models below it;
    // then let each picked model climb to its highest fully picked group. Take group A with parts
    // a1 and a2 inside P, which also holds b. Picking a1 and a2 gives A 2 of 2 and P 2 of 3, so
    // both are listed under A. Picking b as well makes P 3 of 3, and all three are listed under P.
    struct SelectionCount
    {
        int total = 0;
        int selected = 0;
    };
    GraphMgr& graph = GraphMgr::inst();
    const std::set<graph::ModelPtr> pickedSet(picked.begin(), picked.end());
    graph::ModelPtrs all;
    graph.getAllModelList(all);
    std::map<GroupPtr, SelectionCount> counts;
    for (const graph::ModelPtr& model : all) {
        GroupPtr group;
        graph.getModelGroup(model, group);
        const bool isPicked = pickedSet.count(model) != 0;
        // A model counts for every ancestor and not just its direct group; otherwise a parent made
        // only of subgroups would have no count at all.
        for (; group; group = graph.getParentGroup(group)) {
            SelectionCount& c = counts[group];
            ++c.total;
            if (isPicked)
                ++c.selected;
        }
    }
    GroupLists lists;
    for (const graph::ModelPtr& model : picked) {
        GroupPtr group;
        graph.getModelGroup(model, group);
        GroupPtr outermost;
        while (group) {
            const auto it = counts.find(group);
            // The climb can end at the first incomplete group, since whatever contains it also
            // contains the model that was not picked.
            if (it == counts.end() || it->second.total != it->second.selected)
                break;
            outermost = group;
            group = graph.getParentGroup(group);
        }
        // A picked model with no complete group is left out of the result. Callers detect this by
        // comparing the number of listed models with the number picked.
        if (outermost)
            lists[outermost].push_back(model);
    }
    return lists;
}

// The optional set is cleared first and filled only if every picked model lies in a completely
// picked group, so an empty set also stands for a mixed pick. Pass null when just the text is
// wanted.
QString ModelSettingsDlg::modelColorSelectionHint(std::set<GroupPtr>* groups)
{
    GraphMgr& graph = GraphMgr::inst();
    if (groups)
        groups->clear();
    const graph::ModelPtrs picked = pickedModelPtrs();
    const int n = int(picked.size());
    const QString plain = TextMgr::get(TextId::ModelHasBeenSelectedFromThis).arg(n).arg(graph.getModelCnt());
    if (n == 0)
        return plain;
    const GroupLists lists = completeSelectedGroups(picked);
    int s = 0;
    for (const auto& entry : lists)
        s += int(entry.second.size());
    // One loose model is enough for the plain text: with a full group of two and a single part, s
    // is 2 and n is 3, and the groups are not reported.
    if (s != n)
        return plain;
    if (groups)
        for (const auto& entry : lists)
            groups->insert(entry.first);
    return defText("Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected")
        .arg(lists.size())
        .arg(s)
        .arg(n)
        .arg(s);
}

// ---- refresh

void ModelSettingsDlg::selectColorType(int type)
{
    // The blocked signal means that the visible editors do not follow by themselves; a caller that
    // wants them to must call onColorTypeChanged() too. A negative type leaves the box without a
    // selection, showing its placeholder.
    const QSignalBlocker block(m_colorType);
    m_colorType->setCurrentIndex(type < 0 ? -1 : indexOfData(m_colorType, type));
}

void ModelSettingsDlg::onPickedModelChanged()
{
    // The calls below can change controls and the graph, whose signals are connected back to this
    // method; the flag drops those nested calls.
    if (m_refreshing)
        return;
    m_refreshing = true;
    GraphMgr& graph = GraphMgr::inst();
    const bool busy = isBusy();
    const int count = graph.getPickedModelCnt();
    std::set<GroupPtr> groups;
    setHint(modelColorSelectionHint(&groups));
    const graph::ModelPtrs picked = pickedModelPtrs();
    const int n = int(picked.size());
    const std::set<graph::ModelPtr> pickedSet(picked.begin(), picked.end());

    // A new pick, or a new set of complete groups, ends all that was remembered for the last one:
    // the touched and requested flags and both polishing records. A refresh of the same pick keeps
    // them.
    if (pickedSet != m_lastPickedModels || groups != m_lastCompleteGroups) {
        m_lastPickedModels = pickedSet;
        m_lastCompleteGroups = groups;
        m_transparencyTouched = false;
        m_overrideRequested = false;
        m_autoPolishGroups.clear();
        m_autoPolishModels.clear();
        // Complete groups start with no colour type, so all editors are hidden until the user
        // picks one; for other picks the last type used comes back.
        const int type = groups.empty() ? m_rememberedColorType : -1;
        selectColorType(type);
        // Needed because selectColorType() blocks the signal. As m_refreshing is set, this call
        // switches the editors and returns before it edits a model.
        onColorTypeChanged(type);
    }

    updateAutomaticPolishing(picked);

    const int pure = int(pureTransparent(picked).size());
    const bool allPure = n > 0 && pure == n;
    // A wholly pure transparent pick is shown under the ink colours, and that type is remembered
    // for the next pick as well.
    if (allPure) {
        selectColorType(ColorTypeMaterial);
        onColorTypeChanged(ColorTypeMaterial);
        m_rememberedColorType = ColorTypeMaterial;
    }

    const double opacity = ConfigMgr::semiTransparentOpacity();
    // The facade reports colours in 8 bits truncated toward zero, which can
    // fall just outside half a step of the opacity; the truncated opacity counts.
    const double truncated = std::floor(opacity * 255.0) / 255.0;
    int semi = 0;
    for (const graph::ModelPtr& m : picked) {
        // Pure transparent models are not counted as semi-transparent but stay in n, so two
        // semi-transparent models and a pure one give 2 of 3, a partial check.
        if (graph.isPureTransparentEffect(m))
            continue;
        const double alpha = graph.getModelColor(m).alphaF();
        // With an opacity of 0.65, 165.75 is cut to 165 and reported as about 0.647. That is
        // 0.0029 away from 0.65, more than the tolerance, so only the comparison with the
        // truncated value matches. Opaque models are ruled out first, even if the configured
        // opacity is close to 1.
        if (alpha < 1.0 && (std::fabs(alpha - opacity) <= kSemiTolerance || std::fabs(alpha - truncated) <= kSemiTolerance))
            ++semi;
    }
    const Qt::CheckState semiState = n > 0 && semi == n ? Qt::Checked : semi > 0 ? Qt::PartiallyChecked : Qt::Unchecked;
    m_picker->setSemiTransparentState(semiState);
    m_cmyk->setSemiTransparentState(semiState);

    // A colour is shown for a single model only; with several picked, the editors keep what they
    // displayed before.
    if (n == 1) {
        const QColor colour = graph.getModelColor(picked.front());
        m_picker->setDisplayColor(colour);
        m_cmyk->setColor(colour);
    }

    {
        const QSignalBlocker block(&m_pure);
        m_pure.setTristate(false);
        m_pure.setChecked(allPure);
    }
    if (n > 0) {
        // For an empty pick all_of would be true and tick the box, hence the test on n around it.
        // m_overrideRequested keeps the tick alive when the user has asked for an override that
        // the models do not carry yet.
        const bool allOverride = std::all_of(picked.begin(), picked.end(),
                                             [&](const graph::ModelPtr& m) { return graph.isOverrideTex(m); });
        const QSignalBlocker block(&m_override);
        m_override.setChecked(allOverride || m_overrideRequested);
    }

    const bool editable = count != 0 && !busy;
    // The section follows the editable state, so it folds while nothing is picked or a task runs
    // and unfolds with the next refresh that allows edits.
    m_expand.setChecked(editable);
    m_expand.setEnabled(editable);
    m_section.setEnabled(editable);
    m_filling->setEnabled(editable);
    m_pure.setEnabled(editable);

    {
        // The index set here only reports what the models have; with the signal let through it
        // would reach onSurfaceEffectChanged().
        const QSignalBlocker block(m_filling);
        m_override.setEnabled(editable);
        bool same = false;
        const unsigned index = graph.getPickedModelInfillColorIndex(same);
        // One material is shown only if all picked models share it. For complete groups the box
        // stays blank until the user has touched an effect or a material in this pick, because
        // m_transparencyTouched is reset with each new pick.
        if (allPure || m_lastCompleteGroups.empty() || m_transparencyTouched)
            m_filling->setCurrentIndex(same ? indexOfData(m_filling, int(index)) : -1);
        else
            m_filling->setCurrentIndex(-1);
    }

    // A single pure transparent model in the pick locks the colour editors, matching
    // applyModelColor(), which refuses such a pick.
    const bool colourEnabled = pure == 0 && editable && m_override.isChecked();
    m_inkFavorites->setEnable(colourEnabled);
    m_rgbFavorites->setEnable(colourEnabled);
    m_picker->setEnabled(colourEnabled);
    m_cmykFavorites->setEnable(colourEnabled);
    m_cmyk->setEnabled(colourEnabled);
    // Set again without the condition on pure transparency: clicking another ink is one way out of
    // that effect, as onTrayFavoritesBtnClicked() clears it before it passes the colour on.
    m_inkFavorites->setEnable(editable && m_override.isChecked());

    m_colorType->setEnabled(editable);
    m_override.setEnabled(editable);
    // Two loose models of which one is pure transparent leave the box disabled; a single model or
    // a pick of complete groups may still change its infill.
    m_filling->setEnabled(editable && (n == 1 || pure == 0 || !m_lastCompleteGroups.empty()));

    // Must follow the lines that set the index and the enabled state of m_filling, since it
    // derives the depth field from both.
    updateSupportFillStartDepth();
    m_inkFavorites->setSelectedMaterial(allPure ? MaterialClear : MaterialNone);
    hideColorSettings();
    m_refreshing = false;
}

void ModelSettingsDlg::updateSupportFillStartDepth()
{
    // The index is tested first because a box without a selection has no data, and toInt() would
    // turn that into 0, which could be mistaken for a material.
    const bool support = m_filling->currentIndex() >= 0 && m_filling->currentData().toInt() == MaterialSupport;
    m_depthLabel.setVisible(support);
    m_depth.setVisible(support);
    m_depthLabel.setEnabled(m_filling->isEnabled());
    m_depth.setEnabled(m_filling->isEnabled());
    {
        // The value comes from the configuration, so letting the signal through would write the
        // same value back and sync it again.
        const QSignalBlocker block(&m_depth);
        m_depth.setValue(ConfigMgr::inst().slice.supportFillStartDepthMm);
    }
    scheduleFit();
}

void ModelSettingsDlg::hideColorSettings()
{
    m_colorBox->setVisible(m_expand.isChecked());
    scheduleFit();
}

void ModelSettingsDlg::onColorTypeChanged(int type)
{
    // Calls with the type already shown end here, which makes it harmless for the refresh to call
    // this method each time.
    const int old = m_currentColorType;
    if (type == old)
        return;
    // Choosing RGB or CMYK by hand lifts the pure transparent effect, since those editors cannot
    // act on such models. A change from no type at all does so only for complete groups, whose
    // refresh is what leaves the type empty.
    if (!m_refreshing && (type == ColorTypeRgb || type == ColorTypeCmyk) &&
        (old != -1 || !m_lastCompleteGroups.empty()) && !isBusy()) {
        const graph::ModelPtrs pure = pureTransparent(pickedModelPtrs());
        if (!pure.empty()) {
            // Both flags are stored before the graph is changed, because its signals may start a
            // refresh at once and that refresh reads them.
            m_transparencyTouched = true;
            m_overrideRequested = m_override.isChecked();
            GraphMgr::inst().setPureTransparentEffect(pure, false, false);
        }
    }
    if (type == ColorTypeMaterial && !m_refreshing)
        m_overrideRequested = false;
    m_inkFavorites->setVisible(type == ColorTypeMaterial);
    for (FavoritesWgt* f : {m_rgbFavorites, m_cmykFavorites}) {
        f->setTitle(TextMgr::get(TextId::Favorites));
        f->onColorTypeChanged(ColorType(old), ColorType(type));
    }
    m_rgbFavorites->setVisible(type == ColorTypeRgb);
    m_picker->setVisible(type == ColorTypeRgb);
    m_cmykFavorites->setVisible(type == ColorTypeCmyk);
    m_cmyk->setVisible(type == ColorTypeCmyk);
    scheduleFit();
    // Recorded before onPickedModelChanged() below, which may call this method again and must then
    // compare with the new type.
    m_currentColorType = type;
    // During a refresh only the visible editors change; the remembered type and the colour stay
    // untouched, and no second refresh starts.
    if (m_refreshing)
        return;
    if (type != -1)
        m_rememberedColorType = type;
    onPickedModelChanged();
    if (old == ColorTypeMaterial && (type == ColorTypeRgb || type == ColorTypeCmyk)) {
        QColor colour = m_picker->currentColor();
        // When leaving the inks, a colour with alpha 0 would show as nothing in the editors, so it
        // is made opaque there. No model is changed by this step.
        if (colour.alpha() == 0) {
            colour.setAlpha(255);
            m_picker->setDisplayColor(colour);
            m_cmyk->setColor(colour);
        }
    }
}

// ---- edits

void ModelSettingsDlg::onPureTransparentEffectChanged(bool on)
{
    if (m_refreshing || isBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    // Set ahead of the graph calls, for a refresh they trigger already depends on these flags.
    // Turning the effect on drops a pending override request; turning it off keeps the tick the
    // user sees.
    m_transparencyTouched = true;
    m_overrideRequested = on ? false : m_override.isChecked();
    const graph::ModelPtrs picked = pickedModelPtrs();
    if (on) {
        if (!picked.empty()) {
            EventTracker::instance()->track(ModelCheckEvent::CheckPureTransparencyEffect, QJsonObject());
            ModelTracking::selectorChosen(QString());
        }
        // With the records cleared, the next refresh treats each complete group as new and sets
        // its highlight wrap again, while a loose model is merely recorded afresh.
        m_autoPolishGroups.clear();
        m_autoPolishModels.clear();
        graph.setPureTransparentEffect(picked, true, false);
        // The signal is left unblocked on purpose of reaching onColorTypeChanged(), so the editors
        // switch to the inks if another type was shown.
        m_colorType->setCurrentIndex(indexOfData(m_colorType, ColorTypeMaterial));
    } else {
        // Only the models that have the effect are passed, so the others in a mixed pick are not
        // touched by clearing it.
        graph.setPureTransparentEffect(pureTransparent(picked), false, true);
    }
}

void ModelSettingsDlg::onOverrideTexChanged(int state)
{
    if (m_refreshing || isBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    const bool checked = m_override.isChecked();
    const bool requested = m_overrideRequested;
    m_overrideRequested = false;
    const graph::ModelPtrs picked = pickedModelPtrs();
    const bool anyOverride =
        std::any_of(picked.begin(), picked.end(), [&](const graph::ModelPtr& m) { return graph.isOverrideTex(m); });
    // The tick stood for a request alone and no picked model has an override, so there is nothing
    // to undo and a refresh is enough to show the true state.
    if (!checked && requested && !anyOverride) {
        onPickedModelChanged();
        return;
    }
    graph::ModelPtrs pure;
    // Taking the override away also ends the pure transparent effect. The affected models are kept
    // in a list so that the loop below can leave them out.
    if (!checked) {
        pure = pureTransparent(picked);
        if (!pure.empty())
            m_transparencyTouched = true;
        graph.setPureTransparentEffect(pure, false, true);
    }
    graph.setOverrideTex(picked, checked);
    graph::ModelPtrs changed;
    std::vector<graph::ColorMode> modes;
    // The two lists run in parallel, one mode per model. Ticking moves models whose source mode is
    // not Uniform to Uniform; unticking gives models that are Uniform now their source mode back.
    // A model already Uniform at its source needs no entry when the box is ticked.
    for (const graph::ModelPtr& m : picked) {
        if (std::find(pure.begin(), pure.end(), m) != pure.end())
            continue;
        if (checked && graph.getModelSrcColorMode(m) != graph::ColorMode::Uniform) {
            changed.push_back(m);
            modes.push_back(graph::ColorMode::Uniform);
        } else if (!checked && graph.getModelColorMode(m) == graph::ColorMode::Uniform) {
            changed.push_back(m);
            modes.push_back(graph.getModelSrcColorMode(m));
        }
    }
    if (!changed.empty())
        graph.setModelsColorMode(changed, modes, false);
    if (m_override.isTristate() && state != Qt::PartiallyChecked) {
        const QSignalBlocker block(&m_override);
        m_override.setTristate(false);
    }
    onPickedModelChanged();
}

void ModelSettingsDlg::onTrayFavoritesBtnClicked(const QColor& colour, int material)
{
    if (m_refreshing || isBusy() || !m_override.isChecked() || !m_inkFavorites->isEnabled())
        return;
    GraphMgr& graph = GraphMgr::inst();
    m_transparencyTouched = true;
    m_overrideRequested = true;
    // Clear passes only its colour to the CMYK editor; the effects, the background and the infill
    // keep their values, unlike with the other inks below.
    if (material == MaterialClear) {
        m_cmyk->onFavoritesColorPicked(colour, MaterialColor(material));
        onPickedModelChanged();
        // Has to come after the refresh, which sets the marked ink itself and would overwrite this
        // one.
        m_inkFavorites->setSelectedMaterial(MaterialClear);
        return;
    }
    // The effect must go before the CMYK editor gets the colour, because applyModelColor() turns
    // down any pick that still holds a pure transparent model.
    graph.setPureTransparentEffect(pickedModelPtrs(), false, false);
    graph.setPickedModelSemiTransparentEffect(false);
    m_cmyk->onFavoritesColorPicked(colour, MaterialColor(material));
    graph.setPickedModelBGColorIndex(MaterialWhite);
    graph.setPickedModelInfillColorIndex(MaterialWhite);
    onPickedModelChanged();
    m_inkFavorites->setSelectedMaterial(MaterialColor(material));
}

void ModelSettingsDlg::applyModelColor(const QColor& colour, int material)
{
    if (m_refreshing || isBusy() || !m_override.isChecked())
        return;
    GraphMgr& graph = GraphMgr::inst();
    const graph::ModelPtrs picked = pickedModelPtrs();
    // One pure transparent model stops the edit for the whole pick, so a colour is never applied
    // to just a part of it.
    if (!pureTransparent(picked).empty())
        return;
    // The override is really set a few lines below, so the pending request has served its purpose.
    m_overrideRequested = false;
    m_lastColor = colour;
    m_picker->setDisplayColor(colour);
    graph.setOverrideTex(picked, true);
    // The mode list needs one entry per picked model. Override and Uniform mode are set first, so
    // that the colour set last is the one the models show.
    graph.setModelsColorMode(picked, std::vector<graph::ColorMode>(picked.size(), graph::ColorMode::Uniform), false);
    graph.setPickedModelColor(graph::Color(float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                                           float(colour.alphaF())),
                              unsigned(material));
}

void ModelSettingsDlg::onColorChanged()
{
    // Only notes the colour for the add button. The models change through colorEdited, which is
    // connected to applyModelColor().
    m_lastColor = m_picker->currentColor();
    m_rgbFavorites->updateAddBtnState(m_lastColor, false);
}

void ModelSettingsDlg::onCMYKColorChanged(int material, bool fromSwatch)
{
    if (m_refreshing || isBusy() || !m_override.isChecked())
        return;
    // Comes first because it stores the new colour in m_lastColor, which the next line reads. If
    // it turns the pick down, the earlier colour remains there.
    applyModelColor(m_cmyk->getColor(), material);
    m_cmykFavorites->updateAddBtnState(m_lastColor, fromSwatch);
}

void ModelSettingsDlg::onSemiTransparentEffectChanged(bool on)
{
    if (m_refreshing || isBusy() || !m_override.isChecked())
        return;
    GraphMgr& graph = GraphMgr::inst();
    m_transparencyTouched = true;
    m_overrideRequested = false;
    // Switching the effect on clears the polishing records, so complete groups get their highlight
    // wrap set anew at the next refresh; switching it off keeps the records for comparison.
    if (on) {
        m_autoPolishGroups.clear();
        m_autoPolishModels.clear();
    }
    graph.setOverrideTex(pickedModelPtrs(), true);
    graph.setPickedModelSemiTransparentEffect(on);
}

void ModelSettingsDlg::onSurfaceEffectChanged()
{
    // An index of -1 stands for differing or undisclosed materials and is no choice, so it must
    // not reach the models.
    if (m_refreshing || isBusy() || m_filling->currentIndex() < 0 || !m_filling->isEnabled())
        return;
    GraphMgr& graph = GraphMgr::inst();
    m_transparencyTouched = true;
    const int material = m_filling->currentData().toInt();
    // Any material but clear ends the semi-transparent effect. The background and the infill then
    // get the same index, so the two stay in step.
    if (material != MaterialClear)
        graph.setPickedModelSemiTransparentEffect(false);
    graph.setPickedModelBGColorIndex(unsigned(material));
    graph.setPickedModelInfillColorIndex(unsigned(material));
    onPickedModelChanged();
}

void ModelSettingsDlg::onSupportFillStartDepthChanged()
{
    if (m_refreshing || !m_filling->isEnabled() || m_filling->currentIndex() < 0 ||
        m_filling->currentData().toInt() != MaterialSupport)
        return;
    // The depth lives in the slicing settings and not in the models, so one value counts for the
    // whole print whatever is picked. The signal that follows announces that the project state
    // changed.
    ConfigMgr::inst().slice.supportFillStartDepthMm = m_depth.value();
    ConfigMgr::syncSlice();
    emit GraphMgr::inst().projStateUpdated();
}

void ModelSettingsDlg::updateAutomaticPolishing(const graph::ModelPtrs& picked)
{
    // Returning before the records are touched means that a change made meanwhile is still noticed
    // by the first refresh after the task.
    if (isBusy())
        return;
    GraphMgr& graph = GraphMgr::inst();
    const GroupLists lists = completeSelectedGroups(picked);
    for (const auto& entry : lists) {
        const bool uses = graph.modelsUseTransparentMaterial(entry.second);
        // A complete group gets its wrap on first sight, and after that only when its use of
        // transparent material flips, so repeated refreshes do not write the same value again.
        const auto it = m_autoPolishGroups.find(entry.first);
        if (it != m_autoPolishGroups.end() && it->second == uses)
            continue;
        m_autoPolishGroups[entry.first] = uses;
        graph.setModelsHighlightWrap(entry.second, uses, 0.5f);
    }
    for (const graph::ModelPtr& m : picked) {
        GroupPtr group;
        graph.getModelGroup(m, group);
        // Parts of a group are skipped here: a complete group was handled above, and a partly
        // picked one is left alone.
        if (group)
            continue;
        const bool uses = graph.modelsUseTransparentMaterial({m});
        const auto it = m_autoPolishModels.find(m);
        // A loose model is only recorded on first sight, so picking it does not alter it. If it
        // was recorded as false and then gets a transparent material, the next refresh sees true
        // and turns the wrap on.
        if (it == m_autoPolishModels.end()) {
            m_autoPolishModels[m] = uses;
            continue;
        }
        if (it->second == uses)
            continue;
        it->second = uses;
        graph.setModelsHighlightWrap({m}, uses, 0.5f);
    }
}

// ---- size and place

void ModelSettingsDlg::setAnchor(const QPoint& p)
{
    // Repeating the same point costs no new fit; the first call always goes through, as
    // m_anchorValid is still false.
    if (m_anchorValid && m_anchor == p)
        return;
    m_anchor = p;
    m_anchorValid = true;
    scheduleFit();
}

void ModelSettingsDlg::scheduleFit()
{
    // One queued fit serves all requests made before it runs, so a refresh that asks several times
    // leads to a single resize. Before setupLayout() there is no content to measure, and requests
    // from translate() end here.
    if (!m_contentWidget || m_adjustPending)
        return;
    m_adjustPending = true;
    QMetaObject::invokeMethod(this, "adjustToContents", Qt::QueuedConnection);
}

void ModelSettingsDlg::onFontSizeChanged(int size)
{
    // Sizes scale with the font and are cut to whole pixels: a factor of 1.25 turns 32 into 40 and
    // 140 into 175.
    const float f = Utils::fontScaleFactor(size);
    m_colorType->setFixedHeight(int(32 * f));
    m_filling->setFixedHeight(int(32 * f));
    m_depth.setFixedHeight(int(32 * f));
    m_depth.setMinimumWidth(int(140 * f));
    scheduleFit();
}

// Forces sizes to be computed now and not at the next layout event, because adjustToContents()
// measures right after a change. The panel's own layout is only invalidated, since its final size
// is not known yet.
void ModelSettingsDlg::refreshColorLayout()
{
    std::vector<QLayout*> layouts;
    collectLayouts(m_contentWidget->layout(), layouts);
    for (QLayout* l : layouts) {
        l->invalidate();
        l->activate();
    }
    layout()->invalidate();
}

int ModelSettingsDlg::contentHeightFor(int w)
{
    const QMargins body = m_contentLayout->contentsMargins();
    const int fw = m_scrollArea->frameWidth();
    QLayout* content = m_contentWidget->layout();
    // With side margins of 16 each and no frame, a panel width of 400 leaves 368 for the content.
    // The floor of 1 guards against margins wider than the panel.
    const int inner = std::max(1, w - (body.left() + body.right() + 2 * fw));
    int c = content->totalSizeHint().height();
    // Content narrower than it would like may wrap its text and grow taller, so its height is
    // asked for that width; otherwise the plain hint is right.
    if (inner < content->totalSizeHint().width() && content->hasHeightForWidth())
        c = content->totalHeightForWidth(inner);
    QLayout* panel = layout();
    const QMargins pm = panel->contentsMargins();
    int h = pm.top() + pm.bottom() + c + 2 * fw + body.top() + body.bottom();
    for (int i = 0; i < panel->count(); ++i) {
        QLayoutItem* item = panel->itemAt(i);
        // The content layout has been counted above through its margins and the full content
        // height. Its own hint would come from the scroll area, which can be smaller than what it
        // holds.
        if (item->layout() == m_contentLayout)
            continue;
        h += item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
    }
    return h;
}

void ModelSettingsDlg::adjustToContents()
{
    // Lowered before any work, so that a change made during this fit can queue another one.
    m_adjustPending = false;
    if (!m_contentWidget || !m_scrollArea)
        return;
    QRect area = parentWidget() ? parentWidget()->contentsRect()
                                : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800));
    area.adjust(10, 10, -10, -10);
    // QRect edges are inclusive, right() being left() + width() - 1, which is why the widths and
    // heights below add 1.
    const int L = area.left(), R = area.right(), T = area.top(), B = area.bottom();
    if (L > R || T > B)
        return;
    // Without a given anchor the present top right corner becomes one, so later fits grow to the
    // left and down from where the panel stands.
    if (!m_anchorValid && isVisible()) {
        m_anchor = QPoint(geometry().right(), geometry().top());
        m_anchorValid = true;
    }
    int x = R;
    int top = T;
    if (m_anchorValid) {
        x = std::max(std::min(m_anchor.x(), R), L);
        top = std::max(std::min(m_anchor.y(), B), T);
    }
    const float f = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    m_expand.setFixedWidth(int(20 * f));
    m_section.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Offers the picker practically unlimited height first, so that a squeeze from an earlier fit
    // does not enter the measurement.
    m_picker->fitToHeight(16777215);
    refreshColorLayout();

    const QMargins body = m_contentLayout->contentsMargins();
    const int fw = m_scrollArea->frameWidth();
    // Room for the vertical scroll bar is always included, so its appearance does not cover or
    // narrow the content.
    int w = body.left() + body.right() + m_contentWidget->layout()->totalSizeHint().width() + 2 * fw +
            m_scrollArea->verticalScrollBar()->sizeHint().width();
    w = std::max({w, int(380 * f), layout()->minimumSize().width()});
    // The right edge is fixed at x, so the panel may reach left to L at most: x = 1000 and L = 10
    // allow 991 pixels. This limit comes last and wins over the minimum widths.
    w = std::min(w, x - L + 1);

    int h = contentHeightFor(w);
    const int available = B - top + 1;
    // The picker gives way before anything scrolls. With h = 900, 800 available and a picker hint
    // of 420, it is asked to fit into 320, and the height is then measured again.
    if (h > available && m_picker->isVisible()) {
        m_picker->fitToHeight(m_picker->sizeHint().height() - (h - available));
        refreshColorLayout();
        h = contentHeightFor(w);
    }
    // Whatever still does not fit is left to the scroll area.
    h = std::min(h, available);
    if (size() != QSize(w, h))
        setFixedSize(w, h);
    if (isVisible())
        move(x - width() + 1, top);
}

// ---- events

bool ModelSettingsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still handed on, so the parent resizes as usual. The fit is
    // queued and so runs when the parent has its new size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        scheduleFit();
    return BrtBaseWgt::eventFilter(watched, event);
}

void ModelSettingsDlg::mousePressEvent(QMouseEvent* event)
{
    BrtBaseWgt::mousePressEvent(event);
}

void ModelSettingsDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as a restore, and keeps the state.
    // When the program shows the panel, forgetting the last pick makes any non-empty pick count as
    // new and resets what was remembered for it.
    if (!event->spontaneous()) {
        m_lastPickedModels.clear();
        m_lastCompleteGroups.clear();
        onPickedModelChanged();
    }
    // Called directly and not queued, so the panel gets its size and place before it is first
    // painted.
    adjustToContents();
    BrtBaseWgt::showEvent(event);
}

#include "moc_ModelSettingsDlg.cpp"
