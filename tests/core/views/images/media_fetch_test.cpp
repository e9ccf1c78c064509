#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http/http_error.h"
#include "core/http/media_fetcher.h"
#include "images_world.h"
#include "services/token_storage/token_storage.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;
using namespace images_world;

namespace {
// One hop of a fetch: "org:/path" on the organization's server, "other:/path" elsewhere.
struct Hop {
    FakeChatServer* server;
    QString path;
};

// The signed-in organization with a web session beside its credential, so every credential
// header and the Referer are there to be seen, and a second origin on loopback.
struct TwoOrigins {
    SignedIn world;
    FakeChatServer other;
    std::shared_ptr<TokenStorage> storage = world.harness.locator().get<TokenStorage>();
    std::shared_ptr<HttpClient> mainClient = world.harness.locator().get<HttpClient>();
    MediaFetcher fetcher{*mainClient};

    TwoOrigins() {
        await(storage->saveSessionIdCookie(world.organization.baseUrl, QStringLiteral("sid-1")));
        await(storage->saveCsrfTokenCookie(world.organization.baseUrl, QStringLiteral("csrf-1")));
    }
    ~TwoOrigins() {
        await(storage->deleteSessionId(world.organization.baseUrl));
        await(storage->deleteCsrfToken(world.organization.baseUrl));
    }

    Hop hop(const QString& spec) {
        const qsizetype colon = spec.indexOf(QLatin1Char(':'));
        return {spec.left(colon) == QLatin1String("org") ? world.server : &other,
                spec.mid(colon + 1)};
    }
    QString addressOf(const Hop& hop) const { return hop.server->baseUrl() + hop.path; }

    // Each hop sends on to the next; the last answers `last`.
    QList<Hop> chain(const QStringList& specs, const FakeResponse& last) {
        QList<Hop> hops;
        for (const QString& spec : specs) hops.append(hop(spec));
        for (qsizetype i = 0; i < hops.size(); ++i) {
            hops[i].server->on(
                "GET", hops[i].path,
                i + 1 < hops.size() ? FakeResponse::redirect(addressOf(hops[i + 1])) : last);
        }
        return hops;
    }

    QByteArray mainUserAgent() const {
        for (const auto& [name, value] : mainClient->options().headers) {
            if (name.compare("User-Agent", Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }

    // What the hop received, the last time its path was asked for.
    static RecordedRequest received(const Hop& hop) {
        const QList<RecordedRequest> requests = hop.server->requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->path == hop.path) return *it;
        }
        return {};
    }
};
}  // namespace

// What each hop of a picture's fetch receives: the credentials and the Referer only on the
// organization's own uploads, the program's own name only on the organization's own server.
class MediaFetchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // "credentials": every credential, the Referer and the program's User-Agent; "bare": none
    // of them, with the program's User-Agent; "generic": none, and a User-Agent that names no
    // program; "refused": nothing is sent.
    void eachHopGetsOnlyWhatBelongsThere_data() {
        QTest::addColumn<QStringList>("hops");
        QTest::addColumn<QStringList>("expected");
        const QString upload = QStringLiteral("org:/user_uploads/1/ab/a.png");
        QTest::newRow("own upload") << QStringList{upload} << QStringList{"credentials"};
        QTest::newRow("own upload sent to another origin")
            << QStringList{upload, "other:/bucket/a.png"} << QStringList{"credentials", "generic"};
        QTest::newRow("own upload sent to another of its uploads")
            << QStringList{upload, "org:/user_uploads/1/cd/b.png"}
            << QStringList{"credentials", "credentials"};
        QTest::newRow("own upload sent out of the uploads on its own origin")
            << QStringList{upload, "org:/json/a.png"} << QStringList{"credentials", "bare"};
        QTest::newRow("out of the uploads and back")
            << QStringList{upload, "org:/static/hop.png", "org:/user_uploads/1/cd/b.png"}
            << QStringList{"credentials", "bare", "bare"};
        QTest::newRow("to another origin and back")
            << QStringList{upload, "other:/hop.png", "org:/user_uploads/1/cd/b.png"}
            << QStringList{"credentials", "generic", "bare"};
        // The other origin here is on loopback: a message may not make the program fetch
        // from there at all.
        QTest::newRow("another origin on loopback")
            << QStringList{"other:/a.png"} << QStringList{"refused"};
        QTest::newRow("another origin on loopback sent to an own upload")
            << QStringList{"other:/a.png", upload} << QStringList{"refused", "refused"};
    }

    void eachHopGetsOnlyWhatBelongsThere() {
        QFETCH(QStringList, hops);
        QFETCH(QStringList, expected);
        TwoOrigins origins;
        const QList<Hop> chain = origins.chain(hops, png());
        const QString first = hops.first().startsWith(QLatin1String("org:"))
                                  ? chain.first().path
                                  : origins.addressOf(chain.first());
        const QUrl url = resolveMediaUrl(first, AppConstants::baseUrl);
        if (expected.first() == QLatin1String("refused")) {
            QVERIFY_THROWS_EXCEPTION(HttpError, await(origins.fetcher.fetch(url)));
            for (const Hop& hop : chain)
                QVERIFY2(TwoOrigins::received(hop).method.isEmpty(), qPrintable(hop.path));
            return;
        }
        QVERIFY(!await(origins.fetcher.fetch(url)).isEmpty());

        const QByteArray ownAgent = origins.mainUserAgent();
        QVERIFY(ownAgent.contains(AppConstants::appVersion.toUtf8()));
        for (qsizetype i = 0; i < chain.size(); ++i) {
            const RecordedRequest sent = TwoOrigins::received(chain[i]);
            const QString what = expected[i];
            const QByteArray where = QByteArray::number(i) + " " + chain[i].path.toUtf8();
            QVERIFY2(!sent.method.isEmpty(), where);
            const bool credentials = what == QLatin1String("credentials");
            QVERIFY2(sent.hasHeader("authorization") == credentials, where);
            QVERIFY2(sent.header("cookie").contains("__Host-sessionid=sid-1") == credentials,
                     where);
            QVERIFY2(sent.hasHeader("x-csrftoken") == credentials, where);
            QVERIFY2(sent.hasHeader("referer") == credentials,
                     where + " " + sent.header("referer"));
            if (credentials) {
                QCOMPARE(sent.header("referer"), origins.world.organization.baseUrl.toUtf8());
            } else {
                QVERIFY2(!sent.hasHeader("cookie"), where);
            }
            const QByteArray agent = sent.header("user-agent");
            if (what == QLatin1String("generic"))
                QCOMPARE(agent, QByteArray("Mozilla/5.0"));
            else
                QCOMPARE(agent, ownAgent);
        }
    }

    // A rejection signs the organization out only where its credential went: an upload that
    // sends the fetch out of the uploads gets a refusal there that concerns nobody.
    void aRejectionSignsOutOnlyWhereTheCredentialWent_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("another of its uploads") << "/user_uploads/1/cd/b.png" << true;
        QTest::newRow("out of the uploads") << "/api/v1/users/me" << false;
    }

    void aRejectionSignsOutOnlyWhereTheCredentialWent() {
        QFETCH(QString, target);
        QFETCH(bool, signedOut);
        TwoOrigins origins;
        FakeChatServer& server = *origins.world.server;
        server.on("POST", "/api/v1/users/me/presence", FakeResponse::success());
        server.on("GET", "/user_uploads/1/ab/a.png",
                  FakeResponse::redirect(server.baseUrl() + target));
        server.on("GET", target, FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED"));
        const QUrl url = resolveMediaUrl("/user_uploads/1/ab/a.png", AppConstants::baseUrl);
        QVERIFY_THROWS_EXCEPTION(HttpError, await(origins.fetcher.fetch(url)));
        // The rejection is dealt with before the failure reaches the caller.
        const QString base = origins.world.organization.baseUrl;
        QCOMPARE(await(origins.storage->getToken(base)).has_value(), !signedOut);
    }
};

CORVALUND_TEST(MediaFetchTest)
#include "media_fetch_test.moc"
