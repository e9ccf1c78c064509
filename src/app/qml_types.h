#pragma once

// The C++ types the views of the module Corvalund see, declared here in one place so that the
// QML tools know them (the classes live in folders whose headers the generated registration
// cannot include by bare name). The three app-wide objects are singletons: App (the state
// holders and the router), Theme and Texts.

#include <QtQml/qqml.h>

#include "app/app_scope.h"
#include "app/state_holder_factory.h"
#include "core/config/screen_size.h"
#include "core/enums/connection_status.h"
#include "core/views/round_image.h"
#include "core/views/view_helpers.h"
#include "features/authentication/sign_in_forms.h"
#include "features/call/call_links.h"
#include "features/call/call_window_layout.h"
#include "features/chat_list/chat_list_model.h"
#include "features/profile/notification_sound_setting.h"
#include "features/profile/status_editor.h"
#include "features/theme/screen_sizes.h"
#include "features/theme/theme.h"
#include "features/theme/theme_mode.h"
#include "features/theme/theme_values.h"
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

struct RoundImageForeign {
    Q_GADGET
    QML_FOREIGN(RoundImage)
    QML_NAMED_ELEMENT(RoundImage)
};

struct ScreenSizesForeign {
    Q_GADGET
    QML_FOREIGN(ScreenSizes)
    QML_NAMED_ELEMENT(ScreenSizes)
    QML_SINGLETON
};

// Made by the call views for their own lifetime.
struct CallWindowLayoutForeign {
    Q_GADGET
    QML_FOREIGN(CallWindowLayout)
    QML_NAMED_ELEMENT(CallWindowLayout)
};

struct CallWebViewPolicyForeign {
    Q_GADGET
    QML_FOREIGN(CallWebViewPolicy)
    QML_NAMED_ELEMENT(CallWebViewPolicy)
};

struct CreateCallDialogStateForeign {
    Q_GADGET
    QML_FOREIGN(CreateCallDialogState)
    QML_NAMED_ELEMENT(CreateCallDialogState)
};

namespace ThemeModesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ThemeModes)
QML_NAMED_ELEMENT(ThemeModes)
}  // namespace ThemeModesForeign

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

namespace VelmoraServicesKindsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(VelmoraServicesKinds)
QML_NAMED_ELEMENT(VelmoraServicesKinds)
}  // namespace VelmoraServicesKindsForeign

namespace InfoPanelStatusesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(InfoPanelStatuses)
QML_NAMED_ELEMENT(InfoPanelStatuses)
}  // namespace InfoPanelStatusesForeign

// Object types the views create for themselves.
struct StatusEditorForeign {
    Q_GADGET
    QML_FOREIGN(StatusEditor)
    QML_NAMED_ELEMENT(StatusEditor)
};

struct NotificationSoundSettingForeign {
    Q_GADGET
    QML_FOREIGN(NotificationSoundSetting)
    QML_NAMED_ELEMENT(NotificationSoundSetting)
};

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
CORVALUND_QML_PROVIDED(UpdateCubit)
CORVALUND_QML_PROVIDED(AuthCubit)
CORVALUND_QML_PROVIDED(RealTimeCubit)
CORVALUND_QML_PROVIDED(NotificationsCubit)
CORVALUND_QML_PROVIDED(ProfileCubit)
CORVALUND_QML_PROVIDED(MessagesCubit)
CORVALUND_QML_PROVIDED(EmojiKeyboardCubit)
CORVALUND_QML_PROVIDED(AllChatsCubit)
CORVALUND_QML_PROVIDED(OrganizationsCubit)
CORVALUND_QML_PROVIDED(SettingsCubit)
CORVALUND_QML_PROVIDED(ThemeCubit)
CORVALUND_QML_PROVIDED(DownloadFilesCubit)
CORVALUND_QML_PROVIDED(CallCubit)
CORVALUND_QML_PROVIDED(ChannelChatCubit)
CORVALUND_QML_PROVIDED(ChatCubit)
CORVALUND_QML_PROVIDED(InfoPanelCubit)
CORVALUND_QML_PROVIDED(LogsCubit)
CORVALUND_QML_PROVIDED(MessengerCubit)
CORVALUND_QML_PROVIDED(DraftsCubit)
CORVALUND_QML_PROVIDED(MuteCubit)
CORVALUND_QML_PROVIDED(MessagesSelectCubit)
CORVALUND_QML_PROVIDED(MentionsCubit)
CORVALUND_QML_PROVIDED(ReactionsCubit)
CORVALUND_QML_PROVIDED(StarredCubit)
CORVALUND_QML_PROVIDED(MessageReadersCubit)
CORVALUND_QML_PROVIDED(ChannelMembersInfoCubit)
CORVALUND_QML_PROVIDED(VelmoraServicesCubit)
CORVALUND_QML_PROVIDED(DirectMessagesCubit)
CORVALUND_QML_PROVIDED(CreateChatCubit)
CORVALUND_QML_PROVIDED(LogsPage)
CORVALUND_QML_PROVIDED(MessengerViewState)
CORVALUND_QML_PROVIDED(MyActivityState)

#undef CORVALUND_QML_PROVIDED

// Objects a view creates for itself.
#define CORVALUND_QML_CREATABLE(Type) \
    struct Type##Foreign {            \
        Q_GADGET                      \
        QML_FOREIGN(Type)             \
        QML_NAMED_ELEMENT(Type)       \
    };

CORVALUND_QML_CREATABLE(OrganizationLinkForm)
CORVALUND_QML_CREATABLE(PasteBaseUrlForm)
CORVALUND_QML_CREATABLE(PasteCodeForm)
CORVALUND_QML_CREATABLE(SignInForm)

#undef CORVALUND_QML_CREATABLE

// Values the views read: states and theme values.
#define CORVALUND_QML_VALUE(Type, name) \
    struct Type##Foreign {              \
        Q_GADGET                        \
        QML_FOREIGN(Type)               \
        QML_VALUE_TYPE(name)            \
    };

CORVALUND_QML_VALUE(UpdateState, updateState)
CORVALUND_QML_VALUE(AuthState, authState)
CORVALUND_QML_VALUE(RealTimeState, realTimeState)
CORVALUND_QML_VALUE(NotificationsState, notificationsState)
CORVALUND_QML_VALUE(ProfileState, profileState)
CORVALUND_QML_VALUE(EmojiKeyboardState, emojiKeyboardState)
CORVALUND_QML_VALUE(OrganizationsState, organizationsState)
CORVALUND_QML_VALUE(SettingsState, settingsState)
CORVALUND_QML_VALUE(ThemeState, themeState)
CORVALUND_QML_VALUE(CallState, callState)
CORVALUND_QML_VALUE(VelmoraServicesState, velmoraServicesState)
CORVALUND_QML_VALUE(InfoPanelState, infoPanelState)
CORVALUND_QML_VALUE(MessengerState, messengerState)
CORVALUND_QML_VALUE(MessengerPane, messengerPane)
CORVALUND_QML_VALUE(DraftsState, draftsState)
CORVALUND_QML_VALUE(ThemePaletteEntity, themePalette)
CORVALUND_QML_VALUE(ColorSchemeValue, colorScheme)
CORVALUND_QML_VALUE(TextColorsValue, textColors)
CORVALUND_QML_VALUE(CardColorsValue, cardColors)
CORVALUND_QML_VALUE(MessageColorsValue, messageColors)
CORVALUND_QML_VALUE(IconColorsValue, iconColors)
CORVALUND_QML_VALUE(NoticeColorsValue, noticeColors)
CORVALUND_QML_VALUE(TextThemeValue, textTheme)
CORVALUND_QML_VALUE(InputDecorationValue, inputDecoration)
CORVALUND_QML_VALUE(ButtonValue, buttonStyle)
CORVALUND_QML_VALUE(SegmentedButtonValue, segmentedButton)
CORVALUND_QML_VALUE(BadgeValue, badge)

#undef CORVALUND_QML_VALUE
