#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/utils/secret_mask.h"
#include "test_registry.h"

class SecretMaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("secret");
        QTest::newRow("json api_key") << QByteArray(R"({"api_key":"K1","email":"a@b"})") << "K1";
        QTest::newRow("json deep, any case")
            << QByteArray(R"({"a":[{"b":{"Api_Key":"K2"}}]})") << "K2";
        QTest::newRow("json cookie field")
            << QByteArray(R"({"headers":{"Set-Cookie":"sid=K3"}})") << "K3";
        QTest::newRow("html hidden input")
            << QByteArray(R"(<input type="hidden" name="csrfmiddlewaretoken" value="K4tok">)")
            << "K4tok";
        QTest::newRow("form text") << QByteArray("username=a&api_key=K5key&x=1") << "K5key";
        QTest::newRow("cookie text") << QByteArray("__Host-sessionid=K6sid; path=/") << "K6sid";
        QTest::newRow("json text in upper case")
            << QByteArray(R"(not json "CSRFMIDDLEWARETOKEN": "K7")") << "K7";
        QTest::newRow("form text in a json string")
            << QByteArray(R"({"body":"api_key=K8key&x=1"})") << "K8key";
        QTest::newRow("form text deep in json")
            << QByteArray(R"({"a":[{"data":"username=a&csrfmiddlewaretoken=K9tok"}]})") << "K9tok";
        QTest::newRow("hidden input in single quotes")
            << QByteArray("<input type='hidden' name='csrfmiddlewaretoken' value='K10tok'>")
            << "K10tok";
        QTest::newRow("hidden input, value after other attributes")
            << QByteArray(R"(<input name="csrfmiddlewaretoken" id="t" value="K11tok">)")
            << "K11tok";
        QTest::newRow("quoted value with delimiters")
            << QByteArray(R"(api_key: "K12a;K12b K12c")") << "K12c";
        QTest::newRow("url user info in text")
            << QByteArray("fetched https://bot:K13pw@chat.example.com/api/v1") << "K13pw";
        QTest::newRow("url user info in json")
            << QByteArray("{\"url\":\"https://bot:K14pw@chat.example.com/x\"}") << "K14pw";
    }

    void bodies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, secret);
        const QString masked = maskBody(body);
        QVERIFY2(!masked.contains(secret), qPrintable(masked));
        QVERIFY2(masked.contains(QLatin1String(kSecretMask)), qPrintable(masked));
    }

    void keepsWhatIsNotSecret() {
        const QString masked = maskBody(R"({"api_key":"K","email":"a@b.c","n":[1,2]})");
        QVERIFY(masked.contains("a@b.c"));
        QVERIFY(masked.contains('\n'));  // indented
        const QJsonObject headers = maskHeaders({{"AUTHORIZATION", "Basic x"},
                                                 {"x-csrftoken", "c"},
                                                 {"Content-Type", "application/json"}});
        QCOMPARE(headers.value("AUTHORIZATION").toString(), QLatin1String(kSecretMask));
        QCOMPARE(headers.value("x-csrftoken").toString(), QLatin1String(kSecretMask));
        QCOMPARE(headers.value("Content-Type").toString(), QStringLiteral("application/json"));
        QCOMPARE(maskUrl(QUrl("https://h/api/v1/x?api_key=K&anchor=5")),
                 QStringLiteral("https://h/api/v1/x?api_key=%1&anchor=5").arg(kSecretMask));
        QCOMPARE(maskUrl(QUrl("https://h/api/v1/x")), QStringLiteral("https://h/api/v1/x"));
        const QString text =
            maskBody("{\"content\":\"write to a@b.c, see https://h.example/p@q and x=1&y=api\"}");
        QVERIFY2(text.contains("write to a@b.c, see https://h.example/p@q and x=1&y=api"),
                 qPrintable(text));
    }

    void urlUserInfo_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        QTest::newRow("name and password")
            << "https://bot:Pw1@chat.example.com/x?a=1"
            << QStringLiteral("https://%1@chat.example.com/x?a=1").arg(kSecretMask);
        QTest::newRow("name only")
            << "https://Tok2@chat.example.com/"
            << QStringLiteral("https://%1@chat.example.com/").arg(kSecretMask);
        QTest::newRow("with a secret query")
            << "http://u:Pw3@127.0.0.1:9/x?api_key=K"
            << QStringLiteral("http://%1@127.0.0.1:9/x?api_key=%1").arg(kSecretMask);
    }

    void urlUserInfo() {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QCOMPARE(maskUrl(QUrl(url)), masked);
    }

    void truncatesLongBodies() {
        const QString masked = maskBody(QByteArray(20000, 'a'), 100);
        QVERIFY(masked.startsWith(QString(100, 'a')));
        QVERIFY2(masked.endsWith("… (cut: the answer has 20000 bytes)"), qPrintable(masked));
        QVERIFY(masked.size() < 200);
    }
};

CORVALUND_TEST(SecretMaskTest)
#include "secret_mask_test.moc"
