// The chat list: applying the six pages of a full load (1,000 + 5 x 5,000 messages over 300
// chats and 2,000 topics) against decoding the same pages, and applying 10,000 live events to
// the loaded list with its view model attached.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "core/config/app_constants.h"
#include "core/utils/json_reader.h"
#include "data/messages/dto/message_dto.h"
#include "data/messages/dto/messages_response_dto.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/messenger_cubit.h"
#include "median_times.h"
#include "server_messages.h"
#include "services/real_time/multi_polling_service.h"

// Reaches the cubit's page steps, which its loads run between their requests.
class MessengerCubitBenchAccess {
public:
    // The pages run newest first and the list must not be empty, since first() needs an element.
    // Sorting follows each page rather than the whole load, and the page counter and the folders'
    // unread counts move on with older pages alone, so the measured cost covers these repeated
    // steps and not just the merging.
    static void applyPages(MessengerCubit& cubit, const QList<MessagesResponseEntity>& pages) {
        cubit.applyFirstPage(pages.first(), {});
        cubit.sortChats();
        for (qsizetype i = 1; i < pages.size(); ++i) {
            cubit.applyOlderPage(pages.at(i));
            cubit.sortChats();
            ++cubit.m_lazyLoadPage;
            cubit.loadUnreadMessagesForFolders();
        }
    }
};

namespace {
constexpr qint64 kOrganization = 1;
// 1,000 + 5 x 5,000. serverPages() cuts the older pages in steps of 5,000, so the total less 1,000
// must stay a multiple of 5,000, or the last page would start at a negative index.
constexpr int kTotal = 26000;
constexpr int kChannels = 200;
constexpr int kDirectChats = 100;
constexpr int kTopicsPerChannel = 10;
constexpr int kEvents = 10000;
// Loaded ids run without gaps from 100,000 to 125,999. The live events rely on this: they pick an
// existing message by adding a random offset, and number new ones from 126,000.
constexpr qint64 kFirstId = 100000;

QJsonObject person(int userId) {
    return {{"id", userId},
            {"email", QStringLiteral("user%1@example.com").arg(userId)},
            {"full_name", bench_data::kPeople[userId % bench_data::kPeople.size()]},
            {"is_mirror_dummy", false}};
}

// A server message of one of 300 chats: 200 channels of 10 topics, 100 direct chats.
QJsonObject chatMessage(QRandomGenerator& random, int index, qint64 id) {
    // The generic message supplies the content; the inserts below replace the keys that decide its
    // place in the list.
    QJsonObject message = bench_data::serverMessage(random, index);
    message.insert("id", id);
    // Time grows with the id, so sorting by either gives the same order.
    message.insert("timestamp", 1700000000 + id);
    // The draw is 0 to 299 and values below 200 are channels, so about two messages in three go to
    // a channel.
    const int chat = random.bounded(kChannels + kDirectChats);
    if (chat < kChannels) {
        message.insert("type", "stream");
        // Chat 0 becomes channel 1 with recipient 1000, chat 199 channel 200 with recipient 1199.
        // Direct chats take recipients 5200 to 5299, so the two ranges never meet.
        message.insert("stream_id", chat + 1);
        message.insert("recipient_id", 1000 + chat);
        message.insert("display_recipient", QStringLiteral("channel-%1").arg(chat));
        message.insert("subject",
                       QStringLiteral("topic %1").arg(random.bounded(kTopicsPerChannel)));
    } else {
        // User 1 is the program's own user, so the others start at 2: chat 200 is with user 2,
        // chat 299 with user 101.
        const int other = 2 + chat - kChannels;
        message.remove("stream_id");
        message.insert("type", "private");
        message.insert("recipient_id", 5000 + chat);
        message.insert("display_recipient", QJsonArray{person(1), person(other)});
        message.insert("sender_id", random.bounded(2) ? 1 : other);
        message.insert("subject", "");
    }
    // About one in five unread, a few of them mentioning the user.
    const int roll = random.bounded(100);
    // Of 100 rolls, 0 to 14 give a plain unread message, 15 to 19 an unread mention and the other
    // 80 a read one.
    message.insert("flags", roll < 15   ? QJsonArray{}
                            : roll < 20 ? QJsonArray{"mentioned"}
                                        : QJsonArray{"read"});
    return message;
}

// The six pages as the server sends them: the newest 1,000 first, then older ones of 5,000.
QList<QByteArray> serverPages() {
    // A fixed seed gives the same pages on every run, which keeps the figures of different runs
    // comparable.
    QRandomGenerator random(20261214);
    QList<QJsonObject> messages;
    // Built oldest first, so a message's index is its id less kFirstId and the pages below can be
    // cut by index.
    for (int i = 0; i < kTotal; ++i) messages.append(chatMessage(random, i, kFirstId + i));
    QList<QByteArray> pages;
    // Takes the half-open range from..to, oldest message first. Just the page starting at 0
    // reports the oldest message found, and just the one ending at kTotal the newest.
    const auto page = [&](int from, int to) {
        QJsonArray list;
        for (int i = from; i < to; ++i) list.append(messages.at(i));
        const QJsonObject answer{{"result", "success"},
                                 {"msg", ""},
                                 {"found_oldest", from == 0},
                                 {"found_newest", to == kTotal},
                                 {"messages", list}};
        pages.append(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    };
    page(kTotal - 1000, kTotal);
    // Cuts 20,000 to 25,000 first and 0 to 5,000 last, each page ending where the one before it
    // began.
    for (int to = kTotal - 1000; to > 0; to -= 5000) page(to - 5000, to);
    return pages;
}

// Built on the first call and kept. The check in main makes that call, so generating the messages
// falls outside the benchmarks.
const QList<QByteArray>& pageBytes() {
    static const QList<QByteArray> pages = serverPages();
    return pages;
}

// The work the "decode" benchmark times: parsing the bytes, reading the DTO and converting it to
// entities.
QList<MessagesResponseEntity> decode(const QList<QByteArray>& pages) {
    QList<MessagesResponseEntity> decoded;
    for (const QByteArray& bytes : pages) {
        const JsonDocument document = JsonDocument::parse(bytes);
        decoded.append(MessagesResponseDto::fromJson(document.root()).toEntity(kOrganization));
    }
    return decoded;
}

// Decoded once and shared, so applying the pages is timed without their decoding.
const QList<MessagesResponseEntity>& decodedPages() {
    static const QList<MessagesResponseEntity> pages = decode(pageBytes());
    return pages;
}

// One service for every cubit that loadedCubit() makes, and the one whose streams the events
// benchmark emits on. Just the real-time service is real; the other collaborators are null.
std::shared_ptr<MultiPollingService> hub() {
    static const auto service =
        std::make_shared<MultiPollingService>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, std::make_shared<RealTimeService>());
    return service;
}

// Unlike the cubit of the "apply" benchmark, this one is given the hub before it is constructed,
// so it can follow the live events.
std::unique_ptr<MessengerCubit> loadedCubit() {
    MessengerCubit::Dependencies dependencies;
    dependencies.multiPollingService = hub();
    auto cubit = std::make_unique<MessengerCubit>(dependencies);
    MessengerCubitBenchAccess::applyPages(*cubit, decodedPages());
    return cubit;
}

// New messages, read and star marks, edits and deletions, in about the proportions of a busy
// organization, over the loaded messages.
struct LiveEvents {
    QList<MessageEventEntity> messages;
    QList<UpdateMessageFlagsEventEntity> flags;
    QList<UpdateMessageEventEntity> edits;
    QList<DeleteMessageEventEntity> deletions;
    // Events of different types sit in separate lists, so this one keeps their interleaving: {0,
    // 0}, {1, 0}, {0, 1} means a message, a flag change, then the second message. The kinds 0 to 3
    // follow the order of the lists above.
    QList<std::pair<int, int>> order;  // kind, index into its list
};

const LiveEvents& liveEvents() {
    static const LiveEvents events = [] {
        LiveEvents built;
        QRandomGenerator random(7);
        // Flag changes pick from the newest 1,000 messages, while edits and deletions reach over
        // the whole load.
        const QList<MessageEntity> loaded = decodedPages().first().messages;
        QSet<qint64> deleted;
        for (int i = 0; i < kEvents; ++i) {
            // Rolls below 55 are new messages, 55 to 84 flag changes, 85 to 94 edits and 95 to 99
            // deletions: 55, 30, 10 and 5 percent.
            const int roll = random.bounded(100);
            if (roll < 55) {
                // The id grows with i and lies past the loaded range, so it is unique; steps spent
                // on other kinds leave gaps.
                const QJsonObject json = chatMessage(random, i, kFirstId + kTotal + i);
                const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
                // The message goes through its bytes and the DTO, so the event carries an entity
                // made the same way as the loaded ones.
                const JsonDocument document = JsonDocument::parse(bytes);
                MessageEventEntity event;
                event.organizationId = kOrganization;
                event.message = MessageDto::fromJson(document.root()).toEntity();
                built.order.append({0, int(built.messages.size())});
                built.messages.append(event);
            } else if (roll < 85) {
                UpdateMessageFlagsEventEntity event;
                event.organizationId = kOrganization;
                event.flag = roll < 80 ? MessageFlag::read : MessageFlag::starred;
                event.op = roll < 77 ? UpdateMessageFlagsOp::add : UpdateMessageFlagsOp::remove;
                // One to three ids, as the upper bound is exclusive; the same id may be drawn
                // twice.
                for (int n = random.bounded(1, 4); n > 0; --n)
                    event.messages.append(loaded.at(random.bounded(loaded.size())).id);
                built.order.append({1, int(built.flags.size())});
                built.flags.append(event);
            } else if (roll < 95) {
                UpdateMessageEventEntity event;
                event.organizationId = kOrganization;
                // May hit a message that an earlier event has deleted, so the receiver must cope
                // with an edit of an unknown id.
                event.messageId = kFirstId + random.bounded(kTotal);
                event.content = QStringLiteral("edited");
                event.renderedContent = QStringLiteral("<p>edited</p>");
                built.order.append({2, int(built.edits.size())});
                built.edits.append(event);
            } else {
                DeleteMessageEventEntity event;
                event.organizationId = kOrganization;
                // Draws again until the id is new, so no message is deleted twice. About 500
                // deletions among 26,000 ids make repeats rare.
                do {
                    event.messageId = kFirstId + random.bounded(kTotal);
                } while (deleted.contains(event.messageId));
                deleted.insert(event.messageId);
                built.order.append({3, int(built.deletions.size())});
                built.deletions.append(event);
            }
        }
        return built;
    }();
    return events;
}

// Emits in the recorded order, each index counting within its own kind's list. The default branch
// is kind 3, the deletions.
void dispatch(RealTimeService& service, const LiveEvents& events) {
    for (const auto& [kind, index] : events.order) {
        switch (kind) {
            case 0:
                Q_EMIT service.messageEventsStream(events.messages.at(index));
                break;
            case 1:
                Q_EMIT service.messageFlagsEventsStream(events.flags.at(index));
                break;
            case 2:
                Q_EMIT service.updateMessageEventsStream(events.edits.at(index));
                break;
            default:
                Q_EMIT service.deleteMessageEventsStream(events.deletions.at(index));
        }
    }
}

void decodePages(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decode(pageBytes()));
}

void applyPages(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MessengerCubit::Dependencies dependencies;
        // A fresh cubit for each iteration, as a second load would merge into the first. It has no
        // hub, since no live events are sent here.
        auto cubit = std::make_unique<MessengerCubit>(dependencies);
        state.ResumeTiming();
        MessengerCubitBenchAccess::applyPages(*cubit, decodedPages());
        benchmark::DoNotOptimize(cubit->state().chats.size());
        state.PauseTiming();
        // Freed while the clock is paused, so tearing down 26,000 messages does not count as
        // applying them.
        cubit.reset();
        state.ResumeTiming();
    }
}

void liveEventsApplied(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Reloaded for each iteration, because the events change and delete what the cubit holds.
        auto cubit = loadedCubit();
        auto model = std::make_unique<ChatListModel>(cubit.get());
        state.ResumeTiming();
        dispatch(*hub()->events(), liveEvents());
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        // The model was built over a raw pointer to the cubit, so it has to go first.
        model.reset();
        cubit.reset();
        state.ResumeTiming();
    }
}

// The names given here are the keys main looks the medians up by; renaming one makes its lookup
// miss.
BENCHMARK(decodePages)
    ->Name("decode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(applyPages)
    ->Name("apply")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// One iteration is one pass over the 10,000 events, which main relies on when it turns the time
// into a rate.
BENCHMARK(liveEventsApplied)
    ->Name("events")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set before the first cubit exists, and equal to the organization the pages and events carry.
    AppConstants::selectedOrganizationId = kOrganization;
    // The load must hold what the server sent, or the comparison says nothing.
    const auto check = loadedCubit();
    // With 26,000 messages over 300 chats, about 87 each, every chat is expected to receive some,
    // so a smaller count means that the load lost something.
    if (check->state().messages.size() != kTotal || check->state().chats.size() != 300) {
        std::cerr << "the load holds " << check->state().messages.size() << " messages in "
                  << check->state().chats.size() << " chats\n";
        return 1;
    }
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const auto time = [&](const char* name) { return bench_data::medianOf(*times, name); };
    const double decoded = time("decode");
    const double applied = time("apply");
    const double events = time("events");
    // Catches a benchmark without a result, for instance one filtered out on the command line,
    // before its time is used as a divisor.
    if (decoded <= 0 || applied <= 0 || events <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    std::printf("chatlist/decode ratio: %.2f\n", applied / decoded);
    // The time is in milliseconds: 500 ms for 10,000 events prints 20000.
    std::printf("chatlist events per second: %.0f\n", kEvents / (events / 1000.0));
    return 0;
}
