/*
 * Drives the chat list's views in tests against a fake server. Constructing the base world stores
 * one organization and points the global constants at it; selecting it then waits on the
 * organizations state, and the lookup and click helpers work on items found by object name. The
 * signed-in world adds chats, users and event queues before the page is started, so its first
 * requests already find data.
 */
#include "chat_views_world.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "chat_list_fixture.h"
#include "core/config/app_constants.h"
#include "fake_event_queues.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/messenger/messenger_view_state.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"

namespace {
// Milliseconds, as an upper limit for each wait: qWaitFor runs the event loop and returns as soon
// as its condition holds.
constexpr int kWait = 15000;
}

ChatViewsWorld::ChatViewsWorld() {
    organization = harness.addOrganization(QStringLiteral("Acme"));
    harness.storeCredentials(organization);
    AppConstants::baseUrl = organization.baseUrl;
    AppConstants::selectedOrganizationId = organization.id;
}

ChatViewsWorld::~ChatViewsWorld() {
    // The selected id is global state that outlives this object, so it is cleared for the next
    // test.
    AppConstants::selectedOrganizationId.reset();
}

FakeChatServer& ChatViewsWorld::server() {
    return harness.serverOf(organization);
}

AppScope* ChatViewsWorld::scope() {
    return harness.app().scope();
}

bool ChatViewsWorld::selectOrganization() {
    OrganizationsCubit* organizations = scope()->organizationsCubit();
    // Selecting by id needs the list to be loaded. The test is for exactly one organization, the
    // one the constructor stored.
    if (!QTest::qWaitFor([&] { return organizations->state().organizations.size() == 1; }, kWait))
        return false;
    organizations->selectOrganizationById(organization.id);
    return QTest::qWaitFor([&] { return organizations->state().selectedId() == organization.id; },
                           kWait);
}

QQuickItem* ChatViewsWorld::item(const QString& name) const {
    return qobject_cast<QQuickItem*>(harness.find(name));
}

QString ChatViewsWorld::text(const QString& name) const {
    QObject* found = harness.find(name);
    return found ? found->property("text").toString() : QStringLiteral("<none>");
}

bool ChatViewsWorld::shown(const QString& name) const {
    QQuickItem* found = item(name);
    return found && found->isVisible();
}

int ChatViewsWorld::countShown(const QString& name) const {
    // Popups live in the overlay, beside the content item.
    QList<QQuickItem*> pending =
        harness.window()->findChildren<QQuickItem*>(Qt::FindDirectChildrenOnly);
    pending.append(harness.window()->contentItem());
    // An item can be reached both as a child of the window and through its parent item, so visited
    // items are remembered and counted once.
    QSet<QQuickItem*> seen;
    int count = 0;
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeLast();
        if (seen.contains(next)) continue;
        seen.insert(next);
        if (next->objectName() == name && next->isVisible()) ++count;
        pending.append(next->childItems());
    }
    return count;
}

bool ChatViewsWorld::isOpen(const QString& name) const {
    QObject* found = harness.find(name);
    return found && found->property("opened").toBool();
}

void ChatViewsWorld::click(QQuickItem* target, Qt::MouseButton button) {
    // A failed QVERIFY returns from this function only; the calling test goes on unless it checks
    // for the failure itself.
    QVERIFY(target);
    QVERIFY2(target->isVisible() && target->isEnabled(), qPrintable(target->objectName()));
    harness.click(target, button);
}

void ChatViewsWorld::click(const QString& name, Qt::MouseButton button) {
    QQuickItem* target = item(name);
    QVERIFY2(target, qPrintable(name));
    click(target, button);
}

void ChatViewsWorld::type(const QString& field, const QString& text) {
    QQuickItem* target = item(field);
    QVERIFY2(target, qPrintable(field));
    harness.type(target, text);
}

SignedInChatsWorld::SignedInChatsWorld() {
    addMessage = ChatListFixture::serve(server());
    ChatListFixture::serveUsers(server());
    queues = std::make_unique<FakeEventQueues>(server());
    queues->acceptBasic(QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
}

SignedInChatsWorld::~SignedInChatsWorld() = default;

// False when the organization can't be selected, or when the page, the own user or a non-empty
// chat list isn't there in time.
bool SignedInChatsWorld::loadChatList() {
    if (!selectOrganization()) return false;
    MessengerViewState* page = scope()->messengerView(&pageOwner);
    page->start();
    // The wait below also needs selfUser, so the own user is requested here as well as the page
    // being started.
    test_support::await(scope()->profileCubit()->getOwnUser());
    MessengerCubit* messenger = scope()->messengerCubit();
    return QTest::qWaitFor(
        [&] {
            return !page->initialLoading() && messenger->state().selfUser &&
                   !messenger->state().chats.isEmpty();
        },
        kWait);
}
