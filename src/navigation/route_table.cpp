/*
 * Translates between location text, the entries of a fixed route table and the data a page is
 * created from. The table is built once and searched in its declared order, so that order decides
 * which route wins a match and where a branch starts. matchLocation cuts and splits a path and
 * yields a chain of table indexes with decoded parameters; buildPage takes that match and fills
 * the properties for the last route of the chain. namedLocation goes the other way, from a name
 * and parameters to an encoded path. Route names and parameter keys are plain strings repeated in
 * the table and in buildPage, so both places must change together.
 */
#include "navigation/route_table.h"

#include <QRectF>
#include <QRegularExpression>
#include <QUrl>

namespace {
using T = RouteTransition;

QList<RouteDefinition> buildTable() {
    QList<RouteDefinition> table;
    // Returns the new entry's index, which a child route stores as its parent. A parent therefore
    // has to be added before its children.
    const auto add = [&table](RouteDefinition route) {
        table.append(std::move(route));
        return static_cast<int>(table.size() - 1);
    };
    // The shell's branches, in branch order.
    add({"/my-activity", "/my-activity", "MyActivity", T::platformDefault, 0});
    add({"/messenger", "/messenger", "Messenger", T::platformDefault, 1});
    add({"/calendar", "/calendar", "Lk", T::platformDefault, 2});
    add({"/mail", "/mail", "Lk", T::platformDefault, 3});
    // This entry has to stay ahead of the other one with branch 4, because branchInitialRoute
    // returns the first entry that carries the branch's number.
    add({"/profile", "/profile", "Profile", T::platformDefault, 4});
    add({"/profile-info", "/profile-info", "ProfilePersonalInfoPage", T::platformDefault, 4});

    // Beside the shell.
    add({"/direct-messages/:chatId/:userId", "/chat", "Chat"});
    const int groupChat = add({"/group-chat/:chatId/:userIds", "/group-chat", "Chat"});
    // Name and segment differ here: paths contain chat_info, while lookups by name and buildPage
    // use chat-info. The -1 repeats the default branch so that the parent index can follow it.
    add({"chat_info", "chat-info", "InfoPage", T::platformDefault, -1, groupChat});
    // A path such as /channels/5/7/news has four segments against the three here, and this route
    // has no children, so matching moves on to the topic route.
    add({"/channels/:chatId/:channelId", "/channel-chat", "ChannelChat", T::none});
    const int topic =
        add({"/channels/:chatId/:channelId/:topicName", "/channel-chat/topic", "ChannelChat"});
    add({"channel_info", "channel-info", "InfoPage", T::platformDefault, -1, topic});
    add({"/all-services", "/all-services", "AllServicesPage"});
    add({"/", "/", "Splash", T::fade});
    add({"/paste-base-url", "/paste-base-url", "PasteBaseUrl"});
    const int auth = add({"/auth", "/auth", "Auth", T::fade});
    // The leading slash has no effect on a child: routePattern splits the segment and joins it to
    // the parent's, which gives /auth/paste-token.
    add({"/paste-token", "/paste-token", "PasteCodeView", T::platformDefault, -1, auth});
    add({"/image-full-screen", "/image-full-screen", "ImageFullScreen", T::fade});
    add({"/video-full-screen", "/video-full-screen", "AuthorizedVideoFullScreenPage", T::fade});
    add({"/call", "/call", "CallWebViewPage"});
    add({"/force-update", "/force-update", "UpdateForce"});
    add({"/theme-settings", "/theme-settings", "ThemeSettings"});
    add({"/logger-screen", "/logger-screen", "LoggerScreen"});
    add({"/starred", "/starred", "Starred"});
    add({"/mentions", "/mentions", "Mentions"});
    add({"/reactions", "/reactions", "Reactions"});
    add({"/drafts", "/drafts", "Drafts"});
    add({"/logs", "/logs", "Logs"});
    return table;
}

// Dropping empty parts turns "/" into an empty list and makes "//mail/" equal to "/mail".
QStringList segmentsOf(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QStringList patternSegments(int index) {
    return segmentsOf(routePattern(index));
}

bool isParameter(const QString& segment) {
    return segment.startsWith(QLatin1Char(':'));
}

// Matches `segments` from `from` against route `index` and, past its own pattern, its
// children. The chain is built outermost first.
bool matchRoute(int index, const QStringList& segments, RouteMatch& match) {
    // The pattern already includes the parents' segments, so each level compares the path from its
    // start again. That is why a child's parameters are complete without merging in the parent's.
    // `match` is written only on success.
    const QStringList pattern = patternSegments(index);
    if (pattern.size() > segments.size()) return false;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Literal segments are compared in decoded form as well, so /m%61il reaches the mail
        // route.
        const QString decoded = QUrl::fromPercentEncoding(segments[i].toUtf8());
        if (isParameter(pattern[i])) {
            params.insert(pattern[i].mid(1), decoded);
        } else if (pattern[i] != decoded) {
            return false;
        }
    }
    const auto& table = routeTable();
    // Segments are left over, so this route counts only if a child accounts for the whole path.
    // For /group-chat/5/1,2/chat_info the group route (index 7) covers three of the four segments,
    // its child (index 8) covers all four, and the chain becomes {7, 8}.
    if (pattern.size() < segments.size()) {
        for (int child = 0; child < table.size(); ++child) {
            if (table[child].parent != index) continue;
            RouteMatch inner;
            if (!matchRoute(child, segments, inner)) continue;
            match.chain = QList<int>{index} + inner.chain;
            match.params = inner.params;
            return true;
        }
        // A matching prefix is not enough: /mail/5 fits the mail route's single segment, finds no
        // child and fails.
        return false;
    }
    match.chain = {index};
    match.params = params;
    return true;
}

// Gives nothing when the key is absent or holds another type. Text is not converted, so "42" gives
// nothing, whereas a double passes if it has no fractional part: 42.0 gives 42 and 42.5 gives
// nothing.
std::optional<qint64> integerExtra(const QVariantMap& extra, const QString& key) {
    const QVariant value = extra.value(key);
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return value.toLongLong();
        case QMetaType::Double: {
            const double number = value.toDouble();
            if (number == static_cast<double>(static_cast<qint64>(number)))
                return static_cast<qint64>(number);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// An absent number becomes an invalid QVariant, so the key is still inserted into the properties,
// with no value behind it.
QVariant optionalValue(std::optional<qint64> value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A parameter that the match lacks reads as an empty string, which fails the conversion too, so
// both cases end in a RouteError. Router::pagesFor turns that into an error page.
qint64 integerParam(const RouteMatch& match, const QString& name) {
    bool ok = false;
    const qint64 value = match.params.value(name).toLongLong(&ok, 10);
    if (!ok)
        throw RouteError(("path parameter " + name + " is not a decimal integer").toStdString());
    return value;
}

// The message ids that the conversation routes read from their extra.
void addMessageIds(QVariantMap& properties, const QVariant& extra) {
    const QVariantMap map = extra.toMap();
    properties.insert("messageId", optionalValue(integerExtra(map, "messageId")));
    properties.insert("focusedMessageId", optionalValue(integerExtra(map, "focusedMessageId")));
}

// The path parameters of the direct and group chat route.
void addGroupChatParams(QVariantMap& properties, const RouteMatch& match) {
    properties.insert("chatId", integerParam(match, "chatId"));
    QVariantList userIds;
    // The split keeps empty pieces, so "12,34" gives two ids, while "12,,34" or a trailing comma
    // throws instead of silently losing an entry.
    for (const QString& piece : match.params.value("userIds").split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok, 10);
        if (!ok) throw RouteError("path parameter userIds holds a piece that is no integer");
        userIds.append(id);
    }
    properties.insert("userIds", userIds);
}

// The path parameters of the channel routes; no topic name for the whole channel.
void addChannelParams(QVariantMap& properties, const RouteMatch& match) {
    properties.insert("chatId", integerParam(match, "chatId"));
    properties.insert("channelId", integerParam(match, "channelId"));
    // Testing for the key, not for empty text, lets the page tell the whole channel (an invalid
    // value) from a topic.
    properties.insert("topicName", match.params.contains("topicName")
                                       ? QVariant(match.params.value("topicName"))
                                       : QVariant());
}

QString textExtra(const QVariantMap& map, const QString& key) {
    return map.value(key).toString();
}
}  // namespace

const QList<RouteDefinition>& routeTable() {
    // Built on the first call and kept until the program ends, so references and indexes into it
    // stay valid. buildTable must not call routeTable, since re-entering the initialisation of a
    // static is undefined.
    static const QList<RouteDefinition> table = buildTable();
    return table;
}

QString routePattern(int index) {
    const RouteDefinition& route = routeTable().at(index);
    // The recursion climbs the parents and ends at a top-level route, whose segment is returned as
    // written. Index 8 gives /group-chat/:chatId/:userIds/chat_info.
    if (route.parent < 0) return route.segment;
    const QStringList parts = segmentsOf(routePattern(route.parent)) + segmentsOf(route.segment);
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

int routeIndexByName(const QString& name) {
    const auto& table = routeTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].name == name) return i;
    }
    return -1;
}

// Meant for the shell's branch numbers: passing -1 would find the first route beside the shell, as
// those entries carry that value.
int branchInitialRoute(int branch) {
    const auto& table = routeTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].branch == branch) return i;
    }
    return -1;
}

std::optional<RouteMatch> matchLocation(const QString& location) {
    QString path = location;
    // The cut comes before splitting and decoding, so an encoded "?" (%3F) remains part of its
    // segment.
    if (const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]"))); cut >= 0)
        path.truncate(cut);
    const QStringList segments = segmentsOf(path);
    const auto& table = routeTable();
    for (int i = 0; i < table.size(); ++i) {
        // Children are reached through their parent in matchRoute; matching them here would leave
        // the parent out of the chain.
        if (table[i].parent >= 0) continue;
        RouteMatch match;
        if (!matchRoute(i, segments, match)) continue;
        // Rejoined from the raw segments, so the path is still percent-encoded but has no doubled
        // or trailing slashes.
        match.path = QLatin1Char('/') + segments.join(QLatin1Char('/'));
        return match;
    }
    return std::nullopt;
}

QString namedLocation(const QString& name, const QHash<QString, QString>& params) {
    const int index = routeIndexByName(name);
    if (index < 0) throw RouteError(("no route named " + name).toStdString());
    QStringList parts;
    // Only the parameters named in the pattern are looked up and others are ignored, so a child's
    // full set can also fill its parent's pattern.
    for (const QString& segment : segmentsOf(routePattern(index))) {
        if (!isParameter(segment)) {
            parts.append(segment);
            continue;
        }
        const QString key = segment.mid(1);
        const QString value = params.value(key);
        // An empty value is refused like a missing one: its segment would vanish when the location
        // is split, and the path would no longer fit the pattern.
        if (value.isEmpty())
            throw RouteError(("route " + name + " needs the parameter " + key).toStdString());
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

PageSetup buildPage(const RouteMatch& match, const QVariant& extra, ScreenSize widthClass) {
    const RouteDefinition& route = routeTable().at(match.route());
    // A route whose name has no case below keeps these values: no properties, and its extra is not
    // read.
    PageSetup setup{route.page, {}, route.transition, {}, false};
    const QString& name = route.name;
    if (name == QLatin1String("/chat")) {
        // On these widths the chat list shows direct conversations in its own pane. The view
        // follows the window's width as it changes, hence the flag besides the answer for now.
        setup.collapsesOnWide = true;
        setup.empty = widthClass == ScreenSize::desktop || widthClass == ScreenSize::laptop;
        setup.properties.insert("chatId", integerParam(match, "chatId"));
        // The single user is wrapped in a list because the same Chat page receives a list of ids
        // from the group route.
        setup.properties.insert("userIds", QVariantList{integerParam(match, "userId")});
        addMessageIds(setup.properties, extra);
    } else if (name == QLatin1String("/group-chat")) {
        addGroupChatParams(setup.properties, match);
        addMessageIds(setup.properties, extra);
    } else if (name == QLatin1String("/channel-chat") ||
               name == QLatin1String("/channel-chat/topic")) {
        addChannelParams(setup.properties, match);
        addMessageIds(setup.properties, extra);
    } else if (name == QLatin1String("chat-info") || name == QLatin1String("channel-info")) {
        const bool isChannel = name == QLatin1String("channel-info");
        setup.properties.insert("isChannel", isChannel);
        // The conversation's own values, from the parent route's path.
        if (isChannel)
            addChannelParams(setup.properties, match);
        else
            addGroupChatParams(setup.properties, match);
    } else if (name == QLatin1String("/image-full-screen")) {
        // Only the address: the page loads the picture through the views' image cache.
        setup.properties.insert("imageUrl", textExtra(extra.toMap(), "imageUrl"));
        // Where the picture was shown in the window: it flies from there to the page and back.
        const QVariant hero = extra.toMap().value(QStringLiteral("heroRect"));
        // Without a rectangle under this key the property is left out altogether, rather than set
        // to an empty rectangle.
        if (hero.metaType().id() == QMetaType::QRectF || hero.metaType().id() == QMetaType::QRect)
            setup.properties.insert("heroRect", hero.toRectF());
    } else if (name == QLatin1String("/video-full-screen")) {
        const QString fileUrl = textExtra(extra.toMap(), "fileUrl").trimmed();
        setup.properties.insert("fileUrl", fileUrl);
        // Opening the same address twice gives equal keys, so both count as one page. The trimmed
        // address is used, so surrounding spaces make no difference.
        setup.key = QStringLiteral("video:") + fileUrl;
    } else if (name == QLatin1String("/call")) {
        const QString meetUrl = extra.toString();
        // Here the extra is the address itself, not a map. Without one the page is replaced by an
        // empty box and gets no meetUrl.
        if (meetUrl.isEmpty()) {
            setup.empty = true;
            return setup;
        }
        setup.properties.insert("meetUrl", meetUrl);
    }
    return setup;
}
