// The open conversation: opening it (the first page decoded and shown in the message model)
// against decoding the same page, and 10,000 mixed live events applied through the holder and
// its model to a conversation of 5,000 loaded messages.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

#include "core/config/app_constants.h"
#include "core/utils/json_reader.h"
#include "data/messages/dto/messages_response_dto.h"
#include "features/chat/chat_cubit.h"
#include "median_times.h"
#include "server_messages.h"
#include "services/real_time/multi_polling_service.h"

namespace {
constexpr qint64 kOrganization = 1;
constexpr qint64 kMe = 1;
constexpr int kLoaded = 5000;
constexpr int kEvents = 10000;
constexpr int kPage = 25;

// Parses and converts one page and keeps just its messages, leaving out what the answer says about
// reaching either end.
QList<MessageEntity> decodePage(const QByteArray& bytes) {
    return readJson<MessagesResponseDto>(bytes).toEntity(kOrganization).messages;
}

// The "decode" benchmark and the repository read these same bytes, so the open/decode ratio
// compares work on one and the same page.
const QByteArray& firstPageBytes() {
    static const QByteArray bytes = bench_data::serverPage(kPage);
    return bytes;
}

// Answers every page from the bytes of one page, decoded on each call as the HTTP road would.
class PageRepository : public MessagesRepository {
public:
    // Ignores the request and never suspends, so a caller awaiting it carries on without the event
    // loop. Decoding anew on each call keeps that cost inside the opening.
    QCoro::Task<MessagesResponseEntity> getMessages(MessagesRequestEntity) override {
        MessagesResponseEntity page =
            readJson<MessagesResponseDto>(firstPageBytes()).toEntity(kOrganization);
        // Both ends are reported as reached, so the 25 messages stand for the whole conversation
        // and there is nothing further to page in.
        page.reachedOldest = true;
        page.reachedNewest = true;
        co_return page;
    }
    QCoro::Task<SingleMessageResponseEntity> getMessageById(SingleMessageRequestEntity) override {
        // Without a co_return this is a plain function, so the exception leaves at the call itself
        // instead of being kept in the task. The other unserved methods work the same way.
        throw std::logic_error("not served");
    }
    QCoro::Task<> sendMessage(SendMessageRequestEntity) override { co_return; }
    QCoro::Task<UpdateMessageResponseEntity> updateMessage(UpdateMessageRequestEntity) override {
        throw std::logic_error("not served");
    }
    QCoro::Task<DeleteMessageResponseEntity> deleteMessage(DeleteMessageRequestEntity) override {
        throw std::logic_error("not served");
    }
    // Completes at once and changes nothing, so marking messages as read costs no more than the
    // holder's own work.
    QCoro::Task<> updateMessagesFlags(UpdateMessagesFlagsRequestEntity) override { co_return; }
    QCoro::Task<UpdateMessagesFlagsNarrowResponseEntity> updateMessagesFlagsNarrow(
        UpdateMessagesFlagsNarrowRequestEntity) override {
        throw std::logic_error("not served");
    }
    QCoro::Task<EmojiReactionResponseEntity> addEmojiReaction(EmojiReactionRequestEntity) override {
        throw std::logic_error("not served");
    }
    QCoro::Task<EmojiReactionResponseEntity> removeEmojiReaction(
        EmojiReactionRequestEntity) override {
        throw std::logic_error("not served");
    }
    QCoro::Task<UploadFileResponseEntity> uploadFile(UploadFileRequestEntity,
                                                     std::shared_ptr<CancelToken>,
                                                     UploadProgress) override {
        throw std::logic_error("not served");
    }
    QCoro::Task<QList<UserEntity>> getMessageReaders(qint64) override {
        throw std::logic_error("not served");
    }
};

// The hub and the repository are initialized before the constructor's body hands them to the
// holder. The holder is declared last and so destroyed first, while both are still there.
struct World {
    std::shared_ptr<MultiPollingService> hub =
        std::make_shared<MultiPollingService>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, std::make_shared<RealTimeService>());
    std::shared_ptr<PageRepository> repository = std::make_shared<PageRepository>();
    std::unique_ptr<ChatCubit> chat;

    World() {
        AppConstants::selectedOrganizationId = kOrganization;
        // The null entries are collaborators these benchmarks do without; a scenario that needs
        // one must supply it here.
        chat = std::make_unique<ChatCubit>(ChatCubit::Dependencies{
            hub, std::make_shared<GetMessagesUseCase>(repository),
            std::make_shared<SendMessageUseCase>(repository),
            std::make_shared<UpdateMessagesFlagsUseCase>(repository), nullptr, nullptr,
            std::make_shared<UploadFileUseCase>(repository),
            std::make_shared<UpdateMessageUseCase>(repository), nullptr, nullptr});
    }
};
}  // namespace

// Stands outside the unnamed namespace, since a class inside it would be a different type from the
// one the holder can name as its friend.
class ConversationBenchAccess {
public:
    // The members and the user are written after beginOpening(), so they stand whatever it does to
    // the state.
    static void open(ChatCubit& chat, const QSet<qint64>& members) {
        chat.beginOpening();
        chat.m_state.userIds = members;
        chat.m_state.myUserId = kMe;
    }
    // Puts messages straight into the model, past the repository, which serves no more than 25.
    // The bounds are updated after the merge so that they take in the new rows.
    static void load(ChatCubit& chat, const QList<MessageEntity>& messages) {
        chat.m_model->merge(messages, true);
        chat.updateBounds();
        chat.setPaging(false, true, true);
    }
};

namespace {
// The members of the conversation the live messages go to.
const QSet<qint64> kMembers = {kMe, 2, 3};

QList<MessageEntity> loadedMessages() {
    QList<MessageEntity> messages = decodePage(bench_data::serverPage(kLoaded));
    return messages;
}

// Keeps the content of a loaded message but turns it into a direct one between the members, so
// that it belongs to the open conversation. The recipients come in the set's order, which is not
// fixed.
MessageEntity liveMessage(const MessageEntity& model, qint64 id) {
    MessageEntity message = model;
    message.id = id;
    message.type = MessageType::private_;
    QList<RecipientEntity> people;
    for (qint64 member : kMembers)
        people.append(RecipientEntity{member, QStringLiteral("u%1@example.com").arg(member),
                                      QStringLiteral("User %1").arg(member)});
    message.displayRecipient = DisplayRecipient(DirectMessageRecipients{people});
    return message;
}

// 10,000 events over the loaded messages: new messages, flags, reactions, edits, deletions.
void applyEvents(RealTimeService& events, const QList<MessageEntity>& loaded) {
    // The list must not be empty, and its ids must run upwards without gaps, because targets are
    // computed as offsets from the first.
    const qint64 first = loaded.constFirst().id;
    qint64 next = loaded.constLast().id + 1;
    for (int i = 0; i < kEvents; ++i) {
        // 7919 shares no factor with 5,000, so 5,000 steps in a row reach each message once:
        // offsets 0, 2919, 838 and so on. The last digit of i fixes that of the offset, so the
        // kinds keep to different messages: deletions take offsets ending in 1, edits 3 and 2,
        // reactions 5 and 4. Changing either number can end this separation.
        const qint64 target = first + (i * 7919) % kLoaded;
        // Each ten steps hold two new messages, three flag changes, two reactions, two edits and a
        // deletion.
        switch (i % 10) {
            case 0:
            case 1: {
                MessageEventEntity event;
                event.organizationId = kOrganization;
                // New ids follow the last loaded one without gaps, so each message lands at the
                // newest end.
                event.message = liveMessage(loaded.at(i % loaded.size()), next++);
                event.flags = {QStringLiteral("read")};
                Q_EMIT events.messageEventsStream(event);
                break;
            }
            case 2:
            case 3:
            case 4: {
                UpdateMessageFlagsEventEntity event;
                event.organizationId = kOrganization;
                // Of the steps ending in 2, 3 and 4 just the 3 is odd, so there are two removals
                // for each addition. The flag follows its own cycle: step 3 adds a star, step 4
                // removes a read mark, step 12 removes a star.
                event.op = i % 2 ? UpdateMessageFlagsOp::add : UpdateMessageFlagsOp::remove;
                event.flag = i % 3 ? MessageFlag::read : MessageFlag::starred;
                // Offsets here end in 8, 7 or 6, so the neighbour still lies within the loaded
                // range.
                event.messages = {target, target + 1};
                Q_EMIT events.messageFlagsEventsStream(event);
                break;
            }
            case 5:
            case 6: {
                ReactionEventEntity event;
                event.organizationId = kOrganization;
                // True for steps 5, 25, 45 and so on, but not for 15 or for any step ending in 6,
                // so one reaction event in four is a removal.
                event.op = i % 4 == 1 ? ReactionOp::remove : ReactionOp::add;
                event.messageId = target;
                // Gives user 2 for steps ending in 5 and user 3 for those ending in 6, both
                // members of the conversation.
                event.userId = 2 + i % 5;
                event.emojiName = bench_data::kEmoji.at(i % bench_data::kEmoji.size());
                event.emojiCode = QStringLiteral("1f44d");
                Q_EMIT events.reactionEventsStream(event);
                break;
            }
            case 7:
            case 8: {
                UpdateMessageEventEntity event;
                event.organizationId = kOrganization;
                event.messageId = target;
                event.messageIds = {target};
                event.content = QStringLiteral("edited");
                // Varies with the step, so the edits bring differing HTML rather than one repeated
                // text.
                event.renderedContent = bench_data::htmlContentOf(i);
                Q_EMIT events.updateMessageEventsStream(event);
                break;
            }
            default: {
                DeleteMessageEventEntity event;
                event.organizationId = kOrganization;
                event.messageId = target;
                Q_EMIT events.deleteMessageEventsStream(event);
                break;
            }
        }
    }
}

void decode(benchmark::State& state) {
    for (auto _ : state) {
        QList<MessageEntity> messages = decodePage(firstPageBytes());
        benchmark::DoNotOptimize(messages);
    }
}

void open(benchmark::State& state) {
    // One holder serves the whole run, and beginOpening() precedes each opening, as when a user
    // goes from one chat to the next.
    World world;
    for (auto _ : state) {
        ConversationBenchAccess::open(*world.chat, kMembers);
        // The repository answers at once: the whole opening runs inside this call.
        QCoro::Task<> opening = world.chat->getMessages(kMe);
        benchmark::DoNotOptimize(opening);
        // An opening that showed another number of rows would give a meaningless time, so it is
        // reported as an error.
        if (world.chat->messagesModel()->rowCount() != kPage)
            state.SkipWithError("the first page did not show");
    }
}

void events(benchmark::State& state) {
    World world;
    // Made once, before the loop; the same list fills the holder and tells applyEvents() which ids
    // exist.
    const QList<MessageEntity> loaded = loadedMessages();
    for (auto _ : state) {
        state.PauseTiming();
        // Opened and filled again with the clock stopped, since the previous pass has edited and
        // deleted messages.
        ConversationBenchAccess::open(*world.chat, kMembers);
        ConversationBenchAccess::load(*world.chat, loaded);
        state.ResumeTiming();
        // Events are built as they are sent, so the time includes making them.
        applyEvents(*world.hub->events(), loaded);
    }
}

// The three share one set of repetition settings, and main finds their medians by these names.
BENCHMARK(decode)->Name("decode")->Apply(bench_data::repeated);
BENCHMARK(open)->Name("open")->Apply(bench_data::repeated);
BENCHMARK(events)->Name("events")->Apply(bench_data::repeated);
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const auto time = [&](const char* name) { return bench_data::medianOf(*times, name); };
    const double decoded = time("decode");
    const double opened = time("open");
    const double applied = time("events");
    // Two of these times are divisors below, so a missing result ends the program with an error
    // instead.
    if (decoded <= 0 || opened <= 0 || applied <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    // The division by 1000 takes the time as milliseconds: a pass of 250 ms gives 40000 events per
    // second.
    std::printf("conversation events per second: %.0f\n", kEvents / (applied / 1000.0));
    // Opening includes decoding the page, so the part above 1 is what the holder and its model
    // add.
    std::printf("conversation open/decode ratio: %.2f\n", opened / decoded);
    return 0;
}
