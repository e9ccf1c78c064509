// The view layers' common headers: those of the whole program and Qt Quick's.
#pragma once

#include "core.h"

#include <QAbstractListModel>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
