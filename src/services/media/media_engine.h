#pragma once

#include <QFuture>
#include <QString>

#include <memory>
#include <stdexcept>

struct mpv_handle;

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

// The media player: one libmpv instance with its default configuration and our own title.
// Needs the media engine initialised; the first player loads the library again and keeps it.
class MediaPlayer {
public:
    static constexpr auto kTitle = "Corvalund media";

    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    mpv_handle* handle() const { return m_handle; }
    QString title() const;

private:
    mpv_handle* m_handle = nullptr;
};

// Provisional stand-in for the video controller bound to the media player; the conversation
// feature brings drawing video into the view.
class VideoController {
public:
    explicit VideoController(std::shared_ptr<MediaPlayer> player) : m_player(std::move(player)) {}

    const std::shared_ptr<MediaPlayer>& player() const { return m_player; }

private:
    std::shared_ptr<MediaPlayer> m_player;
};
