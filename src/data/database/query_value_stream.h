#pragma once

#include <memory>
#include <utility>

#include "data/database/query_stream.h"
#include "domain/common/value_stream.h"

// A query stream handed to the domain, which knows streams only by their listen.
template <typename T>
ValueStream<T> toValueStream(QueryStream<T> query) {
    class Source final : public ValueStream<T>::Source {
    public:
        explicit Source(QueryStream<T> query) : m_query(std::move(query)) {}
        void listen(QObject* context, typename ValueStream<T>::Listener onValue) const override {
            m_query.listen(context, std::move(onValue));
        }

    private:
        QueryStream<T> m_query;
    };
    return ValueStream<T>(std::make_shared<const Source>(std::move(query)));
}
