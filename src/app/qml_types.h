#pragma once

// The C++ types of the module Corvalund: the shell's and the common views' own, which live
// outside a feature (a feature declares its types beside its classes, in its own module). The
// three app-wide objects are singletons: App (the state holders and the router), Theme and
// Texts.

#include <QtQml/qqml.h>

#include "app/app_scope.h"
#include "app/state_holder_factory.h"
#include "core/config/screen_size.h"
#include "core/enums/connection_status.h"
#include "core/views/link_launcher.h"
#include "core/views/media_image_request.h"
#include "core/views/message/message_rendering.h"
#include "core/views/progress_ring.h"
#include "core/views/round_image.h"
#include "core/views/view_helpers.h"
#include "features/theme/theme.h"
#include "i18n/translations_object.h"

class QJSEngine;
class QQmlEngine;

struct AppForeign {
    Q_GADGET
    QML_FOREIGN(AppScope)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

public:
    static AppScope* create(QQmlEngine*, QJSEngine*);
};

struct ThemeForeign {
    Q_GADGET
    QML_FOREIGN(Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    static Theme* create(QQmlEngine*, QJSEngine*);
};

struct TextsForeign {
    Q_GADGET
    QML_FOREIGN(TranslationsObject)
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON

public:
    static TranslationsObject* create(QQmlEngine*, QJSEngine*);
};

struct ViewHelpersForeign {
    Q_GADGET
    QML_FOREIGN(ViewHelpers)
    QML_NAMED_ELEMENT(ViewHelpers)
    QML_SINGLETON

public:
    static ViewHelpers* create(QQmlEngine*, QJSEngine*);
};

struct LinkLauncherForeign {
    Q_GADGET
    QML_FOREIGN(LinkLauncher)
    QML_NAMED_ELEMENT(LinkLauncher)
    QML_SINGLETON

public:
    static LinkLauncher* create(QQmlEngine*, QJSEngine*);
};

struct MessageRenderingForeign {
    Q_GADGET
    QML_FOREIGN(MessageRendering)
    QML_NAMED_ELEMENT(MessageRendering)
    QML_SINGLETON

public:
    static MessageRendering* create(QQmlEngine*, QJSEngine*);
};

struct RoundImageForeign {
    Q_GADGET
    QML_FOREIGN(RoundImage)
    QML_NAMED_ELEMENT(RoundImage)
};

struct MediaImageRequestForeign {
    Q_GADGET
    QML_FOREIGN(MediaImageRequest)
    QML_NAMED_ELEMENT(MediaImageRequest)
};

struct ProgressRingForeign {
    Q_GADGET
    QML_FOREIGN(ProgressRing)
    QML_NAMED_ELEMENT(ProgressRing)
};

namespace ScreenSizeClassesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ScreenSizeClasses)
QML_NAMED_ELEMENT(ScreenSizeClasses)
}  // namespace ScreenSizeClassesForeign

namespace ConnectionStatusesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ConnectionStatuses)
QML_NAMED_ELEMENT(ConnectionStatuses)
}  // namespace ConnectionStatusesForeign

// Object types the views receive but never create.
#define CORVALUND_QML_PROVIDED(Type)                 \
    struct Type##Foreign {                           \
        Q_GADGET                                     \
        QML_FOREIGN(Type)                            \
        QML_NAMED_ELEMENT(Type)                      \
        QML_UNCREATABLE("provided by the root view") \
    };

CORVALUND_QML_PROVIDED(Router)
CORVALUND_QML_PROVIDED(LogHistoryModel)
CORVALUND_QML_PROVIDED(ShellLifecycle)
CORVALUND_QML_PROVIDED(SplashController)
CORVALUND_QML_PROVIDED(DrawerOrganizationsModel)
CORVALUND_QML_PROVIDED(StateHolderFactory)
CORVALUND_QML_PROVIDED(FileDialogRequests)

#undef CORVALUND_QML_PROVIDED

// The theme's palette, a value the views read.
struct ThemePaletteEntityForeign {
    Q_GADGET
    QML_FOREIGN(ThemePaletteEntity)
    QML_VALUE_TYPE(themePalette)
};
