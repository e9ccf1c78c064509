/*
 * Drives the QML sign-in pages with key presses and clicks and checks what becomes visible. Each
 * test loads one page into its own ViewHarness, finds items by name through the helpers below, and
 * calls settle() last, while the harness is still alive. The process is prepared once before the
 * first test, and failing on warnings is switched on again before each test function and data row.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include "app/app_scope.h"
#include "features/authentication/auth_cubit.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
const QString kViews = QStringLiteral("qrc:/Corvalund/Authentication/views/");

// Types into a field as the user does: focus, then keys.
void type(ViewHarness& harness, const QString& field, const QString& text) {
    // A QVERIFY in a helper returns from the helper only, so after a missing item the calling test
    // is marked as failed but runs on. Text should stay within Latin-1, because toLatin1() turns
    // other characters into 0.
    auto* item = qobject_cast<QQuickItem*>(harness.find(field));
    QVERIFY(item);
    item->forceActiveFocus();
    for (const QChar c : text) QTest::keyClick(harness.window(), c.toLatin1());
}

void click(ViewHarness& harness, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(harness.find(name));
    QVERIFY(item);
    // A button may become enabled only after a state change has reached the page, so this waits
    // instead of clicking an item that would ignore it.
    QTRY_VERIFY(item->isEnabled());
    harness.click(item);
}

// The views read the sign-in holder, whose first read starts the start-up check: it is let
// finish before the harness and its database go.
void settle(ViewHarness& harness) {
    AuthCubit* auth = harness.app().scope()->authCubit();
    // Both flags have to be clear in the same check; waiting for them one after the other could
    // miss one that is set again.
    QTRY_VERIFY(!auth->state().isPending && !auth->state().isParseTokenPending);
}

// A name that is not found counts as not shown, so a negated check also passes when the item does
// not exist. isVisible() is false as well when a parent is hidden.
bool shown(ViewHarness& harness, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(harness.find(name));
    return item && item->isVisible();
}
}  // namespace

class SignInViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    // A missing scheme is as wrong as http, while the scheme's letter case and surrounding spaces
    // do not matter.
    void linkCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("error");
        QTest::newRow("http") << "http://chat.acme.test" << true;
        QTest::newRow("no scheme") << "chat.acme.test" << true;
        QTest::newRow("capital HTTPS") << "HTTPS://chat.acme.test" << false;
        QTest::newRow("spaces around") << "  https://chat.acme.test  " << false;
    }

    void linkCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, error);
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "PasteBaseUrl.qml", {}, QSize(800, 700)));
        QVERIFY(!shown(harness, "linkError"));
        // An empty field shows no error, but there is nothing to add yet, so the button starts out
        // disabled.
        QVERIFY(!harness.find("addOrganizationButton")->property("enabled").toBool());
        type(harness, "organizationLinkField", typed);
        QCOMPARE(shown(harness, "linkError"), error);
        QCOMPARE(harness.find("addOrganizationButton")->property("enabled").toBool(), !error);
        click(harness, "clearLinkButton");
        QVERIFY(!shown(harness, "linkError"));
        settle(harness);
    }

    void signInFormShowsChecksErrorAndPasswordToggle() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "AuthView.qml", {}, QSize(800, 900)));
        // Each field has its label, and an example as its hint.
        QCOMPARE(harness.find("emailLabel")->property("text").toString(), QStringLiteral("Email"));
        QCOMPARE(harness.find("passwordLabel")->property("text").toString(),
                 QStringLiteral("Password"));
        QCOMPARE(harness.find("passwordField")->property("placeholderText").toString(),
                 QStringLiteral("parsnip4071"));
        QVERIFY(harness.find("emailField")->property("placeholderText").toString().contains('@'));
        // Both fields are still empty, so this click must bring up the two field messages and
        // leave the error box for failed sign-ins hidden.
        click(harness, "loginButton");
        QTRY_VERIFY(shown(harness, "emailError"));
        QVERIFY(shown(harness, "passwordError"));
        QVERIFY(!shown(harness, "signInError"));
        // Typing into a field takes its message from the last submission away.
        type(harness, "passwordField", "x");
        QTRY_VERIFY(!shown(harness, "passwordError"));
        QVERIFY(shown(harness, "emailError"));
        auto* typedPassword = harness.find("passwordField");
        // Calls the QML method by name. Without emptying the field, the "x" would still stand
        // before the "pw" typed later.
        QVERIFY(QMetaObject::invokeMethod(typedPassword, "clear"));

        auto* password = harness.find("passwordField");
        QCOMPARE(password->property("echoMode").toInt(), int(2));  // TextInput.Password
        click(harness, "passwordVisibilityButton");
        QCOMPARE(password->property("echoMode").toInt(), int(0));  // TextInput.Normal

        // A failed sign-in's message appears in the error box.
        type(harness, "emailField", "ada@acme.test");
        type(harness, "passwordField", "pw");
        click(harness, "loginButton");
        QTRY_VERIFY(shown(harness, "signInError"));
        // Only the presence of a message is required, so its wording can change without breaking
        // this test.
        QVERIFY(!harness.find("signInError")->property("text").toString().isEmpty());
        settle(harness);
    }

    void pasteCodePageEmptiesTheClipboard() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "PasteCodeView.qml", {}, QSize(800, 600)));
        QGuiApplication::clipboard()->setText("  abc123 ");
        click(harness, "pasteCodeButton");
        QCOMPARE(harness.find("codeField")->property("text").toString(), QStringLiteral("abc123"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        click(harness, "codeLoginButton");
        // No sign-in was started: the code cannot be read without a key.
        QTRY_VERIFY(shown(harness, "codeError"));
        // The button must be usable again after the failure, so that another code can be tried.
        QVERIFY(harness.find("codeLoginButton")->property("enabled").toBool());
        settle(harness);
    }
};

CORVALUND_TEST(SignInViewsTest)

#include "sign_in_views_test.moc"
