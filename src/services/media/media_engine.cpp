#include "services/media/media_engine.h"

#include <mpv/client.h>

#include <clocale>

void MediaEngine::ensureInitialized() {
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* probe = mpv_create();
    if (!probe) throw MediaEngineError("libmpv could not create an engine");
    mpv_destroy(probe);
}

MediaPlayer::MediaPlayer() : m_handle(mpv_create()) {
    if (!m_handle) throw MediaEngineError("libmpv could not create a player");
    mpv_set_option_string(m_handle, "title", kTitle);
    // Nothing plays before a view asks for it; no window of its own.
    mpv_set_option_string(m_handle, "vo", "libmpv");
    if (const int status = mpv_initialize(m_handle); status < 0) {
        mpv_terminate_destroy(m_handle);
        m_handle = nullptr;
        throw MediaEngineError(std::string("libmpv could not start a player: ") +
                               mpv_error_string(status));
    }
}

MediaPlayer::~MediaPlayer() {
    if (m_handle) mpv_terminate_destroy(m_handle);
}

QString MediaPlayer::title() const {
    char* value = mpv_get_property_string(m_handle, "title");
    const QString title = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return title;
}
