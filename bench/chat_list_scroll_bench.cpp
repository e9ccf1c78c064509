// Scrolling the chat list: the messenger view, offscreen at 1280 x 800, over a fake server
// holding 300 chats (200 channels, 90 direct and 10 group chats, about 1 KB of HTML per
// message), flicked from top to bottom at the list's own flick velocity, flick after flick, in
// frames stepped by hand (stepped_frames.h). Prints how many frames took over 16 ms, and how
// many were drawn.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>

#include "app/app_scope.h"
#include "chat_list_fixture.h"
#include "core/config/app_constants.h"
#include "fake_event_queues.h"
#include "features/chat_list/chat_list_model.h"
#include "features/messenger/messenger_view_state.h"
#include "features/organizations/organizations_cubit.h"
#include "server_messages.h"
#include "stepped_frames.h"
#include "view_harness.h"

namespace {
constexpr int kChats = 300;
constexpr int kWaitMs = 60000;
const QString kView = QStringLiteral("qrc:/Corvalund/Messenger/views/MessengerView.qml");
}  // namespace

int main(int argc, char* argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ViewHarness::prepareProcess();

    ViewHarness harness;
    const OrganizationEntity organization = harness.addOrganization(QStringLiteral("Acme"));
    ChatListFixture::Options options;
    options.channels = 200;
    options.directChats = 90;
    options.groupChats = 10;
    options.messagesPerChat = 3;
    options.content = bench_data::htmlContentOf;
    ChatListFixture::serve(harness.serverOf(organization), options);
    FakeEventQueues queues(harness.serverOf(organization));
    queues.acceptBasic(QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
    harness.storeCredentials(organization);
    AppConstants::baseUrl = organization.baseUrl;
    AppConstants::selectedOrganizationId = organization.id;

    OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
    if (!QTest::qWaitFor([&] { return organizations->state().organizations.size() == 1; }, kWaitMs))
        return 1;
    organizations->selectOrganizationById(organization.id);
    if (!harness.loadView(kView, {}, QSize(1280, 800))) return 1;
    QObject* view = harness.find(QStringLiteral("messengerView"));
    auto* state = view ? view->property("viewState").value<MessengerViewState*>() : nullptr;
    auto* list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("chatList")));
    if (!state || !list ||
        !QTest::qWaitFor([&] { return state->chats()->rowCount() == kChats; }, kWaitMs)) {
        std::fprintf(stderr, "the chat list did not show its %d chats\n", kChats);
        return 1;
    }
    // Pictures and rows of the first screen settle before the clock is taken over.
    QTest::qWait(1000);

    stepped_frames::SteppedAnimationDriver driver;
    driver.install();
    const stepped_frames::Frames frames =
        stepped_frames::flickThrough(*harness.window(), *list, driver, true);
    driver.uninstall();
    if (!list->property("atYEnd").toBool() || frames.drawn == 0) {
        std::fprintf(stderr, "the flicks did not reach the end of the list\n");
        return 1;
    }
    std::printf("chatlist frames over 16 ms: %d\n", frames.slow);
    std::printf("chatlist frames drawn: %d\n", frames.drawn);
    return 0;
}
