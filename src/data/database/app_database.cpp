#include "data/database/app_database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include "data/database/database_error.h"
#include "data/database/schema.h"
#include "data/database/sql.h"

Q_LOGGING_CATEGORY(lcDatabase, "corvalund.database", QtWarningMsg)

AppDatabase::AppDatabase(QString filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
    , m_connectionName(QStringLiteral("corvalund-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // One thread that never expires: a QSqlDatabase may only be used by the thread that opened it.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    // Open at once in the background, so the first statement finds the schema ready; its
    // outcome is what every statement sees.
    static_cast<void>(QtConcurrent::run(&m_pool, [this] {
        try {
            connection();
        } catch (...) {
        }
    }));
}

AppDatabase::~AppDatabase() {
    // The close is queued behind every statement asked for so far and runs on the worker, the
    // connection's owner. Not through a future: waiting on one runs a task that has not started
    // yet on the waiting thread, which would close the connection under a running statement.
    m_pool.start([this] {
        m_openError = std::make_exception_ptr(DatabaseError("the database is closed"));
        m_opened = false;
        if (m_db.isValid()) m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    });
    m_pool.waitForDone();
}

QString AppDatabase::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("app_database.sqlite"));
}

QSqlDatabase& AppDatabase::connection() {
    if (m_openError) std::rethrow_exception(m_openError);
    if (m_opened) return m_db;
    QSqlDatabase& db = m_db;
    try {
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_filePath);
        if (!db.open())
            throw DatabaseError(
                ("cannot open " + m_filePath + ": " + db.lastError().text()).toStdString());
        QSqlQuery version = execSql(db, QStringLiteral("PRAGMA user_version;"));
        const int stored = version.next() ? version.value(0).toInt() : 0;
        version.finish();
        if (stored < schema::kVersion) {
            // Every step and the version write commit together or not at all.
            begin(db);
            try {
                schema::migrate(db, stored);
                execSql(db, QStringLiteral("PRAGMA user_version = %1;").arg(schema::kVersion));
                commit(db);
            } catch (...) {
                rollback(db);
                throw;
            }
        }
        m_opened = true;
    } catch (...) {
        qCWarning(lcDatabase) << "the database could not be opened";
        m_openError = std::current_exception();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
    return m_db;
}

void AppDatabase::begin(QSqlDatabase& db) {
    execSql(db, QStringLiteral("BEGIN IMMEDIATE;"));
}

void AppDatabase::commit(QSqlDatabase& db) {
    execSql(db, QStringLiteral("COMMIT;"));
}

void AppDatabase::rollback(QSqlDatabase& db) noexcept {
    QSqlQuery query(db);
    query.exec(QStringLiteral("ROLLBACK;"));
}
