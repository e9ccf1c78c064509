#pragma once

#include <QObject>

// Cancels the requests that carry it. Cancelling twice, or after the request ended, is harmless.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel() {
        if (m_cancelled) return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
