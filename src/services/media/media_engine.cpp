#include "services/media/media_engine.h"

#include <QDir>
#include <QLibrary>
#include <QMetaObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // Players.
    decltype(&mpv_command_async) commandAsync = nullptr;
    decltype(&mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_request_log_messages) requestLogMessages = nullptr;
    // Drawing frames.
    decltype(&mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&mpv_render_context_render) renderContextRender = nullptr;
    decltype(&mpv_render_context_free) renderContextFree = nullptr;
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
    resolve(library, "mpv_command_async", resolved.commandAsync);
    resolve(library, "mpv_set_property_async", resolved.setPropertyAsync);
    resolve(library, "mpv_observe_property", resolved.observeProperty);
    resolve(library, "mpv_wait_event", resolved.waitEvent);
    resolve(library, "mpv_set_wakeup_callback", resolved.setWakeupCallback);
    resolve(library, "mpv_request_log_messages", resolved.requestLogMessages);
    resolve(library, "mpv_render_context_create", resolved.renderContextCreate);
    resolve(library, "mpv_render_context_set_update_callback",
            resolved.renderContextSetUpdateCallback);
    resolve(library, "mpv_render_context_update", resolved.renderContextUpdate);
    resolve(library, "mpv_render_context_render", resolved.renderContextRender);
    resolve(library, "mpv_render_context_free", resolved.renderContextFree);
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

namespace {
enum Property : quint64 {
    kTimePos = 1,
    kDuration,
    kPause,
    kVolume,
    kDisplayWidth,
    kDisplayHeight,
    kEofReached,
};

// What a player reads no further than: the web transports. A redirect or a manifest naming
// another protocol (a local file, a pipe, inline data) is refused by the demuxers.
constexpr auto kProtocols = "protocol_whitelist=[http,https,tcp,tls]";

// The certificate authorities the program's own connections trust, as a file for the player,
// so that a video is fetched under the same trust as everything else (the player's own reading
// of the system's store found none here). Made once; "" when it
// cannot be written.
QString trustedAuthoritiesFile() {
    static std::mutex guard;
    static std::unique_ptr<QTemporaryFile> file;
    static bool made = false;
    std::lock_guard lock(guard);
    if (made) return file ? file->fileName() : QString();
    made = true;
    auto written = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("corvalund-authorities-XXXXXX.pem")));
    if (!written->open()) return {};
    // The system's, read from its store (the program's own list may hold only those it has
    // needed so far), and any the program was given beside them.
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    for (const QSslCertificate& extra : QSslConfiguration::defaultConfiguration().caCertificates())
        if (!trusted.contains(extra)) trusted.append(extra);
    for (const QSslCertificate& certificate : std::as_const(trusted))
        written->write(certificate.toPem());
    written->flush();
    file = std::move(written);
    return file->fileName();
}
}  // namespace

MediaPlayer::MediaPlayer(Options options) {
    const MpvApi& mpv = loaded();
    m_handle = mpv.create();
    if (!m_handle) throw MediaEngineError("libmpv could not create a player");
    try {
        setOption("title", kTitle);
        // The name the system's sound mixer shows for the stream.
        setOption("audio-client-name", "Corvalund");
        // Nothing of the user's media player setup applies, and nothing beside the media runs.
        setOption("config", "no");
        setOption("load-scripts", "no");
        setOption("ytdl", "no");
        setOption("osc", "no");
        setOption("load-stats-overlay", "no");
        setOption("load-osd-console", "no");
        setOption("load-auto-profiles", "no");
        setOption("input-default-bindings", "no");
        setOption("input-vo-keyboard", "no");
        // A file does not get to open others: no playlists, references, chapters in other files,
        // subtitles or audio found beside it.
        setOption("access-references", "no");
        setOption("load-unsafe-playlists", "no");
        setOption("ordered-chapters", "no");
        setOption("sub-auto", "no");
        setOption("audio-file-auto", "no");
        setOption("stream-lavf-o", kProtocols);
        setOption("demuxer-lavf-o", kProtocols);
        setOption("cookies", "no");
        setOption("tls-verify", "yes");
        if (const QString authorities = trustedAuthoritiesFile(); !authorities.isEmpty())
            setOption("tls-ca-file", authorities.toUtf8().constData());
        // No window of its own: frames go to a VideoController.
        setOption("vo", "libmpv");
        if (!options.audio) {
            setOption("aid", "no");
            setOption("ao", "null");
        }
        if (!options.cache) setOption("cache", "no");
        if (options.keepOpen) setOption("keep-open", "yes");
    } catch (...) {
        mpv.terminateDestroy(m_handle);
        m_handle = nullptr;
        throw;
    }
    if (const int status = mpv.initialize(m_handle); status < 0) {
        mpv.terminateDestroy(m_handle);
        m_handle = nullptr;
        throw MediaEngineError(std::string("libmpv could not start a player: ") +
                               mpv.errorString(status));
    }
    mpv.observeProperty(m_handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv.observeProperty(m_handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv.observeProperty(m_handle, kPause, "pause", MPV_FORMAT_FLAG);
    mpv.observeProperty(m_handle, kVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv.observeProperty(m_handle, kDisplayWidth, "video-params/dw", MPV_FORMAT_INT64);
    mpv.observeProperty(m_handle, kDisplayHeight, "video-params/dh", MPV_FORMAT_INT64);
    mpv.observeProperty(m_handle, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    // A server that refuses the address it streamed from is told only in the log.
    mpv.requestLogMessages(m_handle, "warn");
    // Called on the engine's threads: only a queued read of the events happens there.
    mpv.setWakeupCallback(
        m_handle, [](void* player) { static_cast<MediaPlayer*>(player)->wakeUp(); }, this);
}

MediaPlayer::~MediaPlayer() {
    if (!m_handle) return;
    const MpvApi& mpv = loaded();
    // Returns once no callback runs; none starts after it.
    mpv.setWakeupCallback(m_handle, nullptr, nullptr);
    mpv.terminateDestroy(m_handle);
}

void MediaPlayer::setOption(const char* name, const char* value) {
    const MpvApi& mpv = loaded();
    if (const int status = mpv.setOptionString(m_handle, name, value); status < 0) {
        throw MediaEngineError(std::string("libmpv refused the option ") + name + ": " +
                               mpv.errorString(status));
    }
}

QString MediaPlayer::title() const {
    const MpvApi& mpv = loaded();
    char* value = mpv.getPropertyString(m_handle, "title");
    const QString title = value ? QString::fromUtf8(value) : QString();
    mpv.free(value);
    return title;
}

void MediaPlayer::command(std::initializer_list<const char*> args, quint64 tag) {
    std::vector<const char*> list(args);
    list.push_back(nullptr);
    loaded().commandAsync(m_handle, tag, list.data());
}

void MediaPlayer::open(const QUrl& url, bool paused) {
    const QString scheme = url.scheme().toLower();
    m_loaded = false;
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        stop();
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT failed(QStringLiteral("Invalid media URL")); },
            Qt::QueuedConnection);
        return;
    }
    setPaused(paused);
    const QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
    // Until its reply names its entry, no file's news belong to this open.
    m_openTag = ++m_opens;
    m_expectedEntry = -1;
    m_reportedLoaded = false;
    m_reportedFailure = false;
    command({"loadfile", address.constData(), "replace"}, m_openTag);
}

void MediaPlayer::setPaused(bool paused) {
    int flag = paused ? 1 : 0;
    loaded().setPropertyAsync(m_handle, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void MediaPlayer::seek(double seconds) {
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    command({"seek", target.constData(), "absolute+exact"});
}

void MediaPlayer::setVolume(int volume) {
    double value = std::clamp(volume, 0, 100);
    loaded().setPropertyAsync(m_handle, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::setAudioDevice(const QString& device) {
    const QByteArray name = device.toUtf8();
    const char* value = name.constData();
    loaded().setPropertyAsync(m_handle, 0, "audio-device", MPV_FORMAT_STRING, &value);
}

void MediaPlayer::stop() {
    m_loaded = false;
    // Nothing of what was open is reported any more.
    m_openTag = ++m_opens;
    m_expectedEntry = -1;
    command({"stop"});
}

void MediaPlayer::wakeUp() {
    if (m_readQueued.exchange(true)) return;
    QMetaObject::invokeMethod(this, &MediaPlayer::readEvents, Qt::QueuedConnection);
}

namespace {
// The playlist entry a "loadfile" made, from its reply; -1 when it names none.
qint64 entryOf(const mpv_event* reply) {
    const auto* command = static_cast<const mpv_event_command*>(reply->data);
    if (!command || command->result.format != MPV_FORMAT_NODE_MAP) return -1;
    const mpv_node_list* map = command->result.u.list;
    for (int i = 0; map && i < map->num; ++i) {
        if (qstrcmp(map->keys[i], "playlist_entry_id") == 0 &&
            map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    }
    return -1;
}
}  // namespace

namespace {
// The engine's HTTP layer was answered with a client error (an address that expired, say)
// when it asked for more of the file: "http: HTTP error 404 Not Found".
bool isRefusedStream(const mpv_event_log_message* message) {
    if (!message || !message->prefix || !message->text) return false;
    if (qstrcmp(message->prefix, "ffmpeg") != 0) return false;
    static constexpr char kHttpError[] = "http: HTTP error 4";
    return qstrncmp(message->text, kHttpError, sizeof(kHttpError) - 1) == 0;
}
}  // namespace

void MediaPlayer::readEvents() {
    m_readQueued = false;
    const MpvApi& mpv = loaded();
    for (;;) {
        const mpv_event* event = mpv.waitEvent(m_handle, 0);
        switch (event->event_id) {
            case MPV_EVENT_NONE:
            case MPV_EVENT_SHUTDOWN:
                return;
            case MPV_EVENT_COMMAND_REPLY:
                // Only the last open counts: it names the file whose news are reported.
                if (event->reply_userdata == m_openTag) {
                    if (event->error < 0) {
                        Q_EMIT failed(QString::fromUtf8(mpv.errorString(event->error)));
                    } else {
                        m_expectedEntry = entryOf(event);
                        reportEntry();
                    }
                }
                break;
            case MPV_EVENT_START_FILE:
                m_entry = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
                break;
            case MPV_EVENT_FILE_LOADED:
                m_loadedEntry = m_entry;
                reportEntry();
                break;
            case MPV_EVENT_PLAYBACK_RESTART:
                if (m_loaded && m_entry == m_expectedEntry) Q_EMIT restarted();
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<const mpv_event_end_file*>(event->data);
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    m_failedEntry = end->playlist_entry_id;
                    m_failure = QString::fromUtf8(mpv.errorString(end->error));
                }
                if (end->playlist_entry_id == m_expectedEntry) m_loaded = false;
                reportEntry();
                break;
            }
            case MPV_EVENT_LOG_MESSAGE: {
                const auto* message = static_cast<const mpv_event_log_message*>(event->data);
                if (m_loaded && isRefusedStream(message)) Q_EMIT streamRefused();
                break;
            }
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* change = static_cast<const mpv_event_property*>(event->data);
                handlePropertyChange(event->reply_userdata, change->format, change->data);
                break;
            }
            default:
                break;
        }
    }
}

void MediaPlayer::reportEntry() {
    // The open's reply and the file's events may come in either order: whichever comes last
    // reports, once.
    if (m_expectedEntry < 0 || m_reportedFailure) return;
    if (m_failedEntry == m_expectedEntry) {
        m_reportedFailure = true;
        m_loaded = false;
        Q_EMIT failed(m_failure);
    } else if (m_loadedEntry == m_expectedEntry && !m_reportedLoaded) {
        m_reportedLoaded = true;
        m_loaded = true;
        Q_EMIT fileLoaded();
    }
}

void MediaPlayer::handlePropertyChange(quint64 id, int format, void* data) {
    const bool none = format == MPV_FORMAT_NONE || !data;
    const double number = format == MPV_FORMAT_DOUBLE && data ? *static_cast<double*>(data) : 0;
    const bool flag = format == MPV_FORMAT_FLAG && data && *static_cast<int*>(data) != 0;
    const qint64 integer =
        format == MPV_FORMAT_INT64 && data ? *static_cast<std::int64_t*>(data) : 0;
    switch (id) {
        case kTimePos:
            if (number != m_position) {
                m_position = none ? 0 : number;
                Q_EMIT positionChanged();
            }
            break;
        case kDuration:
            if (number != m_duration) {
                m_duration = none ? 0 : number;
                Q_EMIT durationChanged();
            }
            break;
        case kPause:
            if (flag != m_paused) {
                m_paused = flag;
                Q_EMIT pausedChanged();
            }
            break;
        case kVolume:
            if (!none && qRound(number) != m_volume) {
                m_volume = qRound(number);
                Q_EMIT volumeChanged();
            }
            break;
        case kDisplayWidth:
            m_displayWidth = static_cast<int>(integer);
            setVideoSize(QSize(m_displayWidth, m_displayHeight));
            break;
        case kDisplayHeight:
            m_displayHeight = static_cast<int>(integer);
            setVideoSize(QSize(m_displayWidth, m_displayHeight));
            break;
        case kEofReached:
            if (flag != m_endReached) {
                m_endReached = flag;
                Q_EMIT endReachedChanged();
            }
            break;
        default:
            break;
    }
}

void MediaPlayer::setVideoSize(QSize size) {
    // Both sides or neither: a size half known is none.
    if (size.width() <= 0 || size.height() <= 0) size = QSize();
    if (size == m_videoSize) return;
    m_videoSize = size;
    Q_EMIT videoSizeChanged();
}

// Runs the render context on the controller's thread: the engine's update callback queues an
// update there, which draws a frame when the engine has one. Nothing here calls the engine
// outside its render functions, which must never wait for the player's core.
class VideoController::Renderer {
public:
    Renderer(VideoController* owner, mpv_render_context* context)
        : m_mpv(loaded()), m_owner(owner), m_context(context) {}

    QObject* thread() { return &m_threadObject; }
    mpv_render_context* context() const { return m_context; }

    // The engine's thread, under its lock: only queues.
    static void onUpdate(void* data) {
        auto* self = static_cast<Renderer*>(data);
        if (self->m_updateQueued.exchange(true)) return;
        QMetaObject::invokeMethod(
            &self->m_threadObject,
            [self] {
                self->m_updateQueued = false;
                self->update();
            },
            Qt::QueuedConnection);
    }

    void update() {
        if (!m_context) return;
        if (m_mpv.renderContextUpdate(m_context) & MPV_RENDER_UPDATE_FRAME) render();
    }

    void render() {
        if (!m_context) return;
        const MpvApi& mpv = m_mpv;
        QSize size;
        quint64 ticket = 0;
        {
            std::lock_guard lock(m_owner->m_mutex);
            size = m_owner->m_targetSize;
            ticket = m_owner->m_ticket;
        }
        if (size.isEmpty()) {
            // No size to draw at yet: the frame is taken all the same, so that playback goes
            // on; it is drawn again once the video's size is known.
            int skip = 1;
            mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv.renderContextRender(m_context, params);
            return;
        }
        // Lines of a multiple of 64 bytes let the engine's scaler take its fast path.
        const qsizetype stride = (qsizetype(size.width()) * 4 + 63) / 64 * 64;
        const qsizetype bytes = stride * size.height();
        // Two buffers in turn: the one before the last frame is drawn into again once no view
        // holds it any more.
        m_next ^= 1;
        QByteArray& buffer = m_buffers[m_next];
        if (buffer.size() != bytes || !buffer.isDetached())
            buffer = QByteArray(bytes, Qt::Uninitialized);
        int sizeParam[2] = {size.width(), size.height()};
        char format[] = "rgb0";
        size_t strideParam = static_cast<size_t>(stride);
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, sizeParam},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &strideParam},
                                     {MPV_RENDER_PARAM_SW_POINTER, buffer.data()},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv.renderContextRender(m_context, params) < 0) return;
        // The fourth byte is left undefined by the engine; views read it as opacity.
        auto* line = reinterpret_cast<uchar*>(buffer.data());
        for (int y = 0; y < size.height(); ++y, line += stride) {
            for (int x = 0; x < size.width(); ++x) line[x * 4 + 3] = 0xff;
        }
        {
            std::lock_guard lock(m_owner->m_mutex);
            // Drawn for a video that has gone or changed size meanwhile: not shown.
            if (m_owner->m_targetSize != size) return;
            m_owner->m_frame = VideoFrame{buffer, size, stride, ticket};
        }
        if (m_owner->m_frameNotified.exchange(true)) return;
        VideoController* owner = m_owner;
        QMetaObject::invokeMethod(
            owner,
            [owner] {
                owner->m_frameNotified = false;
                Q_EMIT owner->frameChanged();
            },
            Qt::QueuedConnection);
    }

    void free() {
        if (!m_context) return;
        m_mpv.renderContextFree(m_context);
        m_context = nullptr;
        m_buffers[0] = m_buffers[1] = QByteArray();
    }

private:
    const MpvApi& m_mpv;
    VideoController* m_owner;
    mpv_render_context* m_context;
    QObject m_threadObject;
    std::atomic_bool m_updateQueued = false;
    QByteArray m_buffers[2];
    int m_next = 0;
};

VideoController::VideoController(std::shared_ptr<MediaPlayer> player, QSize maximumSize)
    : m_player(std::move(player)), m_maximumSize(maximumSize) {
    const MpvApi& mpv = loaded();
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* context = nullptr;
    if (const int status = mpv.renderContextCreate(&context, m_player->handle(), params);
        status < 0) {
        throw MediaEngineError(std::string("libmpv could not draw video: ") +
                               mpv.errorString(status));
    }
    m_renderer = new Renderer(this, context);
    m_renderer->thread()->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("video frames"));
    m_thread.start();
    mpv.renderContextSetUpdateCallback(context, &Renderer::onUpdate, m_renderer);
    connect(m_player.get(), &MediaPlayer::videoSizeChanged, this, &VideoController::applyVideoSize);
    applyVideoSize();
}

VideoController::~VideoController() {
    // The render context goes on its own thread, before the player's handle can go.
    Renderer* renderer = m_renderer;
    QMetaObject::invokeMethod(
        renderer->thread(), [renderer] { renderer->free(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_renderer;
}

VideoFrame VideoController::frame() const {
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void VideoController::clearFrame() {
    {
        std::lock_guard lock(m_mutex);
        m_frame = VideoFrame{};
    }
    Q_EMIT frameChanged();
}

quint64 VideoController::redraw() {
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        ticket = ++m_ticket;
    }
    Renderer* renderer = m_renderer;
    QMetaObject::invokeMethod(
        renderer->thread(), [renderer] { renderer->render(); }, Qt::QueuedConnection);
    return ticket;
}

void VideoController::applyVideoSize() {
    QSize size = m_player->videoSize();
    if (!size.isEmpty() && !m_maximumSize.isEmpty() &&
        (size.width() > m_maximumSize.width() || size.height() > m_maximumSize.height()))
        size = size.scaled(m_maximumSize, Qt::KeepAspectRatio);
    {
        std::lock_guard lock(m_mutex);
        if (size == m_targetSize) return;
        m_targetSize = size;
    }
    // No video any more: its last frame goes too. A frame taken before the size was known, or
    // drawn at the old one, is drawn again.
    if (size.isEmpty())
        clearFrame();
    else
        redraw();
}
