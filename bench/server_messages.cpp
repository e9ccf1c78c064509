/*
 * Builds synthetic server messages and whole answer pages as JSON. One seeded generator travels by
 * reference from serverPage through serverMessage into htmlContent, so each draw shifts the ones
 * after it, and adding, removing or reordering a draw changes the rest of the page. The index
 * decides the message's shape (channel or direct, edited, avatar, flags), while the generator
 * picks people, HTML fragments and reactions. htmlContentOf stands outside that chain with a
 * generator of its own, so its text for an index need not match the page's.
 */
#include "server_messages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bench_data {
const QStringList kPeople{"Анна Смирнова", "Jonas Weber", "Priya Raman", "Олег Петров",
                          "Chen Wei",      "Maria Lopez", "Tom Baker",   "Екатерина Волкова"};
const QStringList kEmoji{"thumbs_up", "heart", "tada", "octopus", "eyes", "rocket"};

QString htmlContent(QRandomGenerator& random, int index) {
    QString html;
    // Only the first fragment looks at this; the others read the same for every index.
    const bool russian = index % 3 == 0;
    // The length is checked before each append and fragments go in whole, so the tags stay
    // balanced and the text ends at 1,000 characters or slightly above. These are UTF-16 units:
    // Cyrillic text takes more bytes once encoded as UTF-8.
    while (html.size() < 1000) {
        switch (random.bounded(5)) {
            case 0:
                html += russian ? QStringLiteral(
                                      "<p>Коллеги, посмотрите, пожалуйста, последний "
                                      "вариант макета: я поправила отступы и цвета.</p>")
                                : QStringLiteral(
                                      "<p>Could you look at the latest mock-up? I fixed "
                                      "the spacing and the colours of the header.</p>");
                break;
            case 1:
                // The first arg() replaces every %1, so a draw of 42 gives user id 42 and topic
                // v42 in both the link and its text; the second then fills %2. The upper bound is
                // exclusive: ids run from 1 to 399.
                html +=
                    QStringLiteral(
                        "<p><span class=\"user-mention\" data-user-id=\"%1\">@%2</span> see "
                        "<a href=\"https://chat.example.com/#narrow/channel/5-design/topic/v%1\">"
                        "#design &gt; v%1</a></p>")
                        .arg(random.bounded(1, 400))
                        .arg(kPeople[random.bounded(kPeople.size())]);
                break;
            case 2:
                html += QStringLiteral(
                            "<div class=\"codehilite\" "
                            "data-code-language=\"C++\"><pre><span></span><code>"
                            "<span class=\"k\">auto</span> x = <span class=\"mi\">%1</span>;\n"
                            "</code></pre></div>")
                            .arg(index);
                break;
            case 3:
                html += QStringLiteral(
                    "<ul>\n<li>first point</li>\n<li>second point with <strong>bold</strong> "
                    "and <em>emphasis</em></li>\n</ul>");
                break;
            default:
                html += QStringLiteral(
                    "<p><span aria-label=\"smile\" class=\"emoji emoji-1f642\" role=\"img\" "
                    "title=\"smile\">:smile:</span> "
                    "\u00ab\u0433\u043e\u0442\u043e\u0432\u043e\u00bb"
                    "</p>");
        }
    }
    return html;
}

QString htmlContentOf(int index) {
    // Seeding from the index alone makes the result independent of call order.
    QRandomGenerator random{quint32(index)};
    return htmlContent(random, index);
}

namespace {
// The name follows from the id by the same modulo as sender_full_name below, so a user keeps one
// name and email across messages: id 9 takes entry 1 of the eight.
QJsonObject person(int userId) {
    return {{"id", userId},
            {"email", QStringLiteral("user%1@example.com").arg(userId)},
            {"full_name", kPeople[userId % kPeople.size()]},
            {"is_mirror_dummy", false}};
}
}  // namespace

QJsonObject serverMessage(QRandomGenerator& random, int index) {
    const bool channel = index % 4 != 0;
    const int sender = random.bounded(1, 400);
    // Ids and timestamps rise with the index, so a page runs from oldest to newest. Channel
    // recipients fall in 20 to 26 and direct ones in 500 to 510, so the two kinds never share an
    // id. Every fifth avatar is JSON null; the others pad the number to 32 hex digits, sender 1
    // ending in 1eef.
    QJsonObject message{
        {"id", 100000 + index},
        {"sender_id", sender},
        {"content", htmlContent(random, index)},
        {"recipient_id", channel ? 20 + index % 7 : 500 + index % 11},
        {"timestamp", 1700000000 + index * 37},
        {"client", "website"},
        {"subject", channel ? QStringLiteral("release %1").arg(index % 13) : QString()},
        {"topic_links", QJsonArray{}},
        {"is_me_message", false},
        {"submessages", QJsonArray{}},
        {"sender_full_name", kPeople[sender % kPeople.size()]},
        {"sender_email", QStringLiteral("user%1@example.com").arg(sender)},
        {"sender_realm_str", "acme"},
        {"type", channel ? "stream" : "private"},
        {"avatar_url", index % 5 == 0
                           ? QJsonValue()
                           : QJsonValue(QStringLiteral("https://secure.gravatar.com/avatar/%1?d="
                                                       "identicon&version=1")
                                            .arg(sender * 7919, 32, 16, QLatin1Char('0')))},
        {"content_type", "text/html"},
        {"flags", index % 2 ? QJsonArray{"read"} : QJsonArray{"read", "mentioned", "starred"}},
    };
    if (channel) {
        // The same remainder drives name, stream id and recipient id, which keeps them consistent:
        // index 9 gives design-2, stream 7 and recipient 22.
        message.insert("display_recipient", QStringLiteral("design-%1").arg(index % 7));
        message.insert("stream_id", 5 + index % 7);
    } else {
        QJsonArray people{person(sender)};
        // Adds one to three people after the sender: index 4 adds two, making three entries. They
        // are drawn independently, so an id may repeat.
        for (int i = 0; i <= index % 3; ++i) people.append(person(random.bounded(1, 400)));
        message.insert("display_recipient", people);
    }
    if (index % 10 == 0) {
        message.insert("last_edit_timestamp", 1700000100 + index);
        message.insert("edit_history",
                       QJsonArray{QJsonObject{{"timestamp", 1700000100 + index},
                                              {"user_id", sender},
                                              {"prev_content", "earlier text"},
                                              {"prev_rendered_content", "<p>earlier text</p>"}}});
    }
    QJsonArray reactions;
    // The count, 0 to 3, is drawn once in the initializer; drawn in the condition, it would change
    // on each pass. Only a third reaction is a realm emoji.
    for (int i = 0, n = random.bounded(4); i < n; ++i) {
        reactions.append(QJsonObject{{"emoji_name", kEmoji[random.bounded(kEmoji.size())]},
                                     {"emoji_code", QStringLiteral("1f%1").arg(400 + i)},
                                     {"reaction_type", i == 2 ? "realm_emoji" : "unicode_emoji"},
                                     {"user_id", random.bounded(1, 400)}});
    }
    message.insert("reactions", reactions);
    return message;
}

QByteArray serverPage(int count) {
    // With a fixed seed, a shorter page is also the exact beginning of a longer one.
    QRandomGenerator random(20240611);
    QJsonArray messages;
    for (int i = 0; i < count; ++i) messages.append(serverMessage(random, i));
    const QJsonObject page{{"result", "success"},      {"msg", ""},
                           {"anchor", 10000000000LL},  {"found_anchor", false},
                           {"found_newest", true},     {"found_oldest", false},
                           {"history_limited", false}, {"messages", messages}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}
}  // namespace bench_data
