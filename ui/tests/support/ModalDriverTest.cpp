// The modal driver itself: a dialog that becomes the active modal widget
// while its buttons are still laid out over no height (its size settling)
// is answered once a click can land, and a button that is not there fails
// the test at once instead of leaving the dialog up until the test's time
// runs out.
#include "ModalDriver.h"
#include "EventWait.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Shows with its buttons over no height, as a just-shown dialog can stand
// for a moment; they get their size only a while later.
class LateLayoutDialog : public QDialog
{
public:
    LateLayoutDialog()
    {
        setFixedSize(200, 100);
        yes = new QPushButton(QStringLiteral("&Yes"), this);
        no = new QPushButton(QStringLiteral("&No"), this);
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        setWindowTitle(QStringLiteral("Question"));
    }

    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        yes->setGeometry(10, 60, 80, 0);
        no->setGeometry(110, 60, 80, 0);
        QTimer::singleShot(200, this, [this] {
            yes->setGeometry(10, 60, 80, 25);
            no->setGeometry(110, 60, 80, 25);
        });
    }
};

// Ends a dialog the driver failed to answer, so that a failing driver fails
// this test instead of hanging it.
void endUnansweredAfter(QDialog& dialog, int ms)
{
    QTimer::singleShot(ms, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(-1);
    });
}

} // namespace

TEST(ModalDriver, AnswersADialogWhoseButtonsArePlacedAfterItShows)
{
    // Through the driver's own answer, and through a handler that clicks the
    // dialog's button itself, as many tests' handlers do.
    const struct
    {
        const char* how;
        std::function<std::shared_ptr<uitest::SeenDialog>(LateLayoutDialog&)> arm;
    } ways[] = {
        {"answer", [](LateLayoutDialog&) { return uitest::answerNextModal(QStringLiteral("&Yes")); }},
        {"own click", [](LateLayoutDialog& dialog) {
             return uitest::onNextModal([&dialog](QWidget*) {
                 QTest::mouseClick(dialog.yes, Qt::LeftButton);
             });
         }},
    };
    for (const auto& way : ways) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << way.how << " " << round);
            LateLayoutDialog dialog;
            const auto seen = way.arm(dialog);
            endUnansweredAfter(dialog, uitest::kEventWaitMs);
            EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
            EXPECT_TRUE(seen->seen);
            EXPECT_EQ(seen->title, QStringLiteral("Question"));
        }
    }
}

TEST(ModalDriver, AMissingButtonFailsAtOnceAndTheDialogIsLeft)
{
    QDialog dialog;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            const auto seen = uitest::answerNextModal(QStringLiteral("&Maybe"));
            endUnansweredAfter(dialog, uitest::kEventWaitMs);
            result = dialog.exec();
        },
        "&Maybe");
    // Escape ends it as the user would leave it, long before the fallback.
    EXPECT_EQ(result, int(QDialog::Rejected));
}

