/*
 * Makes Qt share OpenGL contexts and draw Qt Quick windows with OpenGL.
 */
#include "features/call/call_web_engine.h"

#include <QCoreApplication>
#include <QQuickWindow>

void prepareCallWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}
