/*
 * Keeps values that widgets share and passes changes on to the 3D graph through GraphMgr and to
 * listeners by signal. Setters serve the UI side, while the private handlers are driven by the
 * printer link and copy what com::ComDatMgr has cached or, for materials, the reply itself.
 * setStatus compares a whole new connection status with the old one and follows up with machine
 * change, material requests and nozzle area. Leaving repair mode goes through
 * confirmKeepPendingRepairs, whose modal dialog lets other calls in while setUiMode is still at
 * work. A member is written before the signal that reports it, so slots read the new value.
 */
#include "core/UiStateMgr.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "core/GraphMgr.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <graph/BaseFrame.h>
#include <graph/ModelManipulation.h>

#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QThread>
#include <QTimer>



// FontSmall and any out-of-range value both end up at 12.
int UiStateMgr::fontPixelSize(int size)
{
    switch (size) {
    case FontNormal: return 16;
    case FontLarge: return 20;
    default: return 12;
    }
}

UiStateMgr::UiStateMgr()
{
    const CfgGeneral& general = ConfigMgr::general();
    fontSize = FontSize(general.fontSize);
    uiThemeType = UiThemeType(general.uiThemeType);
    decimalFormat = DecimalFormat(general.decimal);
    unitFormat = UnitFormat(general.unit);
    // Starts on the entry for no connection rather than null, because getPrintAreaSize and
    // calculateNozzleArea dereference the pointer without a check. It refers to DataMgr's entry,
    // not to a copy.
    machine = &DataMgr::machine(MachineNotConnected);

    // The link's cache has its own handlers on the same signals; creating it
    // first makes them run before these.
    com::ComDatMgr& cache = *com::ComDatMgr::inst();
    com::ComMgr& link = *com::ComMgr::inst();
    connect(&cache, &com::ComDatMgr::materialBoxUpdated, this, &UiStateMgr::onMaterialBoxChanged);
    connect(&cache, &com::ComDatMgr::machineNameUpdated, this, &UiStateMgr::onMachineNameChanged);
    connect(&cache, &com::ComDatMgr::machineSettingsUpdated, this, &UiStateMgr::onMachineSettingsChanged);
    connect(&cache, &com::ComDatMgr::machineStatusUpdated, this, &UiStateMgr::onMachineStatusChanged);
    connect(&link, &com::ComMgr::getMaterialsDone, this, &UiStateMgr::onGetMaterialsDone);
    connect(&link, &com::ComMgr::disconnectDone, this, &UiStateMgr::onDisconnectDone);
    // A failed connection attempt gets the same cleanup as a disconnect: connected goes false and
    // the material boxes are dropped.
    connect(&link, &com::ComMgr::connectError, this, &UiStateMgr::onDisconnectDone);
    connect(&cache, &com::ComDatMgr::machineUsageUpdated, this, &UiStateMgr::onMachineUsageChanged);
    connect(&cache, &com::ComDatMgr::machineErrorUpdated, this, &UiStateMgr::onMachineErrorChanged);

    checkHostConfiguration();
}

// Divides by 1024 until the value is below 1024 or the unit is TB. 1536 bytes give 1.50 KB after
// one step; 2048 TB stay 2048.00 TB, since the cap of four steps keeps the index inside units.
QString UiStateMgr::sizeText(unsigned long long bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(QLatin1String(units[unit]));
}

void UiStateMgr::checkHostConfiguration()
{
    const auto [total, available] = tessaro::hostMemory();
    qDebug() << "total physical memory:" << sizeText(total);
    qDebug() << "avail physical memory:" << sizeText(available);
    qDebug() << "logicalCoresCount:" << QThread::idealThreadCount();
}

// One count is worth sizeY / nozzleCnt. With sizeY 200, nozzleCnt 100, segments 20, 20, 20 and
// gaps 10, 10, the total is 80 counts or 160 long, and y0 to y5 become -80, -40, -20, 20, 40 and
// 80.
void UiStateMgr::calculateNozzleArea(graph::NozzleArea& out) const
{
    const float y = machine->sizeY;
    const int n = machine->nozzleCnt;
    // A nozzleCnt of zero gives length 0 instead of a division by zero, and all six edges then
    // collapse to 0.
    const auto w = [&](int groups) { return n > 0 ? float(groups) * y / float(n) : 0.0f; };
    const int g1 = machine->segNozzleCnt[0], g2 = machine->segNozzleCnt[1], g3 = machine->segNozzleCnt[2];
    const int g4 = machine->segGapCnt[0], g5 = machine->segGapCnt[1];
    // The first term centres the span within 0 to y, and taking off y / 2 moves the origin to the
    // middle, so the span lies symmetric about 0.
    out.y0 = (y - w(g1 + g2 + g3 + g4 + g5)) * 0.5f - y * 0.5f;
    out.y1 = out.y0 + w(g1);
    out.y2 = out.y1 + w(g4);
    out.y3 = out.y2 + w(g2);
    out.y4 = out.y3 + w(g5);
    out.y5 = out.y4 + w(g3);
    out.valid = 1.0f;
}

void UiStateMgr::setFontSize(FontSize size, QObject* source)
{
    // Dropping an unchanged size also stops two widgets from answering each other's signal without
    // end.
    if (size == fontSize)
        return;
    fontSize = size;
    emit fontSizeChanged(size, source);
}

void UiStateMgr::setUiThemeType(UiThemeType theme, QObject* source)
{
    if (theme == uiThemeType)
        return;
    // The graph is recoloured before the signal, so slots already find the new colours. The theme
    // is passed along because the member still holds the old one here.
    updateGraphColor(theme);
    uiThemeType = theme;
    emit uiThemeTypeChanged(theme, source);
}

void UiStateMgr::updateGraphColor(int theme)
{
    GraphMgr& graph = GraphMgr::inst();
    if (theme == UiThemeLight) {
        float first[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float second[4] = {0.802f, 0.802f, 0.802f, 0.75f};
        graph.setBackgroundColor(0.95f, 0.95f, 0.95f, 0.0f, false);
        graph.setFrameColor(first, second);
    } else {
        float first[4] = {0.098f, 0.094f, 0.101f, 0.75f};
        float second[4] = {0.602f, 0.602f, 0.602f, 0.75f};
        graph.setBackgroundColor(0.098f, 0.094f, 0.101f, 0.0f, false);
        graph.setFrameColor(first, second);
    }
}

// Emits even when the format stays the same, and without a source, so a widget cannot tell from
// the signal that the change was its own.
void UiStateMgr::setDecimalFormat(DecimalFormat format)
{
    decimalFormat = format;
    emit decimalFormatChanged();
}

void UiStateMgr::setUnitFormat(UnitFormat format)
{
    unitFormat = format;
    emit unitFormatChanged();
}

namespace {
// Built on first use, so it does not depend on the order in which globals are initialised. Until a
// callback is set the function is empty, which counts as not busy.
std::function<bool()>& generalWorkerBusy()
{
    static std::function<bool()> busy;
    return busy;
}
} // namespace

// Replaces the previous callback. Whatever it captures must stay valid until it is replaced, since
// confirmKeepPendingRepairs calls it on later mode changes.
void UiStateMgr::setGeneralWorkerBusy(std::function<bool()> busy)
{
    generalWorkerBusy() = std::move(busy);
}

namespace {

// Asks whether the repair results still under review are kept when repair
// mode is left.
class LeaveRepairConfirmDlg : public BrtBaseDlg
{
public:
    explicit LeaveRepairConfirmDlg(QWidget* parent)
        : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    {
        setObjectName(QStringLiteral("leaveRepairConfirmDialog"));
        m_label.setObjectName(QStringLiteral("leaveRepairMessage"));
        m_label.setWordWrap(true);
        m_label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_label.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_cancel.setObjectName(QStringLiteral("cancelLeaveRepairButton"));
        m_confirm.setObjectName(QStringLiteral("confirmLeaveRepairButton"));
        m_confirm.setDefault(true);
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        row->addStretch();
        row->addWidget(&m_cancel);
        row->addWidget(&m_confirm);
        mainLayout()->setContentsMargins(24, 20, 24, 20);
        mainLayout()->setSpacing(20);
        mainLayout()->addWidget(&m_label);
        mainLayout()->addLayout(row);
        connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(&m_confirm, &QPushButton::clicked, this, &QDialog::accept);
        // Texts are set before the scaling step, because the dialog's height depends on them.
        // Naming the class makes it plain that a virtual call in a constructor does not reach a
        // further override.
        LeaveRepairConfirmDlg::translate();
        LeaveRepairConfirmDlg::onFontSizeChanged(UiStateMgr::inst().fontSize);
    }

    void translate() override
    {
        setWindowTitle(TextMgr::get(TextId::Information));
        m_label.setText(QCoreApplication::translate("def", "Keep repair results?"));
        m_cancel.setText(TextMgr::get(TextId::No));
        m_confirm.setText(TextMgr::get(TextId::Yes));
        updateLayout();
    }

    void onFontSizeChanged(int size) override
    {
        // The argument scales the widths and margins, while updateLayout reads the size from
        // UiStateMgr; they agree because setFontSize stores the size before it emits. At a factor
        // of 1.5 the width becomes 630 and the side margins 36.
        const float s = Utils::fontScaleFactor(size);
        updateFontSize();
        setFixedWidth(int(420 * s));
        mainLayout()->setContentsMargins(int(24 * s), int(20 * s), int(24 * s), int(20 * s));
        m_cancel.setMinimumWidth(int(100 * s));
        m_confirm.setMinimumWidth(int(100 * s));
        updateLayout();
        // Measures once more when control is back in the event loop. With this as context object,
        // the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { updateLayout(); });
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        BrtBaseDlg::showEvent(event);
        updateLayout();
    }

private:
    // Fits the fixed height to the text at the current width. The label wraps, so a larger font
    // can need more lines, and the height has to be asked for at width() where the layout supports
    // it.
    void updateLayout()
    {
        const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
        const int h = int(24 * s);
        // At scale 1, h is 24 and the sheet gets 22px, which the 1px borders above and below bring
        // back to 24 before padding.
        m_cancel.setStyleSheet(
            QStringLiteral("QPushButton{background:white;color:#465568;border:1px solid #d5dfe7;border-radius:4px;"
                           "height:%1px;padding:5px 15px;}QPushButton:hover{background:#f2faff;border-color:#00a0e9;"
                           "color:#008acb;}QPushButton:pressed{background:#e6f5fc;}")
                .arg(h < 4 ? 1 : h - 2));
        // Style sheets take effect when a widget is polished, so this happens before anything is
        // measured.
        ensurePolished();
        for (QWidget* child : findChildren<QWidget*>())
            child->ensurePolished();
        if (QLayout* l = layout()) {
            // Drops cached size hints, which could still belong to the old text or font.
            l->invalidate();
            l->activate();
            const int total = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : -1;
            setFixedHeight(total >= 0 ? total : l->sizeHint().height());
        }
    }

    // Child widgets are held by value. Members are destroyed before the QWidget base and detach
    // from their parent as they go, so the base does not delete them again.
    QLabel m_label;
    PellPushButton m_cancel;
    PellPushButton m_confirm;
};

// The callback is tested first because calling an empty std::function throws.
bool generalWorkerIsBusy()
{
    const std::function<bool()>& busy = generalWorkerBusy();
    return busy && busy();
}

} // namespace

// Returns true when repair mode may be left: no model has a pending repair, or the user accepted
// and the results were finished. With any other outcome setUiMode keeps the current mode.
bool UiStateMgr::confirmKeepPendingRepairs()
{
    // exec runs a nested event loop, so another mode change can arrive while the question is on
    // screen; this keeps it from opening a second dialog.
    if (leaveConfirmOpen)
        return false;
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs models;
    graph.getAllModelList(models);
    const bool pending =
        std::any_of(models.begin(), models.end(), [&](const graph::ModelPtr& m) { return graph.hasPendingRepair(m); });
    if (!pending)
        return true;
    if (generalWorkerIsBusy())
        return false;
    const bool wasOpen = leaveConfirmOpen;
    leaveConfirmOpen = true;
    bool answer = false;
    {
        LeaveRepairConfirmDlg dialog(MainWndPtr::get());
        const int result = dialog.exec();
        // The worker is asked again because it may have started while the dialog was open. The
        // model list is fetched anew for the same reason.
        if (result == QDialog::Accepted && !generalWorkerIsBusy()) {
            graph.getAllModelList(models);
            graph.finishRepairReview(models, true);
            answer = true;
        }
    }
    // Released only after the inner block has destroyed the dialog, so calls arriving until then
    // are refused.
    leaveConfirmOpen = wasOpen;
    return answer;
}

// A refused change returns false, keeps the mode and emits nothing. Setting the current mode again
// is not filtered out: it reapplies the graph settings and emits. Going from repair to repair
// skips the question.
bool UiStateMgr::setUiMode(UiMode mode, QObject* source)
{
    if (leaveConfirmOpen)
        return false;
    if (mode != UiModeRepair && uiMode == UiModeRepair && !confirmKeepPendingRepairs())
        return false;
    GraphMgr& graph = GraphMgr::inst();
    // Default mode switches off what other modes may have turned on. Repair mode sets only the
    // render mode and facet highlight, so label and fix modes carry over into it.
    if (mode == UiModeDefault) {
        graph.setLabelAddMode(graph::LabelAddMode::None);
        graph.setRenderMode(graph::RenderMode::Normal);
        graph.setFixModelMode(graph::FixMode::None);
        graph.enableFacetHighlight(false);
        graph.setViewPlatform(true);
    } else if (mode == UiModeRepair) {
        graph.setRenderMode(graph::RenderMode::RepairView);
        graph.enableFacetHighlight(false);
    }
    const UiMode last = uiMode;
    uiMode = mode;
    emit uiModeChanged(mode, last, source);
    return true;
}

void UiStateMgr::setModelEditMode(ModelEditMode mode, QObject* source)
{
    // EditNone and unknown values keep None, which turns dragging off.
    graph::DraggingMode dragging = graph::DraggingMode::None;
    switch (mode) {
    case EditMove: dragging = graph::DraggingMode::Translating; break;
    case EditRotate: dragging = graph::DraggingMode::Rotating; break;
    case EditScale: dragging = graph::DraggingMode::Scaling; break;
    default: break;
    }
    GraphMgr::inst().setDraggingMode(dragging);
    modelEditMode = mode;
    emit modelEditModeChanged(mode, source);
}

void UiStateMgr::setModelRotateMode(ModelRotateMode mode, QObject* source)
{
    if (mode == modelRotateMode)
        return;
    GraphMgr& graph = GraphMgr::inst();
    // Facets can be picked only for RotateBaseFace in the normal view. In RepairView the mode is
    // still stored and announced, but picking stays off.
    graph.enableFacetPick(mode == RotateBaseFace && graph.getRenderMode() == graph::RenderMode::Normal);
    modelRotateMode = mode;
    emit modelRotateModeChanged(mode, source);
}

void UiStateMgr::setMachineId(DMachineId id, QObject* source)
{
    if (id == status.printer.machineId)
        return;
    // Checked before the id is stored; the same check in onMachineIdChanged would come too late to
    // keep status from naming a machine that is not in use.
    if (!DataMgr::hasMachine(id)) {
        qWarning() << "ignoring unknown machine id" << int(id);
        return;
    }
    status.printer.machineId = id;
    onMachineIdChanged(id, source);
}

void UiStateMgr::onMachineIdChanged(DMachineId id, QObject* source)
{
    // The id comes from the network: an unknown one keeps the current machine.
    if (!DataMgr::hasMachine(id)) {
        qWarning() << "ignoring unknown machine id" << int(id);
        return;
    }
    // Base frame and pointer are both updated before the signal, so slots find the graph and
    // getPrintAreaSize in agreement. status is left to the callers.
    const DatMachine& entry = DataMgr::machine(id);
    GraphMgr::inst().setBaseFrame(entry);
    machine = &entry;
    emit machineIdChanged(id, source);
}

void UiStateMgr::getPrintAreaSize(float* out) const
{
    out[0] = machine->sizeX;
    out[1] = machine->sizeY;
    out[2] = machine->sizeZ;
}

void UiStateMgr::setStatus(const DatStatus& newStatus, QObject* source)
{
    // The old status is copied because the comparisons run after the member is replaced. The
    // machine is settled first, since the nozzle area further down is computed from it.
    const DatStatus old = status;
    status = newStatus;
    if (old.printer.machineId != status.printer.machineId) {
        if (DataMgr::hasMachine(status.printer.machineId)) {
            onMachineIdChanged(DMachineId(status.printer.machineId), source);
        } else {
            // From the network: an unknown model keeps the current machine.
            qWarning() << "ignoring unknown machine id" << status.printer.machineId;
            status.printer.machineId = old.printer.machineId;
        }
    }
    // A match in either ip or mac is enough. A printer that returns with a new ip but the same mac
    // causes no connectedChanged unless connected differs; a change in both emits it even if
    // connected stays true.
    const bool samePrinter = old.printer.ip == status.printer.ip || old.printer.mac == status.printer.mac;
    if (!samePrinter || old.connected != status.connected)
        emit connectedChanged(status.connected, source);
    // Only the step from unconnected to connected sends these requests, so repeated status updates
    // do not queue them again.
    if (!old.connected && status.connected) {
        com::ComMgr::inst()->putCmd(new com::ComGetMaterials(), 3, false);
        com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox(), 3, false);
    }
    // Codes that differ only in case, such as ab1 and AB1, count as the same material and keep the
    // index.
    if (QString::compare(old.material.code, status.material.code, Qt::CaseInsensitive) != 0)
        materialIndex = 0;
    // onGetMaterialsDone raises this flag, and the next status that carries it causes one
    // materialChanged. Clearing it before the emit keeps a slot that copies status and calls
    // setStatus from repeating the signal.
    if (status.materialsRefreshed) {
        status.materialsRefreshed = false;
        emit materialChanged();
    }
    if (status.nozzleAreaDirty) {
        graph::NozzleArea area;
        calculateNozzleArea(area);
        GraphMgr::inst().setNozzleArea(area);
        status.nozzleAreaDirty = false;
    }
    emit statusChanged(source);
}

com::material_option_t UiStateMgr::material() const
{
    // materialIndex starts at -1, so the range check also covers the time before materials arrive.
    if (materialIndex >= 0 && materialIndex < materials.size())
        return materials.at(materialIndex);
    return com::material_option_t();
}

void UiStateMgr::setStyles(const QVector<com::style_option_t>& styles)
{
    // Without a valid selection no styles are replaced, but the list is still sent and the signal
    // emitted.
    if (materialIndex >= 0 && materialIndex < materials.size())
        materials[materialIndex].styles = styles;
    auto* send = new com::ComSetMaterials();
    send->options = materials;
    com::ComMgr::inst()->putCmd(send, 3, false);
    emit stylesChanged();
}

void UiStateMgr::onGetMaterialsDone(com::ComRetMaterials reply)
{
    // A failed or timed-out request must not push the defaults over the
    // printer's own materials.
    if (reply.code != com::COM_OK) {
        qWarning() << "material request failed with code" << int(reply.code);
        return;
    }
    materials = reply.options;
    QVector<com::material_option_t> defaults;
    DataMgr::defaultMaterials(defaults, status.printer.machineId, status.printer.series);
    bool sendBack = false;
    if (!defaults.isEmpty()) {
        // An empty list takes all the defaults. Otherwise only the first option is completed, and
        // only where it lacks something: with precisions but no styles, it keeps its precisions
        // and gets the default styles.
        if (materials.isEmpty()) {
            materials = defaults;
            sendBack = true;
        } else if (materials.first().precisions.isEmpty() || materials.first().styles.isEmpty()) {
            com::material_option_t& first = materials.first();
            if (first.precisions.isEmpty())
                first.precisions = defaults.first().precisions;
            if (first.styles.isEmpty())
                first.styles = defaults.first().styles;
            first.code = QStringLiteral("ZQ0000");
            sendBack = true;
        }
        // Layer data comes from the default of the same name, while a positive passCnt from the
        // printer is kept: 4 stays 4, 0 takes the default. This alone causes no send, but a send
        // decided above includes it.
        for (com::precision_option_t& precision : materials.first().precisions) {
            for (const com::precision_option_t& known : defaults.first().precisions) {
                if (known.name != precision.name)
                    continue;
                precision.layerHeight = known.layerHeight;
                precision.layerText = known.layerText;
                precision.volume = known.volume;
                if (precision.passCnt <= 0)
                    precision.passCnt = known.passCnt;
                break;
            }
        }
    }
    if (sendBack) {
        auto* send = new com::ComSetMaterials();
        send->options = materials;
        com::ComMgr::inst()->putCmd(send, 3, false);
    }
    // Choices made from the previous list are dropped. materialsUpdated goes out at once, whereas
    // materialChanged waits for the next setStatus.
    status.material.code.clear();
    status.printer.precisionName.clear();
    status.printer.styleName.clear();
    status.materialsRefreshed = true;
    materialIndex = 0;
    emit materialsUpdated();
}

void UiStateMgr::onDisconnectDone()
{
    // Works on a copy because setStatus compares its argument with the member; editing the member
    // in place would hide the change and suppress connectedChanged.
    DatStatus copy = status;
    copy.connected = false;
    copy.printer.materialName.clear();
    copy.printer.precisionName.clear();
    copy.printer.styleName.clear();
    setStatus(copy, this);
    materialBoxes.clear();
    emit materialBoxChanged();
}

void UiStateMgr::onMachineNameChanged()
{
    const QString& name = com::ComDatMgr::inst()->machineName.name;
    if (name == status.printer.name)
        return;
    status.printer.name = name;
    emit statusChanged(this);
}

void UiStateMgr::onMachineSettingsChanged()
{
    const com::settings_t& settings = com::ComDatMgr::inst()->machineSettings.settings;
    if (settings.precisionName == status.printer.precisionName && settings.styleName == status.printer.styleName)
        return;
    status.printer.precisionName = settings.precisionName;
    status.printer.styleName = settings.styleName;
    emit statusChanged(this);
}

void UiStateMgr::onMachineStatusChanged()
{
    const com::machine_status_t& cached = com::ComDatMgr::inst()->machineStatus.status;
    // Comes before the comparison below, so the box is requested even when print status and
    // progress are unchanged.
    if (cached.chgFlag & 8)
        com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox(), 3, true);
    // a job without layers has made no progress
    const int progress =
        cached.totalLayers > 0 ? qBound(0, int(cached.printedLayers * 100.0 / cached.totalLayers), 100) : 0;
    // Progress is cut to a whole percent and held within 0 to 100: 33 of 120 layers give 27, and
    // 150 of 120 give 100. Layers that do not move the whole percent emit nothing.
    if (cached.printStatus == status.printer.printStatus && progress == status.printer.progress)
        return;
    status.printer.printStatus = cached.printStatus;
    status.printer.progress = progress;
    emit statusChanged(this);
}

void UiStateMgr::onMaterialBoxChanged()
{
    // Only the first option receives the boxes, and only once materials exist; the signal goes out
    // either way.
    materialBoxes = com::ComDatMgr::inst()->materialBox.boxes;
    if (!materials.isEmpty())
        materials.first().inkBoxes = materialBoxes;
    emit materialBoxChanged();
}

void UiStateMgr::onMachineUsageChanged()
{
    // No comparison is made, so a repeated report emits again.
    machineUsage = com::ComDatMgr::inst()->machineUsage.usage;
    emit machineUsageChanged();
}

void UiStateMgr::onMachineErrorChanged()
{
    machineErrors = com::ComDatMgr::inst()->machineError.errors;
    emit machineErrorChanged();
}

#include "moc_UiStateMgr.cpp"
