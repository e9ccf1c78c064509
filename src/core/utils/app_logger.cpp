#include "core/utils/app_logger.h"

AppLogger::AppLogger(qsizetype maxHistory, QObject* parent)
    : QObject(parent), m_maxHistory(maxHistory) {}

void AppLogger::add(Kind kind, QString title, QString text) {
    add(Record{{}, kind, std::move(title), std::move(text), {}, {}});
}

void AppLogger::add(Record record) {
    record.time = QDateTime::currentDateTime();
    // A string cut or built by appending keeps the capacity it once had; the history holds a
    // thousand records, so each keeps only what its text needs.
    for (QString* text : {&record.title, &record.text, &record.message, &record.body})
        text->squeeze();
    m_history.push_back(record);
    while (static_cast<qsizetype>(m_history.size()) > m_maxHistory) m_history.pop_front();
    Q_EMIT recorded(record);
}

QList<AppLogger::Record> AppLogger::history() const {
    return QList<Record>(m_history.begin(), m_history.end());
}
