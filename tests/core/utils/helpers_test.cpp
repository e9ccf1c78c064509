/*
 * Checks free helper functions for server addresses, email, base64, timestamps, colours and
 * meeting links against tables of input and expected output. Qt Test pairs the slots by name: the
 * slot ending in _data fills a table, then its partner runs once per row and reads the cells with
 * QFETCH. Those reads go by column name and type, so a column changed in one slot has to change in
 * the other as well. The tests share no state, so a row can be added without touching another
 * test.
 */
#include <QTest>

#include "core/utils/helpers.h"
#include "test_registry.h"

class HelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Blanks around the address go first, then at most one ending: "/api/v1", "/json" or a single
    // slash. The rows with two endings prove there is no second pass.
    void extractOrganizationBaseUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString s = QStringLiteral("https://chat.example.com");
        QTest::newRow("api suffix in blanks") << "  " + s + "/api/v1\t\n" << s;
        QTest::newRow("json suffix") << s + "/json" << s;
        // The slash is the one ending removed here, so the "/json" it uncovers stays.
        QTest::newRow("slash after json") << s + "/json/" << s + "/json";
        QTest::newRow("slash after api") << s + "/api/v1/" << s + "/api/v1";
        QTest::newRow("one slash of two") << s + "//" << s + "/";
        QTest::newRow("suffix once") << s + "/api/v1/api/v1" << s + "/api/v1";
        QTest::newRow("api suffix first") << s + "/json/api/v1" << s + "/json";
        QTest::newRow("slash after suffix removal") << s + "/api/api/v1" << s + "/api";
        QTest::newRow("plain") << s << s;
        QTest::newRow("case counts") << s + "/API/v1" << s + "/API/v1";
    }

    void extractOrganizationBaseUrl() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        // The leading :: reaches the free function. Without it the name would find this slot,
        // which hides the function and takes no arguments.
        QCOMPARE(::extractOrganizationBaseUrl(url), expected);
    }

    // Differs from the base URL helper above: both trailing slashes go, and scheme and host turn
    // to lower case, while port, path and user information keep their spelling.
    void normalizeServerAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as stored") << "https://chat.example.com"
                                   << "https://chat.example.com";
        QTest::newRow("trailing slash") << "https://chat.example.com/"
                                        << "https://chat.example.com";
        QTest::newRow("blanks and slashes") << "  https://chat.example.com//\t"
                                            << "https://chat.example.com";
        QTest::newRow("scheme and host case") << "HTTPS://Chat.Example.COM/Team/"
                                              << "https://chat.example.com/Team";
        QTest::newRow("port kept") << "http://LOCALHOST:9991/"
                                   << "http://localhost:9991";
        QTest::newRow("user information keeps case") << "https://Ann@Chat.Example.com"
                                                     << "https://Ann@chat.example.com";
        // Without a scheme only the blanks are trimmed; even the trailing slash stays.
        QTest::newRow("no scheme") << " chat.example.com/ "
                                   << "chat.example.com/";
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalizeServerAddress() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(::normalizeServerAddress(address), expected);
    }

    void validateEmail_data() {
        QTest::addColumn<QString>("text");   // null: no text at all
        QTest::addColumn<QString>("error");  // null: accepted
        const QString empty = "Please enter your email";
        const QString invalid = "Enter a valid email address";
        // A null QString and an empty one are different cells: this row becomes a missing
        // optional, the next one an optional holding "". Both must give the same message.
        QTest::newRow("none") << QString() << empty;
        QTest::newRow("empty") << "" << empty;
        QTest::newRow("plain") << "ada@acme.test" << QString();
        QTest::newRow("plus, dots, subdomains") << "a.b+c_d@mail.acme-1.co.uk" << QString();
        // Blanks are not trimmed before the check, so a caller that wants to tolerate them has to
        // trim first.
        QTest::newRow("leading space") << " ada@acme.test" << invalid;
        QTest::newRow("trailing space") << "ada@acme.test " << invalid;
        QTest::newRow("one-letter last part") << "ada@acme.t" << invalid;
        QTest::newRow("no dot after the at sign") << "ada@localhost" << invalid;
        QTest::newRow("no at sign") << "ada.acme.test" << invalid;
        QTest::newRow("non-ASCII letter") << QStringLiteral("jos\u00e9@acme.test") << invalid;
        QTest::newRow("capital letters") << "Ada@ACME.Test" << QString();
    }

    void validateEmail() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Turns the null cell into nullopt. Testing isEmpty() instead would merge the first two
        // rows and leave the present but empty string untested.
        const std::optional<QString> input = text.isNull() ? std::nullopt : std::optional(text);
        QCOMPARE(::validateEmail(input),
                 error.isNull() ? std::nullopt : std::optional<QString>(error));
    }

    void isOrganizationLinkAcceptable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("https with a host") << "https://chat.acme.test" << true;
        QTest::newRow("capital scheme") << "HTTPS://chat.acme.test/" << true;
        QTest::newRow("surrounding spaces") << "  https://chat.acme.test  " << true;
        // Blank text is accepted, so a true result does not prove that a link was entered.
        QTest::newRow("empty: nothing to check") << "   " << true;
        QTest::newRow("http") << "http://chat.acme.test" << false;
        QTest::newRow("no scheme") << "chat.acme.test" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("space inside") << "https://chat acme.test" << false;
        QTest::newRow("other scheme") << "ftp://chat.acme.test" << false;
    }

    void isOrganizationLinkAcceptable() {
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QCOMPARE(::isOrganizationLinkAcceptable(text), acceptable);
    }

    void b64_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("padding") << "a"
                                 << "YQ==";
        // The third group of six bits is 62, written "+" in the standard alphabet and "-" in the
        // URL-safe one, so this row tells the two apart.
        QTest::newRow("standard alphabet") << ">?>?"
                                           << "Pj8+Pw==";
        // Five Cyrillic letters of two bytes each and four ASCII characters make 14 bytes, hence
        // 20 characters with one "=".
        QTest::newRow("utf-8 bytes") << QStringLiteral("Отчёт.pdf") << "0J7RgtGH0ZHRgi5wZGY=";
    }

    void b64() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::b64(text), expected);
    }

    void dateTimeFromJson_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid: none
        // Needed because QDateTime equality compares instants: 17:07:09+03:00 equals 14:07:09 UTC,
        // so the value alone would not show whether the offset form was kept. Rows that expect no
        // result ignore this cell.
        QTest::addColumn<Qt::TimeSpec>("timeSpec");
        const QDate day(2024, 3, 5);
        const QDateTime utc(day, QTime(14, 7, 9), Qt::UTC);
        QTest::newRow("none") << std::optional<QString>() << QDateTime() << Qt::UTC;
        QTest::newRow("empty") << std::optional<QString>("") << QDateTime() << Qt::UTC;
        QTest::newRow("Z suffix") << std::optional<QString>("2024-03-05T14:07:09Z") << utc
                                  << Qt::UTC;
        QTest::newRow("offset") << std::optional<QString>("2024-03-05T17:07:09+03:00") << utc
                                << Qt::OffsetFromUTC;
        QTest::newRow("microseconds") << std::optional<QString>("2024-03-05T14:07:09.250000Z")
                                      << utc.addMSecs(250) << Qt::UTC;
        // The expected value is built in local time too, so the row holds in whatever zone the
        // machine runs.
        QTest::newRow("no offset is local")
            << std::optional<QString>("2024-03-05T14:07:09")
            << QDateTime(day, QTime(14, 7, 9), Qt::LocalTime) << Qt::LocalTime;
        QTest::newRow("word") << std::optional<QString>("yesterday") << QDateTime() << Qt::UTC;
        QTest::newRow("no such month")
            << std::optional<QString>("2024-13-05T14:07:09Z") << QDateTime() << Qt::UTC;
    }

    void dateTimeFromJson() {
        QFETCH(std::optional<QString>, text);
        QFETCH(QDateTime, expected);
        QFETCH(Qt::TimeSpec, timeSpec);
        const auto result = ::dateTimeFromJson(text);
        // An invalid expected date stands for "no result". Returning here keeps the checks below
        // from dereferencing an empty optional.
        if (!expected.isValid()) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(*result, expected);
        QCOMPARE(result->timeSpec(), timeSpec);
    }

    // Results read as 0xAARRGGBB. Six digits gain full alpha, so 1a2b3c becomes ff1a2b3c; eight
    // digits bring their own.
    void parseColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("hash and six digits") << "#1a2b3c" << 0xff1a2b3cU;
        QTest::newRow("six digits") << "1a2b3c" << 0xff1a2b3cU;
        QTest::newRow("upper case") << "#1A2B3C" << 0xff1a2b3cU;
        QTest::newRow("hash and eight digits") << "#801a2b3c" << 0x801a2b3cU;
        QTest::newRow("eight digits") << "801a2b3c" << 0x801a2b3cU;
        // Read as the plain number 0xabc, not widened to aabbcc, and no alpha is added.
        QTest::newRow("three digits keep alpha 0") << "#abc" << 0x00000abcU;
        // Alpha has to depend on the number of digits, not on the value, or black would come out
        // transparent.
        QTest::newRow("zero") << "#000000" << 0xff000000U;
    }

    void parseColor() {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        QCOMPARE(::parseColor(text), expected);
    }

    void parseColorRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("hash only") << "#";
        QTest::newRow("not hex") << "#12345g";
        QTest::newRow("word") << "blue";
        QTest::newRow("blank") << " #1a2b3c";
        // General number parsers such as QString::toUInt take a sign, and in base 16 a 0x prefix,
        // so digits need their own check.
        QTest::newRow("sign") << "+1a2b3";
        QTest::newRow("0x prefix") << "0x1a2b3c";
        // Cut to 32 bits this would be ff1a2b3c, a believable opaque colour, so overflow must be
        // an error.
        QTest::newRow("wider than 32 bits") << "#1ff1a2b3c";
        // The last character is a digit to QChar::isDigit, yet only ASCII hex digits count.
        QTest::newRow("non-ASCII digit") << QStringLiteral("#1a2b3٣");
    }

    void parseColorRejects() {
        QFETCH(QString, text);
        // Passes only if this exception type is thrown; returning a fallback colour would fail the
        // row.
        QVERIFY_THROWS_EXCEPTION(ColorFormatError, ::parseColor(text));
    }

    // A call is a message whose first link lies on the organization's meeting address; citing
    // another meeting service, or the address in a later link, does not make one.
    void meetingLinks_data() {
        // The two results are independent: the name comes from the link alone, so rows that are
        // not calls still expect one.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("meetingAddress");
        QTest::addColumn<bool>("isCall");
        QTest::addColumn<QString>("name");
        const QString meet = QStringLiteral("https://meet.example.com");
        QTest::newRow("call") << "https://meet.example.com/Call-42" << meet << true << "Call-42";
        // The path of the meeting address plays no part: "/base/" does not have to begin the
        // link's path. Query and fragment stay out of the name.
        QTest::newRow("address with a path and slash")
            << "https://meet.example.com/rooms/Call-42?lang=en#top"
            << "https://meet.example.com/base/" << true << "Call-42";
        QTest::newRow("host in other case") << "https://MEET.example.com/a" << meet << true << "a";
        // 443 is the default for https, so writing it out must equal leaving it out.
        QTest::newRow("default port written")
            << "https://meet.example.com:443/a" << meet << true << "a";
        QTest::newRow("other port") << "https://meet.example.com:8443/a" << meet << false << "a";
        QTest::newRow("other scheme") << "http://meet.example.com/a" << meet << false << "a";
        QTest::newRow("another meeting service")
            << "https://meet.other.org/a" << meet << false << "a";
        // Hosts are compared whole; a check on the ending alone would accept this one.
        QTest::newRow("suffix host") << "https://evilmeet.example.com/a" << meet << false << "a";
        QTest::newRow("no meeting address") << "https://meet.example.com/a"
                                            << "" << false << "a";
        QTest::newRow("relative link") << "/calls/a" << meet << false << "a";
        QTest::newRow("no link") << "" << meet << false << "";
        // Being a call does not guarantee a name: with no path, or nothing after the last slash,
        // the name is empty.
        QTest::newRow("no path") << "https://meet.example.com" << meet << true << "";
        QTest::newRow("trailing slash") << "https://meet.example.com/rooms/" << meet << true << "";
        QTest::newRow("encoded segment")
            << "https://meet.example.com/Call%2042" << meet << true << "Call 42";
        // The path is split before it is decoded. The other order would turn %2F into a separator
        // and give "Call".
        QTest::newRow("encoded slash stays in the segment")
            << "https://meet.example.com/a%2FCall" << meet << true << "a/Call";
    }

    void meetingLinks() {
        QFETCH(QString, link);
        QFETCH(QString, meetingAddress);
        QFETCH(bool, isCall);
        QFETCH(QString, name);
        QCOMPARE(isMeetingLink(link, meetingAddress), isCall);
        QCOMPARE(meetingName(link), name);
    }
};

CORVALUND_TEST(HelpersTest)
#include "helpers_test.moc"
