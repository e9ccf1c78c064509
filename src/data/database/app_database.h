#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QThreadPool>

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent>

#include <exception>
#include <optional>
#include <type_traits>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

// The local SQLite database. One worker thread owns the connection; every statement is a task
// queued to it, run in arrival order, and awaited on the GUI thread. The file is opened and
// brought to the current schema before the first statement; if that fails, every statement
// fails with the same error. After a write commits, tablesChanged names what it touched so
// that change streams re-run their queries. Destruction waits for the statements queued before
// it, then closes the connection on the worker; answers that arrive later reach their callers
// only.
class AppDatabase : public QObject {
    Q_OBJECT
public:
    explicit AppDatabase(QString filePath, QObject* parent = nullptr);
    ~AppDatabase() override;

    // `app_database.sqlite` in the application's support directory.
    static QString defaultFilePath();
    const QString& filePath() const { return m_filePath; }

    // Runs fn(QSqlDatabase&) on the worker and gives its result; its exception is rethrown
    // here. `writes` names the tables it changes.
    template <typename Fn>
    QCoro::Task<std::invoke_result_t<Fn, QSqlDatabase&>> run(Fn fn, QSet<QString> writes = {});

    // Like run, inside one transaction: committed when fn returns, rolled back when it throws.
    template <typename Fn>
    QCoro::Task<std::invoke_result_t<Fn, QSqlDatabase&>> transaction(Fn fn, QSet<QString> writes);

Q_SIGNALS:
    void tablesChanged(const QSet<QString>& tables);

private:
    struct Done {};
    template <typename R>
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<R>, Done, R>> value;
        std::exception_ptr error;
    };

    template <typename R>
    QCoro::Task<R> finish(QFuture<Outcome<R>> future, QSet<QString> writes);

    // Worker side: the connection, opened and migrated on first use.
    QSqlDatabase& connection();
    static void begin(QSqlDatabase& db);
    static void commit(QSqlDatabase& db);
    static void rollback(QSqlDatabase& db) noexcept;

    QString m_filePath;
    QString m_connectionName;
    QThreadPool m_pool;
    // Touched by the worker thread only.
    QSqlDatabase m_db;
    bool m_opened = false;
    std::exception_ptr m_openError;
};

template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn, QSqlDatabase&>> AppDatabase::run(Fn fn, QSet<QString> writes) {
    // Not a coroutine: the work is queued here and awaited in finish(), whose frame holds the
    // future as a named value (g++ 12 mishandles temporaries inside co_await expressions).
    using R = std::invoke_result_t<Fn, QSqlDatabase&>;
    auto future = QtConcurrent::run(&m_pool, [this, fn = std::move(fn)]() mutable {
        Outcome<R> result;
        try {
            if constexpr (std::is_void_v<R>) {
                fn(connection());
                result.value.emplace();
            } else {
                result.value.emplace(fn(connection()));
            }
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
    return finish<R>(std::move(future), std::move(writes));
}

template <typename R>
QCoro::Task<R> AppDatabase::finish(QFuture<Outcome<R>> future, QSet<QString> writes) {
    // The answer arrives later on the GUI thread; the database may be gone by then.
    const QPointer<AppDatabase> self(this);
    Outcome<R> outcome = co_await future;
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (self && !writes.isEmpty()) Q_EMIT self->tablesChanged(writes);
    if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
}

template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn, QSqlDatabase&>> AppDatabase::transaction(
    Fn fn, QSet<QString> writes) {
    // Not a coroutine itself: the wrapper is handed to run, which owns it.
    return run(
        [fn = std::move(fn)](QSqlDatabase& db) mutable -> std::invoke_result_t<Fn, QSqlDatabase&> {
            begin(db);
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<Fn, QSqlDatabase&>>) {
                    fn(db);
                    commit(db);
                } else {
                    auto result = fn(db);
                    commit(db);
                    return result;
                }
            } catch (...) {
                rollback(db);
                throw;
            }
        },
        std::move(writes));
}
