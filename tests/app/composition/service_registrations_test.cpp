/*
 * Checks the dependency registry that set-up fills: which types it holds, in what order and of
 * which kind, whether each can be built, which instances exist right after set-up, and how
 * repeated lookups and a repeated set-up behave. Each test makes its own TestEnvironment and
 * ServiceLocator, waits for the set-up task and then questions the locator. Most call
 * configureDependencies directly; the last two go through ensureDependenciesInitialized, which
 * also loads AppConstants from the preferences. The table in expectedOrder is what the registry is
 * compared with.
 */
#include <QTest>

#include "app/composition/injection.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/dependency_injection/service_locator.h"
#include "core/http/http_client.h"
#include "core/utils/app_logger.h"
#include "data/database/app_database.h"
#include "domain/all_chats/repositories/pinned_chats_repository.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/real_time_events/repositories/real_time_events_repository.h"
#include "features/authentication/auth_cubit.h"
#include "features/chat/chat_cubit.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/logs/logs_cubit.h"
#include "features/notifications/notifications_cubit.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "features/real_time/real_time_cubit.h"
#include "features/theme/theme_cubit.h"
#include "features/update/update_cubit.h"
#include "services/emoji/server_emoji_names.h"
#include "services/localization/localization_service.h"
#include "services/media/media_engine.h"
#include "services/notifications/desktop_notification_client.h"
#include "services/notifications/local_notifications_service.h"
#include "services/organizations/organization_switcher_service.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/real_time/real_time_connection_factory.h"
#include "services/real_time/real_time_repository_factory.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/token_storage.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
using K = RegistrationKind;

// The registrations in their order, for the classes that exist.
const QList<QPair<QString, K>>& expectedOrder() {
    // One pair of type name and kind for each registration, in registration order. A registration
    // that is added, moved, removed or given another kind needs the same change here, at the same
    // position. Adding or removing one also changes the totals in registrationsStandInOrder: one
    // more factory takes 125 to 126 and 162 to 163. The list is built on the first call and, being
    // static, outlives the returned reference.
    static const QList<QPair<QString, K>> order = {
        {"HttpClientFactory", K::factory},
        {"FolderItemsRemoteDataSource", K::factory},
        {"FoldersRemoteDataSource", K::factory},
        {"OrganizationsDataSource", K::factory},
        {"GetVersionConfigShaUseCase", K::factory},
        {"GetVersionConfigUseCase", K::factory},
        {"CallCubit", K::factory},
        {"MessagesSelectCubit", K::factory},
        {"InfoPanelCubit", K::factory},
        {"AppShellController", K::lazy},
        {"AppDatabase", K::lazy},
        {"AppLogger", K::lazy},
        {"PreferencesStore", K::async},
        {"SecureKeyStore", K::lazy},
        {"DesktopNotificationClient", K::lazy},
        {"MediaPlayer", K::lazy},
        {"EmojiKeyboardCubit", K::lazy},
        {"LocalizationService", K::lazy},
        {"PasteCaptureService", K::lazy},
        {"RealTimeRepositoryFactory", K::lazy},
        {"PerOrganizationHttpClientFactory", K::lazy},
        {"UsersRemoteDataSource", K::factory},
        {"DraftsRemoteDataSource", K::factory},
        {"DraftsRepository", K::factory},
        {"MessagesRepository", K::factory},
        {"MessagesDataSource", K::factory},
        {"AuthRemoteDataSource", K::factory},
        {"RecentDmDao", K::factory},
        {"VelmoraServicesDataSource", K::factory},
        {"ChannelsDataSource", K::factory},
        {"VelmoraServicesRepository", K::factory},
        {"TokenStorage", K::lazy},
        {"ChannelsRepository", K::factory},
        {"UsersRepository", K::factory},
        {"LogsCubit", K::eager},
        {"AddEmojiReactionUseCase", K::factory},
        {"DeleteMessageUseCase", K::factory},
        {"GetMessageByIdUseCase", K::factory},
        {"GetMessageReadersUseCase", K::factory},
        {"GetMessagesUseCase", K::factory},
        {"RemoveEmojiReactionUseCase", K::factory},
        {"SendMessageUseCase", K::factory},
        {"UpdateMessageUseCase", K::factory},
        {"UpdateMessagesFlagsNarrowUseCase", K::factory},
        {"UpdateMessagesFlagsUseCase", K::factory},
        {"UploadFileUseCase", K::factory},
        {"UpdateCubit", K::lazy},
        {"ThemeCubit", K::factory},
        {"FolderDao", K::factory},
        {"FolderItemDao", K::factory},
        {"PinnedChatsDao", K::factory},
        {"OrganizationsDao", K::factory},
        {"GetCsrftokenUseCase", K::factory},
        {"GetSessionIdUseCase", K::factory},
        {"OrganizationsLocalDataSource", K::factory},
        {"GetServiceByIdUseCase", K::factory},
        {"GetServicesUseCase", K::factory},
        {"OrganizationSwitcherService", K::lazy},
        {"CreateDraftsUseCase", K::factory},
        {"DeleteDraftUseCase", K::factory},
        {"EditDraftUseCase", K::factory},
        {"GetDraftsUseCase", K::factory},
        {"FolderLocalDataSource", K::factory},
        {"GetTokenUseCase", K::factory},
        {"OrganizationAuthResolver", K::lazy},
        {"VideoController", K::lazy},
        {"RealTimeConnectionFactory", K::lazy},
        {"OrganizationsRepository", K::factory},
        {"GetUserStatusUseCase", K::factory},
        {"UpdateMyStatusUseCase", K::factory},
        {"GetAllPresencesUseCase", K::factory},
        {"GetChannelByIdUseCase", K::factory},
        {"GetChannelMembersUseCase", K::factory},
        {"GetOwnUserUseCase", K::factory},
        {"GetSubscribedChannelsUseCase", K::factory},
        {"GetTopicsUseCase", K::factory},
        {"GetUserByIdUseCase", K::factory},
        {"GetUserPresenceUseCase", K::factory},
        {"GetUsersUseCase", K::factory},
        {"SetTypingUseCase", K::factory},
        {"UpdatePresenceUseCase", K::factory},
        {"UpdateSubscriptionSettingsUseCase", K::factory},
        {"MessageReadersCubit", K::factory},
        {"HttpClient", K::lazy},
        {"CreateChannelUseCase", K::factory},
        {"UpdateTopicMutingUseCase", K::factory},
        {"RecentDmLocalDataSource", K::factory},
        {"FolderRepository", K::factory},
        {"FolderMembershipLocalDataSource", K::factory},
        {"AuthRepository", K::lazy},
        {"CreateChatCubit", K::factory},
        {"RealTimeEventsRepository", K::lazy},
        {"DeleteQueueUseCase", K::factory},
        {"GetEventsByQueueIdUseCase", K::factory},
        {"RegisterApnsTokenUseCase", K::factory},
        {"RegisterFcmTokenUseCase", K::factory},
        {"RegisterQueueUseCase", K::factory},
        {"MuteCubit", K::factory},
        {"PinnedChatsLocalDataSource", K::factory},
        {"RecentDmRepository", K::factory},
        {"AddRecentDmUseCase", K::factory},
        {"GetRecentDmsUseCase", K::factory},
        {"VelmoraServicesCubit", K::factory},
        {"ChannelMembersInfoCubit", K::factory},
        {"DraftsCubit", K::factory},
        {"FolderMembershipRepository", K::factory},
        {"AddOrganizationUseCase", K::factory},
        {"GetAllOrganizationsUseCase", K::factory},
        {"GetOrganizationByIdUseCase", K::factory},
        {"GetOrganizationIdByUrlUseCase", K::factory},
        {"GetOrganizationSettingsUseCase", K::factory},
        {"RemoveOrganizationUseCase", K::factory},
        {"UpdateOrganizationMeetingUrlUseCase", K::factory},
        {"UpdateStreamSettingsUseCase", K::factory},
        {"WatchOrganizationsUseCase", K::factory},
        {"AddFolderUseCase", K::factory},
        {"DeleteFolderUseCase", K::factory},
        {"GetFoldersUseCase", K::factory},
        {"UpdateFolderUseCase", K::factory},
        {"SettingsCubit", K::factory},
        {"ProfileCubit", K::lazy},
        {"DownloadFilesService", K::lazy},
        {"GetAllFoldersItemsUseCase", K::factory},
        {"GetFolderIdsForChatUseCase", K::factory},
        {"GetMembersForFolderUseCase", K::factory},
        {"RemoveAllMembershipsForFolderUseCase", K::factory},
        {"SetFoldersForChatUseCase", K::factory},
        {"DeleteTokenUseCase", K::factory},
        {"FetchApiKeyUseCase", K::factory},
        {"SaveTokenUseCase", K::factory},
        {"PinnedChatsRepository", K::lazy},
        {"DeleteCsrftokenUseCase", K::factory},
        {"DeleteSessionIdUseCase", K::factory},
        {"GetServerSettingsUseCase", K::factory},
        {"SaveCsrftokenUseCase", K::factory},
        {"SaveSessionIdUseCase", K::factory},
        {"RealTimeService", K::lazy},
        {"RealTimeServiceBackup", K::lazy},
        {"MultiPollingService", K::lazy},
        {"AuthCubit", K::lazy},
        {"DownloadFilesCubit", K::factory},
        {"DirectMessagesCubit", K::factory},
        {"StarredCubit", K::factory},
        {"ChannelChatCubit", K::factory},
        {"ReactionsCubit", K::factory},
        {"GetPinnedChatsUseCase", K::factory},
        {"PinChatUseCase", K::factory},
        {"UnpinChatUseCase", K::factory},
        {"UpdatePinnedChatOrderUseCase", K::factory},
        {"MentionsCubit", K::factory},
        {"MessagesCubit", K::lazy},
        {"ChatCubit", K::factory},
        {"ChannelsCubit", K::factory},
        {"OrganizationsCubit", K::lazy},
        {"AllChatsCubit", K::factory},
        {"MessengerCubit", K::lazy},
        {"RealTimeCubit", K::lazy},
        {"LocalNotificationsService", K::factory},
        {"ServerEmojiNames", K::lazy},
        {"FileDialogRequests", K::lazy},
        {"FilePickerService", K::lazy},
        {"NotificationsCubit", K::eager},
    };
    return order;
}
}  // namespace

// Qt Test runs each private slot as a test of its own, in the order of declaration. The class has
// no fields, so tests can affect one another only through process-wide state such as
// PreferencesStore::shared() and AppConstants.
class ServiceRegistrationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the tests, so the media engine is initialized before a
    // recipe such as MediaPlayer's runs.
    void initTestCase() { MediaEngine::ensureInitialized(); }

    void registrationsStandInOrder() {
        // Declared before the locator, and therefore destroyed after it: the locator goes while
        // the environment still stands. The other tests keep the same order.
        TestEnvironment env;
        ServiceLocator locator;
        // Set-up is a task; the registry may be looked at only once it has finished.
        test_support::await(configureDependencies(locator));
        const auto registrations = locator.registrations();
        QStringList actual;
        // Name and kind become one text, with the kind as its number. A single comparison of two
        // string lists then covers name, kind and position, and a mismatch is reported with
        // readable values.
        for (const auto& registration : registrations)
            actual.append(registration.typeName + " " + QString::number(int(registration.kind)));
        QStringList expected;
        for (const auto& [name, kind] : expectedOrder())
            expected.append(name + " " + QString::number(int(kind)));
        QCOMPARE(actual, expected);
        // Operator[] starts a kind not seen yet at 0, so the tally needs no preparation.
        QHash<K, int> kinds;
        for (const auto& registration : registrations) ++kinds[registration.kind];
        // The totals guard the table itself: an entry dropped from both the set-up and the table
        // would leave the lists equal, but not this number. The four kinds below add up to it: 125
        // + 34 + 2 + 1 = 162.
        QCOMPARE(registrations.size(), 162);
        QCOMPARE(kinds.value(K::factory), 125);
        QCOMPARE(kinds.value(K::lazy), 34);
        // These two are LogsCubit and NotificationsCubit; the single async one is
        // PreferencesStore.
        QCOMPARE(kinds.value(K::eager), 2);
        QCOMPARE(kinds.value(K::async), 1);
    }

    // Every recipe finds what it needs: a missing registration shows here, not at run time.
    void everyRegistrationResolves() {
        TestEnvironment env;
        ServiceLocator locator;
        test_support::await(configureDependencies(locator));
        // Going by index needs no type named in the code, so a new registration is covered without
        // a change here. With 162 entries, i runs from 0 to 161.
        for (qsizetype i = 0; i < locator.registrations().size(); ++i) {
            const QString name = locator.registrations().at(i).typeName;
            // A recipe that throws must still be reported under its type's name; an exception
            // leaving the slot would not say which registration it came from. Both macros return
            // from the slot on failure, so the first type that fails ends the loop and the later
            // ones are not tried.
            try {
                QVERIFY2(locator.getAt(i) != nullptr, qPrintable(name));
            } catch (const std::exception& e) {
                QFAIL(qPrintable(name + ": " + QString::fromUtf8(e.what())));
            }
        }
    }

    void setUpBuildsItsSingletons() {
        TestEnvironment env;
        ServiceLocator locator;
        test_support::await(configureDependencies(locator));
        // Each hasInstance check has to come before a get of the same type: get would build a lazy
        // singleton itself, and the check would then pass whatever set-up had done.
        QVERIFY(locator.hasInstance<PreferencesStore>());
        // The registered store and the process-wide one must be the same object, or values set
        // through shared(), as in secondSetUpLeavesTheRegistry, would not be seen through the
        // locator.
        QCOMPARE(locator.get<PreferencesStore>(), PreferencesStore::shared());
        QVERIFY(locator.hasInstance<LogsCubit>());
        QVERIFY(locator.hasInstance<AppLogger>());
        // The logger start-up fetches is the one the log state holder holds.
        QCOMPARE(locator.get<LogsCubit>()->logger(), locator.get<AppLogger>());
        // The notification rules' holder and everything on its way, so that their
        // subscriptions run before the first view.
        QVERIFY(locator.hasInstance<NotificationsCubit>());
        // From here to OrganizationsCubit the types are registered as lazy, so they exist only
        // because something during set-up asked for them. A change in what NotificationsCubit
        // depends on can therefore break these lines or the absences checked further down.
        QVERIFY(locator.hasInstance<AppDatabase>());
        QVERIFY(locator.hasInstance<SecureKeyStore>());
        QVERIFY(locator.hasInstance<TokenStorage>());
        QVERIFY(locator.hasInstance<PerOrganizationHttpClientFactory>());
        QVERIFY(locator.hasInstance<RealTimeRepositoryFactory>());
        QVERIFY(locator.hasInstance<RealTimeConnectionFactory>());
        QVERIFY(locator.hasInstance<MultiPollingService>());
        // The live connections tell it each organization's emoji data address.
        QVERIFY(locator.hasInstance<ServerEmojiNames>());
        QVERIFY(locator.hasInstance<HttpClient>());
        QVERIFY(locator.hasInstance<ProfileCubit>());
        QVERIFY(locator.hasInstance<PinnedChatsRepository>());
        QVERIFY(locator.hasInstance<MessengerCubit>());
        QVERIFY(locator.hasInstance<DesktopNotificationClient>());
        QVERIFY(locator.hasInstance<OrganizationSwitcherService>());
        QVERIFY(locator.hasInstance<OrganizationsCubit>());
        // The rest come with their first lookup.
        QVERIFY(!locator.hasInstance<AuthCubit>());
        // These are lazy too. One of them turning up here means that set-up has begun to build
        // more than before.
        QVERIFY(!locator.hasInstance<RealTimeCubit>());
        QVERIFY(!locator.hasInstance<UpdateCubit>());
        QVERIFY(!locator.hasInstance<MediaPlayer>());
        // Absent although RealTimeRepositoryFactory exists: the repositories its create makes are
        // new objects that the registry does not hold.
        QVERIFY(!locator.hasInstance<RealTimeEventsRepository>());
        QVERIFY(!locator.hasInstance<LocalizationService>());
    }

    void lookupsFollowTheKind() {
        TestEnvironment env;
        ServiceLocator locator;
        test_support::await(configureDependencies(locator));
        // This type and the next two are factories in the table, so two lookups must give two
        // different objects.
        QVERIFY(locator.get<ThemeCubit>() != locator.get<ThemeCubit>());
        QVERIFY(locator.get<ChatCubit>() != locator.get<ChatCubit>());
        QVERIFY(locator.get<GetMessagesUseCase>() != locator.get<GetMessagesUseCase>());
        // AuthCubit is the case set-up leaves unbuilt, so its first lookup builds it and the
        // second must return the same object. HttpClient and MessengerCubit exist already, and
        // both lookups must find that instance.
        QCOMPARE(locator.get<AuthCubit>(), locator.get<AuthCubit>());
        QCOMPARE(locator.get<HttpClient>(), locator.get<HttpClient>());
        QCOMPARE(locator.get<MessengerCubit>(), locator.get<MessengerCubit>());
        // Singletons on the way are shared: the organizations holder's profile holder is the one.
        locator.get<OrganizationsCubit>();
        // Nothing in this test asks for ProfileCubit by type, so its instance must have come from
        // set-up or from another object's recipe.
        QVERIFY(locator.hasInstance<ProfileCubit>());
    }

    // The registry is filled once per process; the constants are reloaded every time.
    void secondSetUpLeavesTheRegistry() {
        TestEnvironment env;
        ServiceLocator locator;
        // Stored before set-up, because that is when the constants are read. The blanks on both
        // sides are part of the check: the constant below is expected without them.
        PreferencesStore::shared()->setString("baseUrl", " https://a.example.com ");
        test_support::await(ensureDependenciesInitialized(locator));
        QCOMPARE(AppConstants::baseUrl, QStringLiteral("https://a.example.com"));
        // Instance and count are kept from the first set-up, to be compared after the second.
        const auto logs = locator.get<LogsCubit>();
        const qsizetype count = locator.registrations().size();

        // A different address and an id are stored between the two calls, so constants left over
        // from the first set-up would fail the checks.
        PreferencesStore::shared()->setString("baseUrl", "https://b.example.com");
        PreferencesStore::shared()->setInt("selectedOrganizationId", 4);
        test_support::await(ensureDependenciesInitialized(locator));
        QCOMPARE(AppConstants::baseUrl, QStringLiteral("https://b.example.com"));
        // The whole optional is compared, so an absent id fails here as a wrong one does.
        QCOMPARE(AppConstants::selectedOrganizationId, std::optional<qint64>(4));
        // An unchanged count shows that nothing was registered twice. The same LogsCubit shows
        // that the second set-up did not rebuild an eager instance either.
        QCOMPARE(locator.registrations().size(), count);
        QCOMPARE(locator.get<LogsCubit>(), logs);
    }

    // With neither value stored, set-up must still finish, leaving the address empty and the
    // organization id absent.
    void emptyPreferencesStillSetUp() {
        TestEnvironment env;
        ServiceLocator locator;
        test_support::await(ensureDependenciesInitialized(locator));
        // Qt treats a null and an empty QString as equal, so either one passes.
        QCOMPARE(AppConstants::baseUrl, QString());
        QVERIFY(!AppConstants::selectedOrganizationId);
        // Asks for the registration, not for an instance, as this type is a factory. It stands
        // fifth from the end of the table, so set-up got nearly through the list.
        QVERIFY(locator.isRegistered<LocalNotificationsService>());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file: it
// brings in the meta-object code through which Qt Test finds the slots.
CORVALUND_TEST(ServiceRegistrationsTest)
#include "service_registrations_test.moc"
