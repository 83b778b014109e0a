/*
 * Gathers the warnings for the current tray (model defects, overlaps, models out of frame, ink
 * trouble and a colour preview hint) and shows them as a scrolling list or, in instant mode, one
 * at a time. Event handlers re-check a condition and update its record: warn says that it holds,
 * show that its widget is listed, isNew that it is unread, and updateAt orders it. They then call
 * sortPromptWgt, which rebuilds the list, lets promptWgtAdjust settle flags and sizes, and emits
 * the result. Model facts come from the callbacks in PromptSources, each tested before use.
 */
#include "overlay/SystemPromptWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/InkWidgets.h"
#include "util/Utils.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <logging/EventTracker.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

// The out-of-frame text box ignores mouse moves.
class TextEditEventFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the event here; everything else goes on as usual.
        if (event->type() == QEvent::MouseMove)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Makes the box a plain display: it cannot be edited, selected or scrolled, since
// onFontSizeChanged sizes it to its text. Drops are switched off on the viewport as well, because
// that child is what lies under the mouse.
void setupTextBox(QPlainTextEdit& box)
{
    box.setReadOnly(true);
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setAcceptDrops(false);
    box.viewport()->setAcceptDrops(false);
}

using TimeMap = std::map<long long, QWidget*, std::greater<long long>>;

// Of two widgets with the same time the one inserted later comes first.
void insertByTime(TimeMap& map, long long t, QWidget* w)
{
    // A widget already in the map keeps its first place. sortPromptWgt relies on this, as in
    // instant mode it may offer the same widget twice.
    for (const auto& entry : map) {
        if (entry.second == w)
            return;
    }
    // Keys must be unique, so a taken time is raised until it is free: with 1000 and 1001 in use
    // the new widget gets 1002. The map sorts downwards, which puts it first.
    while (map.count(t))
        ++t;
    map.emplace(t, w);
}

} // namespace

// The order of the steps matters: initWidget creates the ink rows that setupLayout places and that
// translate reaches through onMaterialBoxChanged. The sizes are computed once the texts are there,
// and the last call checks for transparent models and sorts if it finds any.
SystemPromptWgt::SystemPromptWgt(QWidget* parent)
    : BrtBaseTipWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, false, TitleBarPrompt)
{
    initWidget();
    setupLayout();
    translate();
    connectEvent();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    updateColorPreviewPrompt(true);
}

// Without a callback this is the default tray, so the records still have a key to live under.
PromptTray SystemPromptWgt::tray() const
{
    const auto& src = PromptSources::inst();
    return src.currentTray ? src.currentTray() : PromptTray();
}

std::vector<PromptModel> SystemPromptWgt::models() const
{
    std::vector<PromptModel> out;
    if (PromptSources::inst().modelList)
        PromptSources::inst().modelList(out);
    return out;
}

// The clock can be replaced through PromptSources. The values are milliseconds and are compared
// with each other to order the prompts, so all of them must come from here.
qint64 SystemPromptWgt::now() const
{
    const auto& src = PromptSources::inst();
    return src.now ? src.now() : QDateTime::currentMSecsSinceEpoch();
}

void SystemPromptWgt::initWidget()
{
    setStyleSheet(QStringLiteral("QWidget{background:transparent; border:none;}"));
    // Rich text is needed for the link that translate() builds; its click arrives as
    // linkActivated.
    m_defectLabel.setTextFormat(Qt::RichText);
    m_defectLabel.setWordWrap(true);
    m_defectLabel.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_overlapText.setObjectName(QStringLiteral("modelCollisionPromptText"));
    setupTextBox(m_overlapText);
    setupTextBox(m_outFrameText);
    m_outFrameText.installEventFilter(new TextEditEventFilter(this));
    m_colorPreview.setObjectName(QStringLiteral("transparentColorPreviewPrompt"));
    m_colorPreviewTitle.setObjectName(QStringLiteral("transparentColorPreviewTitle"));
    m_colorPreviewText.setObjectName(QStringLiteral("transparentColorPreviewText"));
    m_colorPreviewText.setTextFormat(Qt::PlainText);
    m_colorPreviewText.setWordWrap(true);
    m_colorPreviewText.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* title : {&m_overlapTitle, &m_outFrameTitle, &m_colorPreviewTitle})
        title->setStyleSheet(QStringLiteral("QLabel{font-weight:bold;}"));
    // Creates all 21 rows up front, 7 inks by 3 warning types, hidden and owned by this widget.
    // Later code looks them up with at() and does not test for a missing row.
    for (int ink = 0; ink < 7; ++ink) {
        for (int type = 0; type < 3; ++type) {
            auto* row = new InkWarningItemWgt(InkType(ink), InkWarningType(type), this);
            row->show = false;
            row->updateAt = now();
            row->setVisible(false);
            inkRows[{InkType(ink), InkWarningType(type)}] = row;
        }
    }
}

// Puts the scroll area into the frame of the base class and all prompts into its list. The order
// chosen here is only the first one; sortPromptWgt takes the list apart and rebuilds it.
void SystemPromptWgt::setupLayout()
{
    m_contentLayout->setContentsMargins(16, 0, 16, 16);
    m_contentLayout->setSpacing(0);
    m_contentLayout->addWidget(&m_scroll);
    m_scroll.setWidgetResizable(true);
    m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listLayout = new QVBoxLayout(&m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(20);
    m_scroll.setWidget(&m_list);

    auto* defect = new QHBoxLayout(&m_defect);
    defect->setContentsMargins(0, 0, 0, 0);
    defect->setSpacing(10);
    defect->addWidget(&m_defectLabel);
    defect->addStretch(1);
    // Builds a prompt made of a title above a body, used for overlap and out of frame.
    const auto titled = [](QWidget& w, QLabel& title, QWidget& body) {
        auto* box = new QVBoxLayout(&w);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        box->addWidget(&title, 0, Qt::AlignLeft);
        box->addWidget(&body, 0, Qt::AlignLeft);
    };
    titled(m_overlap, m_overlapTitle, m_overlapText);
    titled(m_outFrame, m_outFrameTitle, m_outFrameText);
    auto* preview = new QVBoxLayout(&m_colorPreview);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(4);
    preview->addWidget(&m_colorPreviewTitle);
    preview->addWidget(&m_colorPreviewText);

    // Each widget is entered in shownWidgets as well as in the layout, as the two are meant to
    // hold the same widgets in the same order.
    for (QWidget* w : {&m_defect, &m_overlap, &m_outFrame, &m_colorPreview}) {
        listLayout->addWidget(w);
        shownWidgets.push_back(w);
        w->setVisible(false);
    }
    for (auto& entry : inkRows) {
        listLayout->addWidget(entry.second);
        shownWidgets.push_back(entry.second);
    }
    // Keeps the prompts at the top. emptyList removes this stretch too, so sortPromptWgt adds a
    // new one at its end.
    listLayout->addStretch(1);
}

void SystemPromptWgt::connectEvent()
{
    // A click is not opened as a web address: it is tracked and passed on as a request for the
    // defect window.
    connect(&m_defectLabel, &QLabel::linkActivated, &m_defectLabel,
            [](const QString&) {
                EventTracker::instance()->track(ModelCheckEvent::DefectDetail, QJsonObject());
                emit MainWndPtr::inst().emitShowDefectWgt();
            },
            Qt::DirectConnection);
    PromptEvents& events = PromptEvents::inst();
    connect(&events, &PromptEvents::modelErrChanged, this, &SystemPromptWgt::onModelErrChanged);
    // Slots run in the order they were connected, so the colour hint is up to date before
    // onModelCountChanged looks for unread prompts.
    connect(&events, &PromptEvents::modelCountChanged, this, [this](int) { updateColorPreviewPrompt(true); });
    connect(&events, &PromptEvents::modelCountChanged, this, [this](int) { onModelCountChanged(); });
    connect(&events, &PromptEvents::sceneColorEffectChanged, this, [this] { updateColorPreviewPrompt(true); });
    connect(&events, &PromptEvents::modelAppearanceChanged, this, [this] { updateColorPreviewPrompt(true); });
    connect(&events, &PromptEvents::trayModelChanged, this, [this] { updateColorPreviewPrompt(true); });
    connect(&events, &PromptEvents::projStateUpdated, this, [this] { updateColorPreviewPrompt(true); });
    // The widget, not the sender, is the context: the events outlive it.
    connect(&events, &PromptEvents::currentTrayChanged, this,
            [this] {
                // Passes false because the sort follows in any case. It has to, since the records
                // of the new tray differ even when the colour hint does not.
                updateColorPreviewPrompt(false);
                sortPromptWgt();
            },
            Qt::DirectConnection);
    connect(&events, &PromptEvents::collisionCheckEnd, this, &SystemPromptWgt::onCheckCollisionEnd);
    connect(&events, &PromptEvents::projStateUpdated, this, &SystemPromptWgt::onModelMoved);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::materialBoxUpdated, this, &SystemPromptWgt::onMaterialBoxChanged);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &SystemPromptWgt::onConnectChanged);
}

// Puts the names before the message, as in "a, b" followed by the text. Overlapping parts of one
// disassembled group get a message of their own.
QString SystemPromptWgt::collisionPromptText(const PromptInfo& info) const
{
    const QString message =
        info.isDisassembled
            ? QCoreApplication::translate("def", "Models overlap! This group is disassembled and material ownership "
                                                 "in the overlapping regions has not been assigned. Switch to "
                                                 "assembled mode and set part priorities, or ungroup the models "
                                                 "before printing.")
            : TextMgr::get(TextId::ModelsOverlapUnableToPrintPlease);
    return info.names.join(QStringLiteral(", ")) + QLatin1Char(' ') + message;
}

QString SystemPromptWgt::outFramePromptText(const PromptInfo& info) const
{
    return info.names.join(QLatin1Char(',')) + QLatin1Char(' ') + TextMgr::get(TextId::ModelOutOfPlatformFrame);
}

void SystemPromptWgt::updateCollisionContent()
{
    // Rebuilds the text from the stored record, so it also serves after a tray or language change
    // when no new check has run.
    m_overlapText.setPlainText(collisionPromptText(collisionInfos[tray()]));
}

void SystemPromptWgt::updateOutFrameContent()
{
    m_outFrameText.setPlainText(outFramePromptText(outFrameInfos[tray()]));
}

// Sets every text anew and can be called again at any time after initWidget. The parts made from
// names or ink data are rebuilt from what is stored.
void SystemPromptWgt::translate()
{
    setWindowTitle(TextMgr::get(TextId::SystemPrompt));
    // The texts are escaped because they are placed inside HTML; an unescaped quote or angle
    // bracket would break the link.
    const QString link = QStringLiteral("<a style=\"color:#0079D7; text-decoration:none;\" href=\"%1\">%2</a>")
                             .arg(TextMgr::get(TextId::WebsiteLink).toHtmlEscaped(),
                                  TextMgr::get(TextId::ViewModelDefects).toHtmlEscaped());
    m_defectLabel.setText(QStringLiteral("<b>%1:</b><br/><br/>%2<br/>%3")
                              .arg(TextMgr::get(TextId::ModelInformation).toHtmlEscaped(),
                                   TextMgr::get(TextId::SomeModelsHaveDefectsWhichMay).toHtmlEscaped(), link));
    m_overlapTitle.setText(TextMgr::get(TextId::ModelOverlap));
    m_outFrameTitle.setText(TextMgr::get(TextId::ModelOutOfFrame));
    m_colorPreviewTitle.setText(TextMgr::get(TextId::ColorPreview));
    m_colorPreviewText.setText(QCoreApplication::translate(
        "def", "After printing, polish and oil the model to achieve the transparent appearance shown in the color "
               "preview."));
    const PromptTray t = tray();
    // Without names there is nothing to say, and the message alone would stand there without a
    // subject.
    if (!outFrameInfos[t].names.isEmpty())
        updateOutFrameContent();
    if (!collisionInfos[t].names.isEmpty())
        updateCollisionContent();
    onMaterialBoxChanged();
    // Comes last, since the heights follow from the texts set above.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void SystemPromptWgt::showEvent(QShowEvent* event)
{
    BrtBaseTipWgt::showEvent(event);
}

// ---- prompt sources ----

void SystemPromptWgt::onModelErrChanged()
{
    // Compares the models that have defects now with those known from before. The prompt becomes
    // news only when a model is added, not when one is repaired or removed.
    PromptInfo& info = defectInfos[tray()];
    const auto& src = PromptSources::inst();
    std::map<PromptModel, DefectInfo> found;
    // One time for the whole pass, so all models found in it count as equally old.
    const qint64 t = now();
    for (const PromptModel& m : models()) {
        if (src.defectLevel && src.defectLevel(m) != 0)
            found[m] = DefectInfo{m, t};
    }
    // No defects are left: the known models are forgotten, so the next defect counts as the first
    // again.
    if (found.empty()) {
        defectModels.clear();
        info.isNew = false;
        info.warn = false;
        m_defect.setVisible(false);
        info.show = false;
    } else {
        if (defectModels.empty()) {
            info.updateAt = found.begin()->second.detectedAt;
            info.isNew = true;
            defectModels = found;
        } else {
            // Drops the models that no longer have a defect, without marking news. erase() returns
            // the next valid iterator, which keeps the loop going.
            for (auto it = defectModels.begin(); it != defectModels.end();)
                it = found.count(it->first) ? std::next(it) : defectModels.erase(it);
            // With A and B known and B and C found, A was dropped above and C is added here, so
            // the prompt is new and takes C's time.
            for (const auto& entry : found) {
                if (!defectModels.count(entry.first)) {
                    info.updateAt = entry.second.detectedAt;
                    info.isNew = true;
                    defectModels.insert(entry);
                }
            }
        }
        info.warn = true;
        m_defect.setVisible(true);
        info.show = true;
    }
    sortPromptWgt();
}

void SystemPromptWgt::onCheckCollisionEnd(const std::map<PromptModel, bool>& result)
{
    // Turns the outcome of a check, a flag for each model, into a sorted list of names and the
    // choice between two messages. The list is touched only when names or message differ from the
    // record.
    PromptInfo& info = collisionInfos[tray()];
    const auto& src = PromptSources::inst();
    QStringList names;
    int count = 0;
    PromptGroup first;
    bool sameDisassembled = true;
    for (const auto& entry : result) {
        if (!entry.second)
            continue;
        const PromptModel& m = entry.first;
        const PromptGroup group = src.modelGroup ? src.modelGroup(m) : PromptGroup();
        const int attr = src.assembledAttr ? src.assembledAttr(m) : 0;
        if (count == 0)
            first = group;
        ++count;
        // Stays true only while every overlapping model has the same non-null group as the first
        // one and attribute 2. One exception settles it for the rest.
        if (sameDisassembled && !(group && group == first && attr == 2))
            sameDisassembled = false;
        // With attribute 1 the group is named instead of its parts, and only once: two parts of
        // group G and a single model M give "G" and "M". Other models are named one by one, so
        // equal names can repeat.
        if (attr == 1) {
            const QString name = src.groupName ? src.groupName(group) : QString();
            if (!names.contains(name, Qt::CaseSensitive))
                names << name;
        } else {
            names << (src.modelName ? src.modelName(m) : QString());
        }
    }
    // Kept before it is overwritten, since a change of message counts as a change even when the
    // names are the same.
    const bool wasDisassembled = info.isDisassembled;
    // An overlap inside one group takes at least two of its models.
    info.isDisassembled = sameDisassembled && count >= 2;
    if (names.isEmpty()) {
        endNamedPrompt(info, m_overlap);
        return;
    }
    info.warn = true;
    info.show = true;
    names.sort(Qt::CaseSensitive);
    // The same finding again is not news: it keeps its time and so its place in the order, and the
    // prompt is not raised again.
    if (sameNames(info, names) && info.isDisassembled == wasDisassembled) {
        info.isNew = false;
        return;
    }
    m_overlap.setVisible(true);
    info.isNew = true;
    // A changed finding gets a new time, which moves it up among the prompts sorted by time.
    info.updateAt = now();
    info.names = names;
    m_overlapText.setPlainText(collisionPromptText(info));
    sortPromptWgt();
}

// Compares regardless of order. The second list must already be sorted; the stored names are
// sorted in a copy, so the record stays as it is.
bool SystemPromptWgt::sameNames(const PromptInfo& info, const QStringList& sortedNames)
{
    QStringList old = info.names;
    old.sort(Qt::CaseSensitive);
    return old == sortedNames;
}

// The overlap or out-of-frame condition no longer holds: hide it; it counts
// as news only when it listed names before.
void SystemPromptWgt::endNamedPrompt(PromptInfo& info, QWidget& widget)
{
    widget.setVisible(false);
    info.warn = false;
    info.show = false;
    if (!info.names.isEmpty()) {
        info.isNew = true;
        info.names.clear();
        sortPromptWgt();
    } else {
        info.isNew = false;
    }
}

void SystemPromptWgt::onModelMoved()
{
    // Checks which models lie outside the platform. Models assembled together are judged as one
    // unit and reported under the group's name.
    PromptInfo& info = outFrameInfos[tray()];
    const auto& src = PromptSources::inst();
    const std::vector<PromptModel> all = models();
    std::vector<std::vector<PromptModel>> units;
    if (src.assembleUnits) {
        src.assembleUnits(units, all);
    } else {
        // Without the callback each model forms a unit of its own.
        for (const PromptModel& m : all)
            units.push_back({m});
    }
    QStringList names;
    for (const auto& unit : units) {
        // Empty units are skipped, and without an inPlatform callback nothing is reported as out
        // of frame.
        if (unit.empty() || !src.inPlatform || src.inPlatform(unit))
            continue;
        // A unit of one is named after the model, a larger one after the group of its first
        // member. A larger unit without a group adds no name.
        if (unit.size() == 1) {
            names << (src.modelName ? src.modelName(unit[0]) : QString());
        } else if (const PromptGroup group = src.modelGroup ? src.modelGroup(unit[0]) : PromptGroup()) {
            names << (src.groupName ? src.groupName(group) : QString());
        }
    }
    if (names.isEmpty()) {
        endNamedPrompt(info, m_outFrame);
        return;
    }
    info.warn = true;
    names.sort(Qt::CaseSensitive);
    // The same names as before mean the prompt has been seen: the mark is cleared and the order
    // left alone.
    if (sameNames(info, names)) {
        info.isNew = false;
        return;
    }
    info.names = names;
    info.updateAt = now();
    m_outFrame.setVisible(true);
    info.show = true;
    info.isNew = true;
    m_outFrameText.setPlainText(outFramePromptText(info));
    sortPromptWgt();
}

// Looks for a model that will print transparent and raises or drops the hint. Callers that sort by
// themselves afterwards pass false, to avoid doing it twice.
void SystemPromptWgt::updateColorPreviewPrompt(bool resort)
{
    const auto& src = PromptSources::inst();
    bool transparent = false;
    for (const PromptModel& m : models()) {
        if (src.pureTransparent && src.pureTransparent(m)) {
            transparent = true;
            break;
        }
        if (src.colorMode && src.colorMode(m) == 1 && src.modelColor) {
            const double alpha = src.modelColor(m).alphaF();
            // A model in colour mode 1 counts when its alpha is below 1 and within about 0.002 of
            // the configured opacity, which absorbs rounding: for an opacity of 0.5, 0.501 matches
            // and 0.503 does not.
            if (alpha < 1.0 && std::fabs(alpha - double(ConfigMgr::semiTransparentOpacity())) <= 0.00196078431372549) {
                transparent = true;
                break;
            }
        }
    }
    const PromptTray t = tray();
    // Many events lead here. When neither tray nor result has changed, the hint keeps its time and
    // its read state and no sort is run.
    if (t == colorPreviewTray && transparent == colorPreviewInfo.warn)
        return;
    colorPreviewTray = t;
    colorPreviewInfo.warn = colorPreviewInfo.show = colorPreviewInfo.isNew = transparent;
    if (transparent) {
        // The hint is dated at least one later than every active prompt: with an overlap at 1000
        // and the clock also at 1000 it gets 1001. That lets it win in instant mode until
        // something newer turns up.
        qint64 at = now();
        for (const PromptInfo* info : {&defectInfos[t], &collisionInfos[t], &outFrameInfos[t]}) {
            if (info->warn)
                at = std::max(at, info->updateAt + 1);
        }
        for (const auto& entry : inkRows) {
            if (entry.second->warn)
                at = std::max(at, entry.second->updateAt + 1);
        }
        colorPreviewInfo.updateAt = at;
    }
    if (resort)
        sortPromptWgt();
}

// Works out from the ink boxes which inks run low and which are missing, and fills one row for
// each of the two lists.
void SystemPromptWgt::onMaterialBoxChanged()
{
    const com::ComDatMgr* dat = com::ComDatMgr::inst();
    // A reply with an error code says nothing about the inks, so the rows keep their last state.
    if (dat->materialBox.code != com::COM_OK)
        return;
    // Sets, because two boxes may hold the same ink, which should be listed once; they also yield
    // the inks in a fixed order.
    std::set<int> installed;
    std::set<int> low;
    for (const com::material_t& box : dat->materialBox.boxes) {
        // Channels 0 to 6 only, as the ink page reads them.
        if (box.physicsIndex < 0 || box.physicsIndex >= 7)
            continue;
        const InkType ink = Utils::getInkType(box.physicsIndex);
        installed.insert(ink);
        const double warning = InkWeightPolicy::warningWeight(ink);
        // Either weight at or below the warning level is enough: with a level of 50, a current
        // weight of 200 and a limit weight of 50 still count as low.
        if (warning >= box.curWeight || warning >= box.limitWeight)
            low.insert(ink);
    }
    std::vector<InkType> lowInks;
    for (int ink : low)
        lowInks.push_back(InkType(ink));
    // An ink that no box reported counts as missing.
    std::vector<InkType> missing;
    for (int ink = 0; ink < 7; ++ink) {
        if (!installed.count(ink))
            missing.push_back(InkType(ink));
    }
    // The rows stored under InkCyan stand for the whole list here: one shows all low inks, the
    // other all missing ones.
    InkWarningItemWgt* lowRow = inkRows.at({InkCyan, InkWarningLow});
    InkWarningItemWgt* missingRow = inkRows.at({InkCyan, InkWarningDetectFailed});
    lowRow->setWarningInks(lowInks);
    missingRow->setWarningInks(missing);
    // Without news in either row the order and the display are left as they are.
    if (lowRow->isNew || missingRow->isNew)
        sortPromptWgt();
}

void SystemPromptWgt::onConnectChanged(bool connected)
{
    if (connected)
        return;
    // Without a machine the ink data no longer holds, so every row is cleared, its time included.
    // After a new connection the rows are filled again by the next material box update.
    for (auto& entry : inkRows) {
        InkWarningItemWgt* row = entry.second;
        row->setVisible(false);
        row->show = row->isNew = row->warn = false;
        row->inkNames.clear();
        row->updateAt = 0;
    }
    sortPromptWgt();
}

// Reacts to models being added or removed. The overlap and out-of-frame checks have events of
// their own, so with models left only the defects are looked at.
void SystemPromptWgt::onModelCountChanged()
{
    const PromptTray t = tray();
    PromptInfo* infos[] = {&defectInfos[t], &collisionInfos[t], &outFrameInfos[t]};
    const std::vector<PromptModel> all = models();
    // With no models the three model prompts of this tray lose all their marks at once; the ink
    // rows do not depend on models and stay.
    if (all.empty()) {
        for (QWidget* w : {&m_defect, &m_overlap, &m_outFrame})
            w->setVisible(false);
        for (PromptInfo* info : infos)
            info->isNew = info->warn = info->show = false;
        sortPromptWgt();
        return;
    }
    bool gone = false;
    // A known defect model that is no longer in the scene calls for a full re-check, which also
    // sorts. Otherwise a sort is needed only if something is unread.
    for (const auto& entry : defectModels) {
        if (std::find(all.begin(), all.end(), entry.first) == all.end()) {
            gone = true;
            break;
        }
    }
    if (gone)
        onModelErrChanged();
    else if (isNewMsg())
        sortPromptWgt();
}

// ---- list, order and marks ----

InkWarningItemWgt* SystemPromptWgt::inkCandidate()
{
    // Starts with the low-ink row, so the result is not null even when nothing warns; callers
    // therefore look at its warn or show flag. Among warning rows the latest wins, and with equal
    // times the one further on in the map.
    InkWarningItemWgt* taken = inkRows.at({InkCyan, InkWarningLow});
    for (const auto& entry : inkRows) {
        InkWarningItemWgt* row = entry.second;
        if (row->warn && (!taken->warn || taken->updateAt <= row->updateAt))
            taken = row;
    }
    return taken;
}

// Returns 0 for defects, 1 for overlap, 2 for out of frame, 3 for ink, or -1 when none is shown.
// These numbers are also the positions in the warns array and the cases of the switch in
// sortPromptWgt, so all three must keep the same order. On a tie the lower number wins: with times
// 10, 30 and 30 the result is 1.
int SystemPromptWgt::getNewestPrompt()
{
    const PromptTray t = tray();
    InkWarningItemWgt* r = inkCandidate();
    const std::pair<bool, qint64> candidates[] = {{defectInfos[t].show, defectInfos[t].updateAt},
                                                  {collisionInfos[t].show, collisionInfos[t].updateAt},
                                                  {outFrameInfos[t].show, outFrameInfos[t].updateAt},
                                                  {r->show, r->updateAt}};
    int kind = -1;
    qint64 best = 0;
    for (int i = 0; i < 4; ++i) {
        if (candidates[i].first && (kind < 0 || candidates[i].second > best)) {
            kind = i;
            best = candidates[i].second;
        }
    }
    return kind;
}

// Deletes the layout items, the stretch among them, but not the widgets, which merely leave the
// layout and can be placed again.
void SystemPromptWgt::emptyList()
{
    while (QLayoutItem* item = listLayout->takeAt(0))
        delete item;
    for (QWidget* w : shownWidgets)
        listLayout->removeWidget(w);
    shownWidgets.clear();
    listLayout->setSpacing(20);
}

// The one way into the rebuilt list. It keeps layout and shownWidgets in step, and promptWgtAdjust
// depends on the first entry being the top one.
void SystemPromptWgt::place(QWidget* widget)
{
    listLayout->addWidget(widget);
    shownWidgets.push_back(widget);
}

// Rebuilds the display from the records. It collects the prompts by time, empties the list, fills
// it newest first, lets the colour hint compete at the end, and then settles sizes and emits
// signals. In instant mode only unread prompts are collected, and one of them ends up visible.
void SystemPromptWgt::sortPromptWgt()
{
    const PromptTray t = tray();
    PromptInfo& d = defectInfos[t];
    PromptInfo& c = collisionInfos[t];
    PromptInfo& o = outFrameInfos[t];
    TimeMap placed;

    if (c.show && (!instantMsg || c.isNew)) {
        m_overlap.setVisible(true);
        updateCollisionContent();
        insertByTime(placed, c.updateAt, &m_overlap);
    } else {
        m_overlap.setVisible(false);
    }
    if (o.show && (!instantMsg || o.isNew)) {
        m_outFrame.setVisible(true);
        updateOutFrameContent();
        insertByTime(placed, o.updateAt, &m_outFrame);
    } else {
        m_outFrame.setVisible(false);
    }
    for (auto& entry : inkRows) {
        InkWarningItemWgt* row = entry.second;
        if (!row->show || (instantMsg && !row->isNew)) {
            row->setVisible(false);
        } else {
            row->setVisible(true);
            insertByTime(placed, row->updateAt, row);
        }
    }

    // Emptied only now, after the collecting, which does not touch the layout; from here on the
    // list is filled anew.
    emptyList();

    // In the full list the defect prompt stands first whatever its time, because it is placed
    // before the sorted ones.
    if (!instantMsg) {
        m_defect.setVisible(d.show);
        if (d.show)
            place(&m_defect);
    } else {
        const int kind = getNewestPrompt();
        InkWarningItemWgt* r = inkCandidate();
        const bool warns[] = {d.warn, c.warn, o.warn, r->warn};
        int chosen = kind;
        // When exactly one kind warns it is taken even if its show flag is off, which is the case
        // after promptWgtAdjust has hidden it in instant mode. With only an overlap, the position
        // found is 1.
        if (std::count(std::begin(warns), std::end(warns), true) == 1)
            chosen = int(std::find(std::begin(warns), std::end(warns), true) - std::begin(warns));
        switch (chosen) {
        case 1:
            m_overlap.setVisible(true);
            m_defect.setVisible(false);
            m_outFrame.setVisible(false);
            r->setVisible(false);
            updateCollisionContent();
            // Adds the chosen prompt even if it was already read and so not collected above; if it
            // is in the map already, nothing changes.
            insertByTime(placed, c.updateAt, &m_overlap);
            break;
        case 2:
            m_outFrame.setVisible(true);
            m_defect.setVisible(false);
            m_overlap.setVisible(false);
            r->setVisible(false);
            updateOutFrameContent();
            insertByTime(placed, o.updateAt, &m_outFrame);
            break;
        case 0:
            m_defect.setVisible(true);
            m_overlap.setVisible(false);
            m_outFrame.setVisible(false);
            r->setVisible(false);
            insertByTime(placed, d.updateAt, &m_defect);
            break;
        case 3:
            m_defect.setVisible(false);
            m_overlap.setVisible(false);
            m_outFrame.setVisible(false);
            // The row may have lost this flag to an earlier prompt in instant mode. It is set
            // again, as the counting and the height calculation read it.
            r->show = true;
            r->setVisible(true);
            insertByTime(placed, r->updateAt, r);
            break;
        // Reached with -1, when no kind is shown and it is not the case that exactly one warns.
        default:
            break;
        }
    }
    // The map is sorted with the latest time first, and so is the list.
    for (const auto& entry : placed)
        place(entry.second);

    // Taken out first and put back below only if it has a place in this round, so that no old
    // state of the hint remains.
    m_colorPreview.setVisible(false);
    colorPreviewInfo.show = false;
    if (colorPreviewInfo.warn) {
        qint64 latest = 0;
        for (const PromptInfo* info : {&d, &c, &o}) {
            if (info->warn)
                latest = std::max(latest, info->updateAt);
        }
        for (const auto& entry : inkRows) {
            if (entry.second->warn)
                latest = std::max(latest, entry.second->updateAt);
        }
        // In instant mode the hint gives way to a prompt at least as new: with the latest at 2000,
        // a hint from 1500 loses. In the full list it does not lose but comes last.
        const bool hintLoses = instantMsg && !shownWidgets.empty() && latest >= colorPreviewInfo.updateAt;
        if (!hintLoses) {
            // A hint that wins in instant mode stands alone, so the prompts already placed are
            // hidden and removed.
            if (instantMsg) {
                for (QWidget* w : shownWidgets)
                    w->setVisible(false);
                emptyList();
            }
            m_colorPreview.setVisible(true);
            colorPreviewInfo.show = true;
            place(&m_colorPreview);
        }
    }

    listLayout->addStretch(1);
    m_scroll.verticalScrollBar()->setValue(0);
    if (instantMsg)
        emit cntChanged(getMsgCnt());
    // Must run before the signals below, because it changes the show flags that hasMsg and
    // hasNewMsg read for the ink rows.
    promptWgtAdjust();
    update();
    if (instantMsg)
        emit instantMsgShow(!shownWidgets.empty());
    else
        emit promptWgtShow(hasMsg(), hasNewMsg());
}

// Brings the show flags in line with what is really on screen. In instant mode the first widget
// stays and the others are hidden and unmarked; in the full list all placed widgets are shown and
// marked.
void SystemPromptWgt::promptWgtAdjust()
{
    const PromptTray t = tray();
    // Finds the show flag that belongs to a widget, or null for an unknown one, so the loops below
    // can treat all kinds of prompt alike.
    const auto markOf = [&](QWidget* w) -> bool* {
        if (w == &m_defect)
            return &defectInfos[t].show;
        if (w == &m_overlap)
            return &collisionInfos[t].show;
        if (w == &m_outFrame)
            return &outFrameInfos[t].show;
        if (w == &m_colorPreview)
            return &colorPreviewInfo.show;
        for (auto& entry : inkRows) {
            if (entry.second == w)
                return &entry.second->show;
        }
        return nullptr;
    };
    if (instantMsg) {
        if (!shownWidgets.empty()) {
            // Remembered because onFontSizeChanged takes the list height from this widget alone in
            // instant mode.
            instantWidget = shownWidgets.front();
            for (std::size_t i = 1; i < shownWidgets.size(); ++i) {
                shownWidgets[i]->setVisible(false);
                if (bool* mark = markOf(shownWidgets[i]))
                    *mark = false;
            }
        }
    } else {
        for (QWidget* w : shownWidgets) {
            w->setVisible(true);
            if (bool* mark = markOf(w))
                *mark = true;
        }
    }
    // The height depends on the flags and the instant widget set above, so the sizes come last.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

int SystemPromptWgt::promptHeight(QWidget* widget)
{
    const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    if (widget == &m_defect || widget == &m_overlap || widget == &m_outFrame || widget == &m_colorPreview)
        return widget->height();
    for (const auto& entry : inkRows) {
        // Ink rows are calculated instead of measured: two lines at scale 1 give 50 + 75 + 8 =
        // 133.
        if (entry.second == widget)
            return int(float(entry.second->lineCount) * 25 * s + 75 * s + 8);
    }
    // A null or unknown widget takes no height.
    return 0;
}

// Lays out every prompt for the given font size, from the inside out: text boxes, then the prompts
// around them, the list, the scroll area and the window. It is also called after each sort, since
// texts and shown prompts affect the height. At scale 1 the window is 420 wide and the text 378.
void SystemPromptWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    const int w = int(420 * s - 42);
    setFixedWidth(int(420 * s));
    for (QLabel* title : {&m_overlapTitle, &m_outFrameTitle, &m_colorPreviewTitle})
        title->setFixedHeight(int(24 * s));

    const QFontMetrics outFm(m_outFrameText.font());
    const int lineH = outFm.boundingRect(TextMgr::get(TextId::ModelOutOfFrame)).height();
    const int advance = outFm.horizontalAdvance(m_outFrameText.toPlainText());
    m_outFrameText.setMinimumWidth(w);
    m_outFrameText.setFixedWidth(w);
    // Estimates the lines from the width of the text on one line: 800 pixels over 378 round up to
    // 3 lines, which at a line height of 16 gives 48 plus 20 of room.
    m_outFrameText.setFixedHeight(int(float(lineH) * std::ceil(float(advance) / float(w)) + 20 * s));
    m_outFrame.setFixedSize(w, int(float(m_outFrameText.height()) + 24 * s + 4));

    m_overlapText.setFixedWidth(w);
    m_overlapText.setFixedHeight(promptTextHeight(m_overlapText.toPlainText(), m_overlapText.font(), w - 16) +
                                 int(20 * s));
    m_overlap.setFixedSize(w, int(float(m_overlapText.height()) + 24 * s + 4));

    m_defectLabel.setFixedWidth(w);
    // Lifts the height fixed by the last call and makes sure the style is applied, so that the new
    // height is measured with the right font.
    m_defectLabel.setMinimumHeight(0);
    m_defectLabel.ensurePolished();
    m_defectLabel.setFixedHeight(m_defectLabel.heightForWidth(w));
    m_defect.setFixedSize(w, int(float(m_defectLabel.height()) + 24 * s + 4));

    m_colorPreview.setFixedWidth(w);
    m_colorPreviewText.setFixedWidth(w);
    m_colorPreviewText.setFixedHeight(m_colorPreviewText.heightForWidth(w));
    m_colorPreview.setFixedHeight(m_colorPreviewTitle.height() + m_colorPreviewText.height() + 6);

    int listHeight = 0;
    // In instant mode a single prompt decides the height. Otherwise the shown ones are added up
    // with the gaps between them: heights of 60, 80 and 133 with a spacing of 20 make 313.
    if (instantMsg) {
        listHeight = instantWidget ? promptHeight(instantWidget) : 0;
    } else {
        const PromptTray t = tray();
        std::vector<QWidget*> shown;
        if (defectInfos[t].show)
            shown.push_back(&m_defect);
        if (collisionInfos[t].show)
            shown.push_back(&m_overlap);
        if (outFrameInfos[t].show)
            shown.push_back(&m_outFrame);
        for (const auto& entry : inkRows) {
            if (entry.second->show)
                shown.push_back(entry.second);
        }
        if (colorPreviewInfo.show)
            shown.push_back(&m_colorPreview);
        for (QWidget* widget : shown)
            listHeight += promptHeight(widget);
        if (shown.size() >= 2)
            listHeight += listLayout->spacing() * int(shown.size() - 1);
    }
    m_list.setFixedHeight(listHeight);
    m_scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int windowHeight = MainWndPtr::get() ? MainWndPtr::get()->height() : 0;
    // The list may take up at most 35 percent of the main window, 350 of 1000; beyond that it
    // scrolls. Without a main window the height is 0.
    m_scroll.setFixedHeight(std::min(listHeight, std::max(0, int(windowHeight * 0.35))));
    // The 16 is the bottom margin set in setupLayout.
    setFixedHeight(m_scroll.height() + 0 + 16 + titleBar()->height());
}

// Asks for unread changes without regard to warn, so an overlap that has just ended counts too, as
// endNamedPrompt marks it new. hasNewMsg is the stricter question.
bool SystemPromptWgt::isNewMsg()
{
    const PromptTray t = tray();
    if (defectInfos[t].isNew || collisionInfos[t].isNew || outFrameInfos[t].isNew || colorPreviewInfo.isNew)
        return true;
    for (const auto& entry : inkRows) {
        if (entry.second->show && entry.second->isNew)
            return true;
    }
    return false;
}

// Counts an unread prompt only while its condition still holds.
bool SystemPromptWgt::hasNewMsg()
{
    const PromptTray t = tray();
    for (const PromptInfo* info : {&defectInfos[t], &collisionInfos[t], &outFrameInfos[t], &colorPreviewInfo}) {
        if (info->warn && info->isNew)
            return true;
    }
    for (const auto& entry : inkRows) {
        if (entry.second->show && entry.second->warn && entry.second->isNew)
            return true;
    }
    return false;
}

bool SystemPromptWgt::hasMsg()
{
    const PromptTray t = tray();
    for (const PromptInfo* info : {&defectInfos[t], &collisionInfos[t], &outFrameInfos[t], &colorPreviewInfo}) {
        if (info->warn)
            return true;
    }
    for (const auto& entry : inkRows) {
        if (entry.second->show && entry.second->warn)
            return true;
    }
    return false;
}

// Counts by warn and not by show, because instant mode clears show on the prompts it hides and
// they should still be counted.
int SystemPromptWgt::getMsgCnt()
{
    const PromptTray t = tray();
    int n = 0;
    for (const PromptInfo* info : {&defectInfos[t], &collisionInfos[t], &outFrameInfos[t], &colorPreviewInfo})
        n += info->warn ? 1 : 0;
    for (const auto& entry : inkRows)
        n += entry.second->warn ? 1 : 0;
    return n;
}

// Marks the prompts of the current tray as read. Ink rows that are not listed keep their mark,
// since the user cannot have seen them.
void SystemPromptWgt::clearReadMarks()
{
    const PromptTray t = tray();
    defectInfos[t].isNew = collisionInfos[t].isNew = outFrameInfos[t].isNew = false;
    colorPreviewInfo.isNew = false;
    for (auto& entry : inkRows) {
        if (entry.second->show)
            entry.second->isNew = false;
    }
}

void SystemPromptWgt::setVisible(bool visible)
{
    // Opening the full list counts as reading it, so the marks go before the button is told. In
    // instant mode the window comes up by itself and leaves the marks alone.
    if (!instantMsg) {
        if (visible)
            clearReadMarks();
        emit promptBtnState(visible);
    }
    BrtBaseTipWgt::setVisible(visible);
}

void SystemPromptWgt::onExpandChanged(bool expand)
{
    clearReadMarks();
    emit expandChanged(expand);
}

void SystemPromptWgt::onCloseClicked()
{
    // Closing marks only the colour hint as read; the other prompts stay unread.
    colorPreviewInfo.isNew = false;
    emit closeClicked();
}

// Sets or clears the unread marks in one go. The hint can become unread only while it applies, and
// ink rows are changed only when listed.
void SystemPromptWgt::updateMsgChanged(bool mark)
{
    const PromptTray t = tray();
    defectInfos[t].isNew = collisionInfos[t].isNew = outFrameInfos[t].isNew = mark;
    colorPreviewInfo.isNew = mark && colorPreviewInfo.warn;
    for (auto& entry : inkRows) {
        if (entry.second->show)
            entry.second->isNew = mark;
    }
}

// Switches the mode without rebuilding the list; the new mode shows with the next sortPromptWgt.
void SystemPromptWgt::setInstantMsg(bool instant)
{
    instantMsg = instant;
    m_scroll.setVerticalScrollBarPolicy(instant ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The signal needs the class name in front because the flag of the same name hides it here.
    emit BrtBaseTipWgt::instantMsg(instant);
}

#include "moc_SystemPromptWgt.cpp"
