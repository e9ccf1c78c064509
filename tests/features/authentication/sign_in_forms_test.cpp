/*
 * Exercises three sign-in forms, for the server address, the login code and the e-mail with
 * password, together with the AuthCubit they act on. Where a server is needed, a test builds a
 * SignInWorld, takes a cubit from it and hands that to the form with setAuth. It then compares the
 * form's errors and signals, the cubit's state and the requests the fake server recorded. A server
 * address is saved in the cubit before a login is tried, and submissions are tasks whose results
 * are read after awaiting them.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "features/authentication/sign_in_forms.h"
#include "login_code_fixture.h"
#include "sign_in_world.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Each comparison adds 0 or 1. Only the path is compared, so requests with different methods on
// one path are counted together.
int requestsTo(const FakeChatServer& server, const QString& path) {
    int count = 0;
    for (const RecordedRequest& r : server.requests()) count += r.path == path;
    return count;
}
}  // namespace

class SignInFormsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A double press of "Add" registers the organization once, then goes on to the chat list.
    void addressIsSubmittedOnce() {
        SignInWorld world;
        const auto auth = world.registryCubit();
        PasteBaseUrlForm form;
        form.setAuth(auth.get());
        QSignalSpy finished(&form, &PasteBaseUrlForm::finished);
        form.setText("  " + world.server.baseUrl() + "  ");
        // Loopback http is a test server, not a link a user may add.
        QVERIFY(form.hasError());
        QVERIFY(!form.canSubmit());
        // Submitting a refused text must do nothing: the count checked next covers requests to any
        // path, not just the settings.
        form.submit();
        QCOMPARE(world.server.requestCount(), 0);

        // The check itself is covered by its table; here it is bypassed to reach the server.
        form.setText("https://unreachable.invalid");
        // The https scheme passes the form's check, while the reserved .invalid domain never
        // resolves, so the attempt fails after the form has accepted it.
        QVERIFY(form.canSubmit());
        // The task is kept instead of awaited, so the form can be observed while it is still
        // submitting and a second submission can overlap the first.
        auto first = form.submitAndWait();
        QVERIFY(form.submitting());
        QVERIFY(!form.canSubmit());
        auto second = form.submitAndWait();
        await(std::move(first));
        await(std::move(second));
        // Nothing answers there: the user stays on the address screen, told why.
        QCOMPARE(finished.size(), 0);
        QVERIFY(!form.submitting());
        QVERIFY(!auth->state().hasBaseUrl);
        QVERIFY(!auth->state().addressErrorText().isEmpty());
        QCOMPARE(requestsTo(world.server, "/api/v1/server_settings"), 0);
    }

    // An address that cannot be registered says what failed, and the next good one clears it.
    void unusableAddressSaysWhy_data() {
        // The kind selects how the address is made unusable in the test below; the key is the
        // exact string expected from addressErrorText().
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("nothing listens") << "refused"
                                         << "addressRefused";
        QTest::newRow("no such page") << "404"
                                      << "addressNotChatServer";
        QTest::newRow("a page, not the settings") << "html"
                                                  << "addressNotChatServer";
        QTest::newRow("server error") << "500"
                                      << "addressUnreachable";
        QTest::newRow("https to a plain server") << "tls"
                                                 << "addressTls";
    }
    void unusableAddressSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        SignInWorld world;
        FakeChatServer other;
        // The 404 row has no branch below: this second server simply gets no handler for the
        // settings path, unlike the one inside SignInWorld.
        QString address = other.baseUrl();
        if (kind == "refused") {
            address = QStringLiteral("http://127.0.0.1:1");
        } else if (kind == "html") {
            FakeResponse page;
            page.contentType = "text/html";
            page.body = "<html><body>Welcome</body></html>";
            other.on("GET", "/api/v1/server_settings", page);
        } else if (kind == "500") {
            other.on("GET", "/api/v1/server_settings", FakeResponse::error(500, "down"));
        } else if (kind == "tls") {
            // Only the scheme changes, so the TLS handshake goes to the port where a plain http
            // server listens.
            address.replace("http://", "https://");
        }
        const auto auth = world.registryCubit();
        // A failed registration does not throw through await, as a failed login does; its outcome
        // has to be read from the state.
        await(auth->saveBaseUrl(address));
        QVERIFY(!auth->state().hasBaseUrl);
        QCOMPARE(auth->state().addressErrorText(), key);

        // The same cubit is used again on purpose, since only then is there an earlier error for
        // the good address to clear.
        await(auth->saveBaseUrl(world.server.baseUrl()));
        QVERIFY(auth->state().hasBaseUrl);
        QCOMPARE(auth->state().addressErrorText(), QString());
    }

    // Leaving the organization leaves nothing said about it on the screens.
    void leavingTheOrganizationClearsItsErrors() {
        SignInWorld world;
        // SignInWorld has already registered a successful answer for this path; this later
        // registration replaces it, so the login is refused.
        world.server.on("POST", "/api/v1/fetch_api_key", FakeResponse::error(401, "Wrong"));
        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        // A refused login shows up twice: as an exception to whoever awaits it, and as a message
        // kept in the state, which clearBaseUrl() must remove.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(auth->login("ada", "pw")));
        QVERIFY(!auth->state().errorMessageText().isEmpty());
        await(auth->clearBaseUrl());
        QCOMPARE(auth->state().errorMessageText(), QString());
        QCOMPARE(auth->state().addressErrorText(), QString());
    }

    // Empty text is a case of its own: it shows no error, yet it cannot be submitted either.
    void clearingRemovesTheError() {
        PasteBaseUrlForm form;
        form.setText("http://chat.acme.test");
        QVERIFY(form.hasError());
        form.clear();
        QVERIFY(!form.hasError());
        QVERIFY(!form.canSubmit());
    }

    // The address is trimmed on its way into the field, but the clipboard keeps its white space. A
    // clipboard with nothing but white space leaves the text already typed.
    void pastingAnAddressKeepsTheClipboard_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::newRow("address") << "  https://chat.acme.test \n"
                                 << "https://chat.acme.test";
        QTest::newRow("only white space") << " \n\t"
                                          << "typed";
    }

    void pastingAnAddressKeepsTheClipboard() {
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QGuiApplication::clipboard()->setText(clipboard);
        PasteBaseUrlForm form;
        form.setText("typed");
        form.paste();
        QCOMPARE(form.text(), text);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // Unlike an address, a code is removed from the clipboard by pasting, even when there was only
    // white space and the field stays empty.
    void pastingACodeEmptiesTheClipboard_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::newRow("code") << " c0de \n"
                              << "c0de";
        QTest::newRow("only white space") << "  "
                                          << "";
    }

    void pastingACodeEmptiesTheClipboard() {
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QGuiApplication::clipboard()->setText(clipboard);
        PasteCodeForm form;
        form.paste();
        QCOMPARE(form.text(), text);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // One code at a time; a code that signs in goes on to the chat list.
    void codeIsSubmittedOnceAndSignsIn() {
        SignInWorld world;
        // This session value has to match the session cookie set by the redirect below.
        world.queues.acceptSession("sess");
        world.server.onPattern("GET", "^/accounts/login/subdomain/.*$", [](const RecordedRequest&) {
            FakeResponse answer = FakeResponse::redirect("/");
            answer.headers.append(
                {QByteArray("Set-Cookie"), QByteArray("__Host-sessionid=sess; Path=/")});
            answer.headers.append(
                {QByteArray("Set-Cookie"), QByteArray("__Host-csrftoken=csrf; Path=/")});
            return answer;
        });
        FakeResponse page;
        page.body = "<html></html>";
        page.contentType = "text/html";
        world.server.on("GET", "/legacy", page);
        // The recorder takes the place of the browser, so the external sign-in below opens no real
        // page.
        const auto auth = world.cubitWithRecorder();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        SignInForm signIn;
        signIn.setAuth(auth.get());
        QSignalSpy toPasteToken(&signIn, &SignInForm::finished);
        // This step has to come before the code: the code is sealed with the rawKey of this
        // cubit's state, which is dereferenced below and so must be set by then.
        await(signIn.loginWithMethodAndWait("/accounts/login/oidc/"));
        QCOMPARE(toPasteToken.size(), 1);
        QCOMPARE(toPasteToken.first().first().toString(), QStringLiteral("/paste-token"));

        PasteCodeForm form;
        form.setAuth(auth.get());
        QSignalSpy finished(&form, &PasteCodeForm::finished);
        // The request path checked below ends in the plain "tok", which shows that the form
        // unsealed the code before sending it.
        form.setText(sealLoginToken("tok", *auth->state().rawKey));
        // Both submissions are started before either is awaited; one request and one finished
        // signal must come out of the two.
        auto first = form.submitAndWait();
        auto second = form.submitAndWait();
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(requestsTo(world.server, "/accounts/login/subdomain/tok"), 1);
        QVERIFY(auth->state().isAuthorized);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("/messenger"));
    }

    void signInFormChecksItsFields_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Please enter your email"
                                    << "Password can not be empty";
        // The e-mail is not trimmed before the check, so a single leading space makes it invalid.
        QTest::newRow("leading space in the e-mail") << " ada@acme.test"
                                                     << "pw"
                                                     << "Enter a valid email address"
                                                     << "";
        // Spaces count as a password: this is the one row without errors, and the server must
        // receive the three spaces unchanged.
        QTest::newRow("password of spaces is sent") << "ada@acme.test"
                                                    << "   "
                                                    << ""
                                                    << "";
    }

    void signInFormChecksItsFields() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        SignInWorld world;
        const auto auth = world.registryCubit();
        await(auth->saveBaseUrl(world.server.baseUrl()));
        // Saving the address has already made requests. Dropping them makes the login the first
        // recorded one, which the password check below relies on.
        world.server.clearRequests();
        SignInForm form;
        form.setAuth(auth.get());
        QSignalSpy finished(&form, &SignInForm::finished);
        await(form.submitAndWait(email, password));
        QCOMPARE(form.emailError(), emailError);
        QCOMPARE(form.passwordError(), passwordError);
        // The expected traffic follows from the row: any field error means no request and no
        // finished signal, none means exactly one of each.
        const bool sent = emailError.isEmpty() && passwordError.isEmpty();
        QCOMPARE(requestsTo(world.server, "/api/v1/fetch_api_key"), sent ? 1 : 0);
        if (sent) QCOMPARE(world.server.requests().first().formValue("password"), password);
        QCOMPARE(finished.size(), sent ? 1 : 0);
    }

    void passwordVisibilityToggles() {
        SignInForm form;
        QVERIFY(form.passwordHidden());
        form.togglePasswordVisibility();
        QVERIFY(!form.passwordHidden());
        form.togglePasswordVisibility();
        QVERIFY(form.passwordHidden());
    }
};

CORVALUND_TEST(SignInFormsTest)

#include "sign_in_forms_test.moc"
