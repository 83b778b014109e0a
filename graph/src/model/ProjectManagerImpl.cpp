/*
 * Opens, applies, saves and clears projects, and keeps the current project's name. Opening checks
 * the extension and header, runs the reader that fits the version and gathers the results in a
 * ReadState, whose finished models and trays move into a Project; applyProject later puts those
 * into the scene. Saving runs the other way: it collects from the scene into a SaveState, writes
 * section after section and commits last. The progress callback sits in members for the length of
 * one open or save, so that the section readers can report through it. The name, m_isNew and the
 * scene's dirty flag decide whether and where a plain save writes.
 */
#include <graph_model/ProjectManagerImpl.h>
#include "ProjectState.h"

#include "BinaryIo.h"
#include "MappedFile.h"
#include "SafeFileWriter.h"

#include <graph_model/LoadNotes.h>

#include <graph/Command.h>
#include <graph/DataCache.h>
#include <graph/GraphFactory.h>
#include <graph/GuardedCall.h>
#include <graph/Material.h>
#include <graph/Model.h>
#include <graph/PickContainer.h>
#include <graph/PublicFunc.h>
#include <graph/Scene.h>
#include <graph/Singleton.h>
#include <graph/Tray.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace graph {

namespace {

constexpr const char* kSource = "graph/src/ProjectManagerImpl";
constexpr const char* kUntitled = "untitled.zqp";

Scene* scene() { return Singleton<Scene>::getInstance(); }

// A macro rather than a function, so that __LINE__ gives the line of the caller.
#define PROJECT_LOG(...) PublicFunc::printLog(kSource, __LINE__, __VA_ARGS__)

// What the user is told of a file without a known project header: a project
// cut short within its first words, a later version of this program's
// projects, or no project at all.
void noteUnknownVersion(const ProjectHeader& header, std::size_t fileBytes)
{
    // The header text need not end in a NUL, so its length is bounded by the array.
    const std::string_view text(header.text, strnlen(header.text, sizeof header.text));
    constexpr std::string_view kOwn = "#Tessaro ";
    const std::string_view longest = "#Tessaro 1.0.0 ";
    // Equal sizes mean the whole file lies within the header text. A 5-byte file "#Tess" matches
    // the start of kOwn, and a 12-byte "#Tessaro 1.0" holds all of it but is shorter than a full
    // version prefix of 15 characters; both count as cut short, not as foreign files.
    if (text.size() == fileBytes && text.size() < longest.size() &&
        (kOwn.substr(0, text.size()) == text || text.substr(0, kOwn.size()) == kOwn)) {
        model::noteReaderRefusal("unexpected end of project file");
        return;
    }
    if (text.substr(0, kOwn.size()) != kOwn) {
        model::noteReaderRefusal("not a project file");
        return;
    }
    // Takes the version up to the next space: "2.0.0 " is reported as 2.0.0. Without a space, find
    // gives npos and the whole rest is used.
    const std::string_view rest = text.substr(kOwn.size());
    model::noteLoadFault(model::LoadFault::UnsupportedVersion,
                         "Tessaro project " + std::string(rest.substr(0, rest.find(' '))));
}

} // namespace

ProjectManager* GraphFactory::createProjectManager()
{
    try {
        return new ProjectManagerImpl;
    } catch (...) {
        std::printf("Exception When New ProjectManager!");
        // Flushed before rethrowing, so the message is out even if the exception ends the process.
        std::fflush(stdout);
        throw;
    }
}

ProjectManagerImpl::ProjectManagerImpl() : m_projectName(kUntitled) {}

ProjectManagerImpl::~ProjectManagerImpl() = default;

void ProjectManagerImpl::report(int percent) const
{
    if (m_progress)
        m_progress(percent, m_user);
}

// Resets the name and flags but removes no models or trays; clearProject does that. The group name
// cache is rebuilt from whatever the scene holds at this moment, so a caller wanting an empty
// project must clear first.
int ProjectManagerImpl::newProject()
{
    m_projectName = kUntitled;
    m_isNew = true;
    setDirty(false);
    auto* cache = Singleton<DataCache>::getInstance();
    cache->clearModelNameReservations();
    cache->resetGroupNameCache(scene()->models());
    scene()->setView(ViewMode::Top);
    return 0;
}

int ProjectManagerImpl::openProject(std::shared_ptr<Project>& project, const QString& path, ProgressCallback progress,
                                    void* user)
{
    const std::string file = path.toUtf8().toStdString();
    const std::string ext = PublicFunc::getFileExt(file);
    if (ext != "zqp") {
        PROJECT_LOG("Unknown File Type(%s)!\n", ext.c_str());
        return -1;
    }
    // From here on the caller holds an empty Project whatever happens. Models and trays are moved
    // in as the last step of reading, so a failure while parsing leaves it empty rather than half
    // filled.
    project = std::make_shared<Project>();
    const model::MappedFile mapped(file);
    if (!mapped.isOpen()) {
        PROJECT_LOG("Fail To Open File (%s)!\n", file.c_str());
        return 1;
    }
    ReadState state;
    const std::string_view bytes = mapped.bytes();
    if (!bytes.empty()) // an empty file maps to no memory at all
        std::memcpy(&state.header, bytes.data(), std::min(bytes.size(), sizeof state.header));
    state.version = m_version = parseVersion(state.header);
    if (state.version == 0) {
        PROJECT_LOG("Fail To Open File (%s)!\nUnknown File Version (%i)!\n", file.c_str(), 0);
        noteUnknownVersion(state.header, bytes.size());
        return 5;
    }
    m_progress = progress;
    m_user = user;
    const auto read = [&] {
        model::ByteReader in(bytes, "unexpected end of project file");
        switch (state.version) {
        case kVersion100: parseProject_100(in, state); break;
        case kVersion101: parseProject_101(in, state); break;
        case kVersion102: parseProject_102(in, state); break;
        // Version 0 has already returned, so this can only be 1.0.3. A version added to
        // parseVersion needs its own case here, or it would be read in the 1.0.3 layout.
        default: parseProject_103(in, state); break;
        }
        // Each effect is computed by a task started when its image was read, and get() waits for
        // it and rethrows its exception. Effects share their index with state.images, so one
        // effect serves all materials using that picture. A future yields its result once, hence
        // the list.
        std::vector<std::shared_ptr<QImage>> effects;
        effects.reserve(state.printEffects.size());
        for (auto& effect : state.printEffects)
            effects.push_back(effect.get());
        for (const auto& [material, picture] : state.awaitingEffect)
            material->setTexture(state.images[picture], effects[picture]);
        project->models = std::move(state.models);
        project->trays = std::move(state.trays);
    };
    const int code = guardedCall([&] {
        try {
            read();
        } catch (const std::bad_alloc&) {
            // Passed on without a note, because running out of memory gives no reason that
            // concerns the file.
            throw;
        } catch (const std::exception& e) {
            // The user is shown the reader's reason too, not only the log.
            model::noteReaderRefusal(e.what());
            throw;
        }
    });
    // Reported after a failure too, so the callback's 100 means finished, not succeeded.
    report(100);
    m_progress = nullptr;
    m_user = nullptr;
    if (code == 0) {
        // The dirty flag is the scene's, and the scene belongs to the GUI
        // thread: it clears the flag when it applies the project.
        m_projectName = path;
        m_isNew = false;
    }
    return code;
}

int ProjectManagerImpl::applyProject(const std::shared_ptr<Project>& project, std::vector<std::shared_ptr<Model>>&)
{
    if (!project)
        return -1;
    if (!project->models.empty())
        scene()->addModels(project->models);
    scene()->setTrays(project->trays);
    auto* cache = Singleton<DataCache>::getInstance();
    // Has to follow addModels, because the group name cache is built from the scene's models, the
    // new ones included.
    cache->clearModelNameReservations();
    cache->resetGroupNameCache(scene()->models());
    return 0;
}

int ProjectManagerImpl::saveProject(const QImage& thumbnail, ProgressCallback progress, void* user)
{
    // With nothing to save this counts as success. A scene in NoBoundaryCheck mode also ends here,
    // since isDirty reports false for it.
    if (!isDirty())
        return 0;
    // A project never opened or saved has no file yet: writing it to
    // "untitled.zqp" in whatever folder the process runs in would put the
    // user's work where nobody looks (and over another file of that name).
    if (m_isNew) {
        PROJECT_LOG("None FileName\n");
        return 1;
    }
    return saveProject(m_projectName, thumbnail, progress, user);
}

int ProjectManagerImpl::saveProject(const QString& path, const QImage& thumbnail, ProgressCallback progress,
                                    void* user)
{
    if (scene()->renderMode() == RenderMode::NoBoundaryCheck) {
        PROJECT_LOG("Not Support To Save Gcode Model!\n");
        return 1;
    }
    if (path.isEmpty()) {
        PROJECT_LOG("None FileName\n");
        return 1;
    }
    const std::string file = path.toUtf8().toStdString();
    m_progress = progress;
    m_user = user;
    m_writeFailure = {};
    // Leaving the lambda early does not count as an error for guardedCall, so this flag carries
    // the failed open past it.
    bool opened = true;
    const int code = guardedCall([&] {
        model::SafeFileWriter target(file);
        if (!target.isOpen()) {
            m_writeFailure = {target.failure().isDiskFull, target.failure().reason};
            opened = false;
            return;
        }
        SaveState state;
        imageToBuffer(thumbnail, state.thumbnail);
        state.models = scene()->models();
        state.trays = scene()->trays();
        const auto current = std::find_if(state.trays.begin(), state.trays.end(),
                                          [](const auto& tray) { return tray->isCurrent(); });
        // Saved as an index: if the third tray is current, 2 is stored. With no current tray it is
        // 0, the same fallback the reader uses for an index out of range.
        state.currentTray = current == state.trays.end() ? 0 : static_cast<int>(current - state.trays.begin());
        // The collecting steps all come before writeHeader, the first write, so the header is
        // written from a filled SaveState.
        getModelData(state);
        report(4);
        getModelGroup(state);
        report(6);
        getModelMaterial(state);
        report(15);

        model::ByteWriter out(target);
        writeHeader(out, state);
        report(18);
        out.bytes(state.thumbnail.constData(), static_cast<std::uint64_t>(state.thumbnail.size()));
        writeTrays(out, state);
        report(20);
        writeModelGroup(out, state);
        report(22);
        writeModelMaterialImage(out, state);
        report(30);
        writeModelMaterial(out, state);
        report(32);
        writeModelInfo(out, state);
        writeModelData(out, state);
        writeTrailerBlocks(out, state);
        if (!target.commit()) {
            // The log and the user both learn why: a full disk reads as one.
            m_writeFailure = {target.failure().isDiskFull, target.failure().reason};
            std::string why = "failed to write project";
            if (m_writeFailure.isDiskFull)
                why += ": the disk is full";
            else if (!m_writeFailure.reason.isEmpty())
                why += ": " + m_writeFailure.reason.toStdString();
            // Thrown so that guardedCall returns a failure code and the steps for a successful
            // save below are skipped.
            throw std::runtime_error(why);
        }
        report(100);
    });
    m_progress = nullptr;
    m_user = nullptr;
    if (!opened) {
        PROJECT_LOG("Fail To Open File (%s)!\n", file.c_str());
        return 1;
    }
    // Only a committed save changes the name and clears the dirty flag; after a failure the
    // project still counts as unsaved under its old name.
    if (code == 0) {
        m_projectName = path;
        setDirty(false);
        m_isNew = false;
    }
    return code;
}

int ProjectManagerImpl::clearProject()
{
    Singleton<CommandManager>::getInstance()->clearCommand();
    Scene* s = scene();
    s->setRenderMode(RenderMode::Normal, true);
    s->clearModel();
    s->clearTrays();
    auto* cache = Singleton<DataCache>::getInstance();
    cache->clearModelNameReservations();
    // The models are gone by now, so the cache restarts from an empty list. The project name and
    // m_isNew stay as they were; newProject resets those.
    cache->resetGroupNameCache({});
    Singleton<PickContainer>::getInstance()->reset();
    return 0;
}

void ProjectManagerImpl::setDirty(bool dirty) { scene()->setDirty(dirty); }

bool ProjectManagerImpl::isDirty()
{
    // In this mode the project counts as unchanged whatever the scene's own flag says. The flag
    // itself is kept and shows again once the mode changes.
    if (scene()->renderMode() == RenderMode::NoBoundaryCheck)
        return false;
    return scene()->isDirty();
}

QString ProjectManagerImpl::getProjectName()
{
    // Hides the stored name without altering it.
    if (scene()->renderMode() == RenderMode::NoBoundaryCheck)
        return QString::fromLatin1(kUntitled);
    return m_projectName;
}

} // namespace graph
