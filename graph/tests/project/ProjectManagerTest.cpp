// The project manager: result codes, progress, names, the new flag, the
// dirty flag, and what opening, applying, clearing and saving do to the
// scene.
#include "ProjectFixtures.h"

#include "SafeFileWriter.h"
#include "graph/Command.h"
#include "graph/GraphFactory.h"

#include <FullDisk.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <future>
#include <sys/resource.h>

namespace {

using namespace projtest;

// A command whose start and cancel do nothing. It serves to put an entry on the undo stack, so
// that a test can see the stack being emptied.
struct TestCommand : Command
{
    void start() override {}
    void cancel() override {}
};

std::vector<int>* steps(void* user) { return static_cast<std::vector<int>*>(user); }
// Progress callback for open and save. The user pointer has to be the address of a
// std::vector<int> that outlives the call, since steps() casts it without a check.
void record(int percent, void* user) { steps(user)->push_back(percent); }

class ManagerTest : public ProjectTest
{
protected:
    QString path(const std::string& name) const { return QString::fromStdString(m_dir.path(name)); }

    // Builds the scene and saves it through m_manager, which leaves that manager with a file name,
    // not new and not dirty. Tests that need a dirty scene have to change something or set the
    // flag afterwards. The save is checked with EXPECT, so a failure here is reported but the
    // calling test runs on.
    QString savedScene(const std::string& name)
    {
        buildScene();
        EXPECT_EQ(m_manager.saveProject(path(name), thumbnail(), nullptr, nullptr), 0);
        return path(name);
    }

    ProjectManagerImpl m_manager;
};

TEST_F(ManagerTest, StartsNewAndUntitled)
{
    // The factory hands out a raw pointer and the unique_ptr takes ownership of it.
    std::unique_ptr<ProjectManager> manager(GraphFactory().createProjectManager());
    EXPECT_TRUE(manager->isNew());
    EXPECT_EQ(manager->getProjectName(), "untitled.zqp");
    EXPECT_EQ(manager->getSupprotedProjectExt(), QStringList{"zqp"});
}

TEST_F(ManagerTest, OpenResultCodesAndProgress)
{
    const QString good = savedScene("good.zqp");
    // Four bytes, against the longer plain text of the next file: too short to judge and long but
    // wrong both end in code 5.
    m_dir.write("short.zqp", "#Tes");
    m_dir.write("text.zqp", "not a project at all, just some words");
    // The first half of a valid file, so reading begins well and breaks off later. The table
    // expects code 3 for it, and still a final progress of 100, so a reported 100 does not mean
    // that the open succeeded.
    std::string cut = readFile(good.toStdString());
    cut.resize(cut.size() / 2);
    writeFile(m_dir.path("cut.zqp"), cut);
    writeFile(m_dir.path("CAPITAL.ZQP"), readFile(good.toStdString()));
    struct Case
    {
        const char* file;
        int code;
        bool progress; // 100 reported
    };
    const Case cases[] = {
        {"good.zqp", 0, true},  {"CAPITAL.ZQP", 0, true}, {"good.zqm", -1, false}, {"noext", -1, false},
        {"absent.zqp", 1, false}, {"short.zqp", 5, false}, {"text.zqp", 5, false},  {"cut.zqp", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProjectManagerImpl manager;
        std::vector<int> seen;
        // A recognisable object in the output argument. Comparing pointers afterwards tells
        // whether openProject replaced it or left it alone.
        auto sentinel = std::make_shared<Project>();
        std::shared_ptr<Project> project = sentinel;
        EXPECT_EQ(manager.openProject(project, path(c.file), record, &seen), c.code);
        // The empty test has to come first, because back() on an empty vector is undefined. Cases
        // that report no step at all count as not having reached 100.
        EXPECT_EQ(!seen.empty() && seen.back() == 100, c.progress);
        // Progress may repeat a value but must not fall. An empty list passes as sorted.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        if (c.code == -1) {
            EXPECT_EQ(project, sentinel); // untouched for a wrong extension
        } else {
            // Codes 1, 3 and 5 change the output pointer just as success does. A caller has to go
            // by the code and cannot count on its earlier project still being in the variable.
            EXPECT_NE(project, sentinel);
        }
        // Each case has its own manager, so a failed open must leave it in its starting state: new
        // and untitled.
        EXPECT_EQ(manager.isNew(), c.code != 0);
        EXPECT_EQ(manager.getProjectName(), c.code == 0 ? path(c.file) : QString("untitled.zqp"));
    }
}

TEST_F(ManagerTest, OpenChangesNoSceneListAndLeavesTheDirtyFlagToTheGuiThread)
{
    const QString file = savedScene("scene.zqp");
    const auto models = scene()->models();
    const auto trays = scene()->trays();
    // Saving has cleared the flag, so it is raised again here. If openProject cleared it, the
    // isDirty check below would fail.
    scene()->setDirty(true);
    std::shared_ptr<Project> project;
    ASSERT_EQ(m_manager.openProject(project, file, nullptr, nullptr), 0);
    EXPECT_EQ(scene()->models(), models);
    EXPECT_EQ(scene()->trays(), trays);
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_EQ(m_manager.getProjectName(), file); // the full path as given
    EXPECT_FALSE(m_manager.isNew());
}

TEST_F(ManagerTest, OpenOnAWorkerThread)
{
    const QString file = savedScene("scene.zqp");
    std::shared_ptr<Project> project;
    // The lambda captures locals by reference. get() waits for the worker and orders its writes
    // before the reads below, so project must not be touched before it returns.
    auto done = std::async(std::launch::async, [&] { return m_manager.openProject(project, file, nullptr, nullptr); });
    ASSERT_EQ(done.get(), 0);
    EXPECT_EQ(project->models.size(), scene()->models().size());
}

TEST_F(ManagerTest, ClearApplyAndNew)
{
    const QString file = savedScene("scene.zqp");
    std::shared_ptr<Project> project;
    ASSERT_EQ(m_manager.openProject(project, file, nullptr, nullptr), 0);

    // The scene leaves Normal before the command is called, so the command is stacked under
    // another mode. clearProject has to empty that stack and then switch back to Normal.
    scene()->setRenderMode(RenderMode::RepairView, true);
    auto* commands = Singleton<CommandManager>::getInstance();
    commands->callCommand(new TestCommand, false);
    ASSERT_TRUE(commands->canUndo());
    // One model is picked so that the later check for an empty pick list has something to prove.
    graph::test::picks()->addModel(scene()->models().front(), false);
    EXPECT_EQ(m_manager.clearProject(), 0);
    EXPECT_FALSE(commands->canUndo()); // the stack of the mode the scene had
    EXPECT_EQ(scene()->renderMode(), RenderMode::Normal);
    EXPECT_TRUE(scene()->models().empty());
    EXPECT_TRUE(scene()->trays().empty());
    EXPECT_TRUE(graph::test::picks()->allModels().empty());

    // One null entry makes the vector recognisable: its size stays 1 if applyProject neither fills
    // nor empties it.
    std::vector<std::shared_ptr<Model>> untouched{nullptr};
    EXPECT_EQ(m_manager.applyProject(nullptr, untouched), -1);
    EXPECT_EQ(m_manager.applyProject(project, untouched), 0);
    EXPECT_EQ(untouched.size(), 1u);
    // The flag is lowered by the caller. The isDirty check below therefore shows the effect of
    // this call and says nothing of what applyProject left behind.
    m_manager.setDirty(false);
    // Shared pointers compare by address, so the scene must hold the very objects of the opened
    // project and not equal copies.
    EXPECT_EQ(scene()->models(), project->models);
    EXPECT_EQ(scene()->trays(), project->trays);
    EXPECT_EQ(scene()->currentTray(), project->trays[1]);
    EXPECT_FALSE(m_manager.isDirty());
    // The group names read are known to the name cache: a new group of
    // that name gets the next sequence.
    EXPECT_GT(graph::test::cache()->getGroupNameSequence("Assembly"), 2);

    m_manager.clearProject();
    // Any view other than Top would do. It makes the return to Top by newProject visible.
    scene()->setView(ViewMode::Front);
    EXPECT_EQ(m_manager.newProject(), 0);
    EXPECT_EQ(scene()->viewMode(), ViewMode::Top);
    EXPECT_TRUE(m_manager.isNew());
    EXPECT_EQ(m_manager.getProjectName(), "untitled.zqp");
    EXPECT_FALSE(m_manager.isDirty());
}

TEST_F(ManagerTest, SaveCodesNamesAndDirtyFlag)
{
    // The scene is built without a save, so the manager starts out both new and dirty, and the two
    // refused saves below must leave it so.
    buildScene();
    std::vector<int> seen;
    // An empty name and a missing folder are both refused with 1 before any progress is reported.
    // That is why the same vector can serve the successful save that follows.
    EXPECT_EQ(m_manager.saveProject(QString(), thumbnail(), record, &seen), 1);
    EXPECT_EQ(m_manager.saveProject(path("no/such/folder/x.zqp"), thumbnail(), record, &seen), 1);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_TRUE(m_manager.isNew());

    ASSERT_EQ(m_manager.saveProject(path("a.zqp"), thumbnail(), record, &seen), 0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_FALSE(m_manager.isDirty());
    EXPECT_FALSE(m_manager.isNew());
    EXPECT_EQ(m_manager.getProjectName(), path("a.zqp"));

    // Nothing changed: the thumbnail-only save writes nothing.
    fs::remove(m_dir.path("a.zqp"));
    // The file was removed just before, so its absence afterwards proves that nothing was written.
    // The call still answers 0: having nothing to save counts as success.
    EXPECT_EQ(m_manager.saveProject(thumbnail(), nullptr, nullptr), 0);
    EXPECT_FALSE(fs::exists(m_dir.path("a.zqp")));
    // Changed: it saves under the project's name.
    scene()->models().front()->setName("renamed");
    // Renaming a model is enough to raise the flag; setDirty is not called.
    ASSERT_TRUE(m_manager.isDirty());
    EXPECT_EQ(m_manager.saveProject(thumbnail(), nullptr, nullptr), 0);
    EXPECT_TRUE(fs::exists(m_dir.path("a.zqp")));
    EXPECT_FALSE(m_manager.isDirty());
}

TEST_F(ManagerTest, NewProjectWithoutFileIsNotSavedIntoTheWorkingFolder)
{
    addCube();
    ASSERT_TRUE(m_manager.isDirty());
    // The working folder belongs to the whole process. It is put back before the checks, and the
    // results are kept in locals until then.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.path(""))));
    const int code = m_manager.saveProject(thumbnail(), nullptr, nullptr);
    // A relative path, so it has to be looked up while the temporary folder is still the current
    // one.
    const bool written = fs::exists("untitled.zqp");
    QDir::setCurrent(before);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(written);
    EXPECT_TRUE(m_manager.isDirty());
}

TEST_F(ManagerTest, FailedSaveKeepsTheEarlierFileAndTheState)
{
    const QString file = savedScene("keep.zqp");
    const std::string earlier = readFile(file.toStdString());
    // A mesh model without a mesh cannot be written: the save fails part way.
    scene()->addModel(std::make_shared<MeshModel>(nullptr), false);
    ASSERT_TRUE(m_manager.isDirty());
    std::vector<int> seen;
    // Code 3 stands for a save that fails while writing, where the missing folder of the test
    // above gave 1. File, name and dirty flag must all be as they were before the call.
    EXPECT_EQ(m_manager.saveProject(file, thumbnail(), record, &seen), 3);
    EXPECT_EQ(readFile(file.toStdString()), earlier);
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_EQ(m_manager.getProjectName(), file);
    EXPECT_TRUE(seen.empty() || seen.back() != 100);
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file.toStdString()).parent_path()),
                            fs::directory_iterator{}),
              1);
}

// Files of at most `bytes` for this process while it lives: writes past it
// fail with EFBIG (SIGXFSZ ignored), as writes to a full disk fail.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit is lowered. By default SIGXFSZ ends the process,
        // so a write past the limit in between would kill the test run instead of failing with
        // EFBIG.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        // Just the soft limit is lowered. The hard limit keeps its value, so the destructor may
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the constructor in reverse: the limit goes up first, then the old handler returns.
    // The other way round, a write past the limit could still meet the default action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    // False if the system did not accept the limit. A test has to ask, because otherwise its save
    // would simply succeed.
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

TEST_F(ManagerTest, ASaveTheSystemRefusesSaysWhyAndKeepsTheEarlierFile)
{
    const QString file = savedScene("keep.zqp");
    const std::string earlier = readFile(file.toStdString());
    // Half of more than 4096 bytes is at least 2048. The limit covers all files of the process,
    // including the one that collects the captured output, so it must leave room for the message.
    ASSERT_GT(earlier.size(), 4096u);
    scene()->models().front()->setName("renamed");
    int code = 0;
    testing::internal::CaptureStdout();
    {
        // The limit lives for this block alone, so reading the files back and reporting results
        // happen without it. A file of 10000 bytes gives a limit of 5000, which the renamed scene
        // of about the same size runs into.
        FileSizeLimit limit(earlier.size() / 2);
        ASSERT_TRUE(limit.isSet());
        code = m_manager.saveProject(file, thumbnail(), nullptr, nullptr);
        std::fflush(stdout);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 3);
    EXPECT_NE(printed.find("Runtime Error: failed to write project: File too large\n"), std::string::npos) << printed;
    const WriteFailure failure = m_manager.lastWriteFailure();
    // EFBIG is not ENOSPC, so the failure carries the system's text and is not called a full disk.
    EXPECT_FALSE(failure.isDiskFull);
    EXPECT_EQ(failure.reason.toStdString(), "File too large");
    EXPECT_EQ(readFile(file.toStdString()), earlier);
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file.toStdString()).parent_path()),
                            fs::directory_iterator{}),
              1);

    // A folder that is not there: the system's reason as well.
    EXPECT_EQ(m_manager.saveProject(path("no/such/folder/x.zqp"), thumbnail(), nullptr, nullptr), 1);
    EXPECT_EQ(m_manager.lastWriteFailure().reason.toStdString(), "No such file or directory");

    // The next save that writes leaves nothing to tell.
    EXPECT_EQ(m_manager.saveProject(file, thumbnail(), nullptr, nullptr), 0);
    // The failure belongs to the latest save. A successful one clears it, so a caller reads it
    // right after the save that failed.
    EXPECT_TRUE(m_manager.lastWriteFailure().isEmpty());
}

// A small project (under 8 KB, so it sits whole in a writer's buffer until
// the commit) saved onto a file system that really runs full: the save
// fails with the system's reason, the project stays changed, and the
// earlier file is kept byte for byte with nothing left beside it.
TEST_F(ManagerTest, ASmallProjectOnAFullDiskFailsAndStaysChanged)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    // Puts the kind of disk used into the test report, since the checks below depend on it.
    RecordProperty("disk", disk.describe().toStdString());
    Scene* s = scene();
    s->setProjNewTray("Base");
    auto model = std::make_shared<MeshModel>(makeAwkwardMesh());
    model->setName("small");
    model->setTray(s->trays().front());
    s->addModels({model});
    const QString file = disk.path("small.zqp");
    ASSERT_EQ(m_manager.saveProject(file, thumbnail(), nullptr, nullptr), 0);
    const std::string earlier = readFile(file.toStdString());
    ASSERT_FALSE(earlier.empty());
    // Ties the test to its purpose: were the file to grow past the buffer, the failure would come
    // during writing and no longer at the commit.
    EXPECT_LT(earlier.size(), 8192u);

    model->setName("renamed");
    s->setDirty(true);
    int code = 0;
    {
        // The returned object keeps the disk full until the end of the block. It has to be named,
        // as an unnamed temporary would be gone before the save.
        const auto full = disk.fill();
        code = m_manager.saveProject(file, thumbnail(), nullptr, nullptr);
    }
    EXPECT_EQ(code, 3);
    const WriteFailure failure = m_manager.lastWriteFailure();
    // A disk that is really full must be reported as such. For the other kind, the reason has to
    // equal the refusal that the disk helper names.
    if (disk.isReallyFull()) {
        EXPECT_TRUE(failure.isDiskFull) << failure.reason.toStdString();
    } else {
        EXPECT_EQ(failure.reason, disk.refusal());
    }
    EXPECT_EQ(readFile(file.toStdString()), earlier);
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_EQ(disk.entries(), QStringList{"small.zqp"});

    // The same call succeeds once there is room again, which shows that the failed save left the
    // manager usable. The contents differ from the earlier file because of the new name.
    EXPECT_EQ(m_manager.saveProject(file, thumbnail(), nullptr, nullptr), 0);
    EXPECT_NE(readFile(file.toStdString()), earlier);
    EXPECT_FALSE(m_manager.isDirty());
}

TEST(SafeFileWriter, AFullDiskIsNamedAsOne)
{
    // /dev/full refuses every write with ENOSPC, as a full disk does.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    // 1 << 16 is 65536 bytes, too many to wait in a small write buffer, so the refusal has reached
    // the QFile before failureOf looks at it.
    full.write(QByteArray(1 << 16, 'x'));
    const model::FileFailure failure = model::SafeFileWriter::failureOf(full);
    EXPECT_TRUE(failure.isDiskFull);
    // A full disk is told by the flag alone and its reason stays empty, while the EFBIG failure
    // above had a reason and no flag.
    EXPECT_TRUE(failure.reason.isEmpty());
}

TEST_F(ManagerTest, NoBoundaryCheckModeReportsCleanUntitledAndRefusesToSave)
{
    savedScene("a.zqp");
    // A change after the save, so the project has both a file name and something unsaved. The mode
    // set next must hide both.
    addCube();
    scene()->setRenderMode(RenderMode::NoBoundaryCheck, true);
    EXPECT_FALSE(m_manager.isDirty());
    EXPECT_EQ(m_manager.getProjectName(), "untitled.zqp");
    fs::remove(m_dir.path("a.zqp"));
    // In this mode the manager reports itself clean, so the save without a name answers 0 and
    // writes nothing, although the change is still there. A save with a name is refused with 1.
    EXPECT_EQ(m_manager.saveProject(thumbnail(), nullptr, nullptr), 0);
    EXPECT_EQ(m_manager.saveProject(path("b.zqp"), thumbnail(), nullptr, nullptr), 1);
    EXPECT_FALSE(fs::exists(m_dir.path("a.zqp")));
    EXPECT_FALSE(fs::exists(m_dir.path("b.zqp")));
    // Leaving the mode brings back the dirty flag and the name a.zqp, so the mode masks them and
    // does not reset them.
    scene()->setRenderMode(RenderMode::Normal, true);
    EXPECT_TRUE(m_manager.isDirty());
    EXPECT_EQ(m_manager.getProjectName(), path("a.zqp"));
}

} // namespace
