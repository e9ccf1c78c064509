#include "features/video/video_playback.h"

#include <QLoggingCategory>

#include <cmath>
#include <utility>

#include "core/config/app_constants.h"
#include "core/http/cancel_token.h"
#include "core/http/media_fetcher.h"
#include "core/utils/async_guard.h"
#include "services/preferences/preferences_store.h"

Q_LOGGING_CATEGORY(lcVideoPlayback, "corvalund.video.playback", QtWarningMsg)

namespace {
// The state that opened the shared player last: only it may stop the player or hear its news.
VideoPlayback* s_owner = nullptr;
}  // namespace

VideoPlayback::VideoPlayback(std::shared_ptr<VideoController> controller,
                             std::shared_ptr<PreferencesStore> preferences,
                             std::shared_ptr<MediaFetcher> fetcher, QObject* parent)
    : QObject(parent)
    , m_controller(std::move(controller))
    , m_preferences(std::move(preferences))
    , m_fetcher(std::move(fetcher)) {
    if (m_preferences)
        m_audioHintDismissed =
            m_preferences->getBool(QLatin1String(kAudioHintDismissed)).value_or(false);
    updateTimeText();
    if (!m_controller) return;
    MediaPlayer* player = m_controller->player().get();
    connect(player, &MediaPlayer::fileLoaded, this, [this] {
        if (!owner()) return;
        if (m_resumeAt) {
            m_controller->player()->seek(*std::exchange(m_resumeAt, std::nullopt));
            m_renewing = false;
        }
        Q_EMIT playingChanged();
        if (!m_loading) return;
        setLoading(false);
        setShowAudioHint(!m_audioHintDismissed);
    });
    connect(player, &MediaPlayer::failed, this, [this](const QString& message) {
        if (!owner()) return;
        qCInfo(lcVideoPlayback) << "the video stopped:" << message;
        Q_EMIT playingChanged();
        fail();
    });
    connect(player, &MediaPlayer::streamRefused, this, &VideoPlayback::renewAddress);
    connect(player, &MediaPlayer::restarted, this, [this] {
        if (!owner()) return;
        const double position = m_controller->player()->position();
        // Where a seek was asked for, the player now is.
        if (m_seekTarget && std::abs(position - *m_seekTarget) < 0.5) m_seekTarget.reset();
        // Played on well past the last renewal: the new address may expire in its turn.
        if (position > m_renewedAt + 1) m_renewalAllowed = true;
    });
    const auto forward = [this](auto signal) {
        return [this, signal] {
            if (owner()) Q_EMIT(this->*signal)();
        };
    };
    connect(player, &MediaPlayer::positionChanged, this, forward(&VideoPlayback::positionChanged));
    connect(player, &MediaPlayer::durationChanged, this, forward(&VideoPlayback::durationChanged));
    connect(player, &MediaPlayer::volumeChanged, this, forward(&VideoPlayback::volumeChanged));
    connect(player, &MediaPlayer::pausedChanged, this, forward(&VideoPlayback::playingChanged));
    connect(player, &MediaPlayer::endReachedChanged, this, forward(&VideoPlayback::playingChanged));
    connect(player, &MediaPlayer::positionChanged, this, &VideoPlayback::updateTimeText);
    connect(player, &MediaPlayer::durationChanged, this, &VideoPlayback::updateTimeText);
    updateTimeText();
}

VideoPlayback::~VideoPlayback() {
    if (m_cancel) m_cancel->cancel();
    if (!owner()) return;
    s_owner = nullptr;
    // Stopped, not released: the next page plays on the same player.
    m_controller->player()->stop();
    m_controller->clearFrame();
}

bool VideoPlayback::owner() const {
    return m_controller && s_owner == this;
}

bool VideoPlayback::playing() const {
    if (!owner()) return false;
    const MediaPlayer& player = *m_controller->player();
    return player.isFileLoaded() && !player.paused() && !player.endReached();
}

double VideoPlayback::position() const {
    return owner() ? m_controller->player()->position() : 0;
}

double VideoPlayback::duration() const {
    return owner() ? m_controller->player()->duration() : 0;
}

int VideoPlayback::volume() const {
    return owner() ? m_controller->player()->volume() : 0;
}

void VideoPlayback::open(const QString& fileUrl) {
    if (m_cancel) m_cancel->cancel();
    m_cancel = std::make_shared<CancelToken>();
    setFailed(false);
    setLoading(true);
    if (!m_controller) {
        fail();
        return;
    }
    s_owner = this;
    m_fileUrl = fileUrl;
    m_renewing = false;
    m_renewalAllowed = true;
    m_renewedAt = 0;
    m_seekTarget.reset();
    m_resumeAt.reset();
    m_controller->player()->stop();
    m_controller->clearFrame();
    // What the player reports is this state's from now on.
    Q_EMIT playingChanged();
    Q_EMIT positionChanged();
    Q_EMIT durationChanged();
    Q_EMIT volumeChanged();
    updateTimeText();
    fireAndForget(openStream(false), "full-screen video");
}

// Asks for the file's streaming address and opens it: at the start as a new file with the sound
// on, on a renewal where it was and as paused as it was.
QCoro::Task<> VideoPlayback::openStream(bool renewal) {
    const QPointer<VideoPlayback> self(this);
    const std::shared_ptr<CancelToken> cancel = m_cancel;
    const QUrl resolved = resolveMediaUrl(m_fileUrl, AppConstants::baseUrl);
    QUrl stream;
    try {
        auto asking = m_fetcher->streamUrl(resolved, cancel);
        stream = co_await asking;
    } catch (const std::exception& error) {
        if (!self || cancel->isCancelled() || !owner()) co_return;
        qCInfo(lcVideoPlayback) << (renewal ? "the video's address could not be renewed:"
                                            : "the video cannot be opened:")
                                << error.what();
        m_renewing = false;
        fail();
        co_return;
    }
    if (!self || cancel->isCancelled() || !owner()) co_return;
    MediaPlayer& player = *m_controller->player();
    if (renewal) {
        player.open(stream, player.paused());
        co_return;
    }
    player.open(stream, false);
    player.setAudioDevice(QStringLiteral("auto"));
    player.setVolume(100);
}

void VideoPlayback::togglePlaying() {
    if (!owner()) return;
    MediaPlayer& player = *m_controller->player();
    if (player.endReached()) {
        player.seek(0);
        player.play();
        return;
    }
    player.setPaused(!player.paused());
}

void VideoPlayback::seek(double seconds) {
    if (!owner()) return;
    const double target = std::max(0.0, seconds);
    m_renewalAllowed = true;
    // The address is being renewed: the file opens again there.
    if (m_renewing) {
        m_resumeAt = target;
        return;
    }
    m_seekTarget = target;
    m_controller->player()->seek(target);
}

// The server's temporary address of an upload is good for a while only; once it has expired,
// the player cannot read further (a seek, or the rest of a long file). A new address is asked
// for, and the file opens again where the user was, or was going, as paused as it was. Once
// per seek, and once again only after playing on past the renewal: an address refused anew
// straight away is a failure.
void VideoPlayback::renewAddress() {
    if (!owner() || m_renewing) return;
    if (!m_renewalAllowed) {
        qCInfo(lcVideoPlayback) << "the video's new address was refused too";
        fail();
        return;
    }
    MediaPlayer& player = *m_controller->player();
    m_renewing = true;
    m_renewalAllowed = false;
    m_renewedAt = m_seekTarget.value_or(player.position());
    m_resumeAt = m_renewedAt;
    fireAndForget(openStream(true), "full-screen video");
}

void VideoPlayback::setVolume(int volume) {
    if (owner()) m_controller->player()->setVolume(volume);
}

void VideoPlayback::dismissAudioHint() {
    setShowAudioHint(false);
    m_audioHintDismissed = true;
    if (!m_preferences) return;
    try {
        m_preferences->setBool(QLatin1String(kAudioHintDismissed), true);
    } catch (const PreferencesWriteError& error) {
        qCWarning(lcVideoPlayback) << "the closed sound hint was not stored:" << error.what();
    }
}

void VideoPlayback::fail() {
    setLoading(false);
    setFailed(true);
}

void VideoPlayback::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void VideoPlayback::setFailed(bool failed) {
    if (failed == m_failed) return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void VideoPlayback::setShowAudioHint(bool show) {
    if (show == m_showAudioHint) return;
    m_showAudioHint = show;
    Q_EMIT showAudioHintChanged();
}

QString VideoPlayback::formatTime(double seconds) {
    const qint64 whole = seconds > 0 ? static_cast<qint64>(seconds) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest);
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

void VideoPlayback::updateTimeText() {
    const QString text = formatTime(position()) + QStringLiteral(" / ") + formatTime(duration());
    if (text == m_timeText) return;
    m_timeText = text;
    Q_EMIT timeTextChanged();
}
