// Scrolling the chat list: the messenger view, offscreen at 1280 x 800, over a fake server
// holding 300 chats (200 channels, 90 direct and 10 group chats, about 1 KB of HTML per
// message), flicked from top to bottom at the list's own flick velocity, flick after flick.
//
// Frames are stepped by hand: each frame advances the animation clock by one 60 Hz period (the
// flick moves as it would at that rate) and then draws at once, so the time a frame takes is
// the GUI thread's work for it alone (moving the list, making and recycling rows, polish,
// sync, render), with no waiting for a timer in it. Prints how many frames took over 16 ms,
// and how many were drawn.
#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QElapsedTimer>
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
#include "view_harness.h"

namespace {
constexpr int kChats = 300;
constexpr int kFrameMs = 16;
constexpr qint64 kBudgetNs = 16'000'000;
constexpr int kMaxFrames = 20000;
constexpr int kWaitMs = 60000;
const QString kView = QStringLiteral("qrc:/Corvalund/Messenger/views/MessengerView.qml");

// The animation clock, advanced by the frame loop instead of a timer.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_now; }
    void step() {
        m_now += kFrameMs;
        advance();
    }

protected:
    // The timer counts from each start: between flicks it stops, and its time with it.
    void start() override {
        m_now = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
};

struct Frames {
    int drawn = 0;
    int slow = 0;
};

// Flicks until the list rests at its end, drawing each frame as it comes.
Frames flickToEnd(QQuickWindow& window, QQuickItem& list, SteppedAnimationDriver& driver) {
    Frames frames;
    int swapped = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { ++swapped; });
    const qreal velocity = list.property("maximumFlickVelocity").toReal();
    for (int i = 0; i < kMaxFrames; ++i) {
        const bool moving = list.property("moving").toBool();
        if (!moving) {
            if (list.property("atYEnd").toBool()) break;
            QMetaObject::invokeMethod(&list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -velocity));
        }
        QElapsedTimer clock;
        clock.start();
        const int before = swapped;
        driver.step();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        QCoreApplication::processEvents();
        const qint64 spent = clock.nsecsElapsed();
        if (swapped == before) continue;
        ++frames.drawn;
        if (spent > kBudgetNs) ++frames.slow;
    }
    return frames;
}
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

    SteppedAnimationDriver driver;
    driver.install();
    const Frames frames = flickToEnd(*harness.window(), *list, driver);
    driver.uninstall();
    if (!list->property("atYEnd").toBool() || frames.drawn == 0) {
        std::fprintf(stderr, "the flicks did not reach the end of the list\n");
        return 1;
    }
    std::printf("chatlist frames over 16 ms: %d\n", frames.slow);
    std::printf("chatlist frames drawn: %d\n", frames.drawn);
    return 0;
}
