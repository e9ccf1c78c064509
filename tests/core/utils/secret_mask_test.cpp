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
        QTest::addColumn<QStringList>("held");  // credentials the request carried
        QTest::newRow("json api_key")
            << QByteArray(R"({"api_key":"K1","email":"a@b"})") << "K1" << QStringList();
        QTest::newRow("json deep, any case")
            << QByteArray(R"({"a":[{"b":{"Api_Key":"K2"}}]})") << "K2" << QStringList();
        QTest::newRow("json cookie field")
            << QByteArray(R"({"headers":{"Set-Cookie":"sid=K3"}})") << "K3" << QStringList();
        QTest::newRow("html hidden input")
            << QByteArray(R"(<input type="hidden" name="csrfmiddlewaretoken" value="K4tok">)")
            << "K4tok" << QStringList();
        QTest::newRow("form text")
            << QByteArray("username=a&api_key=K5key&x=1") << "K5key" << QStringList();
        QTest::newRow("cookie text")
            << QByteArray("__Host-sessionid=K6sid; path=/") << "K6sid" << QStringList();
        QTest::newRow("json text in upper case")
            << QByteArray(R"(not json "CSRFMIDDLEWARETOKEN": "K7")") << "K7" << QStringList();
        QTest::newRow("form text in a json string")
            << QByteArray(R"({"body":"api_key=K8key&x=1"})") << "K8key" << QStringList();
        QTest::newRow("form text deep in json")
            << QByteArray(R"({"a":[{"data":"username=a&csrfmiddlewaretoken=K9tok"}]})") << "K9tok"
            << QStringList();
        QTest::newRow("hidden input in single quotes")
            << QByteArray("<input type='hidden' name='csrfmiddlewaretoken' value='K10tok'>")
            << "K10tok" << QStringList();
        QTest::newRow("hidden input, value after other attributes")
            << QByteArray(R"(<input name="csrfmiddlewaretoken" id="t" value="K11tok">)") << "K11tok"
            << QStringList();
        QTest::newRow("quoted value with delimiters")
            << QByteArray(R"(api_key: "K12a;K12b K12c")") << "K12c" << QStringList();
        QTest::newRow("url user info in text")
            << QByteArray("fetched https://bot:K13pw@chat.example.com/api/v1") << "K13pw"
            << QStringList();
        QTest::newRow("url user info in json")
            << QByteArray("{\"url\":\"https://bot:K14pw@chat.example.com/x\"}") << "K14pw"
            << QStringList();

        QTest::newRow("json password")
            << QByteArray(R"({"user":"a","password":"K15 pw!"})") << "K15 pw!" << QStringList();
        QTest::newRow("json token")
            << QByteArray(R"({"token":"K16tok"})") << "K16tok" << QStringList();
        QTest::newRow("json header-like names, any case")
            << QByteArray(R"({"X-Api-Token":"K17a","New_Password":"K17b","client_secret":"K17c"})")
            << "K17" << QStringList();
        QTest::newRow("echoed authorization in text")
            << QByteArray("GET /x\r\nAuthorization: Basic K18YWJjOmRlZg==\r\nAccept: */*")
            << "K18YWJj" << QStringList();
        QTest::newRow("echoed authorization in a json string")
            << QByteArray(R"({"echo":"Authorization: Bearer K19tok"})") << "K19tok"
            << QStringList();
        QTest::newRow("set-cookie in text")
            << QByteArray("Set-Cookie: sid=K20sid; Path=/") << "K20sid" << QStringList();
        QTest::newRow("held key under an innocent name")
            << QByteArray(R"({"note":"K21heldKey"})") << "K21heldKey" << QStringList{"K21heldKey"};
        QTest::newRow("held pair and key in text")
            << QByteArray("signed in as me@x.org:K22key, key K22key") << "K22key"
            << heldSecrets({"me@x.org:K22key", "K22key"});
        QTest::newRow("held key percent-encoded in an address")
            << QByteArray("{\"next\":\"https://h/x?k=K23%2Bkey%2F\"}") << "K23"
            << QStringList{"K23+key/"};
        QTest::newRow("held key as a json key")
            << QByteArray(R"({"K24heldKey":1})") << "K24heldKey" << QStringList{"K24heldKey"};
    }

    void bodies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, secret);
        QFETCH(QStringList, held);
        const QString masked = maskBody(body, 8000, held);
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
        // Names that only mention a secret keep their values.
        const QString settings = maskBody(
            R"({"password_min_length":8,"authorization_errors_fatal":false,"token_type":"x1"})");
        QVERIFY2(
            settings.contains(": 8") && settings.contains(": false") && settings.contains("\"x1\""),
            qPrintable(settings));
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

    // Whatever the limit, no three characters of a secret show: not before the cut, not
    // across it (its start kept, its end cut away), not after it.
    void noPartOfASecretAtAnyCut_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("shown");  // with no cut
        QTest::addColumn<QStringList>("held");

        QTest::newRow("json secret string")
            << QByteArray(R"({"pad":"abc","api_key":"QX7aWvzJkpYbR QX7b","n":1})")
            << "QX7aWvzJkpYbR QX7b"
            << R"("api_key": "********")" << QStringList();
        QTest::newRow("json nested, any case")
            << QByteArray(R"({"a":{"b":[{"AUTHORIZATION":"Basic QX7c"}]},"z":0})") << "Basic QX7c"
            << R"("AUTHORIZATION": "********")" << QStringList();
        QTest::newRow("json secret whose value is an object")
            << QByteArray(R"({"cookie":{"sid":"QX7d","n":[1,"QX7e"]},"after":"kept"})")
            << "QX7dWvzJkpYbRQX7e"
            << "\"cookie\": \"********\",\n  \"after\": \"kept\"" << QStringList();
        QTest::newRow("json secret whose value is an array")
            << QByteArray(R"({"set-cookie":["QX7f=1","QX7g"],"z":true})") << "QX7fWvzJkpYbRQX7g"
            << "\"set-cookie\": \"********\",\n  \"z\": true" << QStringList();
        QTest::newRow("json secret number")
            << QByteArray(R"([{"api_key":-98765.4e3},{"x-csrftoken":null}])") << "98765.4e3"
            << R"("x-csrftoken": "********")" << QStringList();
        QTest::newRow("json secret key written with escapes")
            << QByteArray("{\"api\\u005Fkey\":\"QX7h\"}") << "QX7h"
            << R"("api_key": "********")" << QStringList();
        QTest::newRow("json quoted form value with spaces in a string")
            << QByteArray("{\"body\":\"x api_key=\\\"QX7iWvzJkpYbR QX7j\\\" y\"}")
            << "QX7iWvzJkpYbR QX7j"
            << "x api_key=\\\"********\\\" y" << QStringList();
        QTest::newRow("json hidden input in a string")
            << QByteArray(
                   "{\"page\":\"<input name=\\\"csrfmiddlewaretoken\\\" id=\\\"t\\\" "
                   "value=\\\"QX7kWvzJkpYbR QX7l\\\">\"}")
            << "QX7kWvzJkpYbR QX7l"
            << "value=\\\"********\\\"" << QStringList();
        QTest::newRow("json address with a password in a string")
            << QByteArray("{\"url\":\"https://bot:QX7mWvzJkpYbRQX7n@chat.example.com/x\"}")
            << "QX7mWvzJkpYbRQX7n"
            << "https://********@chat.example.com/x" << QStringList();
        QTest::newRow("text unquoted value")
            << QByteArray("username=a&api_key=QX7oWvzJkpYbRQX7p&x=1") << "QX7oWvzJkpYbRQX7p"
            << "api_key=********&x=1" << QStringList();
        QTest::newRow("text quoted value with spaces")
            << QByteArray(R"(answer api_key: "QX7qWvzJkpYbR QX7r" then)") << "QX7qWvzJkpYbR QX7r"
            << R"(api_key: "********" then)" << QStringList();
        QTest::newRow("text hidden input")
            << QByteArray(
                   R"(<input type="hidden" name="csrfmiddlewaretoken" value="QX7sWvzJkpYbR QX7t">)")
            << "QX7sWvzJkpYbR QX7t"
            << R"(value="********">)" << QStringList();
        QTest::newRow("text hidden input in single quotes")
            << QByteArray("<input name='csrfmiddlewaretoken' id='t' value='QX7uWvzJkpYbR QX7v'>")
            << "QX7uWvzJkpYbR QX7v"
            << "value='********'>" << QStringList();
        QTest::newRow("text cookie")
            << QByteArray("Set: sessionid=QX7wWvzJkpYbRQX7x; path=/") << "QX7wWvzJkpYbRQX7x"
            << "sessionid=********; path=/" << QStringList();
        QTest::newRow("text address with a password")
            << QByteArray("fetched https://bot:QX7yWvzJkpYbRQX7z@chat.example.com/x")
            << "QX7yWvzJkpYbRQX7z"
            << "https://********@chat.example.com/x" << QStringList();

        QTest::newRow("json password with spaces")
            << QByteArray(R"({"pad":"abc","password":"QX8aWvzJkpYbR QX8b","n":1})")
            << "QX8aWvzJkpYbR QX8b"
            << R"("password": "********")" << QStringList();
        QTest::newRow("text echoed authorization")
            << QByteArray("sent: Authorization: Basic QX8cWvzJkpYbRQX8d\nnext")
            << "QX8cWvzJkpYbRQX8d"
            << "Authorization: ********\nnext" << QStringList();
        QTest::newRow("json held value under an innocent name")
            << QByteArray(R"({"pad":"abc","note":"QX8eWvzJkpYbRQX8f","n":1})")
            << "QX8eWvzJkpYbRQX8f"
            << R"("note": "********")" << QStringList{"QX8eWvzJkpYbRQX8f"};
        QTest::newRow("text held value")
            << QByteArray("the key QX8gWvzJkpYbRQX8h was used") << "QX8gWvzJkpYbRQX8h"
            << "the key ******** was used" << QStringList{"QX8gWvzJkpYbRQX8h"};
    }

    void noPartOfASecretAtAnyCut() {
        QFETCH(QByteArray, body);
        QFETCH(QString, secret);
        QFETCH(QString, shown);
        QFETCH(QStringList, held);
        const QString whole = maskBody(body, 8000, held);
        QVERIFY2(whole.contains(shown), qPrintable(whole));
        QVERIFY2(!whole.contains(QLatin1String("cut")), qPrintable(whole));
        for (qsizetype limit = 0; limit <= qMax(whole.size(), body.size()) + 1; ++limit) {
            const QString masked = maskBody(body, limit, held);
            for (qsizetype at = 0; at + 3 <= secret.size(); ++at) {
                const QString part = secret.mid(at, 3);
                if (part.contains(QLatin1Char(' '))) continue;
                QVERIFY2(!masked.contains(part),
                         qPrintable(QStringLiteral("limit %1: %2").arg(limit).arg(masked)));
            }
            // Up to the first mask, a cut answer shows what the whole one does.
            const qsizetype firstMask = masked.indexOf(QLatin1Char('*'));
            const qsizetype same = qMin(limit, firstMask < 0 ? limit : firstMask);
            QCOMPARE(masked.left(same), whole.left(same));
            if (limit < whole.size()) {
                QVERIFY2(masked.endsWith(
                             QStringLiteral("… (cut: the answer has %1 bytes)").arg(body.size())),
                         qPrintable(masked));
            } else if (limit >= body.size()) {
                QCOMPARE(masked, whole);
            }
        }
    }

    // The whole answer as the log shows it: JSON indented by two spaces in the body's order,
    // strings decoded and written back escaped, numbers as written; other bodies as text.
    void shownForm_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("escapes")
            << QByteArray("{\"s\":\"a\\\"b\\\\c\\u00e9\\ud83d\\ude00\\/\\n\\t\\u0001\"}")
            << QStringLiteral("{\n  \"s\": \"a\\\"b\\\\c\u00e9\U0001F600/\\n\\t\\u0001\"\n}");
        QTest::newRow("raw UTF-8 kept") << QByteArray("{\"s\":\"\xc3\xa9\xf0\x9f\x98\x80\"}")
                                        << QStringLiteral("{\n  \"s\": \"\u00e9\U0001F600\"\n}");
        QTest::newRow("a half surrogate pair")
            << QByteArray("[\"\\ud800x\",\"\\udc00\"]")
            << QStringLiteral("[\n  \"\ufffdx\",\n  \"\ufffd\"\n]");
        QTest::newRow("bytes that are not UTF-8 in a string")
            << QByteArray("{\"s\":\"a\xff\xfe b\"}")
            << QStringLiteral("{\n  \"s\": \"a\ufffd\ufffd b\"\n}");
        QTest::newRow("numbers, true, false, null")
            << QByteArray("[0, -1, 2.50, -0.5e+3, 1E-2, true, false, null]")
            << QStringLiteral(
                   "[\n  0,\n  -1,\n  2.50,\n  -0.5e+3,\n  1E-2,\n  true,\n  false,\n  null\n]");
        QTest::newRow("empty object and array, keys in the body's order")
            << QByteArray(" {\"z\" : {}, \"a\":[ ], \"m\":[{}]}\n")
            << QStringLiteral("{\n  \"z\": {},\n  \"a\": [],\n  \"m\": [\n    {}\n  ]\n}");
        QTest::newRow("empty root") << QByteArray("[]") << QStringLiteral("[]");
        QTest::newRow("plain text") << QByteArray("plain  text") << QStringLiteral("plain  text");
        QTest::newRow("text that is not UTF-8")
            << QByteArray("caf\xe9 api_key=K1") << QStringLiteral("caf\ufffd api_key=********");
        QTest::newRow("text in brackets")
            << QByteArray("[INFO] api_key=K2") << QStringLiteral("[INFO] api_key=********");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR api_key=K3", 25)
                                 << QStringLiteral("(25 bytes of binary data)");
        QTest::newRow("invalid value after a key")
            << QByteArray(R"({"a":1,"api_key":"K4","b":tru})")
            << QStringLiteral(
                   "{\n  \"a\": 1,\n  \"api_key\": \"********\",\n  \"b\": "
                   "… (not JSON from byte 26 of 30 on: the rest is not shown)");
        QTest::newRow("missing comma")
            << QByteArray(R"(["a" "b"])")
            << QStringLiteral("[\n  \"a\"… (not JSON from byte 5 of 9 on: the rest is not shown)");
        QTest::newRow("text after the value")
            << QByteArray(R"({"a":1} api_key=K5)")
            << QStringLiteral(
                   "{\n  \"a\": 1\n}… (not JSON from byte 8 of 18 on: the rest is not shown)");
        QTest::newRow("unterminated string")
            << QByteArray("{\"a\":\"b")
            << QStringLiteral(
                   "{\n  \"a\": … (not JSON from byte 7 of 7 on: the rest is not shown)");
        QTest::newRow("raw line break in a string")
            << QByteArray("{\"a\":\"b\nc\"}")
            << QStringLiteral(
                   "{\n  \"a\": … (not JSON from byte 7 of 11 on: the rest is not shown)");
    }

    void shownForm() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(maskBody(body), expected);
    }

    // Only the start of a long answer is read: one whose end is broken is shown as cut JSON.
    void readsOnlyTheStart() {
        QByteArray body = R"({"messages":[)";
        for (int i = 0; i < 20000; ++i) body += R"({"id":1,"content":"<p>hello</p>"},)";
        body += "broken";
        const QString masked = maskBody(body);
        QVERIFY2(
            masked.endsWith(QStringLiteral("… (cut: the answer has %1 bytes)").arg(body.size())),
            qPrintable(masked.right(200)));
        QVERIFY(masked.startsWith("{\n  \"messages\": [\n    {\n      \"id\": 1,"));
        QVERIFY(masked.size() < 8100);
        const QString text = maskBody(QByteArray(1 << 24, 'a'), 10);
        QCOMPARE(text, QStringLiteral("aaaaaaaaaa… (cut: the answer has %1 bytes)").arg(1 << 24));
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
