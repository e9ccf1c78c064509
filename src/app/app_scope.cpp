/*
 * Gives the views the state holders that the whole program shares, and builds the smaller objects
 * that a single page or dialog works with. A shared holder is fetched from the registry on its
 * first read, kept in its slot and returned from there afterwards. The public methods that take an
 * owner return null without one; otherwise they gather the holders they need, make a new object
 * for that owner and mark it as C++ owned. Asynchronous work such as the logout is started here
 * and not awaited.
 */
#include "app/app_scope.h"

#include "services/emoji/server_emoji_names.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>

#include "app/start_up.h"
#include "core/http/http_client.h"
#include "core/http/media_fetcher.h"
#include "core/utils/app_logger.h"
#include "core/utils/async_guard.h"
#include "core/utils/sleeper.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "features/chat_list/open_chat_mixin.h"
#include "i18n/app_locale.h"
#include "navigation/app_shell_controller.h"
#include "services/localization/localization_service.h"
#include "services/media/media_engine.h"
#include "services/notifications/local_notifications_service.h"
#include "services/preferences/preferences_store.h"

// Debug and info messages of this category are off by default; warnings pass.
Q_LOGGING_CATEGORY(lcAppScope, "corvalund.app", QtWarningMsg)

AppScope::AppScope(ServiceLocator& locator, Router* router, StateHolderFactory* factory,
                   QObject* parent)
    : QObject(parent), m_locator(locator), m_router(router), m_factory(factory) {}

AppScope::~AppScope() = default;

AuthCubit* AppScope::authCubit() const {
    // Must be read before provide() fills the slot, or the token check would never start. Later
    // reads find the slot filled and start nothing.
    const bool first = !m_auth;
    AuthCubit* cubit = provide(m_auth);
    if (first) fireAndForget(cubit->checkToken(), "AuthCubit.checkToken");
    return cubit;
}

LogHistoryModel* AppScope::logHistory() const {
    // Parented to this scope, which deletes it. The const_cast is needed because the getter is
    // const, as lazy reads are here, while a parent must be non-const.
    if (!m_logHistory)
        m_logHistory = new LogHistoryModel(m_locator.get<AppLogger>(), const_cast<AppScope*>(this));
    return m_logHistory;
}

void AppScope::setLanguage(const QString& code) {
    // The match is exact: "ru" gives Russian, and anything else, including "RU", "ru-RU" and an
    // empty code, gives English.
    const AppLocale locale = code == QLatin1String("ru") ? AppLocale::ru : AppLocale::en;
    fireAndForget(m_locator.get<LocalizationService>()->setLocale(locale), "AppScope.setLanguage");
}

void AppScope::logout() {
    // If nothing has read authCubit() yet, this call creates the holder and so starts its token
    // check ahead of the logout.
    fireAndForget(authCubit()->logout(), "AuthCubit.logout");
}

namespace {
// Its owner deletes it; the engine must not collect it earlier.
template <typename T>
T* keptByOwner(T* object) {
    // The engine may take over an object returned from an invokable call unless its ownership was
    // set explicitly, so this has to happen before the pointer reaches QML.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
}  // namespace

ShellLifecycle* AppScope::shellLifecycle(QObject* owner) {
    if (!owner) return nullptr;
    ShellLifecycle::Dependencies dependencies;
    // Holders that do not exist yet are created in the order of these lines, so the token check
    // starts before the real-time holder is made.
    dependencies.auth = authCubit();
    dependencies.realTime = realTimeCubit();
    dependencies.profile = profileCubit();
    dependencies.update = updateCubit();
    dependencies.drafts = draftsCubit();
    dependencies.controller = m_locator.get<AppShellController>();
    dependencies.router = m_router;
    dependencies.sleeper = viewSleeper();
    // The service is looked up when the callback runs, not now, so one registered later is still
    // found; with none registered the call does nothing.
    dependencies.processPendingTap = [this] {
        if (m_locator.isRegistered<LocalNotificationsService>())
            m_locator.get<LocalNotificationsService>()->processPendingBackgroundTapPayload();
    };
    return keptByOwner(new ShellLifecycle(std::move(dependencies), owner));
}

SplashController* AppScope::splashController(QObject* owner) {
    if (!owner) return nullptr;
    auto* controller =
        keptByOwner(new SplashController(organizationsCubit(), m_router, viewSleeper(), owner));
    // The splash's end as the user sees it; the signed-in start benchmark waits for this line.
    connect(
        controller, &SplashController::decided, this,
        [] { qCInfo(lcStartUp) << "splash over"; }, Qt::SingleShotConnection);
    return controller;
}

namespace {
// The first frame that draws chat rows from the server's answer; the signed-in start benchmark
// waits for this line. Once per process.
void announceFirstChatRows(ChatListModel* chats, QObject* owner) {
    // Shared by all calls, so a second messenger page neither connects anything nor logs again
    // once the line is due.
    static bool announced = false;
    if (announced) return;
    auto* item = qobject_cast<QQuickItem*>(owner);
    const auto check = [chats, item] {
        // Tested again here because several pages may have connected their checks before the first
        // one succeeded. An owner that is not a QQuickItem never gets past this line.
        if (announced || chats->rowCount() == 0 || !item || !item->window()) return;
        // Set before the frame is drawn, so rows arriving in the meantime do not connect a second
        // logger.
        announced = true;
        // The signal can come from the render thread; with the model as context, the lambda runs
        // in the model's thread.
        QObject::connect(
            item->window(), &QQuickWindow::frameSwapped, chats,
            [] { qCInfo(lcStartUp) << "chat list drawn"; }, Qt::SingleShotConnection);
        // An idle window draws no frames, so one is requested, after connecting, to make sure that
        // a swap follows.
        item->window()->update();
    };
    QObject::connect(chats, &QAbstractItemModel::rowsInserted, chats, check);
    QObject::connect(chats, &QAbstractItemModel::modelReset, chats, check);
    // A page under construction may have rows before it has a window; this runs the check again
    // once it enters one.
    if (item) QObject::connect(item, &QQuickItem::windowChanged, chats, check);
    // Covers rows and a window that are already there, for which no signal would come.
    check();
}
}  // namespace

MessengerViewState* AppScope::messengerView(QObject* owner) {
    if (!owner) return nullptr;
    MessengerViewState::Dependencies dependencies;
    dependencies.messenger = messengerCubit();
    dependencies.organizations = organizationsCubit();
    dependencies.settings = settingsCubit();
    dependencies.drafts = draftsCubit();
    dependencies.realTime = realTimeCubit();
    dependencies.call = callCubit();
    dependencies.infoPanel = infoPanelCubit();
    dependencies.router = m_router;
    dependencies.mute = muteCubit();
    auto* state = keptByOwner(new MessengerViewState(dependencies, owner));
    announceFirstChatRows(state->chats(), owner);
    return state;
}

ChatListModel* AppScope::chatList(QObject* owner) {
    if (!owner) return nullptr;
    // Each call makes a separate model, but over the shared messenger and mute holders, so the
    // lists work from the same state.
    return keptByOwner(new ChatListModel(messengerCubit(), muteCubit(), owner));
}

ForwardMessageDialog* AppScope::forwardMessageDialog(QObject* owner) {
    if (!owner) return nullptr;
    // These two calls are made for their side effect: they fill m_messages and m_messagesSelect,
    // which are passed below as shared pointers and would be null if nothing had read them before.
    messagesSelectCubit();
    messagesCubit();
    return keptByOwner(
        new ForwardMessageDialog(messengerCubit(), m_router, m_messages, m_messagesSelect, owner));
}

MessageActions* AppScope::messageActions(QObject* owner, ConversationMessagesModel* model,
                                         double messageId) {
    if (!owner || !model) return nullptr;
    // QML numbers are doubles, so the id arrives as one; whole numbers are exact up to 2^53, and
    // the cast drops any fraction.
    const MessageEntity* message = model->find(qint64(messageId));
    if (!message) return nullptr;
    messagesCubit();
    messagesSelectCubit();
    MessageActions::Dependencies dependencies;
    dependencies.messages = m_messages;
    dependencies.select = m_messagesSelect;
    dependencies.messenger = messengerCubit();
    dependencies.router = m_router;
    return keptByOwner(new MessageActions(*message, std::move(dependencies), owner));
}

void AppScope::openChatFromMessage(ConversationMessagesModel* model, double messageId) {
    const MessageEntity* message = model ? model->find(qint64(messageId)) : nullptr;
    if (!message) return;
    // A copy: selecting the chat may change the conversation the model belongs to.
    const MessageEntity copy = *message;
    messengerCubit()->openChatFromMessage(copy);
}

void AppScope::nextUnreadTopicKey(QObject* focusItem, double chatId, double channelId,
                                  const QString& topicName) {
    if (m_openingNextTopic || !nextUnreadTopicAllowed(focusItem)) return;
    // Set before the coroutine starts, so a repeated key press returns at the test above until the
    // guard inside clears the flag.
    m_openingNextTopic = true;
    const QPointer<AppScope> self(this);
    // Everything comes in as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with this local lambda when the function returns, possibly
    // before the opening has finished.
    const auto open = [](QPointer<AppScope> self, QPointer<MessengerCubit> messenger,
                         QPointer<Router> router, qint64 chatId, qint64 channelId,
                         std::optional<QString> topic) -> QCoro::Task<> {
        // Clears the flag however the coroutine ends, an exception included. The scope may be
        // destroyed during the wait, hence the QPointer test.
        const auto done = qScopeGuard([self] {
            if (self) self->m_openingNextTopic = false;
        });
        QCoro::Task<> opening =
            openNextUnreadTopic(messenger, router, false, chatId, channelId, std::move(topic));
        co_await opening;
    };
    // An empty topic name is passed on as no topic: "" becomes nullopt, "deploy" stays "deploy".
    fireAndForget(open(self, messengerCubit(), m_router, qint64(chatId), qint64(channelId),
                       topicName.isEmpty() ? std::nullopt : std::optional<QString>(topicName)),
                  "AppScope::nextUnreadTopicKey");
}

EmojiNames* AppScope::emojiNames(QObject* owner) {
    if (!owner) return nullptr;
    auto* names = keptByOwner(new EmojiNames(m_locator.get<ServerEmojiNames>(), owner));
    names->load();
    return names;
}

EmojiPickerModel* AppScope::emojiPickerModel(QObject* owner, EmojiNames* names) {
    if (!owner) return nullptr;
    auto* model = keptByOwner(new EmojiPickerModel(m_locator.get<PreferencesStore>(), owner));
    if (!names) return model;
    const auto allow = [model, names] {
        // With no codes yet the set holds the single entry "-"; once the names are, say, "smile"
        // and "tada", it holds those two.
        const QStringList codes = names->codes();
        // Nothing is offered before the server's names are known.
        model->setAllowedCodes(codes.isEmpty() ? QSet<QString>{QStringLiteral("-")}
                                               : QSet<QString>(codes.begin(), codes.end()));
    };
    // Applies the present state at once, since names that have already loaded may not signal
    // again.
    allow();
    // With the model as context the connection ends with it, so the lambda never touches a deleted
    // model.
    connect(names, &EmojiNames::codesChanged, model, allow);
    return model;
}

FileDialogRequests* AppScope::fileDialogs() const {
    // Kept as a shared pointer so that the raw pointer given to views stays valid. It bypasses
    // provide(), so it is neither listed in created() nor announced by holderCreated.
    if (!m_fileDialogs) m_fileDialogs = m_locator.get<FileDialogRequests>();
    return m_fileDialogs.get();
}

ChatWidgetMixin* AppScope::chatWidget(QObject* owner, ChatCubitMixin* conversation) {
    if (!owner) return nullptr;
    messagesCubit();
    messagesSelectCubit();
    return keptByOwner(new ChatWidgetMixin(conversation, m_messages, m_messagesSelect,
                                           m_locator.get<PasteCaptureService>(), owner));
}

void AppScope::openMessageReaders(QQuickItem* context, double messageId) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window()) return;
    QQuickItem* host = context->window()->contentItem();
    // A component from a qrc address loads synchronously, so it can create the dialog right away
    // and be dropped when this method returns.
    QQmlComponent component(
        engine, QUrl(QStringLiteral("qrc:/Corvalund/Messages/views/MessageReadersModal.qml")));
    // Given at creation, so the dialog's bindings and completion handlers already see its parent
    // and message id.
    const QVariantMap initial{{QStringLiteral("parent"), QVariant::fromValue(host)},
                              {QStringLiteral("messageId"), messageId}};
    QObject* dialog = component.createWithInitialProperties(initial, engine->rootContext());
    if (!dialog) {
        qCWarning(lcAppScope).noquote()
            << "the readers dialog did not load:" << component.errorString();
        return;
    }
    // The window's end takes it along; its own end comes with closing.
    dialog->setParent(host);
    // The dialog is known here only as a QObject, so its closed signal is connected by name.
    // Deletion is deferred because the dialog's own code may still be running when it emits.
    connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
}

UserPopupProfileState* AppScope::userPopupProfile(QObject* owner) {
    if (!owner) return nullptr;
    UserPopupProfileState::Dependencies dependencies;
    dependencies.messenger = messengerCubit();
    dependencies.router = m_router;
    dependencies.getUserById = m_locator.get<GetUserByIdUseCase>();
    const std::shared_ptr<AppShellController> shell = m_locator.get<AppShellController>();
    // The lambda holds its own share of the controller, which therefore lives at least as long as
    // the callback.
    dependencies.goToBranch = [shell](int index) { shell->goToBranch(index); };
    return keptByOwner(new UserPopupProfileState(std::move(dependencies), owner));
}

CreationDialogState* AppScope::creationDialog(QObject* owner) {
    if (!owner) return nullptr;
    auto* state = keptByOwner(new CreationDialogState(
        messengerCubit(), m_router, organizationsCubit(), m_locator.get<CreateChatCubit>(), owner));
    // Ownership is set per object, so marking the state does not cover the creation holder that
    // views reach through it.
    keptByOwner(state->creation());
    return state;
}

MyActivityState* AppScope::myActivity(QObject* owner) {
    if (!owner) return nullptr;
    return keptByOwner(
        new MyActivityState(messengerCubit(), profileCubit(), draftsCubit(), m_router, owner));
}

DraftsScreen* AppScope::draftsScreen(QObject* owner) {
    if (!owner) return nullptr;
    return keptByOwner(
        new DraftsScreen(draftsCubit(), messengerCubit(), profileCubit(), m_router, owner));
}

std::shared_ptr<Sleeper> AppScope::viewSleeper() const {
    // Tests register a clock of their own; the program waits on timers.
    if (m_locator.isRegistered<Sleeper>()) return m_locator.get<Sleeper>();
    return std::make_shared<TimerSleeper>();
}

DrawerOrganizationsModel* AppScope::drawerOrganizations(QObject* owner) {
    return owner ? keptByOwner(new DrawerOrganizationsModel(organizationsCubit(), owner)) : nullptr;
}

VideoPosters* AppScope::videoPosters() const {
    if (!m_videoPosters) {
        // One instance for all views, so they share one poster cache, limited by
        // kDefaultCacheBytes.
        m_videoPosters =
            new VideoPosters(std::make_shared<MediaFetcher>(*m_locator.get<HttpClient>()),
                             VideoPosters::kDefaultCacheBytes, const_cast<AppScope*>(this));
    }
    return m_videoPosters;
}

VideoPlayback* AppScope::videoPlayback(QObject* owner) {
    if (!owner) return nullptr;
    // Stays null when the registry throws; the playback object is made all the same, so the page
    // still has a state to show.
    std::shared_ptr<VideoController> controller;
    try {
        controller = m_locator.get<VideoController>();
    } catch (const std::exception& error) {
        // The page shows its failure; the next page tries again.
        qWarning().noquote() << "no video player:" << error.what();
    }
    return keptByOwner(
        new VideoPlayback(std::move(controller), m_locator.get<PreferencesStore>(),
                          std::make_shared<MediaFetcher>(*m_locator.get<HttpClient>()), owner));
}
