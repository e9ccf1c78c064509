#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace ThemeModes {
Q_NAMESPACE
QML_ELEMENT

// Light or dark. Following the desktop's choice (system) exists as a mode but is never set.
enum class ThemeMode { system, light, dark };
Q_ENUM_NS(ThemeMode)
}  // namespace ThemeModes

using ThemeModes::ThemeMode;
