#pragma once

#include <QObject>

#include <memory>

#include "core/dependency_injection/service_locator.h"
#include "features/all_chats/all_chats_cubit.h"
#include "features/authentication/auth_cubit.h"
#include "features/call/call_cubit.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "features/chat/chat_cubit.h"
#include "features/chat/chat_widget_mixin.h"
#include "features/chat_creation/creation_dialog_state.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/mute_cubit.h"
#include "features/download_files/download_files_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/drafts/drafts_screen.h"
#include "features/emoji_keyboard/emoji_keyboard_cubit.h"
#include "features/emoji_keyboard/emoji_picker_model.h"
#include "features/forwarding/forward_message_dialog.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/logs/logs_cubit.h"
#include "features/message_actions/message_actions.h"
#include "features/messages/emoji_names.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "features/messages/user_popup_profile_state.h"
#include "features/messenger/messenger_view_state.h"
#include "features/my_activity/my_activity_state.h"
#include "features/notifications/notifications_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "features/real_time/real_time_cubit.h"
#include "features/settings/settings_cubit.h"
#include "features/theme/theme_cubit.h"
#include "features/update/update_cubit.h"
#include "features/video/video_playback.h"
#include "features/video/video_posters.h"
#include "navigation/drawer_organizations_model.h"
#include "navigation/log_history_model.h"
#include "navigation/router.h"
#include "navigation/shell_lifecycle.h"
#include "navigation/splash_controller.h"
#include "services/file_picker/file_dialog_requests.h"

#include "app/state_holder_factory.h"

// What every view reads app-wide: the state holders, each taken from the registry the first
// time a view reads it and kept for the life of the root view, and the router. A state holder
// registered as a factory exists here once, as the app-wide instance; a view that needs one of
// its own asks the factory.
class Sleeper;
class QQuickItem;

class AppScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(UpdateCubit* updateCubit READ updateCubit CONSTANT)
    Q_PROPERTY(AuthCubit* authCubit READ authCubit CONSTANT)
    Q_PROPERTY(RealTimeCubit* realTimeCubit READ realTimeCubit CONSTANT)
    Q_PROPERTY(ProfileCubit* profileCubit READ profileCubit CONSTANT)
    Q_PROPERTY(MessagesCubit* messagesCubit READ messagesCubit CONSTANT)
    Q_PROPERTY(EmojiKeyboardCubit* emojiKeyboardCubit READ emojiKeyboardCubit CONSTANT)
    Q_PROPERTY(AllChatsCubit* allChatsCubit READ allChatsCubit CONSTANT)
    Q_PROPERTY(OrganizationsCubit* organizationsCubit READ organizationsCubit CONSTANT)
    Q_PROPERTY(SettingsCubit* settingsCubit READ settingsCubit CONSTANT)
    Q_PROPERTY(ThemeCubit* themeCubit READ themeCubit CONSTANT)
    Q_PROPERTY(DownloadFilesCubit* downloadFilesCubit READ downloadFilesCubit CONSTANT)
    Q_PROPERTY(CallCubit* callCubit READ callCubit CONSTANT)
    Q_PROPERTY(ChannelChatCubit* channelChatCubit READ channelChatCubit CONSTANT)
    Q_PROPERTY(ChatCubit* chatCubit READ chatCubit CONSTANT)
    Q_PROPERTY(NotificationsCubit* notificationsCubit READ notificationsCubit CONSTANT)
    Q_PROPERTY(InfoPanelCubit* infoPanelCubit READ infoPanelCubit CONSTANT)
    Q_PROPERTY(LogsCubit* logsCubit READ logsCubit CONSTANT)
    Q_PROPERTY(MessengerCubit* messengerCubit READ messengerCubit CONSTANT)
    Q_PROPERTY(DraftsCubit* draftsCubit READ draftsCubit CONSTANT)
    Q_PROPERTY(MuteCubit* muteCubit READ muteCubit CONSTANT)
    Q_PROPERTY(MessagesSelectCubit* messagesSelectCubit READ messagesSelectCubit CONSTANT)
    Q_PROPERTY(Router* router READ router CONSTANT)
    Q_PROPERTY(StateHolderFactory* factory READ factory CONSTANT)
    // The application log's history for its viewer, made on first read.
    Q_PROPERTY(LogHistoryModel* logHistory READ logHistory CONSTANT)
    // The one maker of video posters for the previews in messages, made on first read.
    Q_PROPERTY(VideoPosters* videoPosters READ videoPosters CONSTANT)
    // The file choosers' requests, which the main window's file dialog answers.
    Q_PROPERTY(FileDialogRequests* fileDialogs READ fileDialogs CONSTANT)

public:
    AppScope(ServiceLocator& locator, Router* router, StateHolderFactory* factory,
             QObject* parent = nullptr);
    ~AppScope() override;

    UpdateCubit* updateCubit() const { return provide(m_update); }
    // The first read starts the check of the stored credentials, without waiting for it.
    AuthCubit* authCubit() const;
    RealTimeCubit* realTimeCubit() const { return provide(m_realTime); }
    ProfileCubit* profileCubit() const { return provide(m_profile); }
    MessagesCubit* messagesCubit() const { return provide(m_messages); }
    EmojiKeyboardCubit* emojiKeyboardCubit() const { return provide(m_emojiKeyboard); }
    AllChatsCubit* allChatsCubit() const { return provide(m_allChats); }
    OrganizationsCubit* organizationsCubit() const { return provide(m_organizations); }
    SettingsCubit* settingsCubit() const { return provide(m_settings); }
    ThemeCubit* themeCubit() const { return provide(m_theme); }
    DownloadFilesCubit* downloadFilesCubit() const { return provide(m_downloadFiles); }
    CallCubit* callCubit() const { return provide(m_call); }
    ChannelChatCubit* channelChatCubit() const { return provide(m_channelChat); }
    ChatCubit* chatCubit() const { return provide(m_chat); }
    NotificationsCubit* notificationsCubit() const { return provide(m_notifications); }
    InfoPanelCubit* infoPanelCubit() const { return provide(m_infoPanel); }
    LogsCubit* logsCubit() const { return provide(m_logs); }
    MessengerCubit* messengerCubit() const { return provide(m_messenger); }
    DraftsCubit* draftsCubit() const { return provide(m_drafts); }
    MuteCubit* muteCubit() const { return provide(m_mute); }
    MessagesSelectCubit* messagesSelectCubit() const { return provide(m_messagesSelect); }
    Router* router() const { return m_router; }
    StateHolderFactory* factory() const { return m_factory; }
    LogHistoryModel* logHistory() const;
    VideoPosters* videoPosters() const;
    FileDialogRequests* fileDialogs() const;
    // The navigation shell frame's lifecycle and the drawer's rows, owned by the view asking.
    Q_INVOKABLE ShellLifecycle* shellLifecycle(QObject* owner);
    Q_INVOKABLE DrawerOrganizationsModel* drawerOrganizations(QObject* owner);
    Q_INVOKABLE SplashController* splashController(QObject* owner);
    // The messenger page's presentation state and the "My activity" entries.
    Q_INVOKABLE MessengerViewState* messengerView(QObject* owner);
    Q_INVOKABLE MyActivityState* myActivity(QObject* owner);
    // The chat list's rows and operations for a conversation page of a narrow window, which
    // has no messenger page of its own beside it; owned by the page.
    Q_INVOKABLE ChatListModel* chatList(QObject* owner);
    // The drafts screen's cards and the opening of a draft's chat, owned by the screen.
    Q_INVOKABLE DraftsScreen* draftsScreen(QObject* owner);
    // A forwarding dialog's state over the app-wide selection holder, owned by the dialog.
    Q_INVOKABLE ForwardMessageDialog* forwardMessageDialog(QObject* owner);
    // The actions of a message's menu over a copy of the model's message, owned by the menu;
    // null when the model no longer holds it.
    Q_INVOKABLE MessageActions* messageActions(QObject* owner, ConversationMessagesModel* model,
                                               double messageId);
    // Opens the chat of the model's message with the message's topic, as a tap on the topic of
    // a message's header does; nothing when the model no longer holds the message.
    Q_INVOKABLE void openChatFromMessage(ConversationMessagesModel* model, double messageId);
    // Shift+N on a channel's page of a narrow window: the channel's next topic with unread
    // messages replaces the page; one at a time.
    Q_INVOKABLE void nextUnreadTopicKey(QObject* focusItem, double chatId, double channelId,
                                        const QString& topicName);
    // The selected organization's emoji names for reactions, owned by the view asking.
    Q_INVOKABLE EmojiNames* emojiNames(QObject* owner);
    // An emoji picker's rows, owned by the view; with names, only emoji they know are offered,
    // and none until they are loaded.
    Q_INVOKABLE EmojiPickerModel* emojiPickerModel(QObject* owner, EmojiNames* names = nullptr);
    // A conversation's reply and edit handling over its state holder, owned by the view.
    Q_INVOKABLE ChatWidgetMixin* chatWidget(QObject* owner, ChatCubitMixin* conversation);
    // The readers dialog of a message over the context's window, made now and destroyed when
    // it closes; nothing without a window.
    Q_INVOKABLE void openMessageReaders(QQuickItem* context, double messageId);
    // A mention's profile card state, owned by the card.
    Q_INVOKABLE UserPopupProfileState* userPopupProfile(QObject* owner);
    // A creation dialog's state with a new channel-creation state holder, owned by the dialog.
    Q_INVOKABLE CreationDialogState* creationDialog(QObject* owner);
    // A full-screen video page's state over the application's shared player, owned by the page.
    Q_INVOKABLE VideoPlayback* videoPlayback(QObject* owner);

    // The settings' language choice by code ("en", "ru"), applied without waiting.
    Q_INVOKABLE void setLanguage(const QString& code);
    // The settings' logout, without waiting: the sign-in state tells the views when it ends.
    Q_INVOKABLE void logout();

    // The names of the state holders created so far, in the order they were created.
    const QStringList& created() const { return m_created; }

Q_SIGNALS:
    // A state holder came into existence (its class name).
    void holderCreated(const QString& name);

private:
    std::shared_ptr<Sleeper> viewSleeper() const;

    template <typename T>
    T* provide(std::shared_ptr<T>& slot) const {
        if (!slot) {
            slot = m_locator.get<T>();
            const QString name = QString::fromLatin1(T::staticMetaObject.className());
            m_created.append(name);
            Q_EMIT const_cast<AppScope*>(this)->holderCreated(name);
        }
        return slot.get();
    }

    ServiceLocator& m_locator;
    Router* m_router;
    bool m_openingNextTopic = false;
    StateHolderFactory* m_factory;
    mutable QStringList m_created;
    mutable LogHistoryModel* m_logHistory = nullptr;
    mutable VideoPosters* m_videoPosters = nullptr;
    mutable std::shared_ptr<FileDialogRequests> m_fileDialogs;
    // In the order the view tree offers them, the first outermost.
    mutable std::shared_ptr<UpdateCubit> m_update;
    mutable std::shared_ptr<AuthCubit> m_auth;
    mutable std::shared_ptr<RealTimeCubit> m_realTime;
    mutable std::shared_ptr<ProfileCubit> m_profile;
    mutable std::shared_ptr<MessagesCubit> m_messages;
    mutable std::shared_ptr<EmojiKeyboardCubit> m_emojiKeyboard;
    mutable std::shared_ptr<AllChatsCubit> m_allChats;
    mutable std::shared_ptr<OrganizationsCubit> m_organizations;
    mutable std::shared_ptr<SettingsCubit> m_settings;
    mutable std::shared_ptr<ThemeCubit> m_theme;
    mutable std::shared_ptr<DownloadFilesCubit> m_downloadFiles;
    mutable std::shared_ptr<CallCubit> m_call;
    mutable std::shared_ptr<ChannelChatCubit> m_channelChat;
    mutable std::shared_ptr<ChatCubit> m_chat;
    mutable std::shared_ptr<NotificationsCubit> m_notifications;
    mutable std::shared_ptr<InfoPanelCubit> m_infoPanel;
    mutable std::shared_ptr<LogsCubit> m_logs;
    mutable std::shared_ptr<MessengerCubit> m_messenger;
    mutable std::shared_ptr<DraftsCubit> m_drafts;
    mutable std::shared_ptr<MuteCubit> m_mute;
    mutable std::shared_ptr<MessagesSelectCubit> m_messagesSelect;
};
