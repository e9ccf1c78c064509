/*
 * Checks that a model over a shared logger lists its entries newest first and keeps up both with
 * new entries and with those the full history drops.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

#include "core/utils/app_logger.h"
#include "navigation/log_history_model.h"
#include "test_registry.h"

class LogHistoryModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Newest first; what the history drops goes from the bottom, row by row.
    void followsTheLoggerNewestFirst() {
        auto logger = std::make_shared<AppLogger>(3);
        logger->add(AppLogger::Kind::route, "first");
        LogHistoryModel model(logger);
        // Built before the later adds, because it checks the model whenever that signals a row
        // change and turns an inconsistency into a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);
        logger->add(AppLogger::Kind::request, "second", "GET /x");
        logger->add(AppLogger::Kind::response, "third");
        logger->add(AppLogger::Kind::error, "fourth");
        QCOMPARE(model.rowCount(), 3);
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles.append(model.index(row).data(LogHistoryModel::TitleRole).toString());
        // Four entries went into a history of three: "first" is gone, and row 2, the bottom one,
        // is now "second".
        QCOMPARE(titles, (QStringList{"fourth", "third", "second"}));
        QCOMPARE(model.index(2).data(LogHistoryModel::TextRole).toString(),
                 QStringLiteral("GET /x"));
        QCOMPARE(model.index(2).data(LogHistoryModel::KindRole).toString(),
                 QStringLiteral("request"));
        QCOMPARE(logger->history().size(), 3);
    }
};

CORVALUND_TEST(LogHistoryModelTest)
#include "log_history_model_test.moc"
