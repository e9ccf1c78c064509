#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

// Values delivered over time on the GUI thread, such as the result of a stored query each time
// its tables change. The domain sees only this; the layer that produces the values decides
// when they come. A copy shares its producer.
template <typename T>
class ValueStream {
public:
    using Listener = std::function<void(const T&)>;

    // What a producer implements.
    class Source {
    public:
        virtual ~Source() = default;
        // Calls onValue with each value for as long as `context` lives.
        virtual void listen(QObject* context, Listener onValue) const = 0;
    };

    explicit ValueStream(std::shared_ptr<const Source> source) : m_source(std::move(source)) {}

    // Calls onValue with each value for as long as `context` lives; the subscription ends with
    // it.
    void listen(QObject* context, Listener onValue) const {
        m_source->listen(context, std::move(onValue));
    }

private:
    std::shared_ptr<const Source> m_source;
};
