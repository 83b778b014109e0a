// The main panels in every shipped language on a 1600 x 900 screen, and (built
// with TES_FIT_SMALL_SCREEN) on a laptop's 1366 x 768 screen in the window as
// it opens there: the real
// main window with the program's font and style sheet, a model on the tray,
// the print panel, the printer page, the print task overview, the edit
// panels, the estimate dialog, the printer status window and the connection
// dialog's pattern cards. Every widget lies on the screen and inside its
// parents, no label or button text is cut or elided, no painted text runs
// into its neighbour, and a picture per language is kept in test-artefacts/.
// Beside them, a tray's thumbnail keeps its opaque models while another model
// on the tray is transparent, and the print task overview of a job the
// printer simulator prints shows whole in the window as it opens, at the
// medium and the large font size, and after the window is made smaller; built
// with TES_FIT_LOW_SCREEN, the overview alone on a 1280 x 720 screen.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/FileWgt.h"
#include "overlay/MStatusDlg.h"
#include "overlay/TrayWgt.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "popup/EstimatePrintDlg.h"
#include "printer/ConnectTables.h"
#include "printer/PrintHistoryWgt.h"
#include "printer/PrintQueueWgt.h"
#include "printer/PrintTaskInfoWgt.h"
#include "printer/PrinterWgt.h"
#include "printer/PrintingInfoWgt.h"
#include "util/Utils.h"
#include "workspace/SideEditMenu.h"
#include "EventWait.h"

#include <LinkSupport.h>
#include <ModalDriver.h>
#include <SimProgram.h>

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSignalSpy>

#include <algorithm>

#include <graph/Model.h>
#include <graph/SupportBoundary.h>

namespace {

#if defined(TES_FIT_LOW_SCREEN)
// The whole screen the test runs on, as the window finds it.
const QRect kScreen(0, 0, 1280, 720);
const char* const kPicturePrefix = "panels-low";
const QSize kOverviewScreen = kScreen.size();
#elif defined(TES_FIT_SMALL_SCREEN)
const QRect kScreen(0, 0, 1366, 768);
const char* const kPicturePrefix = "panels-small";
const QSize kOverviewScreen = kScreen.size();
#else
const QRect kScreen(0, 0, 1600, 900);
const char* const kPicturePrefix = "panels";
// The print task overview is seen in the window as it opens on the test's
// own screen.
const QSize kOverviewScreen(1600, 1000);
#endif
// What a text shortened to its widget's width ends in.
const QChar kEllipsis(0x2026);

QString describe(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    return QStringLiteral("%1 '%2' \"%3\" at %4,%5 %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(40))
        .arg(w->mapToGlobal(QPoint(0, 0)).x())
        .arg(w->mapToGlobal(QPoint(0, 0)).y())
        .arg(w->width())
        .arg(w->height());
}

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Inside a scrolled area a widget may lie outside what is shown.
bool scrolled(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The bounding box of the pixels of `image` that differ from `background`.
QRect inkBox(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

QRgb commonestColour(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// Where a button draws its caption across its own picture: the button as it
// is, and without its caption, rendered; what the caption adds must lie clear
// of the picture. A picture that fills the whole button (a skin) is passed over.
QString captionOverPicture(const QAbstractButton* button)
{
    auto* b = const_cast<QAbstractButton*>(button);
    const QString text = b->text();
    const QImage with = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    {
        const QSignalBlocker quiet(b);
        b->setText(QString());
    }
    const QImage without = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    {
        const QSignalBlocker quiet(b);
        b->setText(text);
    }
    if (with.size() != without.size() || with.isNull())
        return QString();
    const QRect picture = inkBox(without, commonestColour(without));
    if (picture.isEmpty() || (picture.width() >= with.width() * 9 / 10 && picture.height() >= with.height() * 9 / 10))
        return QString();
    QRect caption;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                caption |= QRect(x, y, 1, 1);
    if (caption.isEmpty() || !caption.intersects(picture))
        return QString();
    return QStringLiteral("caption at %1,%2 %3x%4 over its picture at %5,%6 %7x%8")
        .arg(caption.x()).arg(caption.y()).arg(caption.width()).arg(caption.height())
        .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height());
}

// What of `top` and its visible children is off the screen, clipped by a
// parent, too small for its text or draws its text over its picture.
void collectCuts(const QWidget* top, QStringList& cuts)
{
    if (!top->isVisible())
        return;
    QList<const QWidget*> widgets{top};
    for (const QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && w->width() > 0 && w->height() > 0)
            widgets << w;
    for (const QWidget* w : widgets) {
        // Scrolled out of sight is not cut; too small for its text still is.
        const QRect r = globalRect(w);
        if (!scrolled(w, top)) {
            if (!kScreen.contains(r))
                cuts << QStringLiteral("off the screen: ") + describe(w);
            if (w != top && w->parentWidget() && !globalRect(w->parentWidget()).contains(r))
                cuts << QStringLiteral("clipped by its parent: ") + describe(w);
        }
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            if (label->text().contains(kEllipsis))
                cuts << QStringLiteral("label text elided: ") + describe(w);
            const QSize hint = label->sizeHint();
            const bool tooNarrow = !label->wordWrap() && hint.width() > label->width();
            // The interface font's line height holds a pixel of spacing.
            const bool tooLow = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                                  : label->fontMetrics().height() > label->contentsRect().height() + 1;
            if (tooNarrow || tooLow)
                cuts << QStringLiteral("label cut (needs %1x%2): ").arg(hint.width()).arg(hint.height()) +
                            describe(w);
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            if (button->text().contains(kEllipsis))
                cuts << QStringLiteral("button text elided: ") + describe(w);
            const int needed = button->fontMetrics().horizontalAdvance(button->text());
            if (needed > button->contentsRect().width())
                cuts << QStringLiteral("button text cut (needs %1): ").arg(needed) + describe(w);
            const QString over = captionOverPicture(button);
            if (!over.isEmpty())
                cuts << over + QStringLiteral(": ") + describe(w);
        }
    }
}

// Where a cell paints a name on the left of a row and its value on the
// right: in each row the two must stay apart by more than a word space, or
// the reader sees one run of text.
QString rowsRunTogether(TableWidgetItem* cell, int rows)
{
    const QImage image = cell->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    const int minGap = 2 * cell->fontMetrics().horizontalAdvance(QLatin1Char(' ')) + 1;
    QStringList found;
    for (int i = 0; i < rows; ++i) {
        const QRect band(4, int(34 * s) + i * int(24 * s), image.width() - 8, int(18 * s));
        const QImage part = image.copy(band);
        const QRgb background = commonestColour(part);
        QVector<bool> ink(part.width(), false);
        for (int x = 0; x < part.width(); ++x)
            for (int y = 0; y < part.height() && !ink[x]; ++y)
                ink[x] = part.pixel(x, y) != background;
        const int first = int(ink.indexOf(true));
        const int last = int(ink.lastIndexOf(true));
        if (first < 0)
            continue;
        int widest = 0;
        for (int x = first, run = 0; x <= last; ++x) {
            run = ink[x] ? 0 : run + 1;
            widest = std::max(widest, run);
        }
        if (widest < minGap)
            found << QStringLiteral("row %1 (ink %2..%3, widest gap %4 < %5)")
                         .arg(i + 1).arg(band.x() + first).arg(band.x() + last).arg(widest).arg(minGap);
    }
    if (found.isEmpty())
        return QString();
    return QStringLiteral("\"%1\" %2x%3: name and value run together in ").arg(cell->text).arg(cell->width())
               .arg(cell->height()) + found.join(QStringLiteral(", "));
}

// The model count on a tray card's thumbnail: its white digits stand on the
// grey badge, as tall as the same digits drawn freely in the badge's font, and
// clear of the thumbnail's lower edge, below which the name bar begins.
QString badgeCut(TrayWgtItem* card)
{
    const QImage thumb = card->thumbnail()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    if (thumb.isNull())
        return QStringLiteral("no thumbnail");
    const int W = thumb.width(), H = thumb.height();
    // The badge's rows: grey at its left end, left of the part icon.
    auto grey = [](QRgb c) {
        return std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12 && qRed(c) < 200;
    };
    int top = H;
    while (top > 0 && grey(thumb.pixel(W - 43, top - 1)))
        --top;
    if (top == H)
        return QStringLiteral("no badge");
    QRect digits;
    for (int y = top; y < H; ++y)
        for (int x = W - 29; x < W; ++x) {
            const QRgb c = thumb.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200)
                digits |= QRect(x, y, 1, 1);
        }
    const QString count = QString::number(GraphMgr::inst().getTrayModelCnt(card->info().tray));
    QImage free(64, 64, QImage::Format_ARGB32);
    free.fill(Qt::black);
    {
        QPainter painter(&free);
        QFont font;
        font.setPointSize(10);
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(8, 40), count);
    }
    const int whole = inkBox(free, qRgb(0, 0, 0)).height();
    if (digits.isEmpty() || digits.height() < whole - 1 || digits.bottom() >= H - 1)
        return QStringLiteral("count \"%1\" shows %2 of its %3 pixel rows, down to row %4 of %5 (badge from row %6)")
            .arg(count).arg(digits.height()).arg(whole).arg(digits.bottom()).arg(H).arg(top);
    return QString();
}

// What of `w` its parents up to `window` let show: a scrolled area's content
// shows only in its viewport.
QRect shownRect(const QWidget* w, const QWidget* window)
{
    QRect r = globalRect(w);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QWidget* shown = p;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            shown = area->viewport();
        r &= globalRect(shown);
    }
    return r;
}

// The visible widgets of the window stacked above `w` that cover part of it:
// at the level where the two part, the later sibling is drawn on top.
QStringList coveredBy(const QWidget* w, const QWidget* window)
{
    QStringList above;
    const QRect r = globalRect(w);
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (!other->isVisible() || other->isWindow() || other == w || other->isAncestorOf(w) || w->isAncestorOf(other))
            continue;
        if (!shownRect(other, window).intersects(r))
            continue;
        // The two ancestors just below their common parent.
        const QWidget* a = w;
        const QWidget* b = other;
        while (a->parentWidget() && !a->parentWidget()->isAncestorOf(other))
            a = a->parentWidget();
        while (b->parentWidget() && b->parentWidget() != a->parentWidget())
            b = b->parentWidget();
        const QWidget* parent = a->parentWidget();
        if (!parent || b->parentWidget() != parent)
            continue;
        const QObjectList& order = parent->children();
        if (order.indexOf(const_cast<QWidget*>(b)) > order.indexOf(const_cast<QWidget*>(a)))
            above << describe(other);
    }
    return above;
}

// `w` is shown whole: visible, inside every parent up to `window`, within
// a scroll area's viewport when it lies in one, and under nothing else.
void expectWhole(const QWidget* w, const QWidget* window, const char* language, const char* what)
{
    ASSERT_TRUE(w->isVisible()) << language << ", " << what;
    const QRect r = globalRect(w);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QWidget* shown = p;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            shown = area->viewport();
        EXPECT_TRUE(globalRect(shown).contains(r))
            << language << ", " << what << " " << describe(w).toStdString() << " is cut by " << describe(shown).toStdString();
    }
    const QStringList above = coveredBy(w, window);
    EXPECT_TRUE(above.isEmpty()) << language << ", " << what << " " << describe(w).toStdString() << " lies under:\n"
                                 << above.join('\n').toStdString();
}

class PanelsFit : public apptest::SceneTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        // As the preferences change it: the setting, then the catalogues.
        ConfigMgr::inst().general_.language = QString::fromLatin1(GetParam());
        TextMgr::retranslate();
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        window = std::make_unique<MainWindow>();
#ifndef TES_FIT_SMALL_SCREEN
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(kScreen);
#endif
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        MainWndPtr::inst().firstScan = false;
        QCoreApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    // An action the user must reach: shown, scrolled to when its panel
    // scrolls, and then whole on the screen.
    void expectReachable(QWidget* w, const char* what)
    {
        ASSERT_TRUE(w->isVisible()) << GetParam() << ", " << what;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                area->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
        expectWhole(w, window.get(), GetParam(), what);
        EXPECT_TRUE(kScreen.contains(globalRect(w))) << GetParam() << ", " << what << " off the screen: "
                                                     << describe(w).toStdString();
    }
    void expectFits(const QWidget* panel, const char* what)
    {
        // Layouts settle in posted events, as they do before the user sees them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QStringList cuts;
        collectCuts(panel, cuts);
        EXPECT_TRUE(cuts.isEmpty()) << GetParam() << ", " << what << ":\n" << cuts.join('\n').toStdString();
    }
    // The screen as the user sees it, windows on top included.
    void keepPicture(const QString& what)
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0).copy(kScreen);
        screen.save(uitest::artefactPath(QStringLiteral("%1-%2-%3").arg(kPicturePrefix, GetParam(), what)));
    }

    std::unique_ptr<MainWindow> window;
};

TEST_P(PanelsFit, EveryPanelFitsTheScreen)
{
#ifdef TES_FIT_SMALL_SCREEN
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kScreen) << "not on the laptop's screen";
    ASSERT_TRUE(kScreen.contains(window->frameGeometry()))
        << "the window opens off the screen: " << window->frameGeometry().width() << "x"
        << window->frameGeometry().height() << " at " << window->frameGeometry().x() << ","
        << window->frameGeometry().y();
#else
    ASSERT_EQ(window->geometry().size(), kScreen.size()) << "the window cannot shrink to the screen";
#endif
    graph::ModelPtrs models;
    ASSERT_EQ(apptest::load(dataFile("3mf/box.3mf"), models), 0);
    GraphMgr::inst().setPickedModel(models);
    SideMenu* side = window->overlay()->sideMenu();

    // The print panel with its part list and the buttons at its foot.
    side->fileButton()->click();
    auto* file = dynamic_cast<FileWgt*>(side->fileWgt());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isVisible());
    expectFits(file, "print panel");
    expectReachable(file->sendButton(), "Send to Printer");
    expectReachable(file->saveButton(), "Slice and Save");
    expectReachable(file->estimateButton(), "Create Estimate Report");

    // The edit panels, one at a time beside the tool bar.
    auto* edit = dynamic_cast<SideEditMenu*>(window->overlay()->sideEditMenu());
    ASSERT_NE(edit, nullptr);
    expectFits(edit, "edit tool bar");
    for (auto id : {SideEditMenu::BtnMove, SideEditMenu::BtnScale, SideEditMenu::BtnRotate, SideEditMenu::BtnArray,
                    SideEditMenu::BtnColour, SideEditMenu::BtnAutoLayout}) {
        QTest::mouseClick(edit->button(id), Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* panel = edit->panelOf(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible()) << id;
        expectFits(panel, qPrintable(QStringLiteral("edit panel %1").arg(int(id))));
        if (id == SideEditMenu::BtnScale)
            keepPicture(QStringLiteral("file"));
        QTest::mouseClick(edit->button(id), Qt::LeftButton);
    }

    // The printer page, then the queue with the print task overview.
    side->printerButton()->click();
    QWidget* printer = side->page(side->printerButton());
    ASSERT_TRUE(printer->isVisible());
    expectFits(printer, "printer page");
    keepPicture(QStringLiteral("printer"));
    // The printer status window while a job prints: its buttons show their
    // whole captions inside the window.
    auto* printerWgt = window->findChild<PrinterWgt*>();
    ASSERT_NE(printerWgt, nullptr);
    PrinterInfoWgt* status = printerWgt->infoDlg();
    const int printStatus = UiStateMgr::inst().status.printer.printStatus;
    UiStateMgr::inst().status.printer.printStatus = 0;
    status->show();
    ASSERT_TRUE(uitest::waitExposed(status));
    EXPECT_EQ(status->pages()->currentWidget(), status->printingPage());
    status->QDialog::move(kScreen.center() - status->rect().center());
    expectFits(status, "printer status");
    keepPicture(QStringLiteral("status"));
    status->hide();
    UiStateMgr::inst().status.printer.printStatus = printStatus;

    // The connection dialog's pattern cards: "Printer Volume" and the
    // volume beside it stay apart.
    // The printer's own materials, as it answers a connection.
    QVector<com::material_option_t> materials;
    DataMgr::defaultMaterials(materials, 4, QString());
    ASSERT_FALSE(materials.isEmpty());
    const QVector<com::material_option_t> keptMaterials = UiStateMgr::inst().materials;
    const int keptIndex = UiStateMgr::inst().materialIndex;
    UiStateMgr::inst().materials = materials;
    UiStateMgr::inst().materialIndex = 0;
    ConnectDlg* connection = printerWgt->connectDlg();
    ConnectPrefTab* tabs = connection->prefTab();
    tabs->setPatterns();
    tabs->setCurrentWidget(tabs->patternPage());
    connection->show();
    ASSERT_TRUE(uitest::waitExposed(connection));
    connection->QDialog::move(kScreen.center() - connection->rect().center());
    ASSERT_TRUE(tabs->patternPage()->isVisible());
    expectFits(tabs->patternPage(), "pattern page");
    ASSERT_FALSE(tabs->patternPage()->cells().isEmpty());
    // At each font size the user may pick: the cards made at that size, as
    // a connection makes them, then cards made large and shown small.
    auto checkCards = [&](const char* when) {
        QCoreApplication::processEvents();
        for (TableWidgetItem* cell : tabs->patternPage()->cells()) {
            const QString together = rowsRunTogether(cell, 2);
            EXPECT_TRUE(together.isEmpty()) << GetParam() << ", " << when << ", pattern card " << together.toStdString();
        }
    };
    const FontSize keptSize = UiStateMgr::inst().fontSize;
    const std::pair<FontSize, const char*> sizes[] = {
        {FontSmall, "small font"}, {FontNormal, "normal font"}, {FontLarge, "large font"}};
    for (const auto& [size, name] : sizes) {
        UiStateMgr::inst().setFontSize(size, nullptr);
        tabs->setPatterns();
        checkCards(name);
        if (size == FontSmall)
            keepPicture(QStringLiteral("patterns-small"));
    }
    UiStateMgr::inst().setFontSize(FontSmall, nullptr);
    checkCards("made large, shown small");
    UiStateMgr::inst().setFontSize(keptSize, nullptr);
    QCoreApplication::processEvents();
    keepPicture(QStringLiteral("patterns"));
    connection->hide();
    UiStateMgr::inst().materials = keptMaterials;
    UiStateMgr::inst().materialIndex = keptIndex;

    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    QWidget* overview = side->printTaskInfoWgt();
    ASSERT_TRUE(overview->isVisible());
    expectFits(side->page(side->printQueueButton()), "print queue");
    expectFits(overview, "print task overview");
    keepPicture(QStringLiteral("overview"));
    // Its own background, not the tray showing through: the bottom corner
    // below its last row is plain white.
    const QImage shot = window->grab().toImage();
    const QPoint corner = overview->mapTo(window.get(), QPoint(overview->width() - 12, overview->height() - 12));
    EXPECT_EQ(QColor(shot.pixel(corner)).name(), "#ffffff") << GetParam();
    emit MainWndPtr::inst().emitShowPrintingWgt(false);

    // The estimate dialog of a finished estimate.
    auto record = std::make_shared<com::print_file_info_t>();
    record->modelName = QStringLiteral("box");
    record->inkUsage = {12.5f, 8.25f, 3.0f, 1.0f, 40.0f, 2.5f, 30.0f};
    record->volumeX = 120.0f;
    record->volumeY = 80.0f;
    record->volumeZ = 95.5f;
    record->totalLayer = 2922;
    record->isEstimateJob = true;
    record->estimateType = com::ESTIMATE_REPORT;
    record->modeStyle = QStringLiteral("XHD");
    EstimatePrintDlg estimate(window.get(), true);
    estimate.updatePrintInfo(record);
    estimate.setDetailsType(0);
    estimate.show();
    ASSERT_TRUE(uitest::waitExposed(&estimate));
    const QPoint centre = kScreen.center() - estimate.rect().center();
    estimate.QDialog::move(centre);
    QCoreApplication::processEvents();
    expectFits(&estimate, "estimate dialog");
    keepPicture(QStringLiteral("estimate"));
}

TEST_P(PanelsFit, HistoryFilterAndNewTrayTileShowWhole)
{
    SideMenu* side = window->overlay()->sideMenu();

    // The history page with its search strip, over the 3D view.
    side->printHistoryButton()->click();
    auto* history = dynamic_cast<PrintHistoryWgt*>(side->page(side->printHistoryButton()));
    ASSERT_NE(history, nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    expectWhole(history, window.get(), GetParam(), "history page");
    expectWhole(history->searchButton(), window.get(), GetParam(), "Start Search");
    keepPicture(QStringLiteral("history"));
    // The strip from the page's top to its list is the page's own white as
    // the user sees it (the screen, the 3D view under it included), apart
    // from the search caption.
    {
        QTest::qWait(50);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect page = globalRect(history);
        const QRect strip(page.left() + 10, page.top() + 10, page.width() - 20,
                          globalRect(history->list()).top() - page.top() - 10);
        const QRect caption = globalRect(history->searchButton());
        int foreign = 0;
        QPoint first;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                if (caption.contains(x, y))
                    continue;
                const QColor c = screen.pixelColor(x, y);
                // The title's text and the title bar's line are dark or blue; the
                // tray and the 3D view's grey background are what must not show.
                if (c.red() == c.green() && c.green() == c.blue() && c.red() > 200 && c.red() < 255) {
                    if (foreign++ == 0)
                        first = QPoint(x, y);
                }
            }
        EXPECT_EQ(foreign, 0) << GetParam() << ": the view shows through the history strip, first at " << first.x()
                              << "," << first.y();
    }

    // The print panel with three trays: the "+" tile after them shows whole,
    // clear of "Create Estimate Report".
    side->fileButton()->click();
    auto* file = dynamic_cast<FileWgt*>(side->fileWgt());
    ASSERT_NE(file, nullptr);
    TrayWgt* trays = file->trayWgt();
    for (int i = 0; i < 2; ++i) {
        trays->addButton()->click();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return trays->addButton()->isVisible() && trays->items().size() == 3; }, 60000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    for (TrayWgtItem* card : trays->items()) {
        const QString cut = badgeCut(card);
        EXPECT_TRUE(cut.isEmpty()) << GetParam() << ", tray card " << card->info().name.toStdString() << ": "
                                   << cut.toStdString();
    }
    expectWhole(trays->addButton(), window.get(), GetParam(), "new tray tile");
    expectWhole(file->estimateButton(), window.get(), GetParam(), "Create Estimate Report");
    EXPECT_FALSE(globalRect(trays->addButton()).intersects(globalRect(file->estimateButton()))) << GetParam();
    keepPicture(QStringLiteral("trays"));
}

#ifndef TES_FIT_LOW_SCREEN
// A tray with an opaque and a transparent model, drawn in the main window's
// tray list after the view has drawn the transparent one.
class TrayThumbnail : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        ConfigMgr::inst().general_.language = QStringLiteral("en_US");
        TextMgr::retranslate();
        window = std::make_unique<MainWindow>();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(kScreen);
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        MainWndPtr::inst().firstScan = false;
        QCoreApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<MainWindow> window;
};

// The share of a picture's pixels that are clearly red, and clearly blue.
std::pair<int, int> redAndBlue(const QImage& image)
{
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 40)
                ++red;
            else if (c.blue() > c.red() + 30 && c.blue() > c.green() + 10)
                ++blue;
        }
    return {red, blue};
}

TEST_F(TrayThumbnail, OpaqueModelsShowBesideATransparentOne)
{
    GraphMgr& g = GraphMgr::inst();
    // A first tray with a red box and a transparent blue pyramid, a second
    // with a red box alone: each tray's picture starts afresh after the one
    // before it.
    graph::ModelPtrs opaque, clear, second;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), opaque), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), clear), 0);
    ASSERT_EQ(opaque.size(), 1u);
    ASSERT_EQ(clear.size(), 1u);
    ASSERT_EQ(opaque.front()->tray(), clear.front()->tray());
    // Side by side, so that the box never hides the pyramid from above.
    opaque.front()->translate(bramesh::Vector3(-40.0f, 0.0f, 0.0f));
    clear.front()->translate(bramesh::Vector3(40.0f, 0.0f, 0.0f));
    opaque.front()->setColor(graph::Color(0.9f, 0.1f, 0.1f, 1.0f), 0);
    clear.front()->setColor(graph::Color(0.1f, 0.2f, 0.9f, 0.3f), 0);
    // An alpha over the white filling draws opaque, paled towards white; the
    // clear filling of the semi-transparent effect is what blends.
    clear.front()->setSemiTransparentEffect(true, 0.3f);
    const graph::TrayPtr firstTray = opaque.front()->tray();
    g.setCurrentTray(g.addTray("Trays"));
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), second), 0);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_NE(second.front()->tray(), firstTray);
    second.front()->setColor(graph::Color(0.9f, 0.1f, 0.1f, 1.0f), 0);
    g.setCurrentTray(firstTray);

    SideMenu* side = window->overlay()->sideMenu();
    side->fileButton()->click();
    auto* file = dynamic_cast<FileWgt*>(side->fileWgt());
    ASSERT_NE(file, nullptr);
    TrayWgt* trays = file->trayWgt();
    QSignalSpy finished(&g, &GraphMgr::trayImagesFinished);
    // Each frame draws the view, the transparent model in it, before the
    // thumbnails of every tray.
    for (int frame = 0; frame < 2; ++frame) {
        g.updateTrayModelThumb(TrayWgt::kThumbSize, false);
        apptest::view();
        g.render(graph::SupportBoundary{}, 0.0f, false);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(finished.count(), 2);
    ASSERT_EQ(trays->items().size(), 2);
    for (int i = 0; i < 2; ++i) {
        TrayWgtItem* card = trays->items()[i];
        const QImage thumb = card->info().image.toImage().convertToFormat(QImage::Format_ARGB32);
        thumb.save(uitest::artefactPath(QStringLiteral("app-tray-thumbnail-transparent-%1").arg(i)));
        uitest::saveArtefact(card, QStringLiteral("app-tray-card-transparent-%1").arg(i));
        const auto [red, blue] = redAndBlue(thumb);
        // A box covers well over a hundred of the picture's pixels.
        EXPECT_GT(red, 100) << "tray " << i << ": the opaque box is missing from the thumbnail";
        if (i == 0) {
            EXPECT_GT(blue, 20) << "the transparent pyramid is missing from the thumbnail";
        }
    }
}
#endif


// The print task overview of a job the printer prints, opened from the print
// queue's printing row in the window as it opens on the screen, at a font
// size of the preferences: the panel lies inside the window and clear of the
// right tool bar, and every value of its overview and all seven ink boxes lie
// whole in what it shows, with their whole texts, or scrolled to; so does
// the printing row's ink warning. A row that takes width or height from the
// window then makes it that much smaller with the panel open, and the panel
// follows.
struct OverviewCase
{
    const char* language;
    FontSize font;
    QSize screen;
    // What the window loses after the panel opened.
    QSize shrink;
    bool shrinks() const { return shrink.width() > 0 || shrink.height() > 0; }
};

void PrintTo(const OverviewCase& c, std::ostream* os)
{
    *os << c.language << " at font size " << int(c.font) << " on " << c.screen.width() << "x" << c.screen.height();
    if (c.shrinks())
        *os << ", the window then " << c.shrink.width() << " narrower and " << c.shrink.height() << " lower";
}

const OverviewCase kOverviewCases[] = {
    {"en_US", FontNormal, {1600, 1000}, {}},
    {"de_DE", FontNormal, {1600, 1000}, {}},
    {"fr_FR", FontNormal, {1600, 1000}, {}},
    {"ja_JP", FontNormal, {1600, 1000}, {}},
    {"en_US", FontNormal, {1366, 768}, {}},
    {"de_DE", FontNormal, {1366, 768}, {}},
    {"fr_FR", FontNormal, {1366, 768}, {}},
    {"ja_JP", FontNormal, {1366, 768}, {}},
    // The large size, with the widest values, on the laptops' screens.
    {"ru_RU", FontLarge, {1366, 768}, {}},
    {"de_DE", FontLarge, {1366, 768}, {}},
    {"ru_RU", FontLarge, {1280, 720}, {}},
    {"de_DE", FontLarge, {1280, 720}, {}},
    // Made lower, and lower and narrower, with the panel open.
    // (down to the least size, 1280 x 800).
    {"en_US", FontNormal, {1600, 1000}, {0, 150}},
    {"ru_RU", FontLarge, {1600, 1000}, {304, 150}},
};

std::vector<OverviewCase> overviewCasesOn(QSize screen)
{
    std::vector<OverviewCase> cases;
    for (const OverviewCase& c : kOverviewCases)
        if (c.screen == screen)
            cases.push_back(c);
    return cases;
}

std::string overviewCaseName(const testing::TestParamInfo<OverviewCase>& info)
{
    const OverviewCase& c = info.param;
    const char* fonts[] = {"Small", "Medium", "Large"};
    std::string name = std::string(c.language) + "_" + fonts[c.font] + "_" + std::to_string(c.screen.width()) + "x" +
                       std::to_string(c.screen.height());
    if (c.shrinks())
        name += "_less_" + std::to_string(c.shrink.width()) + "x" + std::to_string(c.shrink.height());
    return name;
}

class TaskOverviewFits : public apptest::SceneTest, public testing::WithParamInterface<OverviewCase>
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        // As the preferences change them: the settings, then the catalogues
        // and the font size.
        ConfigMgr::inst().general_.language = QString::fromLatin1(GetParam().language);
        ConfigMgr::inst().general_.fontSize = GetParam().font;
        TextMgr::retranslate();
        UiStateMgr::inst().setFontSize(GetParam().font, nullptr);
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        MainWndPtr::inst().firstScan = false;
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        printertest::disconnectLink();
        UiStateMgr::inst().setStatus(DatStatus(), nullptr);
        com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
        com::ComDatMgr::inst()->printingInfo.info.reset();
        window.reset();
        ConfigMgr::inst().general_.fontSize = FontNormal;
        UiStateMgr::inst().setFontSize(FontNormal, nullptr);
    }
    // Layouts settle in posted events, as they do before the user sees them.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    void expectOverviewWhole(PrintTaskInfoWgt* panel, PrintingInfoWgt* printing, const char* when);

    std::unique_ptr<MainWindow> window;
};

// Where the panel lies against the window and the right tool bar.
std::string extent(const QWidget* panel, const QWidget* window, const QWidget* bar)
{
    const QRect p = globalRect(panel);
    const QRect w = window->geometry();
    return QStringLiteral("panel x %1, width %2, right edge %3, height %4; window right edge %5, foot %6; "
                          "right tool bar from %7")
        .arg(p.x()).arg(p.width()).arg(p.right() + 1).arg(p.height())
        .arg(w.right() + 1).arg(w.bottom() + 1)
        .arg(bar ? globalRect(bar).x() : -1)
        .toStdString();
}

void TaskOverviewFits::expectOverviewWhole(PrintTaskInfoWgt* panel, PrintingInfoWgt* printing, const char* when)
{
    settle();
    const std::string language = std::string(GetParam().language) + ", " + when;
    const char* lang = language.c_str();
    QWidget* bar = window->overlay()->sideEditMenu();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const std::string where = extent(panel, window.get(), bar);
    expectWhole(panel, window.get(), lang, "print task overview");
    EXPECT_TRUE(window->geometry().contains(globalRect(panel))) << lang << ": " << where;
    EXPECT_LT(globalRect(panel).right(), globalRect(bar).left()) << lang << ": " << where;
    // Shown means whole and unshortened: a value cut at the panel's edge or
    // elided to a tool tip is not one the user reads. The panel may scroll
    // to it.
    const auto reach = [](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                area->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
    };
    const auto expectRead = [&](QLabel* label, const char* what) {
        reach(label);
        expectWhole(label, window.get(), lang, what);
        EXPECT_FALSE(label->text().contains(kEllipsis)) << lang << ", " << what << " " << describe(label).toStdString();
        EXPECT_LE(label->sizeHint().width(), label->width()) << lang << ", " << what << " " << describe(label).toStdString();
    };
    PrintTaskOverviewWgt* overview = panel->overview();
    InkRemainingWgt* inks = panel->inks();
    expectRead(overview->stateLabel(), "state");
    expectRead(overview->percentLabel(), "percentage");
    expectRead(overview->layerLabel(), "layer count");
    EXPECT_EQ(overview->layerLabel()->text().left(7), QStringLiteral("0/2922 "));
    const char* rows[] = {"Task Name", "Pattern", "Polishing Layer", "Estimated Print Time", "Print Layers", "Model Size"};
    for (int row = 0; row < 6; ++row)
        expectRead(overview->valueLabel(row), rows[row]);
    EXPECT_EQ(overview->valueLabel(4)->text(), QStringLiteral("0/2922"));
    EXPECT_EQ(overview->valueLabel(5)->text(), QStringLiteral("105.63*64.20*95.50"));
    for (QLabel* name : overview->findChildren<QLabel*>())
        if (name->isVisible())
            expectRead(name, "overview text");
    for (int type = 0; type < 7; ++type) {
        InkStatusItemWgt* ink = inks->row(InkType(type));
        ASSERT_NE(ink, nullptr);
        reach(ink);
        expectWhole(ink, window.get(), lang, qPrintable(QStringLiteral("ink box %1").arg(type)));
        expectRead(ink->nameLabel(), "ink name");
        expectRead(ink->valueLabel(), "ink weight");
    }
    // The ink warning in the printing row beside the panel.
    expectWhole(printing->warningIcon(), window.get(), lang, "ink warning");
    expectWhole(printing->detailsButton(), window.get(), lang, "details button");
    expectRead(printing->timeLabel(), "printing time");
}

TEST_P(TaskOverviewFits, OpenedFromThePrintingRowItShowsWhole)
{
    const OverviewCase& c = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen, QRect(QPoint(0, 0), c.screen)) << "not on the row's screen";
    ASSERT_TRUE(screen.contains(window->frameGeometry()));
    // A job as the printer reports one, its white ink short for the rest of it.
    printertest::SimProgram sim;
    QString error;
    const QJsonObject seed{
        {"advance", false},
        {"printStatus", 0},
        {"jobs", QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "gear_housing_v2"}, {"totalLayer", 2922},
                                        {"printedLayer", 0}, {"estimateTime", 37230}, {"modeStyle", "Standard"},
                                        {"wrap", 0}, {"volume", "105.63x64.20x95.50"},
                                        {"inks", QJsonArray{12.5, 8.25, 3.0, 1.0, 940.0, 2.5, 30.0}}},
                            QJsonObject{{"status", "waiting"}, {"modelId", "lid"}}}}};
    ASSERT_TRUE(sim.start(seed, {}, &error)) << error.toStdString();
    printertest::connectLink(sim.port());
    DatStatus status = UiStateMgr::inst().status;
    status.connected = true;
    status.configured = true;
    status.printer.name = "Bench";
    status.printer.ip = "127.0.0.1";
    UiStateMgr::inst().setStatus(status, nullptr);
    emit UiStateMgr::inst().connectedChanged(true, nullptr);

    SideMenu* side = window->overlay()->sideMenu();
    side->printQueueButton()->click();
    auto* queue = qobject_cast<PrintQueueWgt*>(side->page(side->printQueueButton()));
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(queue->isVisible());
    queue->printingGroup()->expandBox()->setChecked(true);
    PrintingInfoWgt* printing = queue->printingInfo();
    com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printing->headerWidget()->isVisible() && printing->warningIcon()->isVisible(); },
                                uitest::kEventWaitMs));
    QTest::mouseClick(printing, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    auto* panel = dynamic_cast<PrintTaskInfoWgt*>(side->printTaskInfoWgt());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    PrintTaskOverviewWgt* overview = panel->overview();
    InkRemainingWgt* inks = panel->inks();
    // The overview follows the job record, the ink rows the ink boxes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview->valueLabel(0)->text() == QStringLiteral("gear_housing_v2"); },
                                uitest::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inks->row(InkWhite)->valueLabel()->text().startsWith(QStringLiteral("950")); },
                                uitest::kEventWaitMs))
        << inks->row(InkWhite)->valueLabel()->text().toStdString();
    // The connection hint leaves by itself five seconds after the connection.
    for (MStatusShrinkDlg* hint : window->findChildren<MStatusShrinkDlg*>())
        hint->hide();
    settle();
    const std::string name = overviewCaseName(testing::TestParamInfo<OverviewCase>(c, 0));
    uitest::saveArtefact(window.get(), QStringLiteral("%1-%2-task-overview").arg(kPicturePrefix, name.c_str()));
    expectOverviewWhole(panel, printing, "as opened");
    EXPECT_EQ(panel->height(), queue->height());
    if (!c.shrinks())
        return;

    const QSize smaller = window->size() - c.shrink;
    window->resize(smaller);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == smaller; }, uitest::kEventWaitMs))
        << window->width() << "x" << window->height();
    settle();
    uitest::saveArtefact(window.get(), QStringLiteral("%1-%2-task-overview-resized").arg(kPicturePrefix, name.c_str()));
    ASSERT_TRUE(panel->isVisible());
    expectOverviewWhole(panel, printing, "after the resize");
    EXPECT_EQ(panel->height(), queue->height());
}

#ifdef TES_FIT_SMALL_SCREEN
// A window rectangle the settings remember, from this screen or a larger one,
// and where the window opens with it here.
struct Restored
{
    const char* name;
    const char* what;
    QRect stored;
};

const Restored kRestoredCases[] = {
    {"larger", "saved on a 1600 x 900 screen", QRect(9, 25, 1581, 849)},
    {"least", "the least size, at the top left", QRect(0, 0, 1280, 800)},
    {"off", "off the screen's far corner", QRect(2000, 1200, 1400, 900)},
    {"above", "above and left of the screen", QRect(-300, -200, 1300, 700)},
    {"none", "never stored", QRect()},
};

void PrintTo(const Restored& c, std::ostream* os)
{
    *os << c.what;
}

class RestoredWindow : public apptest::SceneTest, public testing::WithParamInterface<Restored>
{
};

TEST_P(RestoredWindow, OpensInsideTheScreenWithItsToolBars)
{
    const Restored& c = GetParam();
    ConfigMgr::inst().general_.language = QStringLiteral("en_US");
    TextMgr::retranslate();
    const QRect kept = ConfigMgr::inst().history.windowRect;
    ConfigMgr::inst().history.windowRect = c.stored;
    auto window = std::make_unique<MainWindow>();
    ConfigMgr::inst().history.windowRect = kept;
    window->show();
    ASSERT_TRUE(uitest::waitExposed(window.get()));
    MainWndPtr::inst().firstScan = false;
    QCoreApplication::processEvents();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(kScreen.contains(frame)) << c.what << ": " << frame.width() << "x" << frame.height() << " at "
                                         << frame.x() << "," << frame.y();
    EXPECT_LE(window->minimumWidth(), kScreen.width()) << c.what;
    EXPECT_LE(window->minimumHeight(), kScreen.height()) << c.what;
    // The tool bars at both sides and the side bar stay on the screen.
    QWidget* right = window->overlay()->sideEditMenu();
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(kScreen.contains(globalRect(right))) << c.what << ": " << describe(right).toStdString();
    SideMenu* side = window->overlay()->sideMenu();
    EXPECT_TRUE(kScreen.contains(globalRect(side))) << c.what << ": " << describe(side).toStdString();
    uitest::saveArtefact(window.get(), QStringLiteral("panels-small-restored-%1").arg(c.name));
}

INSTANTIATE_TEST_SUITE_P(SmallScreen, RestoredWindow, testing::ValuesIn(kRestoredCases),
                         [](const testing::TestParamInfo<Restored>& info) { return std::string(info.param.name); });
#endif

#if defined(TES_FIT_LOW_SCREEN)
// Only the print task overview is seen on the lowest screen.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PanelsFit);
INSTANTIATE_TEST_SUITE_P(LowScreen, TaskOverviewFits, testing::ValuesIn(overviewCasesOn(kOverviewScreen)),
                         overviewCaseName);
#else
const auto kLanguages = testing::Values("en_US", "de_DE", "fr_FR", "es_CL", "ru_RU", "ja_JP", "ko_KR", "zh_CN");
std::string languageName(const testing::TestParamInfo<const char*>& info)
{
    return std::string(info.param);
}
#endif
#if defined(TES_FIT_SMALL_SCREEN)
INSTANTIATE_TEST_SUITE_P(SmallScreen, PanelsFit, kLanguages, languageName);
INSTANTIATE_TEST_SUITE_P(SmallScreen, TaskOverviewFits, testing::ValuesIn(overviewCasesOn(kOverviewScreen)),
                         overviewCaseName);
#elif !defined(TES_FIT_LOW_SCREEN)
INSTANTIATE_TEST_SUITE_P(Languages, PanelsFit, kLanguages, languageName);
INSTANTIATE_TEST_SUITE_P(Languages, TaskOverviewFits, testing::ValuesIn(overviewCasesOn(kOverviewScreen)),
                         overviewCaseName);
#endif

} // namespace
