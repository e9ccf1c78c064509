#pragma once

#include <QObject>

// Provisional stand-in for the message selection state holder; it is built from nothing.
class MessagesSelectCubit : public QObject {
    Q_OBJECT
};
