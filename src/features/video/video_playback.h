#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "features/video/video_view.h"

class CancelToken;
class MediaFetcher;
class PreferencesStore;

// The full-screen video page's state: it plays one video on the application's shared player,
// with sound, and offers the page's controls. Loading lasts until the player has the file
// open; a failure before or while playing shows as `failed`. After a successful opening the
// hint about the system's sound mixer shows, unless it was closed once before (the preference
// `videoAudioHintDismissed`, read when the state is made). When the state goes it stops the
// shared player, unless a later page has taken the player over since.
class VideoPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root view for a page")
    Q_PROPERTY(VideoController* controller READ controller CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool showAudioHint READ showAudioHint NOTIFY showAudioHintChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    // Seconds.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    // 0 to 100.
    Q_PROPERTY(int volume READ volume NOTIFY volumeChanged)
    // "1:05 / 12:40": the position and the duration in whole seconds.
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)

public:
    static constexpr auto kAudioHintDismissed = "videoAudioHintDismissed";

    // Without a controller (the media engine could not be had) every opening fails.
    VideoPlayback(std::shared_ptr<VideoController> controller,
                  std::shared_ptr<PreferencesStore> preferences,
                  std::shared_ptr<MediaFetcher> fetcher, QObject* parent = nullptr);
    ~VideoPlayback() override;

    VideoController* controller() const { return m_controller.get(); }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool showAudioHint() const { return m_showAudioHint; }
    bool playing() const;
    double position() const;
    double duration() const;
    int volume() const;
    QString timeText() const { return m_timeText; }

    // Whole seconds as "m:ss", or "h:mm:ss" from an hour on.
    static QString formatTime(double seconds);

    // Opens the video at `fileUrl` (as the message wrote it) and plays it.
    Q_INVOKABLE void open(const QString& fileUrl);
    // Pauses, or plays on; at the end, plays from the start.
    Q_INVOKABLE void togglePlaying();
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void setVolume(int volume);
    // Hides the hint for good: this page and every later one.
    Q_INVOKABLE void dismissAudioHint();

Q_SIGNALS:
    void loadingChanged();
    void failedChanged();
    void showAudioHintChanged();
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void timeTextChanged();

private:
    QCoro::Task<> openStream(bool renewal);
    void renewAddress();
    bool owner() const;
    void setLoading(bool loading);
    void setFailed(bool failed);
    void setShowAudioHint(bool show);
    void fail();
    void updateTimeText();

    std::shared_ptr<VideoController> m_controller;
    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<MediaFetcher> m_fetcher;
    std::shared_ptr<CancelToken> m_cancel;
    bool m_audioHintDismissed = false;
    bool m_loading = true;
    bool m_failed = false;
    bool m_showAudioHint = false;
    QString m_timeText;
    // The video as the message names it, and the renewal of its temporary address.
    QString m_fileUrl;
    bool m_renewing = false;
    bool m_renewalAllowed = true;
    double m_renewedAt = 0;
    // A seek the player has not arrived at yet, and where a reopened file is to go.
    std::optional<double> m_seekTarget;
    std::optional<double> m_resumeAt;
};
