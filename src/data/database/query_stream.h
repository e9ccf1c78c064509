#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "core/utils/async_guard.h"
#include "data/database/app_database.h"

// A query result as a stream: delivered when listened to, and again after every committed
// write to one of its tables. Changes that arrive while the query runs cause one more run, so
// a listener always ends with the result of the latest state, in order.
template <typename T>
class QueryStream {
public:
    using Query = std::function<QCoro::Task<T>()>;

    QueryStream(std::shared_ptr<AppDatabase> database, QSet<QString> tables, Query query)
        : m_database(std::move(database)), m_tables(std::move(tables)), m_query(std::move(query)) {}

    // The same stream with every result passed through f.
    template <typename F>
    auto map(F f) const -> QueryStream<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        typename QueryStream<U>::Query query = [inner = m_query, f]() -> QCoro::Task<U> {
            co_return f(co_await inner());
        };
        return QueryStream<U>(m_database, m_tables, std::move(query));
    }

    // Calls onValue on the GUI thread with each result while `context` lives. A failed query
    // is dropped to the debugger's inspection point; the stream goes on.
    void listen(QObject* context, std::function<void(const T&)> onValue) const {
        auto state =
            std::make_shared<State>(State{m_query, std::move(onValue), QPointer<QObject>(context)});
        QObject::connect(m_database.get(), &AppDatabase::tablesChanged, context,
                         [state, tables = m_tables](const QSet<QString>& changed) {
                             if (changed.intersects(tables)) refresh(state);
                         });
        refresh(state);
    }

private:
    template <typename>
    friend class QueryStream;

    struct State {
        Query query;
        std::function<void(const T&)> onValue;
        QPointer<QObject> context;
        bool running = false;
        bool again = false;
    };

    static void refresh(const std::shared_ptr<State>& state) {
        if (state->running) {
            state->again = true;
            return;
        }
        fireAndForget(loop(state), "QueryStream");
    }

    static QCoro::Task<> loop(std::shared_ptr<State> state) {
        state->running = true;
        do {
            state->again = false;
            try {
                const T value = co_await state->query();
                if (state->context) state->onValue(value);
            } catch (...) {
                inspectError(std::current_exception(), "QueryStream");
            }
        } while (state->again && state->context);
        state->running = false;
    }

    std::shared_ptr<AppDatabase> m_database;
    QSet<QString> m_tables;
    Query m_query;
};
