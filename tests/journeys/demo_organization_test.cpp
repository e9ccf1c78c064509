// The demo organization the journeys and people trying the program sign in to: it must answer
// as the server's API description says, or the journeys prove nothing.

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "demo_organization.h"
#include "fake_chat_server.h"
#include "test_certificate.h"
#include "test_registry.h"

namespace {
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

QByteArray basic(const QString& key) {
    return "Basic " + (QByteArray(DemoOrganization::email) + ':' + key.toUtf8()).toBase64();
}
}  // namespace

class DemoOrganizationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QVERIFY(m_folder.isValid());
        m_certificate = TestCertificate::inFolder(m_folder.path());
        m_server = std::make_unique<FakeChatServer>(
            FakeChatServer::Options{0, m_certificate.certificateFile, m_certificate.privateKeyFile});
        m_organization = std::make_unique<DemoOrganization>(*m_server);
    }

    void cleanup() {
        m_organization.reset();
        m_server.reset();
    }

    // The certificate is made once and reused, and names the address the server reports.
    void certificateIsReusedAndNamesTheLoopbackAddress() {
        const QByteArray before = readAll(m_certificate.certificateFile);
        QCOMPARE(readAll(TestCertificate::inFolder(m_folder.path()).certificateFile), before);
        QFile key(m_certificate.privateKeyFile);
        QVERIFY(!(key.permissions() & (QFile::ReadGroup | QFile::ReadOther)));
        // Trusted, the address the server gives is reached without a TLS error.
        const Answer answer = get("/api/v1/server_settings", {}, true);
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 200);
        // Untrusted, it is refused (on a new connection: an open one was checked already).
        m_network.clearConnectionCache();
        QCOMPARE(get("/api/v1/server_settings", {}, false).error, QNetworkReply::SslHandshakeFailedError);
    }

    void credentialGate_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<int>("status");
        QTest::newRow("settings, public") << "/api/v1/server_settings" << false << 200;
        QTest::newRow("own user without key") << "/api/v1/users/me" << false << 401;
        QTest::newRow("own user with key") << "/api/v1/users/me" << true << 200;
        QTest::newRow("messages without key") << "/api/v1/messages?anchor=newest&num_before=5&num_after=0"
                                              << false << 401;
        QTest::newRow("folders without key") << "/corvalund/v1/folders/" << false << 401;
        QTest::newRow("folders with key") << "/corvalund/v1/folders/" << true << 200;
        QTest::newRow("drafts with key") << "/api/v1/drafts" << true << 200;
        QTest::newRow("realm icon, public") << "/static/images/realm-icon.png" << false << 200;
    }

    void credentialGate() {
        QFETCH(QString, path);
        QFETCH(bool, withKey);
        QFETCH(int, status);
        const Answer answer = get(path, withKey ? basic(DemoOrganization::apiKey) : QByteArray(), true);
        QCOMPARE(answer.status, status);
        if (status == 401) QVERIFY(answer.body.contains("\"UNAUTHORIZED\""));
    }

    // The password sign-in issues the key; a rejected key is refused and the next sign-in
    // issues another.
    void signInIssuesKeyAndRejectionRotatesIt() {
        QCOMPARE(signIn(QStringLiteral("wrong")).status, 401);
        Answer first = signIn(QString::fromLatin1(DemoOrganization::password));
        QCOMPARE(first.status, 200);
        QVERIFY(first.body.contains("\"api_key\":\"demo-key-1\""));
        m_organization->rejectCredential();
        QCOMPARE(get("/api/v1/users/me", basic(DemoOrganization::apiKey), true).status, 401);
        Answer second = signIn(QString::fromLatin1(DemoOrganization::password));
        QVERIFY(second.body.contains("\"api_key\":\"demo-key-2\""));
        QCOMPARE(get("/api/v1/users/me", basic(QStringLiteral("demo-key-2")), true).status, 200);
    }

    // A posted message is served with the history and reaches each live queue once.
    void postedMessageReachesQueueAndHistory() {
        QNetworkRequest request = requestFor("/api/v1/register", basic(DemoOrganization::apiKey), true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QCOMPARE(send(request, "POST", "event_types=%5B%22message%22%5D").status, 200);
        QCOMPARE(m_organization->postMessage(QStringLiteral("Fresh <news>")), 1);
        const Answer newest = get("/api/v1/messages?anchor=newest&num_before=1&num_after=0",
                                  basic(DemoOrganization::apiKey), true);
        QVERIFY(newest.body.contains("Fresh &lt;news&gt;"));
        QCOMPARE(m_organization->expireQueues(), 1);
        QCOMPARE(m_organization->postMessage(QStringLiteral("Nobody hears")), 0);
    }

private:
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QNetworkRequest requestFor(const QString& path, const QByteArray& credential, bool trusted) {
        QNetworkRequest request(QUrl(m_server->baseUrl() + path));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (trusted) (void)tls.addCaCertificates(m_certificate.certificateFile);
        request.setSslConfiguration(tls);
        if (!credential.isEmpty()) request.setRawHeader("Authorization", credential);
        return request;
    }

    Answer send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body = {}) {
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished()) (void)finished.wait(30000);
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->error()};
    }

    Answer get(const QString& path, const QByteArray& credential, bool trusted) {
        return send(requestFor(path, credential, trusted), "GET");
    }

    Answer signIn(const QString& password) {
        QNetworkRequest request = requestFor("/api/v1/fetch_api_key", {}, true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("username"), QString::fromLatin1(DemoOrganization::email));
        form.addQueryItem(QStringLiteral("password"), password);
        return send(request, "POST", form.query(QUrl::FullyEncoded).toUtf8());
    }

    QTemporaryDir m_folder;
    TestCertificate m_certificate;
    std::unique_ptr<FakeChatServer> m_server;
    std::unique_ptr<DemoOrganization> m_organization;
    QNetworkAccessManager m_network;
};

CORVALUND_TEST(DemoOrganizationTest)

#include "demo_organization_test.moc"
