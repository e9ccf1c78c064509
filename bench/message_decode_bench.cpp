// Decoding a page of 5,000 messages: our strict reader against simdjson's bare parse of the same
// bytes, and a QJsonDocument decode against ours.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <iostream>

#include "data/messages/dto/messages_response_dto.h"
#include "median_times.h"
#include "server_messages.h"

namespace {
constexpr int kMessages = 5000;

// Built on the first call and kept, so the check in main pays for it before any timing, and all
// the decoders read the same bytes.
const QByteArray& page() {
    static const QByteArray bytes = bench_data::serverPage(kMessages);
    return bytes;
}

// The same decode written with Qt JSON, as a baseline for the strict reader.
MessageEntity qjsonMessage(const QJsonObject& json) {
    MessageEntity message;
    message.id = json.value("id").toInteger();
    message.isMeAction = json.value("is_me_message").toBool();
    // A null or missing avatar leaves the field at its default instead of setting an empty string.
    if (const QJsonValue avatar = json.value("avatar_url"); avatar.isString())
        message.avatarUrl = avatar.toString();
    message.content = json.value("content").toString();
    message.senderId = json.value("sender_id").toInteger();
    message.senderFullName = json.value("sender_full_name").toString();
    // A string here is a channel's name, an array the people of a direct message. Anything else, a
    // missing value included, becomes an empty list of people.
    const QJsonValue recipient = json.value("display_recipient");
    if (recipient.isString()) {
        message.displayRecipient = StreamDisplayRecipient{recipient.toString()};
    } else {
        QList<RecipientEntity> people;
        for (const QJsonValue& item : recipient.toArray()) {
            const QJsonObject object = item.toObject();
            people.append({object.value("id").toInteger(), object.value("email").toString(),
                           object.value("full_name").toString()});
        }
        message.displayRecipient = DirectMessageRecipients{people};
    }
    // An empty array still sets an empty list, while missing flags leave the field untouched.
    if (const QJsonValue flags = json.value("flags"); flags.isArray()) {
        QStringList list;
        for (const QJsonValue& flag : flags.toArray()) list.append(flag.toString());
        message.flags = list;
    }
    // Any type other than "private", even a missing one, counts as a stream message.
    message.type = json.value("type").toString() == QLatin1String("private") ? MessageType::private_
                                                                             : MessageType::stream;
    // Qt JSON reports every number as a double, integers too, so this test lets an id through and
    // skips null.
    if (const QJsonValue stream = json.value("stream_id"); stream.isDouble())
        message.streamId = stream.toInteger();
    message.subject = json.value("subject").toString();
    message.timestamp = json.value("timestamp").toInteger();
    for (const QJsonValue& item : json.value("reactions").toArray()) {
        const QJsonObject object = item.toObject();
        // A reaction type that fromWire does not know falls back to unicode, so the reaction is
        // kept.
        message.reactions.append({object.value("emoji_name").toString(),
                                  object.value("emoji_code").toString(),
                                  fromWire<ReactionType>(object.value("reaction_type").toString())
                                      .value_or(ReactionType::unicode),
                                  object.value("user_id").toInteger()});
    }
    message.recipientKey = json.value("recipient_id").toInteger();
    return message;
}

QList<MessageEntity> decodeWithQJson(const QByteArray& bytes) {
    // Bytes that do not parse give an empty object here, and so an empty list rather than an
    // error.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    const QJsonArray array = root.value("messages").toArray();
    QList<MessageEntity> messages;
    messages.reserve(array.size());
    for (const QJsonValue& item : array) messages.append(qjsonMessage(item.toObject()));
    return messages;
}

// Reads the page into its DTO and then converts that to entities. Both steps are timed, since the
// Qt decode also ends in entities.
QList<MessageEntity> decodeWithReader(const QByteArray& bytes) {
    return readJson<MessagesResponseDto>(bytes).toEntity(std::nullopt).messages;
}

// The floor for the comparison: simdjson parses the whole page, but no field is read and no
// message is built.
void rawParse(benchmark::State& state) {
    const QByteArray& bytes = page();
    // Kept outside the loop so that its buffers are reused from pass to pass. The parsed root
    // points into the parser's memory and is good only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        const auto error = parser
                               .parse(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size()))
                               .get(root);
        // A run marked with an error leaves no median, so main finds 0 for it and stops.
        if (error != simdjson::SUCCESS) state.SkipWithError("the page is not JSON");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void decode(benchmark::State& state) {
    const QByteArray& bytes = page();
    for (auto _ : state) {
        // The list dies at the end of each pass, so freeing the messages is part of the measured
        // time, here as in the Qt decode.
        QList<MessageEntity> messages = decodeWithReader(bytes);
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void qjsonDecode(benchmark::State& state) {
    const QByteArray& bytes = page();
    for (auto _ : state) {
        QList<MessageEntity> messages = decodeWithQJson(bytes);
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// These names are the keys main looks the medians up by, so the two must change together.
BENCHMARK(rawParse)->Name("raw-parse")->Apply(bench_data::repeated);
BENCHMARK(decode)->Name("decode")->Apply(bench_data::repeated);
BENCHMARK(qjsonDecode)->Name("qjson")->Apply(bench_data::repeated);

}  // namespace

int main(int argc, char** argv) {
    // Both decodes must give the same messages, or the comparison says nothing.
    if (decodeWithReader(page()) != decodeWithQJson(page())) {
        std::cerr << "the two decodes disagree\n";
        return 1;
    }
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const auto time = [&](const char* name) { return bench_data::medianOf(*times, name); };
    const double raw = time("raw-parse");
    const double ours = time("decode");
    const double qjson = time("qjson");
    // A median of 0 means the benchmark gave no result, for instance because a filter on the
    // command line left it out. Stopping here also keeps the divisions below from a zero divisor.
    if (raw <= 0 || ours <= 0 || qjson <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    // Our decode is on top here and below in the next ratio. With medians of 5 ms raw, 20 ms ours
    // and 60 ms Qt, this prints 4.00 and the next 3.00: lower is better for the first, higher for
    // the second.
    std::printf("decode/raw-parse ratio: %.2f\n", ours / raw);
    std::printf("qjson/decode ratio: %.2f\n", qjson / ours);
    return 0;
}
