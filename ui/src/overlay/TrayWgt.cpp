/*
 * Shows the trays as clickable cards with a thumbnail, a count badge and an editable name,
 * followed by an add button. TrayWgt answers GraphMgr's signals by requesting thumbnails; when
 * these are announced as finished it rebuilds the cards if m_rebuild is set, then gives image i to
 * card i, so cards have to keep the order of getAllTrays. A card sends selection and renaming
 * straight to GraphMgr, but passes deletion to the list through emitDelete. Drawing a card's badge
 * needs its tray, which arrives by setTray after construction.
 */
#include "overlay/TrayWgt.h"

#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <graph/Tray.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The field's background repeats the card's m_fill colours from setCurrentItem, so a colour
// changed in one place has to be changed in the other.
QString nameStyle(bool current)
{
    return current ? QStringLiteral("QLineEdit{color:white;background-color:#00a0e9;border-radius:8px;}"
                                    "QLineEdit:focus{color:white;}")
                   : QStringLiteral("QLineEdit{color:black;background-color:#d2edf7;border-radius:8px;}"
                                    "QLineEdit:focus{color:white;}");
}

} // namespace

// --- one card -------------------------------------------------------------------------

TrayWgtItem::TrayWgtItem(QWidget* parent, int w, int h, const QString& name)
    : TranslateWgt(parent)
    , m_width(w)
{
    // The 4 extra pixels are the layout's 2 pixel margin on each side. The name field takes a
    // fixed 40 of h, so a card made with w 120 and h 120 is 124 by 124 and has a 120 by 80
    // thumbnail.
    setFixedSize(w + 4, h + 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    m_thumb.setFixedSize(w, h - 40);
    m_name.setFixedSize(w, 40);
    layout->addWidget(&m_thumb);
    layout->addWidget(&m_name);

    m_info.image = QPixmap(QStringLiteral(":/machine-%1").arg(QStringLiteral("Pellrun400")));
    m_info.name = name;
    m_fill = QColor(QStringLiteral("#d2edf7"));
    m_thumb.setStyleSheet(QStringLiteral("QLabel{border-radius:8px;}"));
    m_name.setStyleSheet(nameStyle(false));
    updateTrayNameEdt(name);
    m_menu.addAction(&m_rename);
    m_menu.addAction(&m_delete);
    // No tray is set yet, so this draws the placeholder picture with a count of 0; setTray draws
    // it again with the real count.
    onTrayModelCntChanged();
    m_delete.setEnabled(GraphMgr::inst().getTrayCnt() > 1);

    connect(&m_rename, &QAction::triggered, this, &TrayWgtItem::onRename);
    connect(&m_delete, &QAction::triggered, this, &TrayWgtItem::onDelete);
    connect(
        &m_name, &TsLineEdit::selected, this,
        [this] {
            // Selecting the field also makes its tray current. The shown text may be shortened, so
            // the full name is put back from the tool tip before the user edits it; otherwise the
            // ellipsis would become part of the name.
            GraphMgr::inst().setCurrentTray(m_info.tray);
            const QSignalBlocker block(&m_name);
            m_name.setText(m_name.toolTip());
        },
        Qt::DirectConnection);
    connect(&m_name, &QLineEdit::editingFinished, this, &TrayWgtItem::onTrayNameChanged);
    connect(&GraphMgr::inst(), &GraphMgr::trayCntChanged, this, &TrayWgtItem::onTrayCntChanged);
    translate();
}

void TrayWgtItem::translate()
{
    m_rename.setText(TextMgr::get(TextId::Rename));
    m_delete.setText(TextMgr::get(TextId::Delete));
}

void TrayWgtItem::setTray(std::shared_ptr<graph::Tray> tray)
{
    // The badge depends on the tray, so it is redrawn as soon as the tray is known.
    m_info.tray = std::move(tray);
    onTrayModelCntChanged();
}

void TrayWgtItem::setCurrentItem(bool current)
{
    m_fill = QColor(current ? QStringLiteral("#00a0e9") : QStringLiteral("#d2edf7"));
    m_thumb.setStyleSheet(QStringLiteral("QLabel{border-radius:8px;}"));
    m_name.setStyleSheet(nameStyle(current));
    m_info.current = current;
    update();
}

void TrayWgtItem::updateTrayImg(const QImage& image)
{
    // The picture is kept without its badge. Each redraw starts from this copy, so a changed count
    // never gets painted over an older one.
    m_info.image = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    onTrayModelCntChanged();
}

void TrayWgtItem::updateTrayNameEdt(const QString& name)
{
    const QSignalBlocker block(&m_name);
    // The tool tip is the store of the full name, which the handler of the selected signal reads
    // back; it has to be set together with the text. The text is shortened to the card width less
    // 20, so 100 pixels on a card 120 wide.
    m_name.setToolTip(name);
    m_name.setText(Utils::elidedText(name, m_width - 20, m_name.fontMetrics(), Qt::ElideRight));
}

// Splits off a trailing number: "Part(12)" gives true and n = 12. "Part()", "Part(a)" and "Part(1)
// b" give false, and n is then left untouched.
bool TrayWgtItem::endsWithNumberInParentheses(const QString& text, int& n)
{
    if (!text.endsWith(QLatin1Char(')')))
        return false;
    const int open = text.lastIndexOf(QLatin1Char('('));
    // At least one character has to stand between the parentheses. In "Part()" open is 4 and the
    // size 6, so 4 >= 4 rejects it.
    if (open < 0 || open >= text.size() - 2)
        return false;
    bool ok = false;
    const int value = text.mid(open + 1, text.size() - open - 2).toInt(&ok, 10);
    if (!ok)
        return false;
    n = value;
    return true;
}

void TrayWgtItem::onRename()
{
    m_name.setFocus(Qt::OtherFocusReason);
    m_name.selectAll();
}

void TrayWgtItem::onDelete()
{
    emit emitDelete();
}

void TrayWgtItem::onTrayCntChanged()
{
    m_delete.setEnabled(GraphMgr::inst().getTrayCnt() > 1);
}

// Composes the thumbnail from the stored picture and the tray's model count. It runs after a new
// image or a new tray; a changed count alone reaches it through the list's next round of
// thumbnails.
void TrayWgtItem::onTrayModelCntChanged()
{
    const int n = m_info.tray ? GraphMgr::inst().getTrayModelCnt(m_info.tray) : 0;
    const int W = m_thumb.width();
    const int H = m_thumb.height();
    QPixmap picture = m_info.image.scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        // The painter lives in its own block so that painting on the picture has ended before the
        // picture is scaled and handed to the label.
        QPainter painter(&picture);
        QFont font;
        font.setPointSize(10);
        font.setWeight(75);
        painter.setFont(font);
        // The badge grows upwards to the count's line height, which at most
        // screens' resolution is taller than 12 pixels; the digits stand
        // centred in it, never cut by the picture's lower edge.
        const int line = painter.fontMetrics().height();
        // A line height of 12 gives a band of 16, and one of 17 gives 19. On a 120 pixel wide
        // picture the band starts at x = 76, the icon at 78 and the digits at 92.
        const int band = std::max(16, line + 2);
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRect(W - 44, H - band, 44, band), QColor(QStringLiteral("#80666666")));
        // The empty source rectangle makes Qt draw the whole pixmap. The top edge lies 6 above the
        // band's middle, which centres the 12 pixel icon.
        painter.drawPixmap(QRectF(W - 42, H - band / 2.0 - 6, 12, 12), QPixmap(QStringLiteral(":/tray-part")), QRectF());
        painter.setPen(Qt::white);
        if (line <= 12)
            painter.drawText(QRectF(W - 28, H - 13, 28, 12), QString::number(n));
        else
            painter.drawText(QRectF(W - 28, H - band, 28, band), Qt::AlignLeft | Qt::AlignVCenter, QString::number(n));
    }
    m_thumb.setPixmap(picture.scaled(m_thumb.size()));
}

// Checks an edited name before it reaches GraphMgr. Blank or unchanged input restores the stored
// name silently; a name already in getTrayNames restores it with a warning.
void TrayWgtItem::onTrayNameChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    const QString t = m_name.text().trimmed();
    if (t.isEmpty() || t == m_info.name) {
        updateTrayNameEdt(m_info.name);
        return;
    }
    const std::vector<std::string> names = graph.getTrayNames();
    if (std::find(names.begin(), names.end(), t.toStdString()) != names.end()) {
        // The old name goes back before the dialog opens, so the refused text is not left in the
        // field while the warning is up.
        updateTrayNameEdt(m_info.name);
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::SameTrayNameExists));
        return;
    }
    // "Part(3)" is passed on as base "Part" with number 3. A plain "Part" is passed with number 0
    // if isTrayNameFirst accepts it, and is otherwise set as an ordinary name.
    int n = 0;
    if (endsWithNumberInParentheses(t, n))
        graph.setTrayNameSequence(m_info.tray, t.left(t.lastIndexOf(QLatin1Char('('))).toStdString(), n);
    else if (graph.isTrayNameFirst(t.toStdString()))
        graph.setTrayNameSequence(m_info.tray, t.toStdString(), 0);
    else
        graph.setTrayName(m_info.tray, t.toStdString());
    // The name is read back rather than taken from the field, so the card shows what GraphMgr
    // actually holds.
    m_info.name = QString::fromStdString(graph.getTrayName(m_info.tray));
    updateTrayNameEdt(m_info.name);
}

void TrayWgtItem::mousePressEvent(QMouseEvent* event)
{
    // Only the left button changes the current tray; a right click opens the context menu and
    // leaves the selection alone.
    if (event->button() == Qt::LeftButton)
        GraphMgr::inst().setCurrentTray(m_info.tray);
    TranslateWgt::mousePressEvent(event);
}

void TrayWgtItem::mouseReleaseEvent(QMouseEvent* event)
{
    TranslateWgt::mouseReleaseEvent(event);
}

void TrayWgtItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The rectangle and the rounded strip overlap by 14 pixels. Winding fill keeps that overlap
    // filled, where Qt's default odd-even rule would leave a gap. The result has square upper and
    // rounded lower corners.
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, width(), height() - 14);
    path.addRoundedRect(0, height() - 28, width(), 28, 14, 14);
    painter.fillPath(path, m_fill);
}

void TrayWgtItem::contextMenuEvent(QContextMenuEvent*)
{
    m_menu.move(QCursor::pos());
    m_menu.exec();
}

// --- the list -------------------------------------------------------------------------

TrayWgt::TrayWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    m_grid = new QGridLayout(&m_container);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    m_scroll.setWidget(&m_container);
    m_scroll.setWidgetResizable(true);
    m_scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_scroll);
    setFixedHeight(190);
    setStyleSheet(QStringLiteral("QWidget{border:none;}"));

    GraphMgr& graph = GraphMgr::inst();
    connect(&m_add, &QPushButton::clicked, this, [this] { onAddTray(); });
    connect(&graph, &GraphMgr::projNewChanged, this, [this] { onProjNew(); });
    connect(&graph, &GraphMgr::projLoaded, this, [this] { onProjLoaded(); });
    connect(&graph, &GraphMgr::currentTrayChanged, this, [this] { onCurrentTrayChanged(); });
    connect(&graph, &GraphMgr::trayImageChanged, this, [this] { requestAll(); });
    connect(&graph, &GraphMgr::trayModelChanged, this, [this] { requestAll(); });
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, [this] { requestAll(); });
    connect(&graph, &GraphMgr::currentTrayImageChanged, this,
            [] { GraphMgr::inst().updateTrayModelThumb(kThumbSize, true); });
    connect(&graph, &GraphMgr::modelsImageChanged, this,
            [](graph::ModelPtrs models) { GraphMgr::inst().updateTrayModelThumbsForModels(kThumbSize, models); });
    connect(&graph, &GraphMgr::trayImagesFinished, this, [this] { onTrayImageFinishRendering(); });
    // Comes after the connections, so that signals raised by creating the first trays reach this
    // widget.
    graph.projNewTrays(TextMgr::get(TextId::Trays).toStdString());
}

void TrayWgt::wheelEvent(QWheelEvent* event)
{
    TranslateWgt::wheelEvent(event);
    // Accepting after the base class has run keeps the wheel event from going on to the parent
    // widget, whatever the base class decided.
    event->accept();
}

void TrayWgt::onAddTray()
{
    // Remembered until the next rebuild, because the new card does not exist until the thumbnails
    // are finished.
    m_addedByUser = true;
    GraphMgr::inst().addTray(TextMgr::get(TextId::Trays).toStdString());
}

void TrayWgt::onProjNew()
{
    GraphMgr::inst().projNewTrays(TextMgr::get(TextId::Trays).toStdString());
}

void TrayWgt::onProjLoaded()
{
    // The cards are not replaced here: the flag makes the next finished round of thumbnails do it,
    // so the old cards stay visible until then.
    m_rebuild = true;
    requestAll();
}

void TrayWgt::requestAll()
{
    GraphMgr::inst().updateTrayModelThumb(kThumbSize, false);
}

void TrayWgt::onCurrentTrayChanged()
{
    // Only the tint changes, so no thumbnails are requested.
    for (TrayWgtItem* item : m_items)
        item->setCurrentItem(GraphMgr::inst().isCurrentTray(item->info().tray));
}

// Without a rebuild pending, this only refreshes the pictures. The very first trays also get their
// cards here: one image and no cards give a count of 0, the sizes differ, and the new request
// leads to a rebuild.
void TrayWgt::onTrayImageFinishRendering()
{
    GraphMgr& graph = GraphMgr::inst();
    if (m_rebuild) {
        while (QLayoutItem* item = m_grid->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // The add button is a member of this widget and is placed again below, so it must
                // not be deleted. Cards are deleted later because one of them may still be
                // handling the event that led here; the layout items themselves belong to this
                // loop.
                if (widget != &m_add)
                    widget->deleteLater();
            }
            delete item;
        }
        m_items.clear();
        // Used while no machine is set. Its 180 by 120 gives a thumbnail height of 120 * 120 / 180
        // = 80, and so h = 120 with the name field.
        float area[3] = {180.0f, 120.0f, 100.0f};
        if (UiStateMgr::inst().machine)
            UiStateMgr::inst().getPrintAreaSize(area);
        const int h = static_cast<int>(area[1] * kThumbSize / area[0]) + 40;
        for (const graph::TrayPtr& tray : graph.getAllTrays()) {
            auto* item = new TrayWgtItem(&m_container, kThumbSize, h, QString::fromStdString(graph.getTrayName(tray)));
            connect(item, &TrayWgtItem::emitDelete, this, [this, item] { onDeleteTray(item); });
            if (graph.isCurrentTray(tray))
                item->setCurrentItem(true);
            item->setTray(tray);
            m_items.append(item);
        }
        const int n = m_items.size();
        for (int i = 0; i < n; ++i)
            m_grid->addWidget(m_items[i], i / 2, i % 2);
        // The add button takes the cell after the last card: with 3 cards it is row 1, column 1;
        // with 4 it is row 2, column 0.
        m_grid->addWidget(&m_add, n / 2, n % 2);
        m_rebuild = false;
        fitWholeRows(h + 4);
        // A tray the user just added, and the tile that adds the next, come into view.
        if (m_addedByUser) {
            m_addedByUser = false;
            // The container takes its new size first, since scrolling to the add button depends on
            // where it now lies.
            m_container.adjustSize();
            m_scroll.ensureWidgetVisible(&m_add, 0, m_grid->contentsMargins().bottom());
        }
    }
    const QList<QImage>& images = graph.getTrayModelThumbImages();
    // Thumbnails and cards can differ in number when the trays changed
    // without a project announcement: use what both have and rebuild next.
    const int count = std::min<int>(images.size(), m_items.size());
    for (int i = 0; i < count; ++i)
        m_items[i]->updateTrayImg(images[i]);
    if (images.size() != m_items.size()) {
        m_rebuild = true;
        requestAll();
    }
    update();
}

void TrayWgt::fitWholeRows(int cardHeight)
{
    // As many whole rows as there are, up to two; more scroll. A fixed
    // height cut the second row in half under the button below.
    const int rows = (int(m_items.size()) + 1 + 1) / 2;
    const int shown = std::max(1, std::min(rows, 2));
    const int rowHeight = std::max(cardHeight, m_add.height());
    const QMargins margins = m_grid->contentsMargins();
    const int height = margins.top() + margins.bottom() + shown * rowHeight + (shown - 1) * m_grid->verticalSpacing()
                       + 2 * m_scroll.frameWidth();
    setFixedHeight(height);
}

void TrayWgt::onDeleteTray(TrayWgtItem* item)
{
    // Keeps at least one tray, as the disabled delete action does, but judged by the number of
    // cards.
    if (m_items.size() < 2)
        return;
    GraphMgr::inst().removeTray(item->info().tray);
}

#include "moc_TrayWgt.cpp"
