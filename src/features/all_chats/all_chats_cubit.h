#pragma once

#include <QObject>

// Provisional stand-in for the folders view's state holder; it is built from nothing.
class AllChatsCubit : public QObject {
    Q_OBJECT
};
