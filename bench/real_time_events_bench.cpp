// A burst of 10,000 live events of every kind, in answers of 100 as the server batches them:
// decoding each answer with the strict reader and dispatching its events through a connection
// to a listener of the RealTimeService it emits on, against simdjson's bare parse of the same
// bytes.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include <QCoroSignal>

#include "core/http/cancel_token.h"
#include "core/utils/sleeper.h"
#include "data/real_time_events/dto/event_queue_dtos.h"
#include "domain/organizations/organizations_use_cases.h"
#include "median_times.h"
#include "server_messages.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/real_time_connection_factory.h"

namespace {
constexpr int kEvents = 10000;
// Must divide kEvents: serverAnswers fills each answer completely, so 10,000 events give 100
// answers, while 10,050 would give 101 answers and 10,100 events, and the count checked in main
// would no longer match.
constexpr int kPerAnswer = 100;

constexpr qint64 kOrganization = 7;

// A server that registers a queue at once and is offline for polls: the connection stands, and
// the benchmark hands it the answers itself.
class OfflineQueue : public RealTimeEventsRepository {
public:
    QCoro::Task<RegisterQueueEntity> registerQueue(RegisterQueueRequestBodyEntity,
                                                   RequestControl) override {
        RegisterQueueEntity queue;
        queue.queueId = QStringLiteral("queue");
        co_return queue;
    }
    QCoro::Task<EventsByQueueIdResponseEntity> getEventsByQueueId(EventsByQueueIdRequestBodyEntity,
                                                                  RequestControl) override {
        throw std::runtime_error("offline");
        // Never reached, but it makes the function a coroutine: the exception is then kept in the
        // task and rethrown to whoever awaits it, instead of leaving the call itself.
        co_return {};
    }
    QCoro::Task<> deleteQueue(QString, RequestControl) override { co_return; }
};

// Ignores the URL it is given: the use cases it creates all work on the same OfflineQueue.
class OfflineFactory : public RealTimeConnectionFactory {
public:
    std::shared_ptr<RegisterQueueUseCase> createRegisterQueueUseCase(const QString&) override {
        return std::make_shared<RegisterQueueUseCase>(m_queue);
    }
    std::shared_ptr<GetEventsByQueueIdUseCase> createGetEventsByQueueIdUseCase(
        const QString&) override {
        return std::make_shared<GetEventsByQueueIdUseCase>(m_queue);
    }
    std::shared_ptr<DeleteQueueUseCase> createDeleteQueueUseCase(const QString&) override {
        return std::make_shared<DeleteQueueUseCase>(m_queue);
    }

private:
    std::shared_ptr<OfflineQueue> m_queue = std::make_shared<OfflineQueue>();
};

// The organization rows the registration writes: nowhere.
class NoOrganizations : public OrganizationsRepository {
public:
    QCoro::Task<OrganizationEntity> addOrganization(OrganizationRequestEntity) override {
        co_return {};
    }
    QCoro::Task<> removeOrganization(qint64) override { co_return; }
    QCoro::Task<QList<OrganizationEntity>> getAllOrganizations() override { co_return {}; }
    // Not a coroutine, so a call throws at once; the other methods finish with empty results.
    ValueStream<QList<OrganizationEntity>> watchOrganizations() override {
        throw std::logic_error("not watched");
    }
    QCoro::Task<OrganizationEntity> getOrganizationById(qint64) override { co_return {}; }
    QCoro::Task<std::optional<qint64>> getOrganizationIdByComparableUrl(QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<ServerSettingsEntity> getOrganizationSettings(QString) override { co_return {}; }
    QCoro::Task<> updateMeetingUrl(qint64, std::optional<QString>) override { co_return; }
    QCoro::Task<> updateStreamSettings(qint64, std::optional<qint64>,
                                       std::optional<qint64>) override {
        co_return;
    }
};

// The failed polls of the offline server pause until the connection stops.
class EndlessSleeper : public Sleeper {
public:
    // Ignores the duration and ends only by cancellation. The token is tested first because a
    // signal emitted before the wait began would not be seen, and the wait would then never end.
    // Without a token there is nothing to wait for, so it returns at once.
    QCoro::Task<> sleep(std::chrono::milliseconds, std::shared_ptr<CancelToken> wake) override {
        if (!wake || wake->isCancelled()) co_return;
        co_await qCoro(wake.get(), &CancelToken::cancelled);
    }
};

// Counts what reaches it from the RealTimeService, whatever the kind.
class Listener : public QObject {
public:
    // Counts one burst: decodeAndDispatch sets it back to zero before the first answer.
    qint64 received = 0;
    void listen(RealTimeService* events) {
        // Takes no arguments, which Qt accepts for signals that carry some, so one lambda serves
        // all nine signals despite their different event types.
        const auto count = [this] { ++received; };
        connect(events, &RealTimeService::typingEventsStream, this, count);
        connect(events, &RealTimeService::messageEventsStream, this, count);
        connect(events, &RealTimeService::messageFlagsEventsStream, this, count);
        connect(events, &RealTimeService::reactionEventsStream, this, count);
        connect(events, &RealTimeService::presenceEventsStream, this, count);
        connect(events, &RealTimeService::deleteMessageEventsStream, this, count);
        connect(events, &RealTimeService::updateMessageEventsStream, this, count);
        connect(events, &RealTimeService::subscriptionEventsStream, this, count);
        connect(events, &RealTimeService::userTopicEventsStream, this, count);
    }
};

// One live connection, a listener on its RealTimeService.
struct Stage {
    // Declared before hub, whose initializer already uses it; members are initialized in the order
    // of their declaration.
    std::shared_ptr<NoOrganizations> organizations = std::make_shared<NoOrganizations>();
    MultiPollingService hub{nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            std::make_shared<OfflineFactory>(),
                            std::make_shared<UpdateOrganizationMeetingUrlUseCase>(organizations),
                            std::make_shared<UpdateStreamSettingsUseCase>(organizations),
                            std::make_shared<RealTimeService>(),
                            std::make_shared<EndlessSleeper>()};
    Listener listener;

    Stage() {
        // Connected before the connection is added, so that no signal emitted while it starts is
        // missed.
        listener.listen(hub.events().get());
        // A constructor can't await, so the task is kept and the event loop is run by hand until
        // it is ready. The loop has no time limit: an addConnection that never finished would hang
        // the program here.
        auto adding = hub.addConnection(kOrganization, QStringLiteral("https://chat.example.com"));
        while (!adding.isReady()) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
};

// One event of the mix: messages most often, then the small kinds a busy organization sends.
QJsonObject event(QRandomGenerator& random, int index) {
    // The upper bound is exclusive, so the ids run from 1 to 399.
    const int user = random.bounded(1, 400);
    const QJsonObject sender{{"user_id", user},
                             {"email", QStringLiteral("user%1@example.com").arg(user)}};
    // The index alone picks the kind, so the mix is exact and not left to chance. Each run of
    // twenty holds three typing, two presence, two flag and seven message events, and one each of
    // the other six kinds. An answer of 100 thus carries 35 messages, and main can work out the
    // number of deliveries beforehand.
    switch (index % 20) {
        case 0:
        case 1:
        case 2:
            // Twenty is even, so the index has the parity of its case: 0 and 2 give a stop, 1
            // gives a start.
            return {{"type", "typing"},
                    {"op", index % 2 ? "start" : "stop"},
                    {"message_type", "direct"},
                    {"sender", sender},
                    {"recipients",
                     QJsonArray{sender, QJsonObject{{"user_id", 1}, {"email", "me@example.com"}}}}};
        case 3:
        case 4:
            return {
                {"type", "presence"},
                {"user_id", user},
                {"email", sender["email"]},
                {"server_timestamp", 1700000000.25 + index},
                {"presence", QJsonObject{{"website", QJsonObject{{"client", "website"},
                                                                 {"status", "active"},
                                                                 {"timestamp", 1700000000 + index},
                                                                 {"pushable", false}}}}}};
        case 5:
        case 6:
            // Each event names three consecutive messages: index 5 marks 100005, 100006 and 100007
            // as read.
            return {{"type", "update_message_flags"},
                    {"op", "add"},
                    {"operation", "add"},
                    {"flag", "read"},
                    {"messages", QJsonArray{100000 + index, 100001 + index, 100002 + index}},
                    {"all", false}};
        case 7:
            // The remainders keep the lookups within the first eight people and the first six
            // emoji. Index 7 takes emoji 1, index 27 emoji 3 and index 47 emoji 5.
            return {{"type", "reaction"},
                    {"op", "add"},
                    {"user_id", user},
                    {"user", QJsonObject{{"user_id", user},
                                         {"email", sender["email"]},
                                         {"full_name", bench_data::kPeople[user % 8]}}},
                    {"message_id", 100000 + index},
                    {"emoji_name", bench_data::kEmoji[index % 6]},
                    {"emoji_code", "1f389"},
                    {"reaction_type", "unicode_emoji"}};
        case 8:
            return {{"type", "delete_message"},
                    {"message_type", "stream"},
                    {"message_id", 100000 + index},
                    {"stream_id", 5},
                    {"topic", "release 3"}};
        case 9: {
            // Draws from the shared generator, so the edited bodies differ from one event to the
            // next and depend on all the draws made before.
            const QString html = bench_data::htmlContent(random, index);
            return {{"type", "update_message"},
                    {"user_id", user},
                    {"edit_timestamp", 1700000000 + index},
                    {"message_id", 100000 + index},
                    {"message_ids", QJsonArray{100000 + index}},
                    {"flags", QJsonArray{"read"}},
                    {"rendering_only", false},
                    {"orig_content", "earlier"},
                    {"orig_rendered_content", "<p>earlier</p>"},
                    {"content", "edited text"},
                    {"rendered_content", html},
                    {"is_me_message", false}};
        }
        case 10:
            // The stream ids stay between 5 and 11: index 10 gives 5 + 3 = 8.
            return {{"type", "subscription"},
                    {"op", "update"},
                    {"property", "is_muted"},
                    {"value", index % 2 == 0},
                    {"stream_id", 5 + index % 7}};
        case 11:
            return {{"type", "user_topic"},
                    {"stream_id", 5},
                    {"topic_name", "release 3"},
                    {"last_updated", 1700000000 + index},
                    {"visibility_policy", 1}};
        case 12:
            // Decoded like the rest, so its cost is in the measured time although the listener
            // never counts it.
            return {{"type", "realm_user"},
                    {"op", "update"},
                    {"person", QJsonObject{{"user_id", user}, {"full_name", "Renamed"}}}};
        default: {
            QJsonObject message = bench_data::serverMessage(random, index);
            // The flags travel beside the message in this event, not inside it, so the copy within
            // the message is taken out. An index divisible by three is a mention: 15 carries the
            // flag, 13 and 14 carry an empty list.
            message.remove("flags");
            return {{"type", "message"},
                    {"message", message},
                    {"flags", index % 3 ? QJsonArray{} : QJsonArray{"mentioned"}}};
        }
    }
}

// The burst as the answers of successive polls.
QList<QByteArray> serverAnswers() {
    // The fixed seed makes every run measure the same burst. The events share this one generator,
    // so an added, removed or reordered draw changes the random content of those that follow.
    QRandomGenerator random(20240611);
    QList<QByteArray> answers;
    for (int first = 0; first < kEvents; first += kPerAnswer) {
        QJsonArray events;
        for (int i = first; i < first + kPerAnswer; ++i) {
            QJsonObject one = event(random, i);
            // The ids rise without gaps across the answers: the first holds 0 to 99, the second
            // 100 to 199, the last 9,900 to 9,999.
            one.insert("id", i);
            events.append(one);
        }
        const QJsonObject answer{{"result", "success"}, {"msg", ""}, {"events", events}};
        answers.append(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    return answers;
}

// Built on first use, which is the trial burst in main, so the cost of generating the JSON falls
// outside the timing.
const QList<QByteArray>& answers() {
    static const QList<QByteArray> bytes = serverAnswers();
    return bytes;
}

qint64 totalBytes() {
    qint64 total = 0;
    for (const QByteArray& answer : answers()) total += answer.size();
    return total;
}

// Decodes and dispatches the whole burst; what reached the listener.
qint64 decodeAndDispatch(Stage& stage) {
    // Without the reset the count would add up over the iterations, and the result would no longer
    // be that of one burst.
    stage.listener.received = 0;
    // Dereferenced without a check: the stage must already have added kOrganization, which its
    // constructor does.
    RealTimeConnection& connection = *stage.hub.connection(kOrganization);
    // Between two answers the poll loop waits for the network, and the event loop delivers.
    for (const QByteArray& bytes : answers()) {
        // Takes the place of the poll loop: the bytes go through the strict reader into a DTO,
        // then an entity, and the connection emits its events from that.
        connection.applyAnswer(readJson<EventByQueueIdResponseDto>(bytes).toEntity());
        // Whatever the dispatch has posted is delivered here, inside the measured time and before
        // the count is read.
        QCoreApplication::sendPostedEvents();
    }
    return stage.listener.received;
}

// Local to the function so that it is built on the first call, after main has created the
// QCoreApplication whose event loop the constructor runs. The check in main and the events
// benchmark share this one connection.
Stage& stage() {
    static Stage instance;
    return instance;
}

void rawParse(benchmark::State& state) {
    // Kept across all answers and iterations, so its buffers are reused and the baseline is not
    // charged for allocating them each time.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const QByteArray& bytes : answers()) {
            simdjson::dom::element root;
            // By default simdjson copies the input into a padded buffer of its own when the
            // padding it needs isn't assured, so the QByteArray can be passed as it is. The root
            // points into the parser and is valid only until the next parse.
            const auto error = parser
                                   .parse(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          static_cast<size_t>(bytes.size()))
                                   .get(root);
            if (error != simdjson::SUCCESS) state.SkipWithError("an answer is not JSON");
            benchmark::DoNotOptimize(root);
        }
    }
    // One iteration covers the whole burst, so the bytes processed are the iterations times the
    // size of all answers together.
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

void events(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeAndDispatch(stage()));
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

// main finds the medians by these names, so they have to change together.
BENCHMARK(rawParse)->Name("raw-parse")->Apply(bench_data::repeated);
BENCHMARK(events)->Name("events")->Apply(bench_data::repeated);

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the first call of stage(), which processes events while it connects.
    QCoreApplication app(argc, argv);
    // Every event of a kind the client reads must arrive, or the comparison says nothing: of the
    // 10,000, the realm_user ones (one in twenty) go to no signal.
    if (!stage().hub.connection(kOrganization)->isActive()) {
        std::cerr << "the connection did not start\n";
        return 1;
    }
    // This untimed burst also builds the answers, so the first measured iteration doesn't pay for
    // them.
    const qint64 delivered = decodeAndDispatch(stage());
    // 10,000 - 10,000 / 20 = 9,500. The comparison is exact, so an event delivered twice stops the
    // program just as a lost one does.
    if (delivered != kEvents - kEvents / 20) {
        std::cerr << "the burst delivered " << delivered << " events\n";
        return 1;
    }
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const auto time = [&](const char* name) { return bench_data::medianOf(*times, name); };
    const double raw = time("raw-parse");
    const double ours = time("events");
    // A median of zero or less counts as a benchmark without a result, and the test keeps the
    // ratio from dividing by zero.
    if (raw <= 0 || ours <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    // Both run over the same 10,000 events, so the ratio of the totals is the ratio per event.
    std::printf("events/raw-parse ratio: %.2f\n", ours / raw);
    return 0;
}
