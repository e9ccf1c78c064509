#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

// A message's place in a run of consecutive messages of one sender, newest at the bottom.
namespace MessageUIOrder {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    // The oldest of a run of two or more.
    First,
    Middle,
    // The newest of a run of two or more; also the list's newest message when the message above
    // it has the same sender.
    Last,
    // A run of one that is not the list's newest message.
    Single,
    // The list's newest message when the message above it is absent or of another sender.
    LastSingle,
};
Q_ENUM_NS(Value)

// The sender's name heads the run.
constexpr bool showsSenderName(Value order) {
    return order == First || order == Single || order == LastSingle;
}
// Another sender's avatar stands at the bottom of the run.
constexpr bool endsRun(Value order) {
    return order == Last || order == Single || order == LastSingle;
}
}  // namespace MessageUIOrder
