#pragma once

#include <QQmlEngine>

// A process-wide object handed to the views as a singleton: C++ keeps it, an engine must never
// delete it.
template <typename T>
T* keptByCpp(T* object) {
    if (object) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
