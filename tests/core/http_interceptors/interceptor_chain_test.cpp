/*
 * Drives the client built by HttpClientFactory against two local fake servers and checks which
 * credentials leave it, what a 401 does to the stored ones and what the log keeps. Most tests
 * build a Chain, which clears leftover keyring entries, selects `home` and ties storage, logger
 * and a counting sign-out into one client. They then store credentials, send requests and compare
 * what a server received with what the storage still holds. The tests share the preferences and
 * the keyring, so Chain has to reset both before its client is used. One sign-out test works
 * without a client and calls RejectedCredentialLogout directly.
 */
#include <QJsonArray>
#include <QTest>

#include <thread>

#include <QCoroTimer>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_adapters/http_client_factory.h"
#include "core/http_interceptors/token_interceptor.h"
#include "core/utils/app_logger.h"
#include "fake_chat_server.h"
#include "features/authentication/domain/rejected_credential_logout.h"
#include "forget_credentials.h"
#include "services/preferences/preferences_store.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/secure_token_storage.h"
#include "test_environment.h"
#include "test_registry.h"

using namespace std::chrono_literals;
using test_support::await;

namespace {
// Chain::store splits this at the first colon into email and key. The joined form is also the
// user:password pair that Basic authentication encodes, so the expected header is the base64 of
// the whole string.
const QString kToken = QStringLiteral("me@example.com:K3y-Secret");
const QString kSession = QStringLiteral("S3ss1on");
const QString kCsrf = QStringLiteral("Csrf7oken");

// Counts sign-outs and holds each open for a moment, so answers arriving meanwhile overlap it.
class CountingLogout : public RejectedCredentialHandler {
public:
    // Takes the storage the client reads from, so the sign-out deletes the very credentials that
    // later requests would send.
    explicit CountingLogout(std::shared_ptr<TokenStorage> storage) : m_real(std::move(storage)) {}
    // The address is noted before the wait, so an overlapping second sign-out shows up even while
    // the first is still running. `baseUrl` is a reference used again after the suspension: the
    // caller's string must live until the task ends.
    QCoro::Task<> logoutAfterRejection(const QString& baseUrl) override {
        servers.append(baseUrl);
        // The credentials stay stored during this wait, so a second rejection in that time cannot
        // be told from the first by looking at the storage.
        co_await QCoro::sleepFor(200ms);
        co_await m_real.logoutAfterRejection(baseUrl);
    }
    // Addresses in call order, duplicates kept. The size counts sign-outs started, whether or not
    // they succeeded.
    QStringList servers;

private:
    RejectedCredentialLogout m_real;
};

// A credential store whose reads fail, as a locked keyring's do.
class LockedStorage : public TokenStorage {
    // The unreachable co_return makes this a coroutine. The exception is therefore kept in the
    // task and raised where it is awaited, not thrown out of getToken itself.
    static QCoro::Task<std::optional<QString>> fail() {
        throw std::runtime_error("locked");
        co_return std::nullopt;
    }

public:
    QCoro::Task<std::optional<QString>> getToken(QString) override { return fail(); }
    // Saving and deleting succeed without doing anything, which leaves the reads as the one source
    // of failure.
    QCoro::Task<> saveToken(QString, QString, QString) override { co_return; }
    QCoro::Task<> deleteToken(QString) override { co_return; }
    QCoro::Task<std::optional<QString>> getSessionId(QString) override { return fail(); }
    QCoro::Task<> saveSessionIdCookie(QString, QString) override { co_return; }
    QCoro::Task<> deleteSessionId(QString) override { co_return; }
    QCoro::Task<std::optional<QString>> getCsrftoken(QString) override { return fail(); }
    QCoro::Task<> saveCsrfTokenCookie(QString, QString) override { co_return; }
    QCoro::Task<> deleteCsrfToken(QString) override { co_return; }
};

// The real store, but for the deletions named in `failing`, which fail (as they do when the
// keyring is locked meanwhile), each only `times` times.
class FailingDeletions : public TokenStorage {
    // The message is taken by value, so the coroutine frame owns it. As in LockedStorage,
    // co_return turns the throw into a failed task.
    static QCoro::Task<> fail(std::string what) {
        throw std::runtime_error(what);
        co_return;
    }

    // Tells whether this deletion fails, and uses up one failure if so; call it once per deletion.
    // With `times` 1, the first call for "session" finds no entry, takes 1, stores 0 and returns
    // true; the second finds 0 and returns false.
    bool failsNow(const QString& kind) {
        if (!failing.contains(kind) || remaining.value(kind, times) <= 0) return false;
        remaining[kind] = remaining.value(kind, times) - 1;
        return true;
    }

public:
    // `failing` takes the names "token", "session" and "csrf", matched exactly. `times` applies to
    // each name separately, not to their sum.
    explicit FailingDeletions(QStringList failing, int times = 1)
        : failing(std::move(failing)), times(times) {}

    QCoro::Task<std::optional<QString>> getToken(QString url) override {
        return real->getToken(url);
    }
    QCoro::Task<> saveToken(QString url, QString email, QString key) override {
        return real->saveToken(url, email, key);
    }
    QCoro::Task<> deleteToken(QString url) override {
        // A failing call never reaches the real store, so the entry is still there afterwards,
        // which the tests check.
        return failsNow("token") ? fail("token not deleted") : real->deleteToken(url);
    }
    QCoro::Task<std::optional<QString>> getSessionId(QString url) override {
        return real->getSessionId(url);
    }
    QCoro::Task<> saveSessionIdCookie(QString url, QString value) override {
        return real->saveSessionIdCookie(url, value);
    }
    QCoro::Task<> deleteSessionId(QString url) override {
        return failsNow("session") ? fail("session id not deleted") : real->deleteSessionId(url);
    }
    QCoro::Task<std::optional<QString>> getCsrftoken(QString url) override {
        return real->getCsrftoken(url);
    }
    QCoro::Task<> saveCsrfTokenCookie(QString url, QString value) override {
        return real->saveCsrfTokenCookie(url, value);
    }
    QCoro::Task<> deleteCsrfToken(QString url) override {
        return failsNow("csrf") ? fail("csrf token not deleted") : real->deleteCsrfToken(url);
    }

    // Public, so a test can look at the underlying store without going through the wrapper.
    std::shared_ptr<TokenStorage> real =
        std::make_shared<SecureTokenStorage>(std::make_shared<SecureKeyStore>());
    QStringList failing;
    int times;
    // Failures left for each name. A name that is absent has not failed yet and still has the full
    // `times`.
    QHash<QString, int> remaining;
};

// The main client against two fake servers: `home`, the selected organization, and `other`.
struct Chain {
    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. `forget` reads the addresses of both servers and so must follow them, and `client`
    // comes last so that its own reference goes before the servers and the storage do.
    TestEnvironment env;
    FakeChatServer home;
    FakeChatServer other;
    ForgetCredentialsAtEnd forget{{home.baseUrl(), other.baseUrl()}};
    std::shared_ptr<SecureKeyStore> keys = std::make_shared<SecureKeyStore>();
    std::shared_ptr<TokenStorage> storage;
    std::shared_ptr<AppLogger> logger = std::make_shared<AppLogger>();
    std::shared_ptr<CountingLogout> logout;
    std::shared_ptr<HttpClient> client;

    // With no `store` given, the real storage runs over `keys`, so a test can plant a raw entry
    // through `keys` and have the client read it.
    explicit Chain(std::shared_ptr<TokenStorage> store = nullptr) {
        storage = store ? store : std::make_shared<SecureTokenStorage>(keys);
        logout = std::make_shared<CountingLogout>(storage);
        // A new server may get the port of an earlier one, and so its address and keyring
        // entries: start from none.
        for (FakeChatServer* server : {&home, &other}) {
            // Removal goes through `keys`, not `storage`. Deleting through a FailingDeletions
            // would use up the failure a test has planned, and a LockedStorage would delete
            // nothing.
            await(keys->remove("auth_token::" + tokenScope(server->baseUrl())));
            await(keys->remove("session_id::" + tokenScope(server->baseUrl())));
            await(keys->remove("csrftoken::" + tokenScope(server->baseUrl())));
        }
        await(AppConstants::init(*PreferencesStore::shared()));
        env.selectServer(home.baseUrl());
        // The handler is passed as a function that captures `this`, so a Chain must stay where it
        // was built for as long as its client may call it.
        client = HttpClientFactory().build(home.baseUrl(), PreferencesStore::shared(), storage,
                                           logger, [this] { return logout; });
        for (FakeChatServer* server : {&home, &other}) {
            // Answers any GET that a test has not set up. Tests add their own routes after this
            // one and rely on those being used instead.
            server->onPattern("GET", ".*",
                              [](const RecordedRequest&) { return FakeResponse::success(); });
        }
    }

    // A null string means "do not store", while an empty one is stored as an empty value:
    // QString() leaves the entry out, "" writes it.
    void store(const QString& token, const QString& session, const QString& csrf) {
        const QString server = home.baseUrl();
        // The first section is the email, and the second call takes all that follows the first
        // colon, so a key with colons stays whole: "a@b:x:y" is saved as "a@b" and "x:y".
        if (!token.isNull())
            await(storage->saveToken(server, token.section(':', 0, 0), token.section(':', 1)));
        if (!session.isNull()) await(storage->saveSessionIdCookie(server, session));
        if (!csrf.isNull()) await(storage->saveCsrfTokenCookie(server, csrf));
    }

    // Sends a GET and waits for it; a failure comes out as an exception. An empty `baseUrl` leaves
    // the address to the chain.
    HttpResponse get(const QString& path, const QString& baseUrl = {}, bool skip = false) {
        HttpRequest request;
        request.path = path;
        request.baseUrl = baseUrl;
        // The mark is added only when wanted, so an unmarked request has no such entry at all
        // rather than a false one.
        if (skip) request.extra.insert(kSkipBaseUrlInterceptor, true);
        return await(client->send(request));
    }

    // Turns an expected HttpError into a return value. A request that succeeds raises a
    // runtime_error instead, so a test cannot pass by accident, and other exception types go
    // through unchanged.
    HttpError failure(const QString& path, const QString& baseUrl = {}, bool skip = false) {
        try {
            get(path, baseUrl, skip);
        } catch (const HttpError& error) {
            return error;
        }
        throw std::runtime_error("the request did not fail");
    }
};
}  // namespace

class InterceptorChainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which stored credentials reach which address, and where the chain sends the request.
    void credentialsAndAddresses_data() {
        // "x" and "te" are read as whole values, not as sets of letters: "x" is an entry without a
        // colon, "te" a token with two empty cookies.
        QTest::addColumn<QString>("stored");  // t = token, s = session id, c = CSRF token
        QTest::addColumn<QString>("target");  // relative, vendor, absolute-home, absolute-other
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("path");  // as received
        // Also decides the Accept check: the JavaScript-style Accept value is expected exactly
        // where the Basic header is.
        QTest::addColumn<bool>("basicAuth");
        QTest::addColumn<QString>("cookie");  // S and C stand for the session id and CSRF token
        QTest::addColumn<bool>("csrfHeader");

        // Each expectation extends the one before, which fixes the order language, session id,
        // CSRF token. The language cookie is expected in each row, even towards the other origin.
        const QString lang = "django_language=ru";
        const QString sid = lang + "; __Host-sessionid=S";
        const QString all = sid + "; __Host-csrftoken=C";
        QTest::newRow("token only")
            << "t"
            << "relative" << false << "/api/v1/messages" << true << lang << false;
        // A stored session id moves relative paths from /api/v1 to /json, even when a token is
        // stored as well and still sent.
        QTest::newRow("token and session")
            << "ts"
            << "relative" << false << "/json/messages" << true << sid << false;
        QTest::newRow("all three")
            << "tsc"
            << "relative" << false << "/json/messages" << true << all << true;
        // Without a token there is no Authorization header, but the cookies and the CSRF header
        // still go out.
        QTest::newRow("browser sign-in")
            << "sc"
            << "relative" << false << "/json/messages" << false << all << true;
        QTest::newRow("nothing stored")
            << ""
            << "relative" << false << "/api/v1/messages" << false << lang << false;
        // An entry that cannot be split into email and key counts as no credential. The request is
        // sent all the same, without Authorization.
        QTest::newRow("token without colon")
            << "x"
            << "relative" << false << "/api/v1/messages" << false << lang << false;
        // An empty session id counts as none: the path stays under /api/v1 and no empty cookie is
        // sent.
        QTest::newRow("empty cookies stored")
            << "te"
            << "relative" << false << "/api/v1/messages" << true << lang << false;
        // The request brings its own base URL, which replaces the usual /api/v1 or /json prefix.
        // It lies on the selected server, so the credentials still go along.
        QTest::newRow("vendor api")
            << "tsc"
            << "vendor" << false << "/corvalund/v1/folders" << true << all << true;
        QTest::newRow("absolute, own origin")
            << "tsc"
            << "absolute-home" << true << "/user_uploads/1/x.png" << true << all << true;
        // Another origin gets the language cookie but no token, session id, CSRF token or Referer.
        QTest::newRow("absolute, other origin")
            << "tsc"
            << "absolute-other" << true << "/x.png" << false << lang << false;
        // The same outcome without the mark, so withholding credentials does not depend on the
        // caller setting it.
        QTest::newRow("absolute, unmarked")
            << "tsc"
            << "absolute-other" << false << "/x.png" << false << lang << false;
    }

    void credentialsAndAddresses() {
        QFETCH(QString, stored);
        QFETCH(QString, target);
        QFETCH(bool, skip);
        QFETCH(QString, path);
        QFETCH(bool, basicAuth);
        QFETCH(QString, cookie);
        QFETCH(bool, csrfHeader);

        Chain chain;
        if (stored == "x") {
            // saveToken always joins with ":"; a damaged entry is written under its key directly.
            await(chain.keys->write("auth_token::" + tokenScope(chain.home.baseUrl()),
                                    "no-colon-here"));
        } else if (stored == "te") {
            chain.store(kToken, "", "");
        } else {
            // Letters become values and missing letters become null strings, which store() passes
            // over: "sc" saves both cookies and no token.
            chain.store(stored.contains('t') ? kToken : QString(),
                        stored.contains('s') ? kSession : QString(),
                        stored.contains('c') ? kCsrf : QString());
        }

        FakeChatServer* expectedServer = &chain.home;
        if (target == "relative") {
            chain.get("/messages");
        } else if (target == "vendor") {
            chain.get("/folders", chain.home.baseUrl() + "/corvalund/v1");
        } else if (target == "absolute-home") {
            chain.get(chain.home.baseUrl() + "/user_uploads/1/x.png", {}, skip);
        } else {
            chain.get(chain.other.baseUrl() + "/x.png", {}, skip);
            expectedServer = &chain.other;
        }

        // Exactly one request must have arrived; otherwise lastRequest() might describe a
        // different one from the one under test.
        QCOMPARE(expectedServer->requestCount(), 1);
        const auto received = expectedServer->lastRequest();
        QCOMPARE(received.path, path);
        const QByteArray basic = "Basic " + kToken.toUtf8().toBase64();
        // An absent header is expected to read as an empty value, so one comparison covers both
        // the sent and the withheld case.
        QCOMPARE(received.header("authorization"), basicAuth ? basic : QByteArray());
        QCOMPARE(received.hasHeader("accept") &&
                     received.header("accept").startsWith("application/json, text/javascript"),
                 basicAuth);
        QString expectedCookie = cookie;
        // Matching on "=S" and "=C" keeps the replacement to the placeholder values:
        // "__Host-sessionid=S" becomes "__Host-sessionid=S3ss1on", which holds no "=C" for the
        // second step to hit.
        expectedCookie.replace("=S", "=" + kSession).replace("=C", "=" + kCsrf);
        QCOMPARE(QString::fromUtf8(received.header("cookie")), expectedCookie);
        QCOMPARE(received.header("x-csrftoken"), csrfHeader ? kCsrf.toUtf8() : QByteArray());
        // The Referer goes with the CSRF header and is the bare address of the server, without the
        // request's path.
        QCOMPARE(received.header("referer"),
                 csrfHeader ? chain.home.baseUrl().toUtf8() : QByteArray());
        QVERIFY(received.header("user-agent")
                    .startsWith("Corvalund/Qt/" + AppConstants::appVersion.toUtf8()));
        // With an empty version the prefix check above would pass on "Corvalund/Qt/" alone.
        QVERIFY(!AppConstants::appVersion.isEmpty());
    }

    void callerCookiesComeFirstAndOnce() {
        Chain chain;
        chain.store(kToken, kSession, kCsrf);
        HttpRequest request;
        request.path = "/messages";
        // The value has outer spaces, an empty part and one name twice. The parts come out
        // trimmed, the empty one is dropped and both of the caller's language cookies stay in
        // order. The chain adds no third, since the name is already there.
        request.setHeader("Cookie", " theme=dark; django_language=ru;; django_language=en ");
        await(chain.client->send(request));
        QCOMPARE(QString::fromUtf8(chain.home.lastRequest().header("cookie")),
                 "theme=dark; django_language=ru; django_language=en; __Host-sessionid=" +
                     kSession + "; __Host-csrftoken=" + kCsrf);
    }

    void followsTheSelectedServerPerRequest() {
        Chain chain;
        chain.store(kToken, kSession, kCsrf);
        chain.get("/messages");
        QCOMPARE(chain.home.lastRequest().path, QStringLiteral("/json/messages"));

        // A switch to another server that has no credentials: nothing of the first goes there.
        chain.env.selectServer(chain.other.baseUrl());
        // The client was built with the address of `home`, so reaching `other` shows that the
        // address is looked up for each request. With no session id stored there, the path falls
        // back to /api/v1.
        chain.get("/messages");
        const auto received = chain.other.lastRequest();
        QCOMPARE(received.path, QStringLiteral("/api/v1/messages"));
        QVERIFY(!received.hasHeader("authorization"));
        QVERIFY(!received.hasHeader("x-csrftoken"));
        QVERIFY(!received.hasHeader("referer"));
        QCOMPARE(received.header("cookie"), QByteArray("django_language=ru"));

        // And back: the Referer names the server selected now.
        chain.env.selectServer(chain.home.baseUrl());
        chain.get("/messages");
        QCOMPARE(chain.home.lastRequest().header("referer"), chain.home.baseUrl().toUtf8());
    }

    void noBaseUrlFailsBeforeSending() {
        Chain chain;
        // Blanks alone count as no address. The value is changed after the client was built, so it
        // has to be noticed when the request is made.
        PreferencesStore::shared()->setString("baseUrl", "   ");
        const auto error = chain.failure("/messages");
        // The kind is badResponse although no server answered; the request counts below show that
        // neither was contacted.
        QCOMPARE(error.kind(), HttpError::Kind::badResponse);
        QCOMPARE(error.message(),
                 QStringLiteral("Base URL is not set. Navigate to PasteBaseUrl first."));
        QCOMPARE(chain.home.requestCount() + chain.other.requestCount(), 0);
    }

    // A keyring that cannot be read must not turn into a request without credentials, which
    // the server would reject and so sign the user out.
    void unreadableStoreFailsLocally() {
        Chain chain(std::make_shared<LockedStorage>());
        // If the request went out in spite of the failed read, it would meet this 401 and end with
        // another kind of error and a request count of 1.
        chain.home.on("GET", "/api/v1/messages",
                      FakeResponse::error(401, "Unauthorized", "UNAUTHORIZED"));
        const auto error = chain.failure("/messages");
        // The runtime_error from the storage must reach the caller wrapped in an HttpError, as
        // failure() catches nothing else.
        QCOMPARE(error.kind(), HttpError::Kind::unknown);
        QCOMPARE(chain.home.requestCount(), 0);
        QVERIFY(chain.logout->servers.isEmpty());
    }

    void rejectionSignsOutOnlyTheRejectedServer_data() {
        QTest::addColumn<QString>("route");  // how the request reaches a 401
        QTest::addColumn<bool>("credential");
        QTest::addColumn<bool>("logsOut");
        QTest::newRow("own server") << "/messages" << true << true;
        // In this row and the next two the credential is sent and refused, yet the user stays
        // signed in: the outcome depends on the path too.
        QTest::newRow("fetch_api_key") << "/fetch_api_key" << true << false;
        QTest::newRow("server_settings") << "/server_settings" << true << false;
        // The path is recognized whatever its case and with a slash at the end.
        QTest::newRow("login, mixed case") << "/Accounts/LOGIN/" << true << false;
        // A 401 to a request that carried no credential rejects nothing, so there is nothing to
        // sign out.
        QTest::newRow("no credential sent") << "/messages" << false << false;
        QTest::newRow("other origin") << "other" << true << false;
        // The credential went to `home`, but the 401 comes from `other` after the redirect. It
        // says nothing about whether `home` accepts the credential.
        QTest::newRow("redirected elsewhere") << "redirect" << true << false;
    }

    void rejectionSignsOutOnlyTheRejectedServer() {
        QFETCH(QString, route);
        QFETCH(bool, credential);
        QFETCH(bool, logsOut);
        Chain chain;
        if (credential) chain.store(kToken, QString(), QString());
        const auto unauthorized = [](const RecordedRequest&) {
            return FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        };
        // At most a token is stored here, never a session id, so relative paths go out under
        // /api/v1 and meet this pattern.
        chain.home.onPattern("GET", "/api/v1/.*", unauthorized);
        chain.other.onPattern("GET", ".*", unauthorized);
        chain.home.on("GET", "/api/v1/redirect",
                      FakeResponse::redirect(chain.other.baseUrl() + "/x"));

        // "other" and "redirect" are names for a way to send; any other value is itself the path
        // to request.
        HttpError error = route == "other" ? chain.failure(chain.other.baseUrl() + "/x", {}, true)
                          : route == "redirect" ? chain.failure("/redirect")
                                                : chain.failure(route);
        QCOMPARE(error.status(), 401);
        QCOMPARE(chain.logout->servers.size(), logsOut ? 1 : 0);
        const auto token = await(chain.storage->getToken(chain.home.baseUrl()));
        // A token is left only if one was stored and no sign-out took place. In the row without a
        // credential this is false from the start.
        QCOMPARE(token.has_value(), credential && !logsOut);
    }

    void concurrentRejectionsSignOutOnce() {
        Chain chain;
        chain.store(kToken, kSession, kCsrf);
        // Every answer waits until all three requests are in, so the rejections arrive together.
        FakeChatServer* home = &chain.home;
        chain.home.onPattern("GET", "/json/.*", [home](const RecordedRequest&) {
            // Waits at most 500 times 10 ms, about 5 seconds, and then answers anyway. If a
            // request never arrives, the test goes on instead of hanging.
            for (int i = 0; i < 500 && home->requestCount() < 3; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return FakeResponse::error(401, "Session expired", "UNAUTHORIZED");
        });
        // A QCoro task starts running when it is created, so the three requests are under way
        // before the first is awaited. Awaiting each inside the first loop would send them one
        // after another, and no rejections would overlap.
        std::vector<QCoro::Task<HttpResponse>> running;
        for (const char* path : {"/messages", "/users", "/drafts"}) {
            HttpRequest request;
            request.path = QString::fromLatin1(path);
            running.push_back(chain.client->send(request));
        }
        int rejected = 0;
        // Sharing one sign-out must not swallow an error: each of the three callers still gets its
        // own 401.
        for (auto& task : running) {
            try {
                await(std::move(task));
            } catch (const HttpError& error) {
                rejected += error.status() == 401;
            }
        }
        QCOMPARE(rejected, 3);
        // Comparing the whole list checks both the number of sign-outs and the address they were
        // for.
        QCOMPARE(chain.logout->servers, QStringList{chain.home.baseUrl()});
        // Pointers to members let one check cover the three reads; nullopt means the entry is
        // gone.
        for (const auto& read :
             {&TokenStorage::getToken, &TokenStorage::getSessionId, &TokenStorage::getCsrftoken})
            QCOMPARE(await(((*chain.storage).*read)(chain.home.baseUrl())), std::nullopt);
    }

    // The answer arrives after the user switched servers: the server that rejected its
    // credential is signed out, the newly selected one keeps its own.
    void lateRejectionSignsOutTheServerThatRejected() {
        Chain chain;
        chain.store(kToken, QString(), QString());
        await(chain.storage->saveToken(chain.other.baseUrl(), "other@example.com", "otherkey"));
        FakeResponse slow = FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        slow.delayMs = 300;
        chain.home.on("GET", "/api/v1/messages", slow);

        HttpRequest request;
        request.path = "/messages";
        auto pending = chain.client->send(request);
        // The server must be switched only after `home` has the request. Earlier, the request
        // might still pick up the new address and credential.
        QTRY_COMPARE(chain.home.requestCount(), 1);
        chain.env.selectServer(chain.other.baseUrl());
        // The failure reaches the caller only once the sign-out is over, and the checks below rely
        // on that: they read the storage without waiting further.
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(pending)));

        QCOMPARE(chain.logout->servers, QStringList{chain.home.baseUrl()});
        QCOMPARE(await(chain.storage->getToken(chain.home.baseUrl())), std::nullopt);
        QCOMPARE(await(chain.storage->getToken(chain.other.baseUrl())),
                 "other@example.com:otherkey");
    }

    // A rejection of a credential that a new sign-in replaced while the request was under way
    // must not sign the new session out.
    void staleRejectionKeepsANewSignIn() {
        Chain chain;
        chain.store(kToken, QString(), QString());
        FakeResponse slow = FakeResponse::error(401, "Invalid API key", "UNAUTHORIZED");
        slow.delayMs = 300;
        chain.home.on("GET", "/api/v1/messages", slow);

        HttpRequest request;
        request.path = "/messages";
        auto pending = chain.client->send(request);
        QTRY_COMPARE(chain.home.requestCount(), 1);
        await(chain.storage->saveToken(chain.home.baseUrl(), "me@example.com", "NewKey"));
        QVERIFY_THROWS_EXCEPTION(HttpError, await(std::move(pending)));

        QVERIFY(chain.logout->servers.isEmpty());
        QCOMPARE(await(chain.storage->getToken(chain.home.baseUrl())), "me@example.com:NewKey");
    }

    // A deletion that fails stops neither of the others; the first failure is the one raised.
    void logoutWithAFailedDeletion_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("raised");
        QTest::newRow("token") << QStringList{"token"} << "token not deleted";
        QTest::newRow("session id") << QStringList{"session"} << "session id not deleted";
        QTest::newRow("csrf token") << QStringList{"csrf"} << "csrf token not deleted";
        // The list names "csrf" first, yet the token's failure is expected: what counts is the
        // order in which the sign-out deletes, not the order given here.
        QTest::newRow("token and csrf token")
            << QStringList{"csrf", "token"} << "token not deleted";
    }

    void logoutWithAFailedDeletion() {
        QFETCH(QStringList, failing);
        QFETCH(QString, raised);
        TestEnvironment env;
        FakeChatServer home;
        ForgetCredentialsAtEnd forget({home.baseUrl()});
        auto storage = std::make_shared<FailingDeletions>(failing);
        const QString server = home.baseUrl();
        await(storage->saveToken(server, "me@example.com", "K3y"));
        await(storage->saveSessionIdCookie(server, kSession));
        await(storage->saveCsrfTokenCookie(server, kCsrf));

        // Called directly, so the exception arrives as the sign-out raised it, with no request
        // error around it.
        RejectedCredentialLogout logout(storage);
        try {
            await(logout.logoutAfterRejection(server));
            QFAIL("the failure was not raised");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), raised);
        }

        // An entry survives exactly when its deletion was made to fail. With "csrf" and "token"
        // failing, those two remain and the session id is gone.
        QCOMPARE(await(storage->real->getToken(server)).has_value(), failing.contains("token"));
        QCOMPARE(await(storage->real->getSessionId(server)).has_value(),
                 failing.contains("session"));
        QCOMPARE(await(storage->real->getCsrftoken(server)).has_value(), failing.contains("csrf"));
    }

    // A sign-out that could not delete everything does not block the next one: the credential
    // left behind is rejected again and removed then.
    void laterRejectionSignsOutAfterAFailedDeletion() {
        // `times` is 1 by default: the first sign-out leaves the session id behind, the second one
        // removes it.
        auto storage = std::make_shared<FailingDeletions>(QStringList{"session"});
        Chain chain(storage);
        chain.store(kToken, kSession, kCsrf);
        chain.home.onPattern("GET", "/json/.*", [](const RecordedRequest&) {
            return FakeResponse::error(401, "Session expired", "UNAUTHORIZED");
        });

        // The caller sees the server's 401, not the storage failure that happened during the
        // sign-out.
        QCOMPARE(chain.failure("/messages").status(), 401);
        QCOMPARE(chain.logout->servers.size(), 1);
        // The mark for a running sign-out must be cleared on failure too, or the next rejection
        // would be taken for part of this one.
        QVERIFY(serversBeingSignedOut().isEmpty());
        QCOMPARE(await(storage->getSessionId(chain.home.baseUrl())), kSession);
        QCOMPARE(await(storage->getToken(chain.home.baseUrl())), std::nullopt);

        QCOMPARE(chain.failure("/messages").status(), 401);
        // The second request carries just what the first sign-out left: the session id, but no
        // CSRF cookie.
        QCOMPARE(chain.home.lastRequest().header("cookie"),
                 "django_language=ru; __Host-sessionid=" + kSession.toUtf8());
        QCOMPARE(chain.logout->servers.size(), 2);
        for (const auto& read :
             {&TokenStorage::getToken, &TokenStorage::getSessionId, &TokenStorage::getCsrftoken})
            QCOMPARE(await(((*storage).*read)(chain.home.baseUrl())), std::nullopt);
    }

    // Nothing the log keeps holds a credential: not the answers, not the error headers.
    void logKeepsNoSecrets() {
        Chain chain;
        chain.store(kToken, kSession, kCsrf);
        // The same key appears in two spellings, once inside an object in an array, so masking
        // must ignore case and reach nested values.
        chain.home.on("GET", "/json/fetch",
                      FakeResponse::success(
                          {{"api_key", "AnswerKey1"},
                           {"nested", QJsonArray{QJsonObject{{"API_KEY", "AnswerKey2"}}}}}));
        // Here the secrets sit in the headers of a failed answer, while the one above has them in
        // the body of a successful one.
        FakeResponse rejected = FakeResponse::error(403, "Forbidden");
        rejected.headers = {{"Set-Cookie", "__Host-sessionid=Fresh5ession; Secure"},
                            {"X-CSRFToken", "HeaderCsrf"}};
        chain.home.on("GET", "/json/denied", rejected);
        chain.get("/fetch");
        chain.failure("/denied");

        QString everything;
        for (const auto& record : chain.logger->history())
            everything += record.title + '\n' + record.text + '\n';
        // Shows that both exchanges were logged; an empty log would pass the search below without
        // proving anything.
        QVERIFY(everything.contains("/json/fetch"));
        QVERIFY(everything.contains("Status: 403"));
        // The base64 form is searched for as well, since the Authorization header holds the token
        // in that form and not as plain text.
        for (const QString& secret :
             {kToken, kSession, kCsrf, QString::fromLatin1(kToken.toUtf8().toBase64()),
              QStringLiteral("AnswerKey1"), QStringLiteral("AnswerKey2"),
              QStringLiteral("Fresh5ession"), QStringLiteral("HeaderCsrf")}) {
            QVERIFY2(!everything.contains(secret), qPrintable(secret));
        }
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
CORVALUND_TEST(InterceptorChainTest)
#include "interceptor_chain_test.moc"
