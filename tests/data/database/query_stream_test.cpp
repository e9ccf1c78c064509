#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "await_task.h"
#include "data/database/app_database.h"
#include "data/database/query_stream.h"
#include "data/database/sql.h"
#include "test_registry.h"

using test_support::await;

namespace {
// A database file and a stream counting the rows of one table, with the number of times its
// query was started.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    int runs = 0;

    QueryStream<qint64> countOf(const QString& table) {
        auto db = database;
        return QueryStream<qint64>(database, {table}, [this, db, table]() {
            ++runs;
            return db->run([table](QSqlDatabase& connection) {
                QSqlQuery query = execSql(connection, "SELECT COUNT(*) FROM " + table + ";");
                query.next();
                return query.value(0).toLongLong();
            });
        });
    }

    QCoro::Task<> write(const QString& table, const QString& sql) {
        return database->run([sql](QSqlDatabase& db) { execSql(db, sql); }, {table});
    }

    // Every answer of a statement queued before this one has reached the event loop's side.
    void settle() {
        await(database->run([](QSqlDatabase&) {}));
        QCoreApplication::processEvents();
    }
};

// The stream as listened to, or passed through map, which must behave the same.
QueryStream<qint64> shaped(const QueryStream<qint64>& stream, bool mapped) {
    if (!mapped) return stream;
    return stream.map([](const qint64& n) { return n * 10; });
}

QList<qint64> scaled(QList<qint64> values, bool mapped) {
    if (mapped)
        for (qint64& value : values) value *= 10;
    return values;
}
}  // namespace

class QueryStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedRunDoesNotEndTheStream_data() {
        QTest::addColumn<bool>("mapped");
        QTest::newRow("plain") << false;
        QTest::newRow("mapped") << true;
    }

    // The table does not exist yet, so the first run fails; its creation delivers.
    void failedRunDoesNotEndTheStream() {
        QFETCH(bool, mapped);
        Fixture f;
        QObject context;
        QList<qint64> delivered;
        shaped(f.countOf("extra"), mapped).listen(&context, [&](const qint64& n) {
            delivered << n;
        });
        f.settle();
        QCOMPARE(f.runs, 1);
        QVERIFY(delivered.isEmpty());

        await(f.write("extra", "CREATE TABLE extra (x INTEGER);"));
        QTRY_COMPARE(delivered, scaled({0}, mapped));
        await(f.write("extra", "INSERT INTO extra VALUES (1);"));
        QTRY_COMPARE(delivered, scaled({0, 1}, mapped));
        // A failure after successes does not end it either.
        await(f.write("extra", "DROP TABLE extra;"));
        f.settle();
        QCOMPARE(f.runs, 4);
        await(f.write("extra", "CREATE TABLE extra (x INTEGER);"));
        QTRY_COMPARE(delivered, scaled({0, 1, 0}, mapped));
    }

    // Writes committed while a run is under way cause one more run, however many there were,
    // and the last value delivered is the latest state; other tables cause none.
    void changesDuringARunCauseExactlyOneMoreRun() {
        Fixture f;
        // The worker waits at the gate until everything below is queued, so the writes end
        // after they are awaited and their notices arrive while the first run is under way.
        QSemaphore gate;
        std::vector<QCoro::Task<>> writes;
        writes.push_back(f.database->run([&gate](QSqlDatabase&) { gate.acquire(); }));
        for (int i = 0; i < 3; ++i) {
            writes.push_back(
                f.write("organizations",
                        QString("INSERT INTO organizations (name, icon, base_url) VALUES ('O', "
                                "'', 'https://%1');")
                            .arg(i)));
        }
        writes.push_back(f.write("recent_dms", "INSERT INTO recent_dms VALUES (1);"));
        QObject context;
        QList<qint64> delivered;
        f.countOf("organizations").listen(&context, [&](const qint64& n) { delivered << n; });
        gate.release();
        QCOMPARE(f.runs, 1);
        QTRY_COMPARE(delivered.size(), 2);
        f.settle();
        QCOMPARE(f.runs, 2);
        QCOMPARE(delivered, (QList<qint64>{3, 3}));
        for (auto& write : writes) await(std::move(write));

        // A change after the runs: one run again.
        await(f.write("organizations", "DELETE FROM organizations WHERE base_url = 'https://0';"));
        QTRY_COMPARE(delivered.size(), 3);
        f.settle();
        QCOMPARE(f.runs, 3);
        QCOMPARE(delivered.last(), qint64(2));
    }

    // A listener whose context is gone hears nothing more, and its stream stops running.
    void endsWithItsContext() {
        Fixture f;
        auto context = std::make_unique<QObject>();
        QList<qint64> delivered;
        f.countOf("organizations").listen(context.get(), [&](const qint64& n) { delivered << n; });
        context.reset();
        await(f.write("organizations",
                      "INSERT INTO organizations (name, icon, base_url) VALUES ('O', '', 'x');"));
        f.settle();
        QVERIFY(delivered.isEmpty());
        QCOMPARE(f.runs, 1);
    }
};

CORVALUND_TEST(QueryStreamTest)

#include "query_stream_test.moc"
