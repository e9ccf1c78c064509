#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include <memory>

#include "core/utils/app_logger.h"

// The application logger's in-memory history as a list, newest first, for its viewer screen.
// It follows the logger: a new record is a row inserted at the top, and a record the history
// drops (it keeps at most its limit) is the bottom row removed.
class LogHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { TimeRole = Qt::UserRole + 1, KindRole, TitleRole, TextRole };

    explicit LogHistoryModel(std::shared_ptr<AppLogger> logger, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void append(const AppLogger::Record& record);

    std::shared_ptr<AppLogger> m_logger;
    // Newest first.
    QList<AppLogger::Record> m_records;
};
