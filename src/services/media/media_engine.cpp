#include "services/media/media_engine.h"

#include <QLibrary>
#include <QtConcurrent/QtConcurrentRun>

#include <mpv/client.h>

#include <clocale>
#include <mutex>
#include <string>

namespace {
// The part of libmpv's client API this program calls, resolved when the library is loaded.
struct MpvApi {
    decltype(&mpv_client_api_version) clientApiVersion = nullptr;
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_get_property_string) getPropertyString = nullptr;
    decltype(&mpv_free) free = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;
};

MpvApi& api() {
    static MpvApi instance;
    return instance;
}

template <typename F>
void resolve(QLibrary& library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(library.resolve(name));
    if (!slot) throw MediaEngineError(std::string("libmpv lacks ") + name);
}

MpvApi resolveAll(QLibrary& library) {
    MpvApi resolved;
    resolve(library, "mpv_client_api_version", resolved.clientApiVersion);
    resolve(library, "mpv_create", resolved.create);
    resolve(library, "mpv_set_option_string", resolved.setOptionString);
    resolve(library, "mpv_initialize", resolved.initialize);
    resolve(library, "mpv_terminate_destroy", resolved.terminateDestroy);
    resolve(library, "mpv_get_property_string", resolved.getPropertyString);
    resolve(library, "mpv_free", resolved.free);
    resolve(library, "mpv_error_string", resolved.errorString);
    const unsigned long running = resolved.clientApiVersion();
    if ((running >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        throw MediaEngineError("libmpv " + std::to_string(running >> 16) + " found, " +
                               std::to_string(MPV_CLIENT_API_VERSION >> 16) + " expected");
    }
    return resolved;
}

// Loads the library and checks it; throws MediaEngineError, with the library unloaded, when it
// cannot be loaded or does not fit.
MpvApi load(QLibrary& library) {
    if (!library.load()) throw MediaEngineError(library.errorString().toStdString());
    try {
        return resolveAll(library);
    } catch (...) {
        library.unload();
        throw;
    }
}

// Guards the checked name and the loaded API: start-up checks the library on a worker thread
// while a player may already be wanted on the GUI thread.
std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

// The library checked at start-up; empty before.
QString& checkedName() {
    static QString name;
    return name;
}

// The engine for the first player: loaded again, then kept until the process ends, since a
// player's threads may run its code until then.
const MpvApi& loaded() {
    const std::lock_guard lock(engineMutex());
    if (api().create) return api();
    if (checkedName().isEmpty()) throw MediaEngineError("the media engine was not initialised");
    static QLibrary library;
    library.setFileNameAndVersion(checkedName(), 2);
    api() = load(library);
    return api();
}

void checkLibrary(const QString& libraryName) {
    const std::lock_guard lock(engineMutex());
    if (checkedName() == libraryName) return;
    // Loaded here rather than linked, so that a missing or broken library is a failure the
    // program can report instead of a process that never starts. Unloaded again once checked:
    // with its codecs it holds about 30 MB, and nothing plays until a video is opened.
    QLibrary library(libraryName, 2);
    load(library);
    library.unload();
    checkedName() = libraryName;
}
}  // namespace

void MediaEngine::ensureInitialized(const QString& libraryName) {
    setNumericLocale();
    checkLibrary(libraryName);
}

void MediaEngine::setNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

QFuture<void> MediaEngine::checkInBackground(const QString& libraryName) {
    // The locale is the process's: set here, on the calling thread, not on the worker.
    setNumericLocale();
    return QtConcurrent::run([libraryName] { checkLibrary(libraryName); });
}

MediaPlayer::MediaPlayer() {
    const MpvApi& mpv = loaded();
    m_handle = mpv.create();
    if (!m_handle) throw MediaEngineError("libmpv could not create a player");
    mpv.setOptionString(m_handle, "title", kTitle);
    // Nothing plays before a view asks for it; no window of its own.
    mpv.setOptionString(m_handle, "vo", "libmpv");
    if (const int status = mpv.initialize(m_handle); status < 0) {
        mpv.terminateDestroy(m_handle);
        m_handle = nullptr;
        throw MediaEngineError(std::string("libmpv could not start a player: ") +
                               mpv.errorString(status));
    }
}

MediaPlayer::~MediaPlayer() {
    if (m_handle) loaded().terminateDestroy(m_handle);
}

QString MediaPlayer::title() const {
    const MpvApi& mpv = loaded();
    char* value = mpv.getPropertyString(m_handle, "title");
    const QString title = value ? QString::fromUtf8(value) : QString();
    mpv.free(value);
    return title;
}
