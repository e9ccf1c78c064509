/*
 * Feeds hand-written event JSON through parseEventDto and toEntity, flattens the resulting record
 * into one line of text and compares it with the line expected by the test table. Reading errors
 * are turned into text as well, so accepted and rejected inputs sit side by side in one table.
 * Single events go through outcome; whole poll answers go through answerOutcome, which shows what
 * a bad event does to its batch. The last test writes a parsed record back with writtenJson and
 * expects the second reading to describe the same record as the first.
 */
#include <QJsonDocument>
#include <QTest>

#include <stdexcept>

#include "data/real_time_events/dto/event_dto.h"
#include "data/real_time_events/dto/event_queue_dtos.h"
#include "test_registry.h"

namespace {
// An absent value prints as "-", a present but empty text prints as nothing, so an expected line
// tells the two apart. A text that is itself "-" would look absent, so rows should not use one.
QString optionalText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("-");
}

// Zero prints as "0" and stays distinct from an absent number, which prints as "-".
QString optionalNumber(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// Status and timestamp are joined with "@", as in idle@1594825445. Other keys of a presence entry,
// such as client or pushable, do not reach the text, so no row can check them through it.
QString presenceText(const std::optional<PresenceDetailEntity>& detail) {
    if (!detail) return QStringLiteral("-");
    return toWire(detail->status) + QLatin1Char('@') + QString::number(detail->timestamp);
}

// The quotes keep the text "true" apart from the flag true: a colour prints as "#76ce90" in
// quotes, a pin as bare true.
QString valueText(const SubscriptionValue& value) {
    if (const auto* flag = std::get_if<BoolSubscriptionValue>(&value.kind))
        return flag->value ? QStringLiteral("true") : QStringLiteral("false");
    // std::get throws std::bad_variant_access for a variant that holds neither a flag nor a text.
    // A further alternative in SubscriptionValue therefore needs its own branch here; outcome does
    // not catch that exception.
    return QLatin1Char('"') + std::get<StringSubscriptionValue>(value.kind).value +
           QLatin1Char('"');
}

// A channel message yields the channel name, a direct one the user ids joined with "+", so ids 8
// and 10 give 8+10. Names and emails of the people are left out.
QString recipientText(const DisplayRecipient& recipient) {
    if (recipient.isStream()) return recipient.streamName();
    QStringList ids;
    for (const RecipientEntity& person : recipient.recipients())
        ids.append(QString::number(person.userId));
    return ids.join(QLatin1Char('+'));
}

// The ids keep the order of the list, so a row also checks order: message_ids [58, 57] must print
// as 58,57. An empty list prints as nothing between the brackets the callers add.
QString idList(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids) out.append(QString::number(id));
    return out.join(QLatin1Char(','));
}

// One line per record with every field the domain record keeps, so a table row states the
// whole outcome.
QString describe(const AnyEventEntity& event) {
    const EventEntity& base = baseOf(event);
    // The kind, id and organization come from the part shared by all events, so this head is
    // printed for unsupported events too. Rows expect org=-1 because their JSON names no
    // organization id.
    const QString head = memberName(base.type) + QLatin1Char(' ') + QString::number(base.id) +
                         QStringLiteral(" org=") + QString::number(base.organizationId);
    // std::visit needs the same return type for each alternative, hence the explicit QString on
    // the lambda.
    const QString rest = std::visit(
        [](const auto& e) -> QString {
            using T = std::decay_t<decltype(e)>;
            // The branches must be if constexpr: the lambda is compiled once per event type, and
            // e.sender, for example, need not exist on the others. A type without a branch of its
            // own still compiles and ends in the final else, printing "-".
            if constexpr (std::is_same_v<T, TypingEventEntity>) {
                // Single-argument arg() fills the lowest marker still left, so the calls must
                // follow the marker order: op takes %1, the sender id %2, and the four-text call
                // fills %3 to %6 in one pass.
                return QStringLiteral("%1 sender=%2 %3 to=[%4] %5/%6")
                    .arg(toWire(e.op))
                    .arg(e.sender.userId)
                    .arg(toWire(e.messageType), idList(e.recipientIds), optionalNumber(e.streamId),
                         optionalText(e.topic));
            } else if constexpr (std::is_same_v<T, MessageEventEntity>) {
                // The subject goes in before the sender id and the flags are filled, so test
                // subjects must not contain text such as %1, which the next arg() would take for a
                // marker.
                return QStringLiteral("message=%1 %2 in %3 \"%4\" from %5 flags=%6")
                    .arg(e.message.id)
                    .arg(toWire(e.message.type), recipientText(e.message.displayRecipient),
                         e.message.subject)
                    .arg(e.message.senderId)
                    .arg(e.flags.join(QLatin1Char(',')));
            } else if constexpr (std::is_same_v<T, PresenceEventEntity>) {
                return QStringLiteral("user=%1 aggregated=%2 website=%3")
                    .arg(e.userId)
                    .arg(presenceText(e.presence.aggregated), presenceText(e.presence.website));
            } else if constexpr (std::is_same_v<T, UpdateMessageFlagsEventEntity>) {
                return QStringLiteral("%1 %2 [%3] all=%4")
                    .arg(toWire(e.op), toWire(e.flag), idList(e.messages))
                    .arg(e.all ? QStringLiteral("true") : QStringLiteral("false"));
            } else if constexpr (std::is_same_v<T, ReactionEventEntity>) {
                return QStringLiteral("%1 user=%2 message=%3 %4 %5 %6")
                    .arg(toWire(e.op))
                    .arg(e.userId)
                    .arg(e.messageId)
                    .arg(e.emojiName, e.emojiCode, toWire(e.reactionType));
            } else if constexpr (std::is_same_v<T, DeleteMessageEventEntity>) {
                // A deleted direct message has neither channel nor topic and prints stream=-
                // topic=-.
                return QStringLiteral("message=%1 stream=%2 topic=%3")
                    .arg(e.messageId)
                    .arg(optionalNumber(e.streamId), optionalText(e.topic));
            } else if constexpr (std::is_same_v<T, UpdateMessageEventEntity>) {
                // Stays empty unless isMove() holds, so a plain edit ends after its rendered
                // content. A row without the "moved" tail thus also checks that the event was not
                // taken for a move.
                QString moved;
                // The "from" side shows the old channel and topic, the "to" side the new ones. A
                // "-" on the "to" side means the event named no new value: a change of topic alone
                // in channel 5 gives "from 5/test to -/new_topic".
                if (e.isMove())
                    moved = QStringLiteral(" moved [%1] from %2/%3 to %4/%5 %6")
                                .arg(idList(e.messageIds), optionalNumber(e.streamId),
                                     optionalText(e.origSubject), optionalNumber(e.newStreamId),
                                     optionalText(e.subject), optionalText(e.propagateMode));
                return QStringLiteral("message=%1 \"%2\" %3")
                           .arg(e.messageId)
                           .arg(optionalText(e.content), optionalText(e.renderedContent)) +
                       moved;
            } else if constexpr (std::is_same_v<T, SubscriptionEventEntity>) {
                // streamId is a plain number here, not an optional one, so an event without
                // stream_id shows up as -1 and not as "-".
                return QStringLiteral("%1 stream=%2 %3=%4")
                    .arg(toWire(e.op))
                    .arg(e.streamId)
                    .arg(toWire(e.property), valueText(e.value));
            } else if constexpr (std::is_same_v<T, UserTopicEventEntity>) {
                return QStringLiteral("stream=%1 \"%2\" %3")
                    .arg(e.streamId)
                    .arg(e.topicName, memberName(e.visibilityPolicy));
            } else {
                // Kinds without a branch show only their head, for example "unsupported 7 org=-1
                // -".
                return QStringLiteral("-");
            }
        },
        event);
    return head + QLatin1Char(' ') + rest;
}

// The outcome of reading one event object as the document's root: its description, or where
// and why the reading failed.
QString outcome(const QByteArray& json) {
    // Parsing and conversion both happen inside the try, so an error from either step becomes part
    // of the compared text. Exceptions of other types leave the function and are not turned into a
    // row result.
    try {
        const JsonDocument document = JsonDocument::parse(json);
        return describe(toEntity(parseEventDto(document.root())));
    } catch (const JsonFormatError& error) {
        // The key is a path from the root, such as recipients[0].email. The second part tells what
        // was found there: "missing" for an absent key, the JSON type for a wrong type, or the
        // value itself when the type fits but the value is not accepted.
        return QStringLiteral("fails at %1: %2").arg(error.key(), error.actual());
    } catch (const std::invalid_argument& error) {
        // This error carries no key path, so the text has just its message. The row with a numeric
        // subscription value ends here.
        return QStringLiteral("fails: ") + QString::fromUtf8(error.what());
    }
}

// A poll answer as the connection sees it: result, queue id, and each event's kind and id.
QString answerOutcome(const QByteArray& json) {
    // Works on the whole answer, not on one event, so a format error reported here comes from the
    // envelope: result or events in the rows below. Errors inside single events are expected to
    // show up as unsupported or dropped entries in the list instead.
    try {
        const EventsByQueueIdResponseEntity answer =
            readJson<EventByQueueIdResponseDto>(json).toEntity();
        QStringList events;
        for (const AnyEventEntity& event : answer.events) {
            const EventEntity& base = baseOf(event);
            // Kind and id are enough here, since decodesEachKind compares the fields of each
            // record.
            events.append(memberName(base.type) + QLatin1Char(' ') + QString::number(base.id));
        }
        return QStringLiteral("%1 queue=%2 [%3]")
            .arg(answer.result, optionalText(answer.queueId), events.join(QStringLiteral(", ")));
    } catch (const JsonFormatError& error) {
        return QStringLiteral("fails at %1: %2").arg(error.key(), error.actual());
    }
}

// The record's own JSON, for the kinds that write one.
QJsonObject writtenJson(const AnyEventDto& dto) {
    return std::visit(
        [](const auto& event) -> QJsonObject {
            // The requires test asks whether this event type has a toJson(). Types without one
            // yield an empty object instead of a compile error, and writtenRecordsReadBack treats
            // that empty object as a failure.
            if constexpr (requires { event.toJson(); }) {
                return event.toJson();
            } else {
                return {};
            }
        },
        dto);
}

// A complete channel message to be pasted into an event as its "message" value. For a channel,
// display_recipient is a plain text. Rows built on it expect id 31, channel Denmark, subject
// "test" and sender 10, so changing a value here changes them too.
const QByteArray kStreamMessage =
    R"({"id": 31, "sender_id": 10, "content": "<p>First message</p>", "recipient_id": 23,)"
    R"( "timestamp": 1594825416, "client": "test suite", "subject": "test", "topic_links": [],)"
    R"( "is_me_message": false, "reactions": [], "submessages": [],)"
    R"( "sender_full_name": "King Hamlet", "sender_email": "user10@zulip.testserver",)"
    R"( "sender_realm_str": "zulip", "display_recipient": "Denmark", "type": "stream",)"
    R"( "stream_id": 1, "avatar_url": null, "content_type": "text/html"})";

// The direct counterpart: display_recipient is a list of people, there is no stream_id and the
// subject is empty. Its two people, ids 8 and 10 in that order, give the 8+10 in the expected
// line.
const QByteArray kDirectMessage =
    R"({"id": 40, "sender_id": 8, "content": "<p>hi</p>", "recipient_id": 27,)"
    R"( "timestamp": 1594825420, "subject": "", "is_me_message": false, "reactions": [],)"
    R"( "sender_full_name": "Iago", "type": "private", "avatar_url": null,)"
    R"( "display_recipient": [{"id": 8, "email": "iago@zulip.com", "full_name": "Iago"},)"
    R"( {"id": 10, "email": "hamlet@zulip.com", "full_name": "King Hamlet"}]})";
}  // namespace

// Event objects in the shapes the server documents, through the decoder one by one.
class EventRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs one event object with the line describe() must give for it, or with the
    // failure text from outcome(). Rows do not depend on each other, so ids may repeat between
    // them.
    void decodesEachKind_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        // The sender is listed among the recipients and stays in the list, giving [8,10]. An id of
        // 0 is a valid id, and the absent channel and topic print as -/-.
        QTest::newRow("typing start, direct, with recipients")
            << QByteArray(R"({"type": "typing", "op": "start", "message_type": "direct",)"
                          R"( "sender": {"user_id": 10, "email": "user10@zulip.testserver"},)"
                          R"( "recipients": [{"user_id": 8, "email": "user8@zulip.testserver"},)"
                          R"( {"user_id": 10, "email": "user10@zulip.testserver"}], "id": 0})")
            << "typing 0 org=-1 start sender=10 direct to=[8,10] -/-";
        // An id written as 7.0 is read as the whole number 7 for this kind; the heartbeat row with
        // the same spelling further down expects a failure instead.
        QTest::newRow("typing stop in a channel, id written 7.0")
            << QByteArray(R"({"type": "typing", "op": "stop", "message_type": "stream",)"
                          R"( "sender": {"user_id": 4, "email": "a@b.c"}, "stream_id": 3,)"
                          R"( "topic": "lunch", "id": 7.0})")
            << "typing 7 org=-1 stop sender=4 stream to=[] 3/lunch";
        // One bad list element fails the entire event, and the path names it by its zero-based
        // index.
        QTest::newRow("typing with a malformed recipient")
            << QByteArray(R"({"type": "typing", "op": "start", "message_type": "direct",)"
                          R"( "sender": {"user_id": 10, "email": "a@b.c"},)"
                          R"( "recipients": [{"user_id": 8}], "id": 1})")
            << "fails at recipients[0].email: missing";
        // The op has the right JSON type but a value outside the accepted set, so the failure
        // quotes the value itself.
        QTest::newRow("typing while editing a message (unknown op)")
            << QByteArray(R"({"type": "typing", "op": "edit_start", "message_type": "direct",)"
                          R"( "sender": {"user_id": 10, "email": "a@b.c"}, "id": 2})")
            << "fails at op: \"edit_start\"";
        QTest::newRow("message in a channel")
            << QByteArray(R"({"type": "message", "message": )" + kStreamMessage +
                          R"(, "flags": [], "id": 1})")
            << "message 1 org=-1 message=31 stream in Denmark \"test\" from 10 flags=";
        QTest::newRow("direct message with flags")
            << QByteArray(R"({"type": "message", "message": )" + kDirectMessage +
                          R"(, "flags": ["read", "mentioned"], "id": 2})")
            << "message 2 org=-1 message=40 private in 8+10 \"\" from 8 "
               "flags=read,mentioned";
        // An empty flags list is accepted, an absent one is not: flags is a required key of a
        // message event.
        QTest::newRow("message without flags")
            << QByteArray(R"({"type": "message", "message": )" + kStreamMessage + R"(, "id": 3})")
            << "fails at flags: missing";
        // Only the entry's whole-number timestamp reaches the line. The fractional
        // server_timestamp is there to show that it does not stop the event from being read.
        QTest::newRow("presence with a fractional server timestamp")
            << QByteArray(R"({"type": "presence", "user_id": 10,)"
                          R"( "email": "user10@zulip.testserver",)"
                          R"( "server_timestamp": 1594825445.320078373, "presence": {"website":)"
                          R"( {"client": "website", "status": "idle", "timestamp": 1594825445,)"
                          R"( "pushable": false}}, "id": 4})")
            << "presence 4 org=-1 user=10 aggregated=- website=idle@1594825445";
        // Both op and operation are given here and the next row gives op alone; each is read.
        QTest::newRow("flags: star added")
            << QByteArray(R"({"type": "update_message_flags", "op": "add", "operation": "add",)"
                          R"( "flag": "starred", "messages": [63], "all": false, "id": 5})")
            << "updateMessageFlags 5 org=-1 add starred [63] all=false";
        // message_details is accepted without leaving a trace in the line.
        QTest::newRow("flags: read removed, with message details")
            << QByteArray(R"({"type": "update_message_flags", "op": "remove",)"
                          R"( "flag": "read", "messages": [63, 64], "message_details":)"
                          R"( {"63": {"type": "stream", "stream_id": 22, "topic": "lunch"}},)"
                          R"( "all": false, "id": 6})")
            << "updateMessageFlags 6 org=-1 remove read [63,64] all=false";
        // The flag of this event comes from a fixed set, so "mentioned" fails, although the same
        // word passes in the flags list of a message event above.
        QTest::newRow("flags: a flag the client does not follow")
            << QByteArray(R"({"type": "update_message_flags", "op": "add",)"
                          R"( "flag": "mentioned", "messages": [1], "all": false, "id": 7})")
            << "fails at flag: \"mentioned\"";
        QTest::newRow("reaction added")
            << QByteArray(R"({"type": "reaction", "op": "add", "user_id": 10, "user":)"
                          R"( {"user_id": 10, "email": "a@b.c", "full_name": "King Hamlet"},)"
                          R"( "message_id": 32, "emoji_name": "tada", "emoji_code": "1f389",)"
                          R"( "reaction_type": "unicode_emoji", "id": 8})")
            << "reaction 8 org=-1 add user=10 message=32 tada 1f389 unicode_emoji";
        // No nested user object here, unlike the row before: the user id is taken from the
        // top-level user_id.
        QTest::newRow("custom emoji reaction removed")
            << QByteArray(R"({"type": "reaction", "op": "remove", "user_id": 3,)"
                          R"( "message_id": 9, "emoji_name": "party", "emoji_code": "12",)"
                          R"( "reaction_type": "realm_emoji", "id": 9})")
            << "reaction 9 org=-1 remove user=3 message=9 party 12 realm_emoji";
        QTest::newRow("direct message deleted")
            << QByteArray(R"({"type": "delete_message", "message_type": "private",)"
                          R"( "message_id": 37, "id": 10})")
            << "deleteMessage 10 org=-1 message=37 stream=- topic=-";
        QTest::newRow("channel message deleted")
            << QByteArray(R"({"type": "delete_message", "message_type": "stream",)"
                          R"( "message_id": 38, "stream_id": 5, "topic": "lunch", "id": 11})")
            << "deleteMessage 11 org=-1 message=38 stream=5 topic=lunch";
        // message_type is required even though describe() does not print it.
        QTest::newRow("deletion without message_type")
            << QByteArray(R"({"type": "delete_message", "message_id": 38, "id": 12})")
            << "fails at message_type: missing";
        // message_ids is present, yet nothing about channel or topic changed, so the line must
        // have no "moved" tail.
        QTest::newRow("message edited")
            << QByteArray(R"({"type": "update_message", "user_id": 10, "edit_timestamp": 1,)"
                          R"( "message_id": 58, "orig_content": "hello",)"
                          R"( "content": "new content", "rendered_content": "<p>new content</p>",)"
                          R"( "message_ids": [58], "flags": [], "rendering_only": false,)"
                          R"( "id": 13})")
            << "updateMessage 13 org=-1 message=58 \"new content\" <p>new content</p>";
        // Without content the first part reads "-" in quotes followed by a bare "-". There is no
        // new_stream_id, so the target shows as -/new_topic, and the ids keep their order 58,57.
        QTest::newRow("topic moved, no content")
            << QByteArray(R"({"type": "update_message", "user_id": 10, "edit_timestamp": 1,)"
                          R"( "message_id": 58, "stream_id": 5, "orig_subject": "test",)"
                          R"( "subject": "new_topic", "propagate_mode": "change_all",)"
                          R"( "message_ids": [58, 57], "flags": [], "rendering_only": false,)"
                          R"( "id": 14})")
            << "updateMessage 14 org=-1 message=58 \"-\" - moved [58,57] from 5/test to "
               "-/new_topic change_all";
        // The mirror case: a new channel but no new subject, so the target reads 6/-. A changed
        // channel alone is enough to count as a move.
        QTest::newRow("moved to another channel, same topic")
            << QByteArray(R"({"type": "update_message", "user_id": 10, "edit_timestamp": 1,)"
                          R"( "message_id": 58, "stream_id": 5, "new_stream_id": 6,)"
                          R"( "orig_subject": "test", "propagate_mode": "change_one",)"
                          R"( "message_ids": [58], "flags": [], "rendering_only": false,)"
                          R"( "id": 15})")
            << "updateMessage 15 org=-1 message=58 \"-\" - moved [58] from 5/test to 6/- "
               "change_one";
        // A null user_id must not fail the event, and neither must the lack of content and
        // rendered content.
        QTest::newRow("rendering-only update without a body")
            << QByteArray(R"({"type": "update_message", "user_id": null, "edit_timestamp": 1,)"
                          R"( "message_id": 58, "message_ids": [58], "flags": [],)"
                          R"( "rendering_only": true, "id": 16})")
            << "updateMessage 16 org=-1 message=58 \"-\" -";
        QTest::newRow("channel pinned")
            << QByteArray(R"({"op": "update", "type": "subscription", "property": "pin_to_top",)"
                          R"( "value": true, "stream_id": 11, "id": 15})")
            << "subscription 15 org=-1 update stream=11 pin_to_top=true";
        // The lack of stream_id is no error for this kind; the record then holds -1.
        QTest::newRow("channel colour without stream_id")
            // A plain literal: moc misreads a "#" inside a raw one.
            << QByteArray(
                   "{\"op\": \"update\", \"type\": \"subscription\", "
                   "\"property\": \"color\", \"value\": \"#76ce90\", \"id\": 16}")
            << "subscription 16 org=-1 update stream=-1 color=\"#76ce90\"";
        // The failure names property, not op. The same event serves below as the unreadable one
        // inside a batch.
        QTest::newRow("peer_add: no property")
            << QByteArray(R"({"type": "subscription", "op": "peer_add", "stream_ids": [9],)"
                          R"( "user_ids": [12], "id": 17})")
            << "fails at property: missing";
        QTest::newRow("subscription property the client does not know")
            << QByteArray(R"({"op": "update", "type": "subscription", "property": "is_sparkly",)"
                          R"( "value": true, "stream_id": 11, "id": 18})")
            << "fails at property: \"is_sparkly\"";
        // The type of the value is rejected with std::invalid_argument, so the text has no key
        // path, only the message with the offending value 3.
        QTest::newRow("subscription value that is a number")
            << QByteArray(R"({"op": "update", "type": "subscription", "property": "color",)"
                          R"( "value": 3, "stream_id": 11, "id": 19})")
            << "fails: Unsupported value type for SubscriptionValue. Expected bool or String, "
               "got: 3";
        QTest::newRow("topic muted")
            << QByteArray(R"({"id": 20, "type": "user_topic", "stream_id": 1,)"
                          R"( "topic_name": "topic", "last_updated": 1594825442,)"
                          R"( "visibility_policy": 1})")
            << "userTopic 20 org=-1 stream=1 \"topic\" muted";
        // A number outside the table is reported as the bare value 4, without the quotes that
        // rejected texts get.
        QTest::newRow("topic policy outside the table")
            << QByteArray(R"({"id": 21, "type": "user_topic", "stream_id": 1,)"
                          R"( "topic_name": "topic", "visibility_policy": 4})")
            << "fails at visibility_policy: 4";
        // A heartbeat has no record kind of its own: it becomes an unsupported record that keeps
        // its id.
        QTest::newRow("heartbeat")
            << QByteArray(R"({"type": "heartbeat", "id": 7})") << "unsupported 7 org=-1 -";
        // The id must be written as a whole number here; 7.0 is reported by its JSON type, while
        // the typing event above accepts it.
        QTest::newRow("heartbeat whose id is written 7.0")
            << QByteArray(R"({"type": "heartbeat", "id": 7.0})") << "fails at id: number";
        // The further keys, op and person, are neither checked nor kept.
        QTest::newRow("realm_user with further keys")
            << QByteArray(R"({"type": "realm_user", "op": "add", "person":)"
                          R"( {"user_id": 38, "full_name": "full name"}, "id": 8})")
            << "unsupported 8 org=-1 -";
        QTest::newRow("a type the client has never heard of")
            << QByteArray(R"({"type": "has_zoom_token", "value": true, "id": 22})")
            << "unsupported 22 org=-1 -";
        // An unknown type gives an unsupported record, but an absent one or one that is not a text
        // is a format error.
        QTest::newRow("no type") << QByteArray(R"({"id": 23})") << "fails at type: missing";
        QTest::newRow("type that is not a text")
            << QByteArray(R"({"type": 5, "id": 24})") << "fails at type: number";
    }
    void decodesEachKind() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(outcome(json), expected);
    }

    // One event that cannot be read neither stalls the queue nor takes its batch down: it stays
    // as an unsupported record with its id, so the last event id still advances past it.
    void answersReadEventByEvent_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // A readable event with id 3, put after the bad element in the first two rows to prove
        // that reading goes on past it.
        const QByteArray typing = R"({"type": "typing", "op": "start", "message_type": "direct",)"
                                  R"( "sender": {"user_id": 10, "email": "a@b.c"}, "id": 3})";
        // Read alone, the peer_add event fails at property; inside an answer it turns into
        // "unsupported 2" and keeps its place between its neighbours.
        QTest::newRow("an unreadable event between two good ones")
            << QByteArray(R"({"result": "success", "msg": "", "events": [)"
                          R"({"type": "message", "message": )" +
                          kStreamMessage +
                          R"(, "flags": [], "id": 1},)"
                          R"( {"type": "subscription", "op": "peer_add", "stream_ids": [9],)"
                          R"( "user_ids": [12], "id": 2}, )" +
                          typing + "]}")
            << "success queue=- [message 1, unsupported 2, typing 3]";
        // The number 5 has no id to keep, so it leaves no entry at all instead of an unsupported
        // one.
        QTest::newRow("an element that is not an object")
            << QByteArray(R"({"result": "success", "msg": "", "events": [5, )" + typing + "]}")
            << "success queue=- [typing 3]";
        // An object that cannot be read and has no id is dropped in the same way, and the answer
        // still succeeds with an empty list.
        QTest::newRow("an unreadable event without an id")
            << QByteArray(R"({"result": "success", "msg": "", "events": [{"type": "typing"}]})")
            << "success queue=- []";
        // A null list reads like an absent one, giving no events, while queue_id is kept.
        QTest::newRow("events null, with a queue id")
            << QByteArray(R"({"result": "success", "msg": "", "events": null, "queue_id": "q2"})")
            << "success queue=q2 []";
        QTest::newRow("no events")
            << QByteArray(R"({"result": "success", "msg": ""})") << "success queue=- []";
        // The tolerance covers list elements, not the envelope: without result, or with events of
        // the wrong type as in the next row, the whole answer fails.
        QTest::newRow("no result")
            << QByteArray(R"({"msg": "", "events": []})") << "fails at result: missing";
        QTest::newRow("events that are not a list")
            << QByteArray(R"({"result": "success", "msg": "", "events": {}})")
            << "fails at events: object";
    }
    void answersReadEventByEvent() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(answerOutcome(json), expected);
    }

    // What the records write reads back as the same record.
    void writtenRecordsReadBack_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("typing") << QByteArray(
            R"({"type": "typing", "op": "stop", "message_type": "stream",)"
            R"( "sender": {"user_id": 4, "email": "a@b.c"}, "stream_id": 3,)"
            R"( "topic": "lunch", "id": 7})");
        QTest::newRow("message") << QByteArray(R"({"type": "message", "message": )" +
                                               kDirectMessage + R"(, "flags": ["read"], "id": 2})");
        QTest::newRow("flags") << QByteArray(
            R"({"type": "update_message_flags", "op": "add", "flag": "starred",)"
            R"( "messages": [63, 2], "all": false, "id": 5})");
        // Covers the reaction type zulip_extra_emoji, which the decoding table above does not use.
        QTest::newRow("reaction") << QByteArray(
            R"({"type": "reaction", "op": "remove", "user_id": 3,)"
            R"( "message_id": 9, "emoji_name": "party", "emoji_code": "12",)"
            R"( "reaction_type": "zulip_extra_emoji", "id": 9})");
        QTest::newRow("edit") << QByteArray(
            R"({"type": "update_message", "message_id": 58, "content": "c",)"
            R"( "rendered_content": "<p>c</p>", "id": 13})");
        // Carries both channels and both subjects together with propagate_mode, so the "moved"
        // tail has no "-" that could hide a key lost in writing.
        QTest::newRow("move") << QByteArray(
            R"({"type": "update_message", "message_id": 58, "message_ids": [58, 57],)"
            R"( "stream_id": 5, "new_stream_id": 6, "orig_subject": "a", "subject": "b",)"
            R"( "propagate_mode": "change_all", "id": 14})");
        // An unsupported event must be writable as well; its line holds only the kind and id 70.
        QTest::newRow("heartbeat") << QByteArray(R"({"type": "heartbeat", "id": 70})");
    }
    void writtenRecordsReadBack() {
        QFETCH(QByteArray, json);
        // Comparing the description lines, not the JSON, leaves the writer free in key order and
        // layout. In return, a field that describe() does not print is not checked.
        const QString original = outcome(json);
        const JsonDocument document = JsonDocument::parse(json);
        // Parsed a second time outside outcome(), so a row parseEventDto rejects throws here and
        // cannot pass by comparing two equal failure texts.
        const QJsonObject written = writtenJson(parseEventDto(document.root()));
        // Empty means the kind has no toJson() or wrote nothing, so there would be nothing to read
        // back.
        QVERIFY(!written.isEmpty());
        // The object is serialized to bytes first, so the second reading takes the same path
        // through the JSON parser as the first.
        QCOMPARE(outcome(QJsonDocument(written).toJson()), original);
    }
};

// The class carries Q_OBJECT inside a .cpp, so its generated .moc has to be included here, after
// the class definition.
CORVALUND_TEST(EventRecordsTest)
#include "event_records_test.moc"
