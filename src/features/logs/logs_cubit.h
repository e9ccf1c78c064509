#pragma once

#include <QObject>

#include <memory>

#include "core/utils/app_logger.h"

// Provisional stand-in for the log state holder: built during set-up from the application
// logger, which it brings into existence. The logs feature brings the log file.
class LogsCubit : public QObject {
    Q_OBJECT

public:
    explicit LogsCubit(std::shared_ptr<AppLogger> logger) : m_logger(std::move(logger)) {}

    const std::shared_ptr<AppLogger>& logger() const { return m_logger; }

private:
    std::shared_ptr<AppLogger> m_logger;
};
