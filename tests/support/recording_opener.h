#pragma once

#include <QList>
#include <QUrl>

#include <memory>

#include "core/views/desktop_opener.h"

// Stands in for the desktop: records what it is asked and opens nothing. The log outlives it,
// since DesktopOpener::replace takes the opener.
class RecordingOpener : public DesktopOpener {
public:
    struct Log {
        QList<QUrl> asked;
        QList<QUrl> opened;
        bool canOpen = true;
    };

    explicit RecordingOpener(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    // Puts a recorder in the desktop's place; the caller puts the desktop back with
    // DesktopOpener::replace(nullptr).
    static std::shared_ptr<Log> install() {
        auto log = std::make_shared<Log>();
        DesktopOpener::replace(std::make_unique<RecordingOpener>(log));
        return log;
    }

    bool canOpen(const QUrl& url) const override {
        m_log->asked.append(url);
        return m_log->canOpen && DesktopOpener::canOpen(url);
    }
    bool open(const QUrl& url) override {
        m_log->opened.append(url);
        return true;
    }

private:
    std::shared_ptr<Log> m_log;
};
