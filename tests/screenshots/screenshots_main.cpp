// Renders the scenes declared in the scene folder to PNG files, offscreen. Every *.json file
// there belongs to one area and lists its scenes; the keys of a scene are described in
// scenes/README.md. Exits 1 when a scene fails to load, does not settle, or any QML warning is
// logged. With --check, every frame taken is also audited (legibility, icon glyphs, English in
// Russian windows) and each fault is printed as one line; any fault fails the run.

#include <QBuffer>
#include <QClipboard>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "app/app_scope.h"
#include "chat_list_fixture.h"
#include "fake_event_queues.h"
#include "features/organizations/organizations_cubit.h"
#include "navigation/router.h"
#include "screen_audit.h"
#include "server_emoji_data.h"
#include "view_harness.h"

namespace {
int s_qmlWarnings = 0;
QtMessageHandler s_previousHandler = nullptr;

bool isQmlMessage(const QMessageLogContext& context, const QString& message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const QString file = QString::fromLatin1(context.file ? context.file : "");
    return category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js")) ||
           category.startsWith(QLatin1String("qt.qml")) ||
           category.startsWith(QLatin1String("qt.quick")) || file.endsWith(QLatin1String(".qml")) ||
           message.contains(QLatin1String(".qml"));
}

void countQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, message)) ++s_qmlWarnings;
    s_previousHandler(type, context, message);
}

struct Variant {
    QString palette;
    bool dark = false;
    AppLocale language = AppLocale::en;
};

QStringList stringsOr(const QJsonValue& value, const QStringList& fallback) {
    if (!value.isArray()) return fallback;
    QStringList strings;
    for (const QJsonValue& entry : value.toArray()) strings.append(entry.toString());
    return strings;
}

QList<Variant> variantsOf(const QJsonObject& scene) {
    QList<Variant> variants;
    const QStringList languages = stringsOr(scene["languages"], {"en", "ru"});
    const QStringList palettes = stringsOr(scene["palettes"], {"blue_cold", "orange_warm"});
    const QStringList themes = stringsOr(scene["themes"], {"light", "dark"});
    for (const QString& language : languages) {
        for (const QString& palette : palettes) {
            for (const QString& theme : themes) {
                variants.append({palette, theme == QLatin1String("dark"),
                                 language == QLatin1String("ru") ? AppLocale::ru : AppLocale::en});
            }
        }
    }
    return variants;
}

// Grabs until the window stays the same: either two grabs in a row are the same with no frame
// drawn in between (animations have ended and everything shown has arrived), or frames go on
// being drawn while the grab has not changed for half a second (an item moving out of sight, a
// list laid out below the fold): what is seen has settled either way.
std::optional<QImage> settledFrame(QQuickWindow* window, int timeoutMs) {
    constexpr int kQuietMs = 250;
    constexpr int kUnchangedMs = 500;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer unchanged;
    unchanged.start();
    QImage previous = window->grabWindow();
    while (clock.elapsed() < timeoutMs) {
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        const bool drew = frames.wait(kQuietMs);
        QImage current = window->grabWindow();
        if (current != previous) {
            previous = current;
            unchanged.restart();
            continue;
        }
        if (!drew || unchanged.elapsed() >= kUnchangedMs) return current;
    }
    return std::nullopt;
}

// The scene's own hosts by name: fake servers that belong to no organization (an update host).
using Hosts = std::map<QString, std::unique_ptr<FakeChatServer>>;

// "{host:<name>}" replaced by that host's address.
QString withHosts(QString text, const Hosts& hosts) {
    for (const auto& [name, server] : hosts)
        text.replace(QStringLiteral("{host:%1}").arg(name), server->baseUrl());
    return text;
}

bool isText(const QByteArray& contentType) {
    return contentType.startsWith("text/") || contentType.contains("json");
}

// The answers of a scene's fake server: {"method", "path", "status", "body" | "bodyFile" |
// "digestOf", "contentType", "held", "stalledAfter"}. Text bodies name hosts as preferences do.
bool installAnswers(FakeChatServer& server, const QJsonArray& answers, const QDir& scenesDir,
                    const Hosts& hosts) {
    QList<QPair<QJsonObject, FakeResponse>> responses;
    for (const QJsonValue& entry : answers) {
        const QJsonObject answer = entry.toObject();
        FakeResponse response;
        response.status = answer["status"].toInt(200);
        response.held = answer["held"].toBool();
        if (answer.contains("stalledAfter")) {
            response.cutAfter = answer["stalledAfter"].toInteger();
            response.stallAfterCut = true;
        }
        if (answer.contains("bodyFile")) {
            const QString path = scenesDir.filePath(answer["bodyFile"].toString());
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return false;
            }
            response.body = file.readAll();
            response.contentType = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
        } else if (answer["body"].isObject() || answer["body"].isArray()) {
            response.body = answer["body"].isObject()
                                ? QJsonDocument(answer["body"].toObject()).toJson()
                                : QJsonDocument(answer["body"].toArray()).toJson();
        } else {
            response.body = answer["body"].toString().toUtf8();
        }
        if (answer.contains("contentType"))
            response.contentType = answer["contentType"].toString().toLatin1();
        if (isText(response.contentType))
            response.body = withHosts(QString::fromUtf8(response.body), hosts).toUtf8();
        responses.append({answer, response});
    }
    // A digest answer serves the SHA-256 of another answer's body, as a digest file does.
    for (auto& [answer, response] : responses) {
        if (!answer.contains("digestOf")) continue;
        const QString of = answer["digestOf"].toString();
        const auto source = std::find_if(responses.cbegin(), responses.cend(), [&](const auto& r) {
            return r.first["path"].toString() == of;
        });
        if (source == responses.cend()) {
            std::fprintf(stderr, "no answer at %s to take a digest of\n", qPrintable(of));
            return false;
        }
        response.body =
            QCryptographicHash::hash(source->second.body, QCryptographicHash::Sha256).toHex();
        response.contentType = "text/plain";
    }
    for (const auto& [answer, response] : std::as_const(responses)) {
        server.on(answer["method"].toString(QStringLiteral("GET")), answer["path"].toString(),
                  response);
    }
    return true;
}

// The scene's preferences, with "{host:<name>}" replaced by that host's address.
QVariantMap preferencesOf(const QJsonObject& scene, const Hosts& hosts) {
    QVariantMap preferences = scene["preferences"].toObject().toVariantMap();
    for (auto it = preferences.begin(); it != preferences.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString) continue;
        it.value() = withHosts(it.value().toString(), hosts);
    }
    return preferences;
}

// A message of "chatMessages": {"id", "channel" (the fixture's n-th), "topic", "content" (HTML)
// and "person" (the fixture's n-th) or "own": true for the signed-in user's}, read unless
// "unread" is true, starred when "starred" is true, mentioning when it mentions the user.
// "minutesAgo" sends it that long before the scene is taken (else at the fixture's time);
// "reactions" lists [emoji name, code, the fixture's n-th person or -1 for the signed-in user].
QJsonObject channelMessageOf(const QJsonObject& entry) {
    const qint64 id = entry["id"].toInteger();
    const int channel = entry["channel"].toInt();
    const QString topic = entry["topic"].toString();
    const QString content = entry["content"].toString();
    QJsonObject message =
        entry["own"].toBool()
            ? ChatListFixture::ownChannelMessage(id, channel, topic, content)
            : ChatListFixture::channelMessage(id, channel, entry["person"].toInt(), topic, content,
                                              !entry["unread"].toBool());
    if (entry.contains("minutesAgo"))
        message["timestamp"] =
            QDateTime::currentSecsSinceEpoch() - entry["minutesAgo"].toInteger() * 60;
    QJsonArray reactions;
    for (const QJsonValue& value : entry["reactions"].toArray()) {
        const QJsonArray reaction = value.toArray();
        const int person = reaction.at(2).toInt();
        reactions.append(QJsonObject{
            {"emoji_name", reaction.at(0).toString()},
            {"emoji_code", reaction.at(1).toString()},
            {"reaction_type", "unicode_emoji"},
            {"user_id", person < 0 ? ChatListFixture::selfId : ChatListFixture::personId(person)}});
    }
    if (!reactions.isEmpty()) message["reactions"] = reactions;
    QJsonArray flags = message["flags"].toArray();
    if (entry["starred"].toBool()) flags.append(QStringLiteral("starred"));
    // A mention of the signed-in user is flagged as the server flags it.
    if (content.contains(QStringLiteral("data-user-id=\"%1\"").arg(ChatListFixture::selfId)))
        flags.append(QStringLiteral("mentioned"));
    message["flags"] = flags;
    return message;
}

// Scrolls the nearest list or flickable around the item so that its middle is in the window, as
// the user would before clicking it; false when it already is or nothing scrolls it.
bool scrollIntoView(QQuickWindow& window, QQuickItem& item) {
    const QPointF middle = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    if (QRectF(QPointF(0, 0), window.size()).contains(middle)) return false;
    for (QQuickItem* up = item.parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable")) continue;
        auto* content = up->property("contentItem").value<QQuickItem*>();
        const QPointF at = item.mapToItem(content, QPointF(0, item.height() / 2));
        up->setProperty("contentY", at.y() - up->height() / 2);
        return true;
    }
    return false;
}

// The item of that name once it is shown (10 s at most), else null.
QQuickItem* shownItem(ViewHarness& harness, const QString& name) {
    QQuickItem* item = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            item = qobject_cast<QQuickItem*>(harness.find(name));
            return item && item->isVisible();
        },
        10000);
    return shown ? item : nullptr;
}

// Clicks the middle of the item of that name as the user would, once it is shown, in the window
// and has stayed in place over a drawn frame: an item still sliding into place (topics opening
// under their chat) would leave the click to what was there before. An item replaced while a
// frame is drawn is looked up again.
bool clickItem(ViewHarness& harness, const QString& name, Qt::MouseButton button) {
    QElapsedTimer clock;
    clock.start();
    // Where the item was at the previous drawn frame, once it was shown there.
    bool wasPlaced = false;
    QPointF placed;
    while (clock.elapsed() < 10000) {
        QPointer<QQuickItem> item;
        const bool shown = QTest::qWaitFor(
            [&] {
                item = qobject_cast<QQuickItem*>(harness.find(name));
                return item && item->isVisible();
            },
            10000);
        if (!shown) return false;
        QSignalSpy drawn(harness.window(), &QQuickWindow::afterRendering);
        harness.window()->update();
        if (!drawn.wait(10000)) return false;
        if (!item || !item->isVisible()) {
            wasPlaced = false;
            continue;
        }
        if (scrollIntoView(*harness.window(), *item)) {
            wasPlaced = false;
            continue;
        }
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // An item in a box that is still opening (topics under their channel) is cut off by the
        // box: a click there would reach whatever shows in its place.
        bool cutOff = false;
        for (QQuickItem* above = item->parentItem(); above && !cutOff; above = above->parentItem())
            cutOff = above->clip() &&
                     !above->mapRectToScene(QRectF(0, 0, above->width(), above->height()))
                          .contains(middle);
        if (cutOff) {
            wasPlaced = false;
            continue;
        }
        if (!wasPlaced || placed != middle) {
            wasPlaced = true;
            placed = middle;
            continue;
        }
        QTest::mouseClick(harness.window(), button, {}, middle.toPoint());
        return true;
    }
    return false;
}

// Files named as given, in a folder that lasts as long as the run: pictures (by their
// extension) a small gradient, other files a line of text.
QList<QUrl> sceneFiles(const QStringList& names) {
    static QTemporaryDir folder;
    QList<QUrl> urls;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg")) {
            QImage picture(240, 160, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 2, 160));
            picture.save(path);
        } else {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1200000, 'x'));
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// Drags the files over the item, as from a file manager, and lets them go there.
bool dropOn(ViewHarness& harness, const QString& name, const QList<QUrl>& urls) {
    QQuickItem* item = shownItem(harness, name);
    if (!item) return false;
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(harness.window(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(harness.window(), &drop);
    return true;
}

// Puts a picture on the clipboard as a program that copies an image does (its PNG bytes, no
// file behind it) and pastes it into the item with Ctrl+V.
bool pastePictureInto(ViewHarness& harness, const QString& name) {
    QQuickItem* item = shownItem(harness, name);
    if (!item) return false;
    QImage picture(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(200 - x / 3, 120 + y / 3, 60 + x / 4));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(mime);
    item->forceActiveFocus();
    QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
    return true;
}

// Calls each "objectName.method" of the scene's "invoke" list, in order, with no arguments,
// or "objectName.method(n)" with one whole number; "click:objectName" and
// "rightClick:objectName" click that item instead, "type:objectName:text" types into it and
// "drop:objectName:a.png|b.pdf" drops such files on it, "paste:objectName" pastes a picture
// into it.
bool invokeAll(ViewHarness& harness, const QJsonArray& calls) {
    static const QRegularExpression form(
        QStringLiteral("^(\\w+)\\.(\\w+)(?:\\((?:(-?\\d+)|'([^']*)')\\))?$"));
    for (const QJsonValue& call : calls) {
        const QString text = call.toString();
        if (text.startsWith(QLatin1String("type:"))) {
            QObject* field = nullptr;
            const QString name = text.section(QLatin1Char(':'), 1, 1);
            (void)QTest::qWaitFor([&] { return (field = harness.find(name)) != nullptr; }, 10000);
            if (!field) {
                std::fprintf(stderr, "cannot type into %s\n", qPrintable(name));
                return false;
            }
            harness.type(field, text.section(QLatin1Char(':'), 2));
            continue;
        }
        if (text.startsWith(QLatin1String("paste:"))) {
            if (!pastePictureInto(harness, text.section(QLatin1Char(':'), 1, 1))) {
                std::fprintf(stderr, "cannot paste into %s\n", qPrintable(text));
                return false;
            }
            continue;
        }
        if (text.startsWith(QLatin1String("drop:"))) {
            if (!dropOn(harness, text.section(QLatin1Char(':'), 1, 1),
                        sceneFiles(text.section(QLatin1Char(':'), 2).split(QLatin1Char('|'))))) {
                std::fprintf(stderr, "cannot drop on %s\n", qPrintable(text));
                return false;
            }
            continue;
        }
        if (text.startsWith(QLatin1String("click:")) ||
            text.startsWith(QLatin1String("rightClick:"))) {
            const bool right = text.startsWith(QLatin1Char('r'));
            if (!clickItem(harness, text.section(QLatin1Char(':'), 1),
                           right ? Qt::RightButton : Qt::LeftButton)) {
                std::fprintf(stderr, "cannot click %s\n", qPrintable(text));
                return false;
            }
            continue;
        }
        const QRegularExpressionMatch parts = form.match(text);
        // The target may appear only after an earlier call's answer (a list filled by a check).
        QObject* target = nullptr;
        if (parts.hasMatch())
            (void)QTest::qWaitFor(
                [&] { return (target = harness.find(parts.captured(1))) != nullptr; }, 10000);
        const QByteArray method = parts.captured(2).toLatin1();
        // One argument at most: an integer, or a text in single quotes.
        const bool hasText = parts.capturedStart(4) >= 0;
        const QVariant argument =
            hasText ? QVariant(parts.captured(4)) : QVariant(parts.captured(3).toInt());
        const bool called =
            target && (parts.captured(3).isEmpty() && !hasText
                           ? QMetaObject::invokeMethod(target, method.constData())
                           : QMetaObject::invokeMethod(target, method.constData(),
                                                       Q_ARG(QVariant, argument)));
        if (!called) {
            std::fprintf(stderr, "cannot call %s\n", qPrintable(call.toString()));
            return false;
        }
    }
    return true;
}

struct Scene {
    QString area;
    QJsonObject scene;
    QDir dir;
};

// The audit of the frames: off unless --check; the names the English check lets through.
struct Audit {
    bool enabled = false;
    QStringList names;
    int findings = 0;
};

// The scene's window, loaded: the program's at a route, or one component alone: one of the
// module's (qrc:) or a host of the scenes' folder that places components as a screen does.
QQuickWindow* loadScene(ViewHarness& harness, const QJsonObject& scene, const QDir& scenesDir) {
    const QJsonArray size = scene["size"].toArray();
    const QSize windowSize(size.at(0).toInt(1440), size.at(1).toInt(900));
    if (scene.contains("view")) {
        const QString view = scene["view"].toString();
        const QString url = view.startsWith(QLatin1String("qrc:"))
                                ? view
                                : QUrl::fromLocalFile(scenesDir.filePath(view)).toString();
        const bool loaded = harness.loadView(url, scene["properties"].toObject().toVariantMap(),
                                             windowSize) != nullptr;
        return loaded ? harness.window() : nullptr;
    }
    QQuickWindow* window = harness.openWindow(windowSize);
    if (window && scene.contains("route")) harness.app().router()->go(scene["route"].toString());
    return window;
}

// A scene that moves by design (a progress spinner) is taken after a fixed wait instead.
std::optional<QImage> frameOf(QQuickWindow* window, const QJsonObject& scene) {
    if (scene["settle"].toBool(true)) return settledFrame(window, 10000);
    QTest::qWait(scene["delayMs"].toInt(1000));
    return window->grabWindow();
}

bool render(const Scene& entry, const Variant& variant, const QString& outDir, Audit& audit) {
    const QJsonObject& scene = entry.scene;
    const QString& area = entry.area;
    const QString name =
        QStringLiteral("%1-%2-%3-%4")
            .arg(scene["name"].toString(), variant.palette,
                 variant.dark ? QStringLiteral("dark") : QStringLiteral("light"),
                 variant.language == AppLocale::ru ? QStringLiteral("ru") : QStringLiteral("en"));
    const int warningsBefore = s_qmlWarnings;
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s/%s: %s\n", qPrintable(area), qPrintable(name), what);
        return false;
    };
    Hosts hosts;
    const QJsonObject hostAnswers = scene["hosts"].toObject();
    for (auto it = hostAnswers.begin(); it != hostAnswers.end(); ++it)
        hosts[it.key()] = std::make_unique<FakeChatServer>();
    for (auto it = hostAnswers.begin(); it != hostAnswers.end(); ++it) {
        if (!installAnswers(*hosts[it.key()], it.value().toArray(), entry.dir, hosts))
            return fail("an answer did not load");
    }
    ViewHarness harness(variant.language, preferencesOf(scene, hosts));
    harness.setTheme(variant.dark, variant.palette);
    std::optional<OrganizationEntity> selected;
    for (const QJsonValue& value : scene["organizations"].toArray()) {
        QList<qint64> unread;
        for (const QJsonValue& id : value["unread"].toArray()) unread.append(id.toInteger());
        const OrganizationEntity organization =
            harness.addOrganization(value["name"].toString(), unread);
        if (!installAnswers(harness.serverOf(organization), value["answers"].toArray(), entry.dir,
                            hosts))
            return fail("an answer did not load");
        if (!selected) selected = organization;
    }
    if (scene["signedIn"].toBool() && selected) harness.storeCredentials(*selected);
    if (scene["current"].toBool() && selected) harness.makeCurrent(*selected);
    // "chatList": the selected organization's server holds a realistic chat list with live
    // event queues and the server's emoji names, and the organization is selected as start-up
    // selects it. "chatMessages" adds channel messages after the list's own.
    std::unique_ptr<FakeEventQueues> queues;
    if (scene["chatList"].toBool() && selected) {
        FakeChatServer& server = harness.serverOf(*selected);
        const ChatListFixture::MessageSink addMessage = ChatListFixture::serve(server);
        ChatListFixture::serveUsers(server);
        for (const QJsonValue& value : scene["chatMessages"].toArray())
            addMessage(channelMessageOf(value.toObject()));
        queues = std::make_unique<FakeEventQueues>(server);
        queues->acceptBasic(QStringLiteral("me@corvalund.test"), QStringLiteral("api-key"));
        FakeEventQueues::RealmState realm;
        realm.serverEmojiDataUrl = server.baseUrl() + server_emoji_data::kPath;
        queues->setRealmState(realm);
        server_emoji_data::serve(server);
        // Files dropped into a composer upload under their own names.
        ChatListFixture::serveUploads(server);
        OrganizationsCubit* organizations = harness.app().scope()->organizationsCubit();
        (void)QTest::qWaitFor([&] { return !organizations->state().organizations.isEmpty(); },
                              10000);
        organizations->selectOrganizationById(selected->id);
        (void)QTest::qWaitFor([&] { return organizations->state().selectedId() == selected->id; },
                              10000);
    }

    QQuickWindow* window = loadScene(harness, scene, entry.dir);
    if (!window) return fail("the scene did not load");
    // Let a first frame settle (pending sign-in checks, stored lists) before acting on it; a
    // scene without calls is that frame.
    std::optional<QImage> frame = frameOf(window, scene);
    const QJsonArray calls = scene["invoke"].toArray();
    if (frame && !calls.isEmpty()) {
        if (!invokeAll(harness, calls)) return fail("the scene did not settle");
        frame = frameOf(window, scene);
    }
    if (!frame) return fail("the scene did not settle");
    QDir().mkpath(outDir + QLatin1Char('/') + area);
    const QString file = outDir + QLatin1Char('/') + area + QLatin1Char('/') + name + ".png";
    if (!frame->save(file)) return fail("cannot write its file");
    if (s_qmlWarnings != warningsBefore) return fail("QML warnings");
    std::printf("%s\n", qPrintable(file));
    if (!audit.enabled) return true;
    const QList<screen_audit::Finding> findings =
        screen_audit::audit(window, variant.language == AppLocale::ru, audit.names);
    for (const screen_audit::Finding& finding : findings) {
        std::printf("%s/%s: %s: %s\n", qPrintable(area), qPrintable(name),
                    qPrintable(finding.check), qPrintable(finding.details));
    }
    std::fflush(stdout);
    audit.findings += findings.size();
    return findings.isEmpty();
}
}  // namespace

int main(int argc, char* argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvalundScreenshots"));
    QCoreApplication::setApplicationName(QStringLiteral("corvalund-screenshots"));
    s_previousHandler = qInstallMessageHandler(countQmlWarnings);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"scenes", "Folder of scene files (*.json).", "folder"});
    parser.addOption({"out", "Folder for the PNG files.", "folder"});
    parser.addOption({"only", "Render only scenes whose name contains this.", "text"});
    parser.addOption({"file", "Render only the scenes of this area (its file's name).", "area"});
    parser.addOption({"check", "Audit every frame: legibility, icon glyphs, English in Russian."});
    parser.addOption({"names",
                      "Names the English check lets through (default: names.txt of "
                      "the scene folder).",
                      "file"});
    parser.process(app);
    const QString scenesDir = parser.value("scenes");
    const QString outDir = parser.value("out");
    if (scenesDir.isEmpty() || outDir.isEmpty()) parser.showHelp(2);
    Audit audit;
    audit.enabled = parser.isSet("check");
    if (audit.enabled) {
        const QString namesFile = parser.isSet("names")
                                      ? parser.value("names")
                                      : QDir(scenesDir).filePath(QStringLiteral("names.txt"));
        if (!QFileInfo::exists(namesFile)) {
            std::fprintf(stderr, "no names file at %s\n", qPrintable(namesFile));
            return 2;
        }
        audit.names = screen_audit::readNames(namesFile);
    }

    ViewHarness::prepareProcess();
    bool ok = true;
    int rendered = 0;
    const QDir dir(scenesDir);
    const QStringList files = parser.isSet("file")
                                  ? QStringList{parser.value("file") + QStringLiteral(".json")}
                                  : dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        QFile file(dir.filePath(fileName));
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : "", &error);
        if (!document.isObject()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(fileName), qPrintable(error.errorString()));
            ok = false;
            continue;
        }
        const QString area = QFileInfo(fileName).completeBaseName();
        for (const QJsonValue& entry : document.object()["scenes"].toArray()) {
            const QJsonObject scene = entry.toObject();
            if (parser.isSet("only") && !scene["name"].toString().contains(parser.value("only")))
                continue;
            for (const Variant& variant : variantsOf(scene)) {
                ok = render({area, scene, dir}, variant, outDir, audit) && ok;
                ++rendered;
            }
        }
    }
    std::printf("%d screenshots, %s\n", rendered, ok ? "all rendered" : "with failures");
    if (audit.enabled) std::printf("%d faults found by the audit\n", audit.findings);
    return ok ? 0 : 1;
}
