/*
 * Supplies the objects behind the module's QML singletons: App, Theme and Texts come from the
 * current root view, the others from process-wide instances. Each is marked as owned by C++ before
 * the engine receives it.
 */
#include "app/qml_types.h"

#include <QQmlEngine>

#include "app/corvalund_app.h"

namespace {
// The root view owns them; an engine must never delete them.
template <typename T>
T* owned(T* object) {
    // Null arrives here when an engine asks for App, Theme or Texts before a root view exists.
    if (object) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
}  // namespace

AppScope* AppForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(CorvalundApp::current() ? CorvalundApp::current()->scope() : nullptr);
}

Theme* ThemeForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(CorvalundApp::current() ? CorvalundApp::current()->theme() : nullptr);
}

ViewHelpers* ViewHelpersForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(ViewHelpers::instance());
}

LinkLauncher* LinkLauncherForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(LinkLauncher::instance());
}

MessageRendering* MessageRenderingForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(MessageRendering::instance());
}

TranslationsObject* TextsForeign::create(QQmlEngine*, QJSEngine*) {
    return owned(CorvalundApp::current() ? CorvalundApp::current()->texts() : nullptr);
}
