/*
 * Checks how JSON answers become typed records and how records are written out again. A valid body
 * goes through readJson into a DTO and then through toEntity into a domain entity, which is
 * compared with literal values; error bodies also go back out through toJson, and channel requests
 * go from entity to DTO through toDto. Malformed bodies come from a data table that pairs each one
 * with the key and the kind of value the error must name. The tests share only constant text, so
 * they can run in any order.
 */
#include <QJsonDocument>
#include <QTest>

#include "data/channels/dto/create_channel_dto.h"
#include "data/common/dto/exception_dto.h"
#include "data/organizations/dto/server_settings_response_dto.h"
#include "domain/channels/entities/create_channel_entity.h"
#include "json_expectations.h"
#include "test_registry.h"

namespace {
// Several tests cut or swap exact pieces of this text, so its spacing matters. The adjacent
// literals join without a space: the comma ending one line is followed directly by the quote of
// the next key, and a search text has to match that. QByteArray::replace changes nothing when it
// finds no match.
const QByteArray kSettings =
    R"({"msg": "", "result": "success", "realm_name": "Acme", "zulip_version": "9.0",)"
    R"("realm_uri": "https://acme.example.com", "realm_icon": "https://acme.example.com/i.png",)"
    R"("external_authentication_methods": [)"
    R"({"name": "saml:corp", "display_name": "Corp SSO", "display_icon": null,)"
    R"("login_url": "/accounts/login/social/saml/corp",)"
    R"("signup_url": "/accounts/register/social/saml/corp"},)"
    R"({"name": "github", "display_name": "GitHub", "display_icon": "/static/github.png",)"
    R"("login_url": "/accounts/login/social/github",)"
    R"("signup_url": "/accounts/register/social/github"}]})";

using Reader = void (*)(const QByteArray&);

// Drops the parsed value, so that readers of different record types all have the same signature
// and fit in one column of a data table. Only the error raised by the read matters to the caller.
template <typename T>
void read(const QByteArray& json) {
    readJson<T>(json);
}
}  // namespace

// Lets a test table store a Reader and QFETCH take it out again. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class RecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each expected login entry holds the address first and the display name second. The addresses
    // stay relative to the server, as received, and the null display_icon of the first method does
    // not prevent reading.
    void serverSettingsKeepLoginAddressesInOrder() {
        const auto entity = readJson<ServerSettingsResponseDto>(kSettings).toEntity();
        const ServerSettingsEntity expected{"Acme",
                                            "https://acme.example.com",
                                            "https://acme.example.com/i.png",
                                            {{"/accounts/login/social/saml/corp", "Corp SSO"},
                                             {"/accounts/login/social/github", "GitHub"}}};
        QCOMPARE(entity, expected);
    }

    void serverSettingsWithoutExternalMethods() {
        QByteArray json = kSettings;
        // Replaces everything from the first bracket to the last, both included, which is why 1 is
        // added: brackets at 10 and 20 span 11 bytes. This works because kSettings has only one
        // array.
        json.replace(json.indexOf("["), json.lastIndexOf("]") - json.indexOf("[") + 1, "[]");
        const auto entity = readJson<ServerSettingsResponseDto>(json).toEntity();
        QCOMPARE(entity.realmName, QStringLiteral("Acme"));
        QVERIFY(entity.externalAuthenticationMethods.isEmpty());
    }

    // realm_url replaces the deprecated realm_uri; when both come, they agree.
    void serverSettingsOrganizationAddress_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("realmUri");
        QTest::newRow("realm_uri only") << kSettings << "https://acme.example.com";
        QTest::newRow("realm_url only")
            << QByteArray(kSettings).replace("\"realm_uri\"", "\"realm_url\"")
            << "https://acme.example.com";
        // Only the key is matched, so the old value stays behind the second key. Both keys then
        // carry the same address, and the row does not depend on which one is preferred.
        QTest::newRow("both") << QByteArray(kSettings).replace(
                                     "\"realm_uri\"",
                                     "\"realm_url\": \"https://acme.example.com\", \"realm_uri\"")
                              << "https://acme.example.com";
    }

    void serverSettingsOrganizationAddress() {
        QFETCH(QByteArray, json);
        QFETCH(QString, realmUri);
        QCOMPARE(readJson<ServerSettingsResponseDto>(json).toEntity().realmUri, realmUri);
    }

    // The root of a server that hosts several organizations answers without the organization's
    // keys: that is no organization, which is not the same failure as a malformed answer.
    void serverSettingsOfNoOrganization() {
        const QByteArray root =
            R"({"msg": "", "result": "success", "zulip_version": "9.0",)"
            R"( "realm_web_public_access_enabled": false, "external_authentication_methods": []})";
        // The order of the handlers is part of the check: an error that is a JsonFormatError, even
        // by inheritance, lands in the first one and fails the test. The error has to come from
        // readJson itself, as toEntity is not called here.
        try {
            readJson<ServerSettingsResponseDto>(root);
            QFAIL("no error raised");
        } catch (const JsonFormatError&) {
            QFAIL("read as a malformed answer");
        } catch (const NotAnOrganizationError& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains("not an organization"));
        }
    }

    // The key column holds the full path to the bad value, with array positions counted from 0,
    // and the actual column holds what was found there: "missing" for an absent key, otherwise the
    // JSON type.
    void malformedAnswersFailWhole_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        const Reader settings = &read<ServerSettingsResponseDto>;
        const Reader error = &read<ServerExceptionDto>;
        const Reader channel = &read<CreateChannelResponseDto>;

        QByteArray noSignup = kSettings;
        // The comma goes together with the key, so the text stays valid JSON and only the key is
        // missing. The address occurs in the second method alone, hence index 1 in the expected
        // path.
        noSignup.replace(R"(,"signup_url": "/accounts/register/social/github")", "");
        QTest::newRow("settings method without signup_url")
            << settings << noSignup << "external_authentication_methods[1].signup_url"
            << "missing";
        QByteArray iconNull = kSettings;
        // The quotes are replaced too, which gives a JSON null and not the string "null".
        iconNull.replace("\"https://acme.example.com/i.png\"", "null");
        QTest::newRow("settings realm_icon null") << settings << iconNull << "realm_icon"
                                                  << "null";
        // Some organization keys but no address at all is a malformed answer.
        QByteArray noAddress = kSettings;
        // Name and icon remain, which separates this case from the root of a server without an
        // organization. With both address keys absent, the error names realm_url, the current key.
        noAddress.replace("\"realm_uri\": \"https://acme.example.com\",", "");
        QTest::newRow("settings without realm_uri and realm_url")
            << settings << noAddress << "realm_url"
            << "missing";

        // An error body may leave code out, as the fractional retry-after row further down does,
        // but a code of another type is refused.
        QTest::newRow("error code as number")
            << error << QByteArray(R"({"result": "error", "msg": "Too many", "code": 429})")
            << "code"
            << "number";
        QTest::newRow("error without msg")
            << error << QByteArray(R"({"result": "error", "code": "X"})") << "msg"
            << "missing";
        QTest::newRow("error result null")
            << error << QByteArray(R"({"result": null, "msg": "m"})") << "result"
            << "null";
        // Text holding a number is not converted: "3" fails here just as the channel id "17" does
        // below.
        QTest::newRow("error retry-after as text")
            << error << QByteArray(R"({"result": "error", "msg": "m", "retry-after": "3"})")
            << "retry-after"
            << "string";

        QTest::newRow("channel id as text") << channel << QByteArray(R"({"id": "17"})") << "id"
                                            << "string";
    }

    void malformedAnswersFailWhole() {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, actual);
        // The read is passed as a function so that it happens inside the helper, together with the
        // expected key and kind.
        verifyJsonError([&] { reader(json); }, key, actual);
    }

    void errorBodyBecomesThrowableEntity() {
        const auto dto = readJson<ServerExceptionDto>(
            R"({"result": "error", "msg": "A channel named design already exists",)"
            R"("code": "CHANNEL_ALREADY_EXISTS", "var_name": null})");
        const QJsonObject written = dto.toJson();
        // QJsonObject returns its keys in alphabetical order, so expected lists are written that
        // way. The null var_name was accepted on reading and is left out on writing.
        QCOMPARE(written.keys(), QStringList({"code", "msg", "result"}));
        QCOMPARE(written.value("code"), QJsonValue("CHANNEL_ALREADY_EXISTS"));
        QCOMPARE(written.value("result"), QJsonValue("error"));

        try {
            // Thrown by value and caught as std::exception by reference, which keeps the full
            // type; the cast below proves that a general handler can still reach msg and code.
            throw dto.toEntity();
        } catch (const std::exception& error) {
            const auto* entity = dynamic_cast<const ServerExceptionEntity*>(&error);
            QVERIFY(entity);
            QCOMPARE(entity->msg, QStringLiteral("A channel named design already exists"));
            QCOMPARE(entity->code, std::optional<QString>("CHANNEL_ALREADY_EXISTS"));
            QCOMPARE(QString::fromUtf8(error.what()), entity->msg);
        }
    }

    void errorBodyRoundTrips_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("retryAfter");
        QTest::addColumn<QStringList>("writtenKeys");
        QTest::newRow("integer retry-after")
            << QByteArray(R"({"result": "error", "msg": "Slow down", "code": "RATE_LIMIT_HIT",)"
                          R"("retry-after": 3})")
            << 3.0 << QStringList{"code", "msg", "result", "retry-after"};
        QTest::newRow("fractional retry-after")
            << QByteArray(R"({"result": "error", "msg": "m", "retry-after": 28.706807374954224})")
            << 28.706807374954224 << QStringList{"msg", "result", "retry-after"};
        QTest::newRow("every key")
            << QByteArray(R"({"result": "error", "msg": "m", "code": "BAD_REQUEST",)"
                          R"("var_name": "stream", "parameters": "p", "retry-after": 0.5})")
            << 0.5 << QStringList{"code", "msg", "parameters", "result", "retry-after", "var_name"};
    }

    void errorBodyRoundTrips() {
        QFETCH(QByteArray, json);
        QFETCH(double, retryAfter);
        QFETCH(QStringList, writtenKeys);
        const auto dto = readJson<ServerExceptionDto>(json);
        QCOMPARE(dto.retryAfter, std::optional<double>(retryAfter));
        const QJsonObject written = dto.toJson();
        QCOMPARE(written.keys(), writtenKeys);
        // Going through text, not just through the object, also tests how numbers are printed:
        // 28.706807374954224 has to come back as the same value.
        const QByteArray rewritten = QJsonDocument(written).toJson();
        QCOMPARE(readJson<ServerExceptionDto>(rewritten), dto);
    }

    void channelCreation() {
        // A fractional id is cut, not rounded: 17.9 gives 17.
        QCOMPARE(readJson<CreateChannelResponseDto>(R"({"id": 17.9})").toEntity().id, 17);
        QCOMPARE(readJson<CreateChannelResponseDto>(R"({"result": "success", "msg": "", "id": 4})")
                     .toEntity(),
                 CreateChannelResponseEntity{4});

        // Every choice of the creation dialog reaches the request.
        const CreateChannelRequestEntity request{"design",
                                                 "Mockups",
                                                 {5, 9, 1},
                                                 /*announce*/ true,
                                                 /*inviteOnly*/ false};
        // The two types order their fields differently: the entity has the description before the
        // ids and announce before inviteOnly, the DTO the reverse.
        const CreateChannelRequestDto expected{"design",
                                               {5, 9, 1},
                                               "Mockups",
                                               /*inviteOnly*/ false,
                                               /*announce*/ true};
        QCOMPARE(toDto(request), expected);
        // The flags are the opposite of those in the first request, so a conversion that mixed
        // them up or fixed either one would fail in one of the two comparisons.
        const CreateChannelRequestEntity closed{"design", std::nullopt, {1}, false, true};
        QCOMPARE(toDto(closed),
                 (CreateChannelRequestDto{"design", {1}, std::nullopt, true, false}));
    }
};

CORVALUND_TEST(RecordsTest)
#include "records_test.moc"
