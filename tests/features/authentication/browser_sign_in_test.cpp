/*
 * Qt Test cases that play a browser sign-in against local fake servers. A typical case saves a
 * server address, starts the flow, which puts a one-time key into the auth state and the browser's
 * URL, seals a login token with that key as the server would, and pastes the result back. The
 * checks then read the state, the stored cookies and the requests the servers recorded. The order
 * matters: the address comes before the flow, and the key is read before the paste, because a
 * well-formed paste leaves no key in the state.
 */
#include <QTest>
#include <QUrlQuery>

#include "core/config/app_constants.h"
#include "login_code_fixture.h"
#include "refusing_keyring.h"
#include "sign_in_world.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Stands for several causes: a code that does not match the key, a key already gone, a token the
// server refuses. The key and the request counts tell them apart.
const char* const kExpired = "Invalid or expired login session. Try again.";
// Shown when the text cannot be a code at all, for example one with an odd number of digits. The
// key survives this, so the user can paste again without another trip to the browser.
const char* const kNotACode =
    "This is not a whole login code. Copy the code again and paste it here.";

QJsonArray oidcMethod(const QString& loginUrl) {
    return QJsonArray{QJsonObject{{"name", "oidc"},
                                  {"login_url", loginUrl},
                                  {"signup_url", "/signup/"},
                                  {"display_name", "Acme ID"}}};
}

// The login page of the server: its form carries a CSRF token.
FakeResponse legacyPage() {
    FakeResponse page;
    page.contentType = "text/html";
    // The line break between the two attributes makes the reader of the token cope with more than
    // a single blank there. page-csrf is the value expected in storage when the exchange sets no
    // CSRF cookie.
    page.body =
        "<form><input type=\"hidden\" name=\"csrfmiddlewaretoken\"\n"
        "  value=\"page-csrf\"></form>";
    return page;
}
}  // namespace

class BrowserSignInTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensTheLoginPageWithAFreshKey_data() {
        QTest::addColumn<QString>("loginUrl");
        QTest::addColumn<bool>("opened");
        QTest::newRow("relative, with its own query")
            << "/accounts/login/oidc/?next=/x&a=b" << true;
        // %1 is filled in by the test, because the fake server's address is known only once its
        // world exists.
        QTest::newRow("absolute on the server") << "%1/accounts/login/oidc/" << true;
        QTest::newRow("another host") << "https://login.elsewhere.test/oidc/" << false;
        QTest::newRow("another port of the host") << "http://127.0.0.1:1/oidc/" << false;
        // It begins with a slash like a path, yet it resolves to another host, so a check for a
        // leading slash alone would send the key there.
        QTest::newRow("protocol-relative to another host") << "//elsewhere.test/oidc/" << false;
    }

    void opensTheLoginPageWithAFreshKey() {
        QFETCH(QString, loginUrl);
        QFETCH(bool, opened);
        SignInWorld world;
        if (loginUrl.contains("%1")) loginUrl = loginUrl.arg(world.server.baseUrl());
        const auto auth = world.cubitWithRecorder();
        await(auth->saveBaseUrl(world.server.baseUrl()));

        QCOMPARE(await(auth->startOidcMobileFlow(loginUrl, world.server.baseUrl())), opened);
        if (!opened) {
            QVERIFY(world.opener->opened.isEmpty());
            QVERIFY(!auth->state().rawKey);
            QVERIFY(auth->state().errorMessage);
            return;
        }
        QCOMPARE(world.opener->opened.size(), 1);
        const QUrl page = world.opener->opened.first();
        QCOMPARE(page.adjusted(QUrl::RemoveQuery).toString(),
                 world.server.baseUrl() + "/accounts/login/oidc/");
        // Exactly two items may remain: the row's own next=/x and a=b are dropped, so the server's
        // query can neither steer the redirect nor crowd out the key.
        const auto items = QUrlQuery(page).queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0), (QPair<QString, QString>("next", "/")));
        QCOMPARE(items.at(1).first, QStringLiteral("desktop_flow_otp"));
        const QString keyText = items.at(1).second;
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(keyText).hasMatch());
        QCOMPARE(auth->state().otp, std::optional<QString>(keyText));
        // toHex writes lower-case digits, two per byte, so 32 bytes give the 64 characters matched
        // above; equality proves that the browser and the state hold the same key.
        QCOMPARE(auth->state().rawKey->toHex(), keyText.toLatin1());

        // A second attempt replaces the key; a code made for the first no longer verifies.
        const QByteArray firstKey = *auth->state().rawKey;
        // Sealed before the second start, because QByteArray copies share a buffer and wipeBytes
        // clears it for each of them; after that start firstKey may no longer hold the first key.
        const QString staleCode = sealLoginToken("t", firstKey);
        await(auth->startOidcMobileFlow(loginUrl, world.server.baseUrl()));
        QVERIFY(auth->state().otp != std::optional<QString>(keyText));
        await(auth->parsePastedZulipCode(staleCode));
        QCOMPARE(auth->state().parseTokenError, std::optional<QString>(kExpired));
        QVERIFY(!auth->state().isAuthorized);
    }

    // The exchange of the login token for a web session, as the server answers it.
    void exchangesTheCodeForAWebSession_data() {
        QTest::addColumn<QList<QByteArray>>("cookies");
        QTest::addColumn<bool>("redirectElsewhere");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<QString>("csrf");
        QTest::addColumn<QString>("session");
        QTest::newRow("both cookies")
            << QList<QByteArray>{"__Host-csrftoken=cookie-csrf; Path=/; Secure",
                                 "__Host-sessionid=sess-1; Path=/; HttpOnly"}
            << false << true << "cookie-csrf"
            << "sess-1";
        // Without a CSRF cookie the token comes from the hidden field of the login page, while a
        // cookie, as in the row above, takes precedence over it.
        QTest::newRow("session cookie only: the page's token")
            << QList<QByteArray>{"__Host-sessionid=sess-2; Path=/"} << false << true << "page-csrf"
            << "sess-2";
        QTest::newRow("later cookie wins")
            << QList<QByteArray>{"__Host-sessionid=old", "other=1", "__Host-sessionid=new"} << false
            << true << "page-csrf"
            << "new";
        // No session cookie means no sign-in, even though the login page still offers a CSRF
        // token; that token must not be stored on its own.
        QTest::newRow("no cookies")
            << QList<QByteArray>{} << false << false << QString() << QString();
        // The cookies come with the redirect answer itself, so the sign-in succeeds without a
        // request to the other host.
        QTest::newRow("redirect to another host")
            << QList<QByteArray>{"__Host-csrftoken=c3", "__Host-sessionid=s3"} << true << true
            << "c3"
            << "s3";
    }

    void exchangesTheCodeForAWebSession() {
        QFETCH(QList<QByteArray>, cookies);
        QFETCH(bool, redirectElsewhere);
        QFETCH(bool, authorized);
        QFETCH(QString, csrf);
        QFETCH(QString, session);
        SignInWorld world(oidcMethod("/accounts/login/oidc/"));
        FakeChatServer elsewhere;
        const QString address = world.server.baseUrl();
        world.queues.acceptSession(session.isEmpty() ? "unused" : session);
        world.server.onPattern("GET", "^/accounts/login/subdomain/.*$",
                               [&](const RecordedRequest&) {
                                   FakeResponse answer = FakeResponse::redirect(
                                       redirectElsewhere ? elsewhere.baseUrl() + "/landing" : "/");
                                   // One Set-Cookie header per cookie, in the row's order, since
                                   // the order decides which of two equal names wins.
                                   for (const QByteArray& line : cookies)
                                       answer.headers.append({"Set-Cookie", line});
                                   return answer;
                               });
        world.server.on("GET", "/legacy", legacyPage());
        const auto auth = world.cubitWithRecorder();
        await(auth->saveBaseUrl(address));
        // A password credential of this server is stored: it must not go with the exchange.
        await(world.locator->get<TokenStorage>()->saveToken(address, "x@acme.test", "old"));
        const auto methods = auth->state().serverSettings->externalAuthenticationMethods;
        QVERIFY(await(auth->startOidcMobileFlow(methods.first().loginUrl, address)));
        const QByteArray key = *auth->state().rawKey;
        // From here on the first recorded request is the exchange; saving the address has already
        // sent requests of its own.
        world.server.clearRequests();

        // The slash and the space in the token must arrive as %2F and %20; a bare slash would
        // split the path into another segment. The blanks and the line break around the code
        // imitate a careless copy.
        await(auth->parsePastedZulipCode("  " + sealLoginToken("to/k en", key) + "\n"));

        const QList<RecordedRequest> sent = world.server.requests();
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.at(0).target, QStringLiteral("/accounts/login/subdomain/to%2Fk%20en"));
        QCOMPARE(sent.at(1).path, QStringLiteral("/legacy"));
        // Only the exchange and the login page are checked, since requests after them belong to
        // the new session and may carry its cookies.
        for (const RecordedRequest& r : sent.mid(0, 2)) {
            QVERIFY(!r.hasHeader("cookie"));
            QVERIFY(!r.hasHeader("authorization"));
        }
        QCOMPARE(elsewhere.requestCount(), 0);
        QCOMPARE(auth->state().isAuthorized, authorized);
        QVERIFY(!auth->state().isParseTokenPending);
        // The key is spent either way.
        QVERIFY(!auth->state().rawKey);
        QVERIFY(!auth->state().otp);
        if (authorized) {
            QVERIFY(!auth->state().parseTokenError);
            QCOMPARE(world.storedCsrfToken(address), std::optional<QString>(csrf));
            QCOMPARE(world.storedSessionId(address), std::optional<QString>(session));
            QVERIFY(world.locator->get<MultiPollingService>()->connection(
                *AppConstants::selectedOrganizationId));
        } else {
            QCOMPARE(auth->state().parseTokenError, std::optional<QString>(kExpired));
            QCOMPARE(world.storedCsrfToken(address), std::nullopt);
            QCOMPARE(world.storedSessionId(address), std::nullopt);
        }
    }

    // The web session cannot be kept (the keyring refuses): the user is told so, nothing is
    // signed in, and the spent key asks for a new attempt.
    void refusingKeyringSaysSo() {
        SignInWorld world;
        world.server.onPattern("GET", "^/accounts/login/subdomain/.*$", [](const RecordedRequest&) {
            FakeResponse answer = FakeResponse::redirect("/");
            answer.headers.append(
                {QByteArray("Set-Cookie"), QByteArray("__Host-csrftoken=c; Path=/")});
            answer.headers.append(
                {QByteArray("Set-Cookie"), QByteArray("__Host-sessionid=s; Path=/")});
            return answer;
        });
        world.server.on("GET", "/legacy", legacyPage());
        const auto auth = world.cubitWithRecorder();
        const QString address = world.server.baseUrl();
        await(auth->saveBaseUrl(address));
        await(auth->startOidcMobileFlow("/login/", address));
        const QString code = sealLoginToken("tok", *auth->state().rawKey);

        // Put in place only now, so that saving the address and starting the flow run with the
        // ordinary keyring.
        RefusingKeyring refusing;
        QVERIFY(refusing.ready());
        await(auth->parsePastedZulipCode(code));
        // This differs from the expired message: the code was right, and what the user has to mend
        // is the keyring.
        QCOMPARE(auth->state().parseTokenError,
                 std::optional<QString>("The keyring did not keep the sign-in. Unlock it and try "
                                        "again."));
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isParseTokenPending);
        QVERIFY(!auth->state().rawKey);
        QCOMPARE(world.storedSessionId(address), std::nullopt);
        QCOMPARE(world.queues.registrationCount(), 0);
    }

    // A one-time key made for one organization never reaches another: a switch before the
    // code is pasted spends it, whether or not the sign-in check ran after the switch.
    void switchAbandonsABrowserSignIn_data() {
        QTest::addColumn<bool>("checkAfterSwitch");
        QTest::newRow("sign-in check after the switch") << true;
        QTest::newRow("code pasted right after the switch") << false;
    }

    void switchAbandonsABrowserSignIn() {
        QFETCH(bool, checkAfterSwitch);
        SignInWorld world(oidcMethod("/accounts/login/oidc/"));
        FakeChatServer other;
        other.on("GET", "/api/v1/server_settings",
                 FakeResponse::success({{"realm_name", "Other"},
                                        {"realm_uri", other.baseUrl()},
                                        {"realm_icon", "/static/icon.png"}}));
        const auto auth = world.cubitWithRecorder();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        const auto methods = auth->state().serverSettings->externalAuthenticationMethods;
        QVERIFY(await(auth->startOidcMobileFlow(methods.first().loginUrl, world.server.baseUrl())));
        const QByteArray key = *auth->state().rawKey;

        await(auth->saveBaseUrl(other.baseUrl()));
        // After the check the key has to be gone already; without it the test asks only that the
        // paste finds the attempt abandoned.
        if (checkAfterSwitch) {
            await(auth->refreshAuthorizationForCurrentOrganization());
            QVERIFY(!auth->state().rawKey);
            QVERIFY(!auth->state().otp);
        }
        // The switch has sent requests of its own; clearing both lists makes the zero counts below
        // speak of the paste alone.
        world.server.clearRequests();
        other.clearRequests();
        await(auth->parsePastedZulipCode(sealLoginToken("one-time", key)));

        QCOMPARE(auth->state().parseTokenError, std::optional<QString>(kExpired));
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().rawKey);
        QCOMPARE(world.server.requestCount(), 0);
        QCOMPARE(other.requestCount(), 0);
        for (const QString& address : {world.server.baseUrl(), other.baseUrl()}) {
            QCOMPARE(world.storedSessionId(address), std::nullopt);
            QCOMPARE(world.storedCsrfToken(address), std::nullopt);
        }
    }

    void failedCodesShowWhyUntilANewAttempt_data() {
        QTest::addColumn<QString>("code");
        // 200 marks the rows whose code fails before the network is used; the request count at the
        // end depends on this.
        QTest::addColumn<int>("exchangeStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keyKept");
        // What is wrong with a malformed code is for the log; the user is asked to paste it again.
        QTest::newRow("odd length") << "abc" << 200 << kNotACode << true;
        // 54 digits are 27 bytes, one short of the 12-byte IV plus the 16-byte tag.
        QTest::newRow("too short") << QString(54, 'a') << 200 << kNotACode << true;
        // 64 digits are 32 bytes, enough for an IV, 4 bytes of text and a tag, so the format
        // passes and the tag check fails. From there on the key is spent.
        QTest::newRow("wrong code") << QString(64, 'a') << 200 << kExpired << false;
        // The empty code is a mark for the test, which seals a proper one once the key exists.
        QTest::newRow("session refused") << QString() << 403 << kExpired << false;
    }

    void failedCodesShowWhyUntilANewAttempt() {
        QFETCH(QString, code);
        QFETCH(int, exchangeStatus);
        QFETCH(QString, message);
        QFETCH(bool, keyKept);
        SignInWorld world;
        world.server.onPattern(
            "GET", "^/accounts/login/subdomain/.*$",
            [&](const RecordedRequest&) { return FakeResponse::error(exchangeStatus, "no"); });
        const auto auth = world.cubitWithRecorder();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        await(auth->startOidcMobileFlow("/login/", world.server.baseUrl()));
        if (code.isEmpty()) code = sealLoginToken("tok", *auth->state().rawKey);
        world.server.clearRequests();

        await(auth->parsePastedZulipCode(code));
        QCOMPARE(auth->state().parseTokenError, std::optional<QString>(message));
        // A malformed paste leaves the key in place for another try; a well-formed one uses it up,
        // whether decryption or the server fails.
        QCOMPARE(auth->state().rawKey.has_value(), keyKept);
        QVERIFY(!auth->state().isAuthorized);
        QVERIFY(!auth->state().isParseTokenPending);
        // Only the row with status 403 gets as far as the exchange, and it must stop after that
        // single request.
        QCOMPARE(world.server.requestCount(), exchangeStatus == 200 ? 0 : 1);
        QCOMPARE(world.storedSessionId(world.server.baseUrl()), std::nullopt);

        await(auth->startOidcMobileFlow("/login/", world.server.baseUrl()));
        QVERIFY(!auth->state().parseTokenError);
    }
};

CORVALUND_TEST(BrowserSignInTest)

#include "browser_sign_in_test.moc"
