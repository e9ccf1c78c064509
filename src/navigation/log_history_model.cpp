/*
 * Presents the logger's history as a list model with the newest record at row 0. The constructor
 * copies the existing history, and from then on each recorded signal goes through append, which
 * inserts at the top and trims the bottom. The rows are the model's own copy, so append has to
 * apply the logger's limit itself. The shared pointer keeps the logger alive as long as the model.
 */
#include "navigation/log_history_model.h"

namespace {
QString kindName(AppLogger::Kind kind) {
    switch (kind) {
        case AppLogger::Kind::route:
            return QStringLiteral("route");
        case AppLogger::Kind::request:
            return QStringLiteral("request");
        case AppLogger::Kind::response:
            return QStringLiteral("response");
        case AppLogger::Kind::error:
            return QStringLiteral("error");
        case AppLogger::Kind::message:
            break;
    }
    // Also the answer for a value outside the enum, so a view always gets a kind.
    return QStringLiteral("message");
}
}  // namespace

LogHistoryModel::LogHistoryModel(std::shared_ptr<AppLogger> logger, QObject* parent)
    : QAbstractListModel(parent), m_logger(std::move(logger)) {
    const QList<AppLogger::Record> history = m_logger->history();
    m_records.reserve(history.size());
    // Walks the history backwards, so its last record becomes row 0, the same end at which append
    // inserts.
    for (auto it = history.rbegin(); it != history.rend(); ++it) m_records.append(*it);
    connect(m_logger.get(), &AppLogger::recorded, this, &LogHistoryModel::append);
}

int LogHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

QVariant LogHistoryModel::data(const QModelIndex& index, int role) const {
    // An index that is out of range, nested or of another model yields an empty value instead of
    // reaching at().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppLogger::Record& record = m_records.at(index.row());
    switch (role) {
        case TimeRole:
            return record.time.toString(QStringLiteral("HH:mm:ss.zzz"));
        case KindRole:
            return kindName(record.kind);
        case TitleRole:
        case Qt::DisplayRole:
            return record.title;
        case TextRole:
            return record.text;
        default:
            return {};
    }
}

QHash<int, QByteArray> LogHistoryModel::roleNames() const {
    return {{TimeRole, "time"}, {KindRole, "kind"}, {TitleRole, "title"}, {TextRole, "text"}};
}

void LogHistoryModel::append(const AppLogger::Record& record) {
    beginInsertRows({}, 0, 0);
    m_records.prepend(record);
    endInsertRows();
    // With a limit of 100 and 100 rows, the insertion makes 101 and row 100 is removed. The range
    // runs to the last row, so several surplus rows go in one step. Insertion and removal are
    // announced separately, each around its own change, as views need the row count to agree with
    // every signal.
    const int limit = static_cast<int>(m_logger->maxHistory());
    if (m_records.size() > limit) {
        beginRemoveRows({}, limit, static_cast<int>(m_records.size()) - 1);
        m_records.resize(limit);
        endRemoveRows();
    }
}
