#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/config/screen_size.h"

// Gives views the width class of a window: ScreenSizes.currentSize(Window.width), which a
// binding re-evaluates whenever the window's width changes.
class ScreenSizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE ScreenSizeClasses::ScreenSize currentSize(qreal windowWidth) const {
        return ::currentSize(windowWidth);
    }
};
