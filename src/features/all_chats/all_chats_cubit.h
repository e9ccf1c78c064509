#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Provisional stand-in for the folders view's state holder; it is built from nothing.
class AllChatsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
};
