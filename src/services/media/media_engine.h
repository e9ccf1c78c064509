#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QFuture>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

struct mpv_handle;
struct mpv_render_context;

// The media engine could not be brought up.
class MediaEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// libmpv, the engine under video attachments and full-screen video.
namespace MediaEngine {
// Start-up's first step: loads libmpv and checks that it speaks the client API this program
// was built for, then lets it go until the first player needs it; libmpv parses numbers with the
// C locale only, so LC_NUMERIC is set to "C" (after the application object, which resets it).
// Throws MediaEngineError when the library cannot be loaded or does not fit.
// Safe to call from any thread; callers on other threads than the GUI thread set the locale
// first with setNumericLocale (the locale is per process, and setlocale is not thread-safe).
void ensureInitialized(const QString& libraryName = QStringLiteral("mpv"));
void setNumericLocale();
// The same check on a worker thread: loading libmpv with its codecs takes longer than building
// the window, so start-up does not wait for it before showing the window. The future carries
// MediaEngineError on failure.
QFuture<void> checkInBackground(const QString& libraryName = QStringLiteral("mpv"));
}  // namespace MediaEngine

// The media player: one libmpv instance with our own title, which plays what it is told to and
// nothing else. It reads no configuration file, loads no script (nor the hook that hands web
// pages to a downloader), binds no key, follows no reference inside a file and speaks only
// http, https, tcp and tls, so an address from a message cannot make it open anything beside
// the media itself. Events and property changes reach it on the thread it lives on (the GUI
// thread); every command is sent without waiting for the engine. Needs the media engine
// initialised; the first player loads the library again and keeps it.
// Frames are drawn through a VideoController made over the player before it opens anything.
class MediaPlayer : public QObject {
    Q_OBJECT

public:
    static constexpr auto kTitle = "Corvalund media";

    struct Options {
        // Sound plays through the system's default output; without, no audio is decoded.
        bool audio = true;
        // The read-ahead cache of network streams (the whole file, as far as it goes); without,
        // only what decoding needs is read.
        bool cache = true;
        // At the end the last frame stays, paused, instead of the file being closed.
        bool keepOpen = false;
    };

    explicit MediaPlayer(Options options);
    MediaPlayer() : MediaPlayer(Options{}) {}
    ~MediaPlayer() override;
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    mpv_handle* handle() const { return m_handle; }
    QString title() const;

    // Opens `url` (http or https) in place of what was open, paused or playing. The outcome comes
    // as fileLoaded() or failed(); an address of another scheme fails at once.
    void open(const QUrl& url, bool paused);
    void play() { setPaused(false); }
    void pause() { setPaused(true); }
    void setPaused(bool paused);
    // To `seconds` from the start, exactly.
    void seek(double seconds);
    // 0 to 100.
    void setVolume(int volume);
    // "auto": the system's default output.
    void setAudioDevice(const QString& device);
    // Closes what is open; the player stays, ready for the next open.
    void stop();

    // What the last open reports; zero, false or empty until known.
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool paused() const { return m_paused; }
    int volume() const { return m_volume; }
    // The video's display size in pixels (its aspect applied); empty when there is no video.
    QSize videoSize() const { return m_videoSize; }
    // The last open's file is loaded and neither failed nor closed.
    bool isFileLoaded() const { return m_loaded; }
    bool endReached() const { return m_endReached; }

Q_SIGNALS:
    // The file of the last open is loaded (its duration and video known soon after).
    void fileLoaded();
    // The first frame after an open or a seek is up.
    void restarted();
    // The last open could not be opened or played on; `message` is the engine's reason.
    void failed(const QString& message);
    // While the file of the last open is loaded, its server refused a request for more of it
    // (the address expired, say): playback stalls, or jumps to the end, until it is opened
    // again.
    void streamRefused();
    void positionChanged();
    void durationChanged();
    void pausedChanged();
    void volumeChanged();
    void videoSizeChanged();
    void endReachedChanged();

private:
    void setOption(const char* name, const char* value);
    void command(std::initializer_list<const char*> args, quint64 tag = 0);
    void wakeUp();
    void readEvents();
    void reportEntry();
    void handlePropertyChange(quint64 id, int format, void* data);
    void setVideoSize(QSize size);

    mpv_handle* m_handle = nullptr;
    // One queued read of the events at a time, however often the engine wakes us.
    std::atomic_bool m_readQueued = false;
    // The reply tag of the last open (0 after a stop), and the playlist entry its reply named:
    // the news of other entries belong to files an open or a stop has replaced since.
    quint64 m_opens = 0;
    quint64 m_openTag = 0;
    qint64 m_expectedEntry = -1;
    bool m_reportedLoaded = false;
    bool m_reportedFailure = false;
    // The entry that started last, loaded last and failed last (with the engine's reason).
    qint64 m_entry = -1;
    qint64 m_loadedEntry = -1;
    qint64 m_failedEntry = -1;
    QString m_failure;
    double m_position = 0;
    double m_duration = 0;
    bool m_paused = false;
    int m_volume = 100;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    QSize m_videoSize;
    bool m_loaded = false;
    bool m_endReached = false;
};

// A frame of video in memory: 4 bytes a pixel, R, G, B, then 255, `stride` bytes a line.
struct VideoFrame {
    QByteArray pixels;
    QSize size;
    qsizetype stride = 0;
    // The redraw ticket in force when it was drawn (VideoController::redraw).
    quint64 ticket = 0;

    bool isNull() const { return size.isEmpty(); }
};

// The video of a player drawn into memory frames through the engine's software renderer, on a
// thread of its own (a frame of a large video takes milliseconds, and the engine makes the
// drawing wait for the frame's time). Frames are drawn at the video's size, bounded by
// `maximumSize` with the aspect kept. Made over a player before it opens anything (the engine
// gives a file no video without it); its renderer goes before the player it holds.
class VideoController : public QObject {
    Q_OBJECT

public:
    explicit VideoController(std::shared_ptr<MediaPlayer> player,
                             QSize maximumSize = QSize(1920, 1920));
    ~VideoController() override;
    VideoController(const VideoController&) = delete;
    VideoController& operator=(const VideoController&) = delete;

    const std::shared_ptr<MediaPlayer>& player() const { return m_player; }
    QSize maximumSize() const { return m_maximumSize; }

    // The last frame drawn; null before the first and after clearFrame().
    VideoFrame frame() const;
    void clearFrame();
    // Draws the current frame again, now; returns the ticket the frames drawn from then on carry.
    quint64 redraw();

Q_SIGNALS:
    // A new frame is there, or the frame was cleared (frame()).
    void frameChanged();

private:
    class Renderer;

    void applyVideoSize();

    std::shared_ptr<MediaPlayer> m_player;
    QSize m_maximumSize;
    QThread m_thread;
    Renderer* m_renderer = nullptr;
    std::atomic_bool m_frameNotified = false;

    // Shared with the renderer's thread.
    mutable std::mutex m_mutex;
    QSize m_targetSize;
    quint64 m_ticket = 0;
    VideoFrame m_frame;
};
