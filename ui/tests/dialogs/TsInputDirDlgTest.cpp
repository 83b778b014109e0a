// The save-to-local dialog on real folders: the name rules, the proposal,
// the acceptance checks in their order and path().

#include "DialogTestSupport.h"
#include "FacadeFixture.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "dialogs/SaveName_p.h"
#include "dialogs/TsInputDirDlg.h"
#include "overlay/MainWndPtr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opening for writing creates an empty file, and the QFile closes it on return. Only the existence
// of the file matters to these tests.
void makeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// What the graph facade answers about the project and the tray.
void scriptProject(bool isNew, const QString& project, int models, const QString& lastModel, const std::string& tray)
{
    GraphMgr::inst();
    facadetest::CallLog& log = facadetest::managers().log;
    // Answers are filed under the name of the facade method. Each call sets all five again, so a
    // test that loops over cases carries no answer from one case into the next.
    log.script("isNew", isNew);
    log.script("getProjectName", project);
    log.script("getModelCount", models);
    log.script("getLastModelFile", lastModel);
    log.script("getCurrentTrayName", tray);
}

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, a surrogate pair

} // namespace

TEST(SaveName, TruncatesByWholeCharactersAndSanitises)
{
    using namespace savename;
    // The limit counts UTF-8 bytes, not characters; for plain ASCII the two agree.
    EXPECT_EQ(truncateUtf8(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    // "ab" takes two bytes and the emoji four. With a limit of 5 it does not fit and is dropped
    // whole, while a limit of 6 holds everything.
    EXPECT_EQ(truncateUtf8(QStringLiteral("ab") + kSmile, 5), QStringLiteral("ab"));
    EXPECT_EQ(truncateUtf8(QStringLiteral("ab") + kSmile, 6), QStringLiteral("ab") + kSmile);
    // Each letter takes two bytes, so three bytes hold one letter and the odd byte stays unused.
    EXPECT_EQ(truncateUtf8(QString::fromUtf8("\xC3\xA4\xC3\xA4"), 3), QString::fromUtf8("\xC3\xA4"));
    // When not even the first character fits, the result is empty, not half of a surrogate pair.
    EXPECT_EQ(truncateUtf8(kSmile, 3), QString());

    // The last two rows test the limit of 63 bytes. 62 letters plus the four-byte emoji make 66,
    // so the emoji goes and 62 letters remain; 70 letters are cut to 63.
    const struct
    {
        QString in;
        QString out;
    } names[] = {
        {QStringLiteral("a.b"), QStringLiteral("ab")},
        {QStringLiteral("  job 1  "), QStringLiteral("job 1")},
        {QStringLiteral("a :"), QStringLiteral("a ")}, // trimmed before the removal
        {QStringLiteral("[x]/y\\z*?\"<>|`#;,'^+"), QStringLiteral("xyz")},
        {QString(62, QLatin1Char('x')) + kSmile, QString(62, QLatin1Char('x'))},
        {QString(70, QLatin1Char('y')), QString(63, QLatin1Char('y'))},
    };
    // The input is added to the failure message, since the comparison alone would not tell which
    // row failed.
    for (const auto& n : names)
        EXPECT_EQ(sanitizeSaveName(n.in), n.out) << n.in.toStdString();
}

// The folder fills up as the test goes on, and each expected name depends on the entries made
// before it.
TEST(SaveName, AvailableNamesAvoidFoldersAndTaskFiles)
{
    using namespace savename;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    EXPECT_EQ(availableSaveName(d, QStringLiteral("abc")), QStringLiteral("abc"));
    ASSERT_TRUE(d.mkdir(QStringLiteral("abc")));
    // The name itself is tried first, then _1, _2 and so on until one is free.
    EXPECT_EQ(availableSaveName(d, QStringLiteral("abc")), QStringLiteral("abc_1"));
    makeFile(d.filePath(QStringLiteral("abc_1.tsk")));
    // "abc" is taken by a folder and "abc_1" by a task file, so the search moves on to 2. A
    // candidate must be free in both forms.
    EXPECT_EQ(availableSaveName(d, QStringLiteral("abc")), QStringLiteral("abc_2"));
    // A task file alone takes the name too, and so does a dangling link.
    makeFile(d.filePath(QStringLiteral("job.tsk")));
    EXPECT_EQ(availableSaveName(d, QStringLiteral("job")), QStringLiteral("job_1"));
    // The target "gone" does not exist, and an existence check that follows the link would call
    // the name free. The link still occupies the entry.
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("gone")), d.filePath(QStringLiteral("link"))));
    EXPECT_EQ(availableSaveName(d, QStringLiteral("link")), QStringLiteral("link_1"));

    const QString long63(63, QLatin1Char('a'));
    ASSERT_TRUE(d.mkdir(long63));
    // The suffix counts towards the 63 bytes, so the stem gives way: 61 letters plus the two bytes
    // of "_1" make 63.
    EXPECT_EQ(availableSaveName(d, long63), QString(61, QLatin1Char('a')) + QStringLiteral("_1"));
    // Takes the suffixes 1 to 9, so that the next free one has two digits.
    for (int k = 1; k <= 9; ++k)
        ASSERT_TRUE(d.mkdir(QString(61, QLatin1Char('a')) + QStringLiteral("_%1").arg(k)));
    // "_10" needs three bytes, so the stem shrinks to 60 letters. The cut is made anew for each
    // suffix length, always from the full name.
    EXPECT_EQ(availableSaveName(d, long63), QString(60, QLatin1Char('a')) + QStringLiteral("_10"));
}

TEST(SaveName, DefaultNameFromProjectModelOrTray)
{
    uitest::runIsolated([] {
        using namespace savename;
        // The stamp is an underscore, eight digits, an underscore and six digits, 16 characters
        // together. The checks below cut off exactly that many.
        const QRegularExpression stamp(QStringLiteral("_\\d{8}_\\d{6}$"));
        // The rows walk through the sources in order of preference: the file name of a saved
        // project, the file name of a single model, then the tray name with a stamp, and "task" if
        // the tray name sanitises to nothing. With two models the last model's name is not used.
        const struct
        {
            bool isNew;
            QString project;
            int models;
            QString lastModel;
            std::string tray;
            QString expected; // before the stamp when stamped
            bool stamped;
        } cases[] = {
            {false, QStringLiteral("/p/a.b.zqp"), 2, QString(), "Tray 1", QStringLiteral("ab"), false},
            {true, QString(), 1, QStringLiteral("/m/chair.v2.stl"), "Tray 1", QStringLiteral("chairv2"), false},
            {true, QString(), 2, QStringLiteral("/m/chair.stl"), "Tray 1", QStringLiteral("Tray 1"), true},
            {true, QString(), 0, QString(), "::**", QStringLiteral("task"), true},
            // A saved project whose name sanitises to nothing falls through.
            {false, QStringLiteral("/p/....zqp"), 2, QString(), "Tray 2", QStringLiteral("Tray 2"), true},
            {true, QString(), 2, QString(), std::string(60, 'z'), QString(47, QLatin1Char('z')), true},
        };
        for (const auto& c : cases) {
            scriptProject(c.isNew, c.project, c.models, c.lastModel, c.tray);
            const QString name = defaultSaveName();
            // Puts the generated name into every failure message of this round; the rows have no
            // label of their own.
            SCOPED_TRACE(name.toStdString());
            if (c.stamped) {
                // Must hold before the cut below, which relies on the name ending in a complete
                // stamp.
                ASSERT_TRUE(stamp.match(name).hasMatch());
                EXPECT_EQ(name.left(name.size() - 16), c.expected);
                // The tray name is shortened to leave room for the stamp. In the last row 60
                // letters become 47, and 47 plus 16 gives 63.
                EXPECT_LE(name.toUtf8().size(), 63);
            } else {
                EXPECT_EQ(name, c.expected);
            }
        }
    });
}

TEST(TsInputDirDlg, AcceptanceChecksInOrderOnRealFolders)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        QTemporaryDir dir;
        const QDir d(dir.path());
        // The folder has the same name as the project below, so the plain proposal is occupied and
        // each dialog must open with "taken_1".
        ASSERT_TRUE(d.mkdir(QStringLiteral("taken")));
        // The dialog takes its starting folder from this setting, so it has to be set before a
        // dialog is created.
        ConfigMgr::inst().history.loadFileDir = dir.path();
        scriptProject(false, QStringLiteral("/p/taken.zqp"), 1, QString(), "Tray 1");

        struct Case
        {
            // The label appears in failure messages and also selects the extra checks for the
            // "taken" row, so renaming it there would switch those checks off.
            const char* what;
            QString folder;
            QString name;
            QString title; // empty: no message
            QString text;
            bool accepted;
            QString nameAfter;
        };
        // This folder is never created; only the name is joined to the path.
        const QString missing = d.filePath(QStringLiteral("missing"));
        // Each row breaks one rule and otherwise has usable input. 64 letters are one byte over
        // the limit. A taken name raises no message: the dialog stays open and offers a free name
        // instead. The row "fine" comes last because path() then creates "job", which a later row
        // with that name would find occupied.
        const Case cases[] = {
            {"no folder", QStringLiteral("  "), QStringLiteral("job"), QStringLiteral("Warning"),
             QStringLiteral("Please select the save path!"), false, QStringLiteral("job")},
            {"no name", dir.path(), QStringLiteral("   "), QStringLiteral("Warning"),
             QStringLiteral("Please enter task name!"), false, QStringLiteral("   ")},
            {"too long", dir.path(), QString(64, QLatin1Char('n')), QStringLiteral("Error"),
             QStringLiteral("The file name is too long."), false, QString(64, QLatin1Char('n'))},
            {"missing folder", missing, QStringLiteral("job"), QStringLiteral("Warning"),
             QStringLiteral("The path is invalid!"), false, QStringLiteral("job")},
            {"taken", dir.path(), QStringLiteral(" taken "), QString(), QString(), false, QStringLiteral("taken_1")},
            {"leading dot", dir.path(), QStringLiteral(".job"), QStringLiteral("Error"),
             QStringLiteral("The task name is invalid!"), false, QStringLiteral(".job")},
            {"fine", dir.path(), QStringLiteral(" job "), QString(), QString(), true, QStringLiteral(" job ")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new dialog for each row, so neither the result nor the field texts of the previous
            // row can influence this one.
            TsInputDirDlg dialog(&window);
            dialog.show();
            ASSERT_TRUE(uitest::waitExposed(&dialog));
            // The proposal when shown: the project's name, made free.
            EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("taken_1"));
            dialog.folderField()->setText(c.folder);
            dialog.nameField()->setText(c.name);
            // When no message is expected the watcher gets a short limit, and the wait after the
            // click is longer than it. An unexpected box would thus still be caught and reported.
            auto message = uitest::answerNextModal(QStringLiteral("OK"), c.title.isEmpty() ? 300 : 20000);
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            if (c.title.isEmpty())
                QTest::qWait(400);
            EXPECT_EQ(message->seen, !c.title.isEmpty());
            // Without a message, title and text must be empty, which is what such rows hold in the
            // table.
            EXPECT_EQ(message->title, c.title);
            EXPECT_EQ(message->text, c.text);
            EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
            // The dialog is shown without exec(), so staying visible is the sign that the input
            // was refused and can be corrected.
            EXPECT_EQ(dialog.isVisible(), !c.accepted);
            EXPECT_EQ(dialog.nameField()->text(), c.nameAfter);
            if (QString(c.what) == QLatin1String("taken")) {
                // The new name is selected and has the focus, so the user can type over it or
                // press OK again.
                EXPECT_EQ(dialog.nameField()->selectedText(), QStringLiteral("taken_1"));
                EXPECT_EQ(dialog.focusWidget(), dialog.nameField());
            }
            if (c.accepted) {
                // The field still holds " job " with its spaces; path() works with the trimmed
                // name.
                EXPECT_EQ(dialog.path(), d.filePath(QStringLiteral("job")));
                // path() does more than join strings: it also creates the folder it returns.
                EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("job"))).isDir());
            }
        }
        // The dialog never writes the folder setting.
        EXPECT_FALSE(dialogtest::configBytes().contains("loadFileDir"));
    });
}

TEST(TsInputDirDlg, PathRechecksWhatChangedAfterAcceptance)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        QTemporaryDir dir;
        const QDir d(dir.path());
        ConfigMgr::inst().history.loadFileDir = dir.path();
        scriptProject(true, QString(), 2, QString(), "Tray 1");

        // Returns a dialog that was confirmed but whose path() has not been called. The tests
        // change the disk in exactly that gap.
        const auto accepted = [&window](const QString& name) {
            // A dialog can be neither copied nor moved, so it is handed over by pointer. Each new
            // assignment deletes the previous dialog, and the last one goes before its parent
            // window does.
            auto dialog = std::make_unique<TsInputDirDlg>(&window);
            dialog->show();
            dialog->nameField()->setText(name);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            return dialog;
        };

        // Made by another program between OK and path().
        auto dialog = accepted(QStringLiteral("raced"));
        // The name was free when OK was clicked. path() has to look again, and it answers with a
        // message and an empty string.
        ASSERT_TRUE(d.mkdir(QStringLiteral("raced")));
        auto message = uitest::answerNextModal(QStringLiteral("OK"), 20000);
        EXPECT_EQ(dialog->path(), QString());
        EXPECT_TRUE(message->seen);
        EXPECT_EQ(message->text, QStringLiteral("The save path already exists. Do you want to cotinue?"));

        dialog = accepted(QStringLiteral("tasked"));
        makeFile(d.filePath(QStringLiteral("tasked.tsk")));
        message = uitest::answerNextModal(QStringLiteral("OK"), 20000);
        // A task file blocks the name as a folder does, although no folder "tasked" exists.
        EXPECT_EQ(dialog->path(), QString());
        EXPECT_TRUE(message->seen);
        // The refusal comes before anything is created, so no empty folder remains.
        EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("tasked"))));

        // The folder itself went away.
        QTemporaryDir other;
        // Set before the next dialog is built, which then starts in the second temporary folder.
        ConfigMgr::inst().history.loadFileDir = other.path();
        dialog = accepted(QStringLiteral("job"));
        // Removed only after acceptance; earlier, the dialog itself would have refused the folder.
        ASSERT_TRUE(QDir(other.path()).removeRecursively());
        message = uitest::answerNextModal(QStringLiteral("OK"), 20000);
        EXPECT_EQ(dialog->path(), QString());
        EXPECT_EQ(message->text, QStringLiteral("The path is invalid!"));
        // path() creates the task folder but not a missing parent, so the removed folder must not
        // reappear.
        EXPECT_FALSE(QFileInfo::exists(other.path()));

        // Created: the folder, a slash and the name.
        ConfigMgr::inst().history.loadFileDir = dir.path();
        dialog = accepted(QStringLiteral("  made  "));
        // The spaces typed around the name are gone from both the returned path and the created
        // folder.
        EXPECT_EQ(dialog->path(), dir.path() + QStringLiteral("/made"));
        EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("made"))).isDir());
    });
}

TEST(TsInputDirDlg, PickingAFolderKeepsATypedNameAndProposesOtherwise)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        QTemporaryDir first;
        QTemporaryDir second;
        // Both names used below are occupied in the second folder and free in the first, so moving
        // there must lead to a "_1" name whether it was typed or proposed.
        ASSERT_TRUE(QDir(second.path()).mkdir(QStringLiteral("mine")));
        ASSERT_TRUE(QDir(second.path()).mkdir(QStringLiteral("chair")));
        ConfigMgr::inst().history.loadFileDir = first.path();
        scriptProject(true, QString(), 1, QStringLiteral("/m/chair.stl"), "Tray 1");
        // Prepares the answer to the next folder dialog and returns the watcher. It has to be
        // called before the button is clicked, because that click does not return until the folder
        // dialog is closed.
        const auto choose = [](const QString& folder) {
            return uitest::onNextModal([folder](QWidget* modal) {
                auto* files = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(files, nullptr);
                EXPECT_EQ(files->windowTitle(), QStringLiteral("Save Path"));
                files->setDirectory(folder);
                uitest::selectFile(files, folder);
                // Queued, so that the dialog accepts only after this handler has returned and the
                // event loop runs again.
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            });
        };

        TsInputDirDlg dialog(&window);
        dialog.show();
        ASSERT_TRUE(uitest::waitExposed(&dialog));
        EXPECT_EQ(dialog.folderField()->text(), first.path());
        EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("chair"));
        EXPECT_TRUE(uitest::saveArtefact(&dialog, QStringLiteral("dialogs-save-to-local")));

        // Not typed: proposed again for the new folder.
        auto picked = choose(second.path());
        QTest::mouseClick(dialog.folderButton(), Qt::LeftButton);
        ASSERT_TRUE(picked->seen);
        // Compared as QDir, so a different spelling of the same folder, such as a trailing slash,
        // does not fail the test.
        EXPECT_EQ(QDir(dialog.folderField()->text()), QDir(second.path()));
        // The single model still supplies "chair", and the folder of that name in the new place
        // adds the suffix.
        EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("chair_1"));

        // Typed: kept, made free in the new folder.
        dialog.nameField()->clear();
        dialog.nameField()->setFocus();
        // The keys are really typed because setText() would reset the modified flag, and the name
        // would then count as proposed.
        QTest::keyClicks(dialog.nameField(), QStringLiteral("mine"));
        // Guards the step below: with the flag unset, the dialog could replace the name by a
        // proposal based on "chair".
        ASSERT_TRUE(dialog.nameField()->isModified());
        picked = choose(second.path());
        QTest::mouseClick(dialog.folderButton(), Qt::LeftButton);
        ASSERT_TRUE(picked->seen);
        // The typed name stays the base and only gains the suffix, since "mine" exists in the
        // chosen folder.
        EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("mine_1"));

        // Forbidden characters cannot be typed.
        QTest::keyClicks(dialog.nameField(), QStringLiteral("/.:"));
        // The field already ends in "_1", so any character that got through would show up in the
        // text.
        EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("mine_1"));

        // A cancelled choice changes nothing.
        auto cancelled = uitest::onNextModal([](QWidget* modal) { uitest::pressEscape(modal); });
        QTest::mouseClick(dialog.folderButton(), Qt::LeftButton);
        ASSERT_TRUE(cancelled->seen);
        EXPECT_EQ(QDir(dialog.folderField()->text()), QDir(second.path()));
        // Cancelling must not start a new search for a free name either, so the text stays as it
        // was.
        EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("mine_1"));
    });
}
