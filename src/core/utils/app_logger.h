#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

// The application's log: an in-memory history of route changes and HTTP traffic that the log
// viewer reads and the log file copies. Nothing secret may be added: callers mask first.
class AppLogger : public QObject {
    Q_OBJECT
public:
    enum class Kind { route, request, response, error, message };

    struct Record {
        QDateTime time;
        Kind kind = Kind::message;
        QString title;  // one line: "GET https://host/api/v1/messages"
        QString text;   // details: status, body, headers
        // The line the log file keeps: the request's address for the HTTP kinds; for a route,
        // "Open route named <name>" or "Close ...", then a line "Arguments: ..." when it has any.
        QString message;
        // An answer's body, masked and truncated ("" when it has none).
        QString body;
    };

    explicit AppLogger(qsizetype maxHistory = 1000, QObject* parent = nullptr);

    void add(Kind kind, QString title, QString text = {});
    // Stamps the record with the current time.
    void add(Record record);
    QList<Record> history() const;
    qsizetype maxHistory() const { return m_maxHistory; }

Q_SIGNALS:
    void recorded(const AppLogger::Record& record);

private:
    qsizetype m_maxHistory;
    std::deque<Record> m_history;
};
