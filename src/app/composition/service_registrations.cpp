/*
 * Wires up the application's object graph. A recipe is a closure that looks up its dependencies
 * when it runs, so an entry may name types registered further down, provided nothing asks for it
 * before they are in. init registers twelve entries, waits for the preferences store, registers
 * the rest and then builds the notification rules, which sets off a long chain of lookups.
 * Short-lived repositories and use cases come from factories and meet in lazy singletons such as
 * HttpClient, AppDatabase and TokenStorage. The recipes hold the registry by reference, so it must
 * outlive them and the callbacks they hand out.
 */
#include "app/composition/service_registrations.h"

#include <QGuiApplication>

#include <tuple>

#include "app/composition/core_module.h"
#include "app/composition/real_time_module.h"
#include "app/window_manager.h"
#include "core/dependency_injection/service_locator.h"
#include "core/http/http_client.h"
#include "core/http_adapters/http_client_factory.h"
#include "core/utils/app_logger.h"
#include "data/all_chats/daos/folder_dao.h"
#include "data/all_chats/daos/folder_item_dao.h"
#include "data/all_chats/daos/pinned_chats_dao.h"
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"
#include "data/all_chats/data_sources/folder_local_data_source.h"
#include "data/all_chats/data_sources/folder_membership_local_data_source.h"
#include "data/all_chats/data_sources/folders_remote_data_source.h"
#include "data/all_chats/data_sources/pinned_chats_local_data_source.h"
#include "data/all_chats/repositories/folder_membership_repository_impl.h"
#include "data/all_chats/repositories/folder_repository_impl.h"
#include "data/all_chats/repositories/pinned_chats_repository_impl.h"
#include "data/channels/data_sources/channels_remote_data_source_impl.h"
#include "data/channels/repositories/channels_repository_impl.h"
#include "data/database/app_database.h"
#include "data/drafts/data_sources/drafts_remote_data_source_impl.h"
#include "data/drafts/repositories/drafts_repository_impl.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_data_source.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/organizations/organizations_repository_impl.h"
#include "data/users/data_sources/recent_dm_dao.h"
#include "data/users/data_sources/recent_dm_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/recent_dm_repository_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "data/velmora/data_sources/velmora_services_data_source.h"
#include "data/velmora/repositories/velmora_services_repository_impl.h"
#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "domain/channels/use_cases/channels_use_cases.h"
#include "domain/drafts/use_cases/drafts_use_cases.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/organizations/organizations_use_cases.h"
#include "domain/real_time_events/use_cases/push_token_use_cases.h"
#include "domain/real_time_events/use_cases/real_time_events_use_cases.h"
#include "domain/users/use_cases/recent_dm_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "domain/velmora/use_cases/velmora_use_cases.h"
#include "features/all_chats/all_chats_cubit.h"
#include "features/authentication/auth_cubit.h"
#include "features/authentication/data/data_sources/auth_remote_data_source.h"
#include "features/authentication/data/repositories/auth_repository_impl.h"
#include "features/authentication/domain/use_cases/auth_use_cases.h"
#include "features/authentication/sign_out_on_rejection.h"
#include "features/call/call_cubit.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "features/channel_chat/channel_members_info_cubit.h"
#include "features/channels/channels_cubit.h"
#include "features/chat/chat_cubit.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/chat_list/mute_cubit.h"
#include "features/direct_messages/direct_messages_cubit.h"
#include "features/download_files/download_files_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/emoji_keyboard/emoji_keyboard_cubit.h"
#include "features/info_panel/info_panel_cubit.h"
#include "features/logs/logs_cubit.h"
#include "features/mentions/mentions_cubit.h"
#include "features/messages/message_readers_cubit.h"
#include "features/messages/messages_cubit.h"
#include "features/messages/messages_select_cubit.h"
#include "features/notifications/notifications_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "features/reactions/reactions_cubit.h"
#include "features/real_time/real_time_cubit.h"
#include "features/settings/settings_cubit.h"
#include "features/starred/starred_cubit.h"
#include "features/theme/theme_cubit.h"
#include "features/update/data/repositories/version_config_repository_impl.h"
#include "features/update/domain/use_cases/version_config_use_cases.h"
#include "features/update/update_cubit.h"
#include "features/velmora_services/velmora_services_cubit.h"
#include "navigation/app_shell_controller.h"
#include "services/download_files/download_files_service.h"
#include "services/emoji/server_emoji_names.h"
#include "services/file_picker/file_dialog_requests.h"
#include "services/file_picker/file_picker_service.h"
#include "services/localization/localization_service.h"
#include "services/media/media_engine.h"
#include "services/notifications/desktop_notification_client.h"
#include "services/notifications/local_notifications_service.h"
#include "services/notifications/sound_player.h"
#include "services/organizations/organization_switcher_service.h"
#include "services/paste/paste_capture_service.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/hub_message_event_source.h"
#include "services/real_time/hub_presence_targets.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/organization_auth_resolver.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_connection_factory.h"
#include "services/real_time/real_time_repository_factory.h"
#include "services/real_time/real_time_service.h"
#include "services/real_time/real_time_service_backup.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/token_storage.h"
#include "services/token_storage/token_use_cases.h"

namespace {
// A recipe that builds T from the registered instances of Deps, looked up left to right (a
// braced list fixes the order, so singletons on the way come into existence in it).
template <typename T, typename... Deps>
auto from(ServiceLocator& l) {
    // Nothing is looked up until the returned closure runs; calling from only captures the
    // registry. With Deps = A, B the tuple holds A's pointer, then B's, and both are moved into
    // T's constructor in that order, so the list fixes the argument positions as well as the build
    // order. With no Deps the tuple is empty and T is default-constructed.
    return [&l]() {
        std::tuple<std::shared_ptr<Deps>...> args{l.get<Deps>()...};
        return std::apply([](auto&&... a) { return std::make_shared<T>(std::move(a)...); },
                          std::move(args));
    };
}

// Registers a recipe that runs anew for each lookup, so two lookups share no state of T itself,
// only the singletons beneath. T is the type asked for and may be an interface: number 22 is
// looked up as UsersRemoteDataSource while its recipe makes a UsersRemoteDataSourceImpl, and the
// pointer converts when the recipe returns. T has to be written out at the call, because it cannot
// be deduced from a lambda.
template <typename T>
void factory(ServiceLocator& l, std::function<std::shared_ptr<T>()> make) {
    l.registerFactory<T>(std::move(make));
}

// Registers a recipe that runs at the first lookup and whose result is then shared. This is the
// choice for types whose state or connection several holders must see in common; turning such an
// entry into a factory would still compile, but each holder would get a separate copy.
template <typename T>
void lazy(ServiceLocator& l, std::function<std::shared_ptr<T>()> make) {
    l.registerLazySingleton<T>(std::move(make));
}

// Registers one factory per use case, left to right, each constructed from a Repository pointer
// alone; a use case that needs anything else has to be registered separately. The explicit
// template arguments all go into the pack, and Repository is deduced from the tag argument. For
// useCasesOf<A, B>(l, over<R>) the fold expands to factory<A> with from<A, R>, then factory<B>
// with from<B, R>.
template <typename... UseCases, typename Repository>
void useCasesOf(ServiceLocator& l, std::type_identity<Repository>) {
    (factory<UseCases>(l, from<UseCases, Repository>(l)), ...);
}

// An empty value that carries nothing but a type. It lets the repository be passed as an ordinary
// argument; written among the explicit template arguments, it would be swallowed by the pack as
// one more use case.
template <typename Repository>
constexpr std::type_identity<Repository> over{};

// The numbers give each registration's place in the order.
void registerUpToTheLogger(ServiceLocator& l, const std::shared_ptr<CoreModule>& core) {
    /* 1 */ factory<HttpClientFactory>(l, from<HttpClientFactory>(l));
    /* 2 */ factory<FolderItemsRemoteDataSource>(l,
                                                 from<FolderItemsRemoteDataSource, HttpClient>(l));
    /* 3 */ factory<FoldersRemoteDataSource>(l, from<FoldersRemoteDataSource, HttpClient>(l));
    /* 4 */ factory<OrganizationsDataSource>(l, from<OrganizationsDataSource>(l));
    /* 5 */ factory<GetVersionConfigShaUseCase>(l, [&l] {
        // The preferences store is number 13 and not there yet when this entry is made, so this
        // use case must not be looked up before the wait in init is over. The settings are read
        // each time the recipe runs. The repository has no registration of its own and belongs to
        // this one use case.
        return std::make_shared<GetVersionConfigShaUseCase>(
            std::make_shared<VersionConfigRepositoryImpl>(
                UpdateSettings::fromPreferences(*l.get<PreferencesStore>())));
    });
    /* 6 */ factory<GetVersionConfigUseCase>(l, [&l] {
        // Makes a second repository instead of sharing the one from number 5, so the two use cases
        // have no repository state in common, although both read their settings from the same
        // preferences store.
        return std::make_shared<GetVersionConfigUseCase>(
            std::make_shared<VersionConfigRepositoryImpl>(
                UpdateSettings::fromPreferences(*l.get<PreferencesStore>())));
    });
    /* 7 */ factory<CallCubit>(l, from<CallCubit>(l));
    /* 8 */ factory<MessagesSelectCubit>(l, from<MessagesSelectCubit>(l));
    /* 9 */ factory<InfoPanelCubit>(l, from<InfoPanelCubit>(l));
    /* 10 */ lazy<AppShellController>(l, [core] { return core->provideAppShellController(); });
    /* 11 */ lazy<AppDatabase>(l, [core] { return core->appDatabase(); });
    /* 12 */ lazy<AppLogger>(l, [core] { return core->logger(); });
}

// Everything after the preferences store.
void registerTheRest(ServiceLocator& l, const std::shared_ptr<CoreModule>& core,
                     const std::shared_ptr<RealTimeModule>& realTime) {
    /* 14 */ lazy<SecureKeyStore>(l, [core] { return core->secureStorage(); });
    /* 15 */ lazy<DesktopNotificationClient>(l, [core] { return core->notificationsPlugin(); });
    /* 16 */ lazy<MediaPlayer>(l, [core] { return core->mediaPlayer(); });
    /* 17 */ lazy<EmojiKeyboardCubit>(l, from<EmojiKeyboardCubit>(l));
    /* 18 */ lazy<LocalizationService>(l, from<LocalizationService>(l));
    /* 19 */ lazy<PasteCaptureService>(
        l, [] { return std::make_shared<PasteCaptureService>(QGuiApplication::clipboard()); });
    /* 20 */ lazy<RealTimeRepositoryFactory>(
        l, [realTime] { return realTime->realTimeRepositoryFactory(); });
    /* 21 */ lazy<PerOrganizationHttpClientFactory>(
        l, [realTime, &l] { return realTime->perOrganizationHttpClientFactory(l); });
    /* 22 */ factory<UsersRemoteDataSource>(l, from<UsersRemoteDataSourceImpl, HttpClient>(l));
    /* 23 */ factory<DraftsRemoteDataSource>(l, from<DraftsRemoteDataSourceImpl, HttpClient>(l));
    /* 24 */ factory<DraftsRepository>(l, from<DraftsRepositoryImpl, DraftsRemoteDataSource>(l));
    /* 25 */ factory<MessagesRepository>(
        l, from<MessagesRepositoryImpl, MessagesDataSource, UsersRemoteDataSource,
                OrganizationsLocalDataSource>(l));
    /* 26 */ factory<MessagesDataSource>(l, from<MessagesDataSourceImpl, HttpClient>(l));
    /* 27 */ factory<AuthRemoteDataSource>(l, from<AuthRemoteDataSourceImpl, HttpClient>(l));
    /* 28 */ factory<RecentDmDao>(l, from<RecentDmDao, AppDatabase>(l));
    /* 29 */ factory<VelmoraServicesDataSource>(l,
                                                from<VelmoraServicesDataSourceImpl, HttpClient>(l));
    /* 30 */ factory<ChannelsDataSource>(l, from<ChannelsRemoteDataSourceImpl, HttpClient>(l));
    /* 31 */ factory<VelmoraServicesRepository>(
        l, from<VelmoraServicesRepositoryImpl, VelmoraServicesDataSource>(l));
    /* 32 */ lazy<TokenStorage>(l,
                                [core, &l] { return core->tokenStorage(l.get<SecureKeyStore>()); });
    /* 33 */ factory<ChannelsRepository>(l, from<ChannelsRepositoryImpl, ChannelsDataSource>(l));
    /* 34 */ factory<UsersRepository>(l, from<UsersRepositoryImpl, UsersRemoteDataSource>(l));
    /* 35 */ l.registerSingleton<LogsCubit>(from<LogsCubit, AppLogger>(l));
    /* 36-46 */ useCasesOf<AddEmojiReactionUseCase, DeleteMessageUseCase, GetMessageByIdUseCase,
                           GetMessageReadersUseCase, GetMessagesUseCase, RemoveEmojiReactionUseCase,
                           SendMessageUseCase, UpdateMessageUseCase,
                           UpdateMessagesFlagsNarrowUseCase, UpdateMessagesFlagsUseCase,
                           UploadFileUseCase>(l, over<MessagesRepository>);
    /* 47 */ lazy<UpdateCubit>(l, [&l] {
        // Building this holder reads the update settings three times: once in the recipe of each
        // use case and once here for the holder itself. Anything that changes how the settings are
        // derived has to reach all three places, or the holder and its use cases could work from
        // different values.
        return std::make_shared<UpdateCubit>(
            l.get<GetVersionConfigUseCase>(), l.get<GetVersionConfigShaUseCase>(),
            UpdateSettings::fromPreferences(*l.get<PreferencesStore>()));
    });
    /* 48 */ factory<ThemeCubit>(l, from<ThemeCubit, PreferencesStore>(l));
    /* 49 */ factory<FolderDao>(l, from<FolderDao, AppDatabase>(l));
    /* 50 */ factory<FolderItemDao>(l, from<FolderItemDao, AppDatabase>(l));
    /* 51 */ factory<PinnedChatsDao>(l, from<PinnedChatsDao, AppDatabase>(l));
    /* 52 */ factory<OrganizationsDao>(l, from<OrganizationsDao, AppDatabase>(l));
    /* 53 */ factory<GetCsrftokenUseCase>(l, from<GetCsrftokenUseCase, TokenStorage>(l));
    /* 54 */ factory<GetSessionIdUseCase>(l, from<GetSessionIdUseCase, TokenStorage>(l));
    /* 55 */ factory<OrganizationsLocalDataSource>(
        l, from<OrganizationsLocalDataSource, OrganizationsDao>(l));
    /* 56-57 */ useCasesOf<GetServiceByIdUseCase, GetServicesUseCase>(
        l, over<VelmoraServicesRepository>);
    /* 58 */ lazy<OrganizationSwitcherService>(l, [&l] {
        // Only the preferences store is resolved together with the switcher. AuthCubit is number
        // 140 and has a long list of dependencies of its own, so it is looked up inside the
        // callback, on each call; building the switcher therefore does not build the sign-in
        // holder.
        return std::make_shared<OrganizationSwitcherService>(l.get<PreferencesStore>(), [&l] {
            return l.get<AuthCubit>()->refreshAuthorizationForCurrentOrganization();
        });
    });
    /* 59-62 */ useCasesOf<CreateDraftsUseCase, DeleteDraftUseCase, EditDraftUseCase,
                           GetDraftsUseCase>(l, over<DraftsRepository>);
    /* 63 */ factory<FolderLocalDataSource>(l, from<FolderLocalDataSource, FolderDao>(l));
    /* 64 */ factory<GetTokenUseCase>(l, from<GetTokenUseCase, TokenStorage>(l));
    /* 65 */ lazy<OrganizationAuthResolver>(l, from<OrganizationAuthResolver>(l));
    /* 66 */ lazy<VideoController>(
        l, [core, &l] { return core->videoController(l.get<MediaPlayer>()); });
    /* 67 */ lazy<RealTimeConnectionFactory>(
        l, from<RealTimeConnectionFactoryImpl, TokenStorage, PerOrganizationHttpClientFactory,
                RealTimeRepositoryFactory>(l));
    /* 68 */ factory<OrganizationsRepository>(
        l, from<OrganizationsRepositoryImpl, OrganizationsLocalDataSource, OrganizationsDataSource>(
               l));
    /* 69-79 */ useCasesOf<GetUserStatusUseCase, UpdateMyStatusUseCase, GetAllPresencesUseCase,
                           GetChannelByIdUseCase, GetChannelMembersUseCase, GetOwnUserUseCase,
                           GetSubscribedChannelsUseCase, GetTopicsUseCase, GetUserByIdUseCase,
                           GetUserPresenceUseCase, GetUsersUseCase>(l, over<UsersRepository>);
    /* 80 */ factory<SetTypingUseCase>(l, from<SetTypingUseCase>(l));
    /* 81-82 */ useCasesOf<UpdatePresenceUseCase, UpdateSubscriptionSettingsUseCase>(
        l, over<UsersRepository>);
    /* 83 */ factory<MessageReadersCubit>(l,
                                          from<MessageReadersCubit, GetMessageReadersUseCase>(l));
    /* 84 */ lazy<HttpClient>(l, [core, &l] {
        // The sign-in state holder is registered later; it is looked up when a rejection comes.
        RejectedCredentialLookup onRejected = [&l]() -> std::shared_ptr<RejectedCredentialHandler> {
            // The delay also breaks a circle: AuthCubit's recipe asks for HttpClient, so looking
            // AuthCubit up while this recipe runs would ask for the client again before it exists.
            // Each call makes a new handler around the shared sign-in holder and the shared token
            // storage.
            return std::make_shared<SignOutOnRejection>(l.get<AuthCubit>(), l.get<TokenStorage>());
        };
        // The braces make the lookups run in the written order; as plain call arguments their
        // order would be unspecified. Token storage comes second and brings the secure key store
        // with it, so both exist before the client does. The element types are spelled out because
        // the tuple also carries the callback, which is no registered type and so cannot go
        // through from.
        std::tuple<std::shared_ptr<PreferencesStore>, std::shared_ptr<TokenStorage>,
                   std::shared_ptr<HttpClientFactory>, std::shared_ptr<AppLogger>,
                   RejectedCredentialLookup>
            args{l.get<PreferencesStore>(), l.get<TokenStorage>(), l.get<HttpClientFactory>(),
                 l.get<AppLogger>(), std::move(onRejected)};
        // Unpacks the tuple into the core module's maker, in the order of the elements. The inner
        // lambda may capture by reference because it runs at once, while the outer recipe holds
        // its own share of core for as long as it is registered.
        return std::apply([&](auto&&... a) { return core->httpClient(std::move(a)...); },
                          std::move(args));
    });
    /* 85-86 */ useCasesOf<CreateChannelUseCase, UpdateTopicMutingUseCase>(
        l, over<ChannelsRepository>);
    /* 87 */ factory<RecentDmLocalDataSource>(l, from<RecentDmLocalDataSource>(l));
    /* 88 */ factory<FolderRepository>(
        l, from<FolderRepositoryImpl, FoldersRemoteDataSource, FolderLocalDataSource>(l));
    /* 89 */ factory<FolderMembershipLocalDataSource>(
        l, from<FolderMembershipLocalDataSource, FolderItemDao>(l));
    /* 90 */ lazy<AuthRepository>(l,
                                  from<AuthRepositoryImpl, AuthRemoteDataSource, TokenStorage>(l));
    /* 91 */ factory<CreateChatCubit>(l, from<CreateChatCubit, CreateChannelUseCase>(l));
    /* 92 */ lazy<RealTimeEventsRepository>(
        l, [&l] { return l.get<RealTimeRepositoryFactory>()->create(l.get<HttpClient>()); });
    /* 93-94 */ useCasesOf<DeleteQueueUseCase, GetEventsByQueueIdUseCase>(
        l, over<RealTimeEventsRepository>);
    /* 95 */ factory<RegisterApnsTokenUseCase>(l, from<RegisterApnsTokenUseCase>(l));
    /* 96 */ factory<RegisterFcmTokenUseCase>(l, from<RegisterFcmTokenUseCase>(l));
    /* 97 */ useCasesOf<RegisterQueueUseCase>(l, over<RealTimeEventsRepository>);
    /* 98 */ factory<MuteCubit>(
        l, from<MuteCubit, UpdateSubscriptionSettingsUseCase, UpdateTopicMutingUseCase>(l));
    /* 99 */ factory<PinnedChatsLocalDataSource>(
        l, from<PinnedChatsLocalDataSource, PinnedChatsDao>(l));
    /* 100 */ factory<RecentDmRepository>(l, from<RecentDmRepositoryImpl>(l));
    /* 101 */ factory<AddRecentDmUseCase>(l, from<AddRecentDmUseCase>(l));
    /* 102 */ factory<GetRecentDmsUseCase>(l, from<GetRecentDmsUseCase>(l));
    /* 103 */ factory<VelmoraServicesCubit>(l, from<VelmoraServicesCubit, GetServicesUseCase>(l));
    /* 104 */ factory<ChannelMembersInfoCubit>(
        l, from<ChannelMembersInfoCubit, GetUsersUseCase, GetAllPresencesUseCase>(l));
    /* 105 */ factory<DraftsCubit>(l, from<DraftsCubit, CreateDraftsUseCase, GetDraftsUseCase,
                                           DeleteDraftUseCase, EditDraftUseCase>(l));
    /* 106 */ factory<FolderMembershipRepository>(
        l, from<FolderMembershipRepositoryImpl, FoldersRemoteDataSource,
                FolderItemsRemoteDataSource, FolderMembershipLocalDataSource>(l));
    /* 107-115 */ useCasesOf<AddOrganizationUseCase, GetAllOrganizationsUseCase,
                             GetOrganizationByIdUseCase, GetOrganizationIdByUrlUseCase,
                             GetOrganizationSettingsUseCase, RemoveOrganizationUseCase,
                             UpdateOrganizationMeetingUrlUseCase, UpdateStreamSettingsUseCase,
                             WatchOrganizationsUseCase>(l, over<OrganizationsRepository>);
    /* 116-119 */ useCasesOf<AddFolderUseCase, DeleteFolderUseCase, GetFoldersUseCase,
                             UpdateFolderUseCase>(l, over<FolderRepository>);
    /* 120 */ factory<SettingsCubit>(l, from<SettingsCubit, PreferencesStore>(l));
    /* 121 */ lazy<ProfileCubit>(l, [&l] {
        // The hub is passed as a function, not as an instance, so building the profile holder does
        // not build MultiPollingService, which is registered further down. The client factory and
        // the token storage are resolved right here.
        auto otherOrganizations = std::make_shared<HubPresenceTargets>(
            [&l] { return l.get<MultiPollingService>(); },
            l.get<PerOrganizationHttpClientFactory>(), l.get<TokenStorage>());
        // Each of the four use cases comes with its own repository and remote data source, and
        // they meet only in the shared client: GetOwnUserUseCase leads to UsersRepositoryImpl,
        // then UsersRemoteDataSourceImpl, then HttpClient. The first of them to be resolved thus
        // also builds the client if it does not exist yet.
        return std::make_shared<ProfileCubit>(
            l.get<GetOwnUserUseCase>(), l.get<UpdatePresenceUseCase>(),
            l.get<GetUserStatusUseCase>(), l.get<UpdateMyStatusUseCase>(),
            std::move(otherOrganizations));
    });
    /* 122 */ lazy<DownloadFilesService>(
        l, from<DownloadFilesService, HttpClient, PreferencesStore>(l));
    /* 123-124 */ useCasesOf<GetAllFoldersItemsUseCase, GetFolderIdsForChatUseCase>(
        l, over<FolderMembershipRepository>);
    /* 125-127 */ useCasesOf<GetMembersForFolderUseCase, RemoveAllMembershipsForFolderUseCase,
                             SetFoldersForChatUseCase>(l, over<FolderMembershipRepository>);
    /* 128-130 */ useCasesOf<DeleteTokenUseCase, FetchApiKeyUseCase, SaveTokenUseCase>(
        l, over<AuthRepository>);
    /* 131 */ lazy<PinnedChatsRepository>(
        l, from<PinnedChatsRepositoryImpl, FolderItemsRemoteDataSource, PinnedChatsLocalDataSource>(
               l));
    /* 132-133 */ useCasesOf<DeleteCsrftokenUseCase, DeleteSessionIdUseCase>(l,
                                                                             over<AuthRepository>);
    /* 134 */ factory<GetServerSettingsUseCase>(l, from<GetServerSettingsUseCase>(l));
    /* 135-136 */ useCasesOf<SaveCsrftokenUseCase, SaveSessionIdUseCase>(l, over<AuthRepository>);
    /* 137 */ lazy<RealTimeService>(l, from<RealTimeService>(l));
    /* 138 */ lazy<RealTimeServiceBackup>(l, from<RealTimeServiceBackup>(l));
    /* 139 */ lazy<MultiPollingService>(l, [&l] {
        // Element order is both build order and argument position, so a change here has to follow
        // the service's constructor. The first lookup, GetAllOrganizationsUseCase, already reaches
        // AppDatabase through the organizations repository, its local data source and the DAO;
        // RealTimeConnectionFactory later brings the token storage and the per-organization
        // clients. The tuple is written out, instead of using from, because further arguments
        // follow that are not plain lookups.
        std::tuple<std::shared_ptr<GetAllOrganizationsUseCase>, std::shared_ptr<GetTokenUseCase>,
                   std::shared_ptr<GetCsrftokenUseCase>, std::shared_ptr<GetSessionIdUseCase>,
                   std::shared_ptr<RealTimeConnectionFactory>,
                   std::shared_ptr<UpdateOrganizationMeetingUrlUseCase>,
                   std::shared_ptr<UpdateStreamSettingsUseCase>, std::shared_ptr<RealTimeService>>
            args{l.get<GetAllOrganizationsUseCase>(),  l.get<GetTokenUseCase>(),
                 l.get<GetCsrftokenUseCase>(),         l.get<GetSessionIdUseCase>(),
                 l.get<RealTimeConnectionFactory>(),   l.get<UpdateOrganizationMeetingUrlUseCase>(),
                 l.get<UpdateStreamSettingsUseCase>(), l.get<RealTimeService>()};
        // Told each organization's emoji data address as its queue registers.
        auto emojiNames = l.get<ServerEmojiNames>();
        // ServerEmojiNames is registered below this entry. That works because this recipe first
        // runs when the notification rules are built, after registerTheRest has returned.
        return std::apply(
            [&](auto&&... a) {
                // The eight looked-up pointers come first, then two null arguments that hold their
                // places, so that the emoji names arrive as the eleventh. Dropping a null would
                // shift the names into another parameter. Moving emojiNames out of the enclosing
                // scope is fine since std::apply calls this lambda exactly once.
                return std::make_shared<MultiPollingService>(std::move(a)..., nullptr, nullptr,
                                                             std::move(emojiNames));
            },
            std::move(args));
    });
    /* 140 */ lazy<AuthCubit>(l, [&l] {
        // The fields are filled by position, eighteen lookups and two nulls, so a field added to
        // Dependencies needs its value at the same place here. The use cases that save or delete
        // credentials go through the one shared AuthRepository, while those that read them take
        // TokenStorage directly; both sides get the same storage instance. HttpClient exists well
        // before its own field is reached, as FetchApiKeyUseCase needs it through the remote data
        // source.
        return std::make_shared<AuthCubit>(
            AuthCubit::Dependencies{l.get<PreferencesStore>(),
                                    l.get<FetchApiKeyUseCase>(),
                                    l.get<SaveTokenUseCase>(),
                                    l.get<GetTokenUseCase>(),
                                    l.get<DeleteTokenUseCase>(),
                                    l.get<MultiPollingService>(),
                                    l.get<UpdatePresenceUseCase>(),
                                    l.get<GetOrganizationSettingsUseCase>(),
                                    l.get<SaveSessionIdUseCase>(),
                                    l.get<DeleteSessionIdUseCase>(),
                                    l.get<SaveCsrftokenUseCase>(),
                                    l.get<GetCsrftokenUseCase>(),
                                    l.get<GetSessionIdUseCase>(),
                                    l.get<DeleteCsrftokenUseCase>(),
                                    l.get<AddOrganizationUseCase>(),
                                    l.get<GetOrganizationByIdUseCase>(),
                                    l.get<GetAllOrganizationsUseCase>(),
                                    l.get<HttpClient>(),
                                    nullptr,
                                    nullptr});
    });
    /* 141 */ factory<DownloadFilesCubit>(l, from<DownloadFilesCubit, DownloadFilesService>(l));
    /* 142 */ factory<DirectMessagesCubit>(
        l, from<DirectMessagesCubit, RealTimeService, GetAllPresencesUseCase, GetUsersUseCase,
                GetMessagesUseCase>(l));
    /* 143 */ factory<StarredCubit>(l,
                                    from<StarredCubit, MultiPollingService, GetMessagesUseCase>(l));
    /* 144 */ factory<ChannelChatCubit>(l, [&l] {
        // Each lookup gives a new chat holder with its own use cases, but MultiPollingService and
        // FilePickerService are shared with the other chats. The channel and topic queries come
        // from UsersRepository (numbers 69-79), not from ChannelsRepository, so a change to the
        // users side reaches this holder too.
        return std::make_shared<ChannelChatCubit>(ChannelChatCubit::Dependencies{
            l.get<MultiPollingService>(), l.get<GetMessagesUseCase>(),
            l.get<UpdateMessagesFlagsUseCase>(), l.get<SendMessageUseCase>(),
            l.get<GetChannelByIdUseCase>(), l.get<GetTopicsUseCase>(), l.get<UploadFileUseCase>(),
            l.get<UpdateMessageUseCase>(), l.get<GetUsersUseCase>(),
            l.get<GetChannelMembersUseCase>(), l.get<FilePickerService>()});
    });
    /* 145 */ factory<ReactionsCubit>(l, from<ReactionsCubit, GetMessagesUseCase>(l));
    /* 146-149 */ useCasesOf<GetPinnedChatsUseCase, PinChatUseCase, UnpinChatUseCase,
                             UpdatePinnedChatOrderUseCase>(l, over<PinnedChatsRepository>);
    /* 150 */ factory<MentionsCubit>(
        l, from<MentionsCubit, GetMessagesUseCase, MultiPollingService>(l));
    /* 151 */ lazy<MessagesCubit>(l, [&l] {
        // Unlike the chat holders around it, this one is lazy: its users share a single instance
        // and its state. Its six use cases come from MessagesRepository, which is a factory, so
        // each has a repository object of its own and they share no state at that level.
        return std::make_shared<MessagesCubit>(MessagesCubit::Dependencies{
            l.get<GetMessagesUseCase>(), l.get<GetMessageByIdUseCase>(),
            l.get<AddEmojiReactionUseCase>(), l.get<RemoveEmojiReactionUseCase>(),
            l.get<UpdateMessagesFlagsUseCase>(), l.get<DeleteMessageUseCase>()});
    });
    /* 152 */ factory<ChatCubit>(l, [&l] {
        // Close to the list of ChannelChatCubit but not in the same order: here sending comes
        // third and the flags fourth, there it is the other way round. The values go in by
        // position, so lines cannot be copied from one list to the other unchecked.
        return std::make_shared<ChatCubit>(ChatCubit::Dependencies{
            l.get<MultiPollingService>(), l.get<GetMessagesUseCase>(), l.get<SendMessageUseCase>(),
            l.get<UpdateMessagesFlagsUseCase>(), l.get<GetUserByIdUseCase>(),
            l.get<GetUserPresenceUseCase>(), l.get<UploadFileUseCase>(),
            l.get<UpdateMessageUseCase>(), l.get<GetUsersUseCase>(), l.get<FilePickerService>()});
    });
    /* 153 */ factory<ChannelsCubit>(l, from<ChannelsCubit, RealTimeService>(l));
    /* 154 */ lazy<OrganizationsCubit>(l, [&l] {
        // The profile holder and the hub passed in here are the very instances the notification
        // rules use, so all of them work on the same state. This recipe runs during init even
        // though NotificationsCubit does not name it, because LocalNotificationsService asks for
        // it.
        return std::make_shared<OrganizationsCubit>(OrganizationsCubit::Dependencies{
            l.get<WatchOrganizationsUseCase>(), l.get<AddOrganizationUseCase>(),
            l.get<GetOrganizationSettingsUseCase>(), l.get<RemoveOrganizationUseCase>(),
            l.get<OrganizationSwitcherService>(), l.get<MultiPollingService>(),
            l.get<ProfileCubit>(), l.get<PreferencesStore>(), l.get<TokenStorage>()});
    });
    /* 155 */ factory<AllChatsCubit>(l, from<AllChatsCubit>(l));
    /* 156 */ lazy<MessengerCubit>(l, [&l] {
        // The folder use cases each get a repository of their own and meet in the database:
        // AddFolderUseCase leads to FolderRepositoryImpl, FolderLocalDataSource, FolderDao and
        // then the one AppDatabase. The pin use cases, in contrast, share a single
        // PinnedChatsRepository, as that one is lazy. A state kept in a folder repository would
        // therefore be invisible to the other folder use cases.
        return std::make_shared<MessengerCubit>(MessengerCubit::Dependencies{
            l.get<AddFolderUseCase>(), l.get<GetFoldersUseCase>(), l.get<UpdateFolderUseCase>(),
            l.get<DeleteFolderUseCase>(), l.get<GetMessagesUseCase>(), l.get<GetTopicsUseCase>(),
            l.get<MultiPollingService>(), l.get<PinChatUseCase>(), l.get<UnpinChatUseCase>(),
            l.get<GetPinnedChatsUseCase>(), l.get<SetFoldersForChatUseCase>(),
            l.get<GetFolderIdsForChatUseCase>(), l.get<UpdatePinnedChatOrderUseCase>(),
            l.get<ProfileCubit>(), l.get<GetSubscribedChannelsUseCase>(),
            l.get<GetAllFoldersItemsUseCase>(), l.get<UpdateMessagesFlagsNarrowUseCase>()});
    });
    /* 157 */ lazy<RealTimeCubit>(l, from<RealTimeCubit, MultiPollingService, RealTimeService>(l));
    /* 158 */ factory<LocalNotificationsService>(l, [&l] {
        // Every lookup makes another service, yet all of them share the desktop client and the
        // messenger and organization holders. If those holders do not exist yet, they are built
        // here, in the order of the list.
        std::tuple<std::shared_ptr<DesktopNotificationClient>, std::shared_ptr<MessengerCubit>,
                   std::shared_ptr<OrganizationsCubit>, std::shared_ptr<PreferencesStore>,
                   std::shared_ptr<GetMessageByIdUseCase>>
            args{l.get<DesktopNotificationClient>(), l.get<MessengerCubit>(),
                 l.get<OrganizationsCubit>(), l.get<PreferencesStore>(),
                 l.get<GetMessageByIdUseCase>()};
        // The tuple serves to fix the order of the lookups before the call, and it leaves room for
        // one argument that does not come from the registry.
        return std::apply(
            [](auto&&... a) {
                // The window manager is reached through its static accessor and has no entry in
                // the registry. CorvalundApp::start attaches the main window to this same
                // instance, which happens after init, since the app object already looks up
                // HttpClient in its constructor. The service made for the notification rules is
                // therefore constructed before a window is attached.
                return std::make_shared<LocalNotificationsService>(std::move(a)...,
                                                                   WindowManager::instance());
            },
            std::move(args));
    });
    // The server's emoji names of each organization, for the message menu's reactions.
    lazy<ServerEmojiNames>(l, from<ServerEmojiNames, GetOrganizationByIdUseCase,
                                   PerOrganizationHttpClientFactory, TokenStorage>(l));
    // The composer's file choosers, over the file dialog of the main window.
    lazy<FileDialogRequests>(l, [] { return std::make_shared<FileDialogRequests>(); });
    // Both entries are lazy so that the picker and whoever else looks up FileDialogRequests hold
    // the same object. As a factory, the requests would give the picker an instance that nobody
    // else sees.
    lazy<FilePickerService>(
        l, [&l] { return std::make_shared<FilePickerService>(l.get<FileDialogRequests>()); });
}

// The last registration, built at once with a notification service of its own; its
// construction brings every singleton on its way into existence.
void registerTheNotificationRules(ServiceLocator& l) {
    /* 159 */ l.registerSingleton<NotificationsCubit>([&l] {
        // Resolving the hub first brings the database, the token storage and the emoji names into
        // being, and the profile and messenger holders then find them ready. The notification
        // service comes last: its recipe asks for the messenger holder again, which by then is the
        // existing one, and adds the desktop client and the organizations holder.
        std::tuple<std::shared_ptr<MultiPollingService>, std::shared_ptr<ProfileCubit>,
                   std::shared_ptr<MessengerCubit>, std::shared_ptr<PreferencesStore>,
                   std::shared_ptr<LocalNotificationsService>>
            args{l.get<MultiPollingService>(), l.get<ProfileCubit>(), l.get<MessengerCubit>(),
                 l.get<PreferencesStore>(), l.get<LocalNotificationsService>()};
        // The names refer to the tuple's elements, not to copies. Nothing is moved out of them, so
        // args keeps every dependency alive until the holder has been constructed.
        auto& [hub, profile, messenger, preferences, notifications] = args;
        // The holder does not get the hub itself but an event source wrapped around it, made here
        // and not registered. The rules thus depend on the source's interface, while the hub
        // underneath is the instance the rest of the application uses.
        return std::make_shared<NotificationsCubit>(std::make_shared<HubMessageEventSource>(hub),
                                                    profile, messenger, preferences, notifications);
    });
}
}  // namespace

// The registry is taken by reference and used again after the suspension, so the caller has to
// keep it alive until the task is done, and beyond that for as long as recipes may run. If a step
// throws, the entries made up to that point stay registered and the later ones are missing.
QCoro::Task<ServiceLocator*> ServiceRegistrations::init(ServiceLocator& locator) {
    // The recipes keep them.
    const auto core = std::make_shared<CoreModule>();
    // One module for the recipes of numbers 20 and 21. It keeps the per-organization client
    // factory in a member, so a second module would mean a second set of clients.
    const auto realTime = std::make_shared<RealTimeModule>();
    // These entries only store recipes and build nothing, which is why they can come before the
    // wait. Numbers 5 and 6 read the preferences when they run and so stay unusable until it is
    // over.
    registerUpToTheLogger(locator, core);
    // Named locals, not temporaries in the co_await expression (which g++ 12 miscompiles).
    std::function<QCoro::Task<std::shared_ptr<PreferencesStore>>()> preferences = [core] {
        // This lambda merely returns the module's task and is no coroutine itself, so no suspended
        // frame depends on its captures. The local core also keeps the module alive across the
        // wait.
        return core->preferences();
    };
    /* 13 */ QCoro::Task<> registering =
        locator.registerSingletonAsync<PreferencesStore>(std::move(preferences));
    // What follows depends on this wait being over: the notification rules are built synchronously
    // and look up the preferences store several times on the way. Without the wait they would ask
    // for it before it has been loaded.
    co_await registering;
    // Almost everything here is only recorded. The exception is LogsCubit, number 35, which is
    // built on the spot and needs just the logger from number 12, so it may come before the
    // entries below it.
    registerTheRest(locator, core, realTime);
    // Has to stay last. The construction reaches entries down to the end of registerTheRest: the
    // hub needs ServerEmojiNames, for example, which is registered after number 158. A new type
    // that the rules depend on, directly or through another entry, must be registered before this
    // call.
    registerTheNotificationRules(locator);
    // Hands back the caller's own registry as a plain pointer, without passing on ownership. It is
    // reached only once the notification rules exist, so a caller that gets the pointer has a
    // completely filled registry.
    co_return &locator;
}
