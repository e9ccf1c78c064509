/*
 * Checks how SecureTokenStorage keeps three kinds of credential for a server address and a JSON
 * array of the addresses that have any. The helpers save, get and remove turn a kind name into the
 * matching storage call, so one test body can serve every kind. Results are read through the
 * storage in use and, to get past its cache, through new stores on the same keyring. The address
 * list is one entry shared by all cases, so most of them count their own address in it instead of
 * comparing the whole list.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUuid>

#include <QCoroTask>

#include <memory>

#include "await_task.h"
#include "optional_text.h"
#include "services/token_storage/secure_token_storage.h"
#include "test_registry.h"

namespace {
const QString kScopesKey = QStringLiteral("token_storage_scopes");
const QString kEmail = QStringLiteral("me@example.org");

// The keyring is shared by the whole run: every case signs in to a server of its own.
QString uniqueAddress() {
    return QStringLiteral("https://%1.example.org")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Saves `value` as the named credential; returns the text then stored.
QString save(TokenStorage& storage, const QString& kind, const QString& baseUrl,
             const QString& value) {
    if (kind == QLatin1String("token")) {
        test_support::await(storage.saveToken(baseUrl, kEmail, value));
        return kEmail + QLatin1Char(':') + value;
    }
    if (kind == QLatin1String("session")) {
        test_support::await(storage.saveSessionIdCookie(baseUrl, value));
    } else {
        test_support::await(storage.saveCsrfTokenCookie(baseUrl, value));
    }
    return value;
}

// Any kind other than "token" or "session" is taken as the CSRF token, here as in save and remove,
// so a misspelt kind would not fail by itself.
std::optional<QString> get(TokenStorage& storage, const QString& kind, const QString& baseUrl) {
    if (kind == QLatin1String("token")) return test_support::await(storage.getToken(baseUrl));
    if (kind == QLatin1String("session")) return test_support::await(storage.getSessionId(baseUrl));
    return test_support::await(storage.getCsrftoken(baseUrl));
}

void remove(TokenStorage& storage, const QString& kind, const QString& baseUrl) {
    if (kind == QLatin1String("token")) return test_support::await(storage.deleteToken(baseUrl));
    if (kind == QLatin1String("session"))
        return test_support::await(storage.deleteSessionId(baseUrl));
    test_support::await(storage.deleteCsrfToken(baseUrl));
}

// The registered addresses as the keyring holds them, past any cache.
QStringList registeredAddresses() {
    SecureKeyStore fresh;
    const auto text = test_support::await(fresh.read(kScopesKey));
    QStringList addresses;
    // An absent entry or text that does not parse gives an empty array and so an empty list. An
    // item that is not a string would show up as an empty string.
    for (const auto& item : QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array())
        addresses.append(item.toString());
    return addresses;
}
}  // namespace

class SecureTokenStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scopeIsUrlSafeBase64OfTheTrimmedAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scope");
        // The single byte 0x61 fills one six-bit group and part of a second, giving "YQ" plus two
        // padding signs, which the scope leaves out.
        QTest::newRow("one byte over: == dropped") << QStringLiteral("a") << QStringLiteral("YQ");
        QTest::newRow("two bytes over: = dropped") << QStringLiteral("ab") << QStringLiteral("YWI");
        QTest::newRow("blanks around do not count")
            << QStringLiteral(" \thttps://chat.example.org \n")
            << QStringLiteral("aHR0cHM6Ly9jaGF0LmV4YW1wbGUub3Jn");
        // Without the slash the address has 24 bytes, which make exactly 32 characters. The slash
        // is a 25th byte and adds "Lw", so the two spellings get different scopes.
        QTest::newRow("trailing slash counts")
            << QStringLiteral("https://chat.example.org/")
            << QStringLiteral("aHR0cHM6Ly9jaGF0LmV4YW1wbGUub3JnLw");
        QTest::newRow("case counts") << QStringLiteral("HTTPS://CHAT.EXAMPLE.ORG")
                                     << QStringLiteral("SFRUUFM6Ly9DSEFULkVYQU1QTEUuT1JH");
        // Three 0x3E bytes split into the groups 15, 35, 56 and 62; standard Base64 writes 62 as a
        // plus sign.
        QTest::newRow("+ becomes -") << QStringLiteral(">>>") << QStringLiteral("Pj4-");
        QTest::newRow("/ becomes _") << QStringLiteral("???") << QStringLiteral("Pz8_");
        // The u with umlaut must be encoded as the two bytes C3 BC; a Latin-1 conversion would
        // give one byte and another scope. The row also needs both character replacements and the
        // dropped padding at once.
        QTest::newRow("UTF-8 bytes") << QStringLiteral("https://\u00fc.example/?q=>>?")
                                     << QStringLiteral("aHR0cHM6Ly_DvC5leGFtcGxlLz9xPT4-Pw");
    }

    void scopeIsUrlSafeBase64OfTheTrimmedAddress() {
        QFETCH(QString, address);
        QFETCH(QString, scope);
        QCOMPARE(tokenScope(address), scope);
    }

    void credentialIsFoundByTheTrimmedAddressOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("API credential") << QStringLiteral("token");
        QTest::newRow("session id") << QStringLiteral("session");
        QTest::newRow("CSRF token") << QStringLiteral("csrf");
    }

    void credentialIsFoundByTheTrimmedAddressOnly() {
        QFETCH(QString, kind);
        const QString address = uniqueAddress();
        SecureTokenStorage storage(std::make_shared<SecureKeyStore>());

        // Saved with blanks around the address and read back without them, so both calls must trim
        // before they derive the key.
        const QString stored =
            save(storage, kind, QLatin1String("  ") + address + QLatin1String("\t"),
                 QStringLiteral("v4lue"));
        QCOMPARE(get(storage, kind, address), std::optional(stored));
        QCOMPARE(get(storage, kind, address + QLatin1Char('/')), std::nullopt);
        SecureTokenStorage fresh(std::make_shared<SecureKeyStore>());
        // A storage with its own empty cache finds the value only if it reached the keyring.
        QCOMPARE(get(fresh, kind, address), std::optional(stored));

        remove(storage, kind, address);
        QCOMPARE(get(storage, kind, address), std::nullopt);
        // A third storage is needed because the one above has already read the value and may still
        // have it cached.
        SecureTokenStorage afterDelete(std::make_shared<SecureKeyStore>());
        QCOMPARE(get(afterDelete, kind, address), std::nullopt);
    }

    // The address stays registered until the last of its non-empty credentials is deleted.
    void addressIsRegisteredOnceAndPrunedWithItsLastCredential_data() {
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QStringList>("deleteOrder");
        QTest::newRow("token, session, csrf")
            << QStringLiteral("sid")
            << QStringList{QStringLiteral("token"), QStringLiteral("session"),
                           QStringLiteral("csrf")};
        QTest::newRow("csrf, token, session")
            << QStringLiteral("sid")
            << QStringList{QStringLiteral("csrf"), QStringLiteral("token"),
                           QStringLiteral("session")};
        // The session id is saved but never deleted in this row. The address must still go once
        // the token and the CSRF token are gone, so an empty value left behind must not keep it
        // registered.
        QTest::newRow("empty session id counts as missing")
            << QString() << QStringList{QStringLiteral("token"), QStringLiteral("csrf")};
    }

    void addressIsRegisteredOnceAndPrunedWithItsLastCredential() {
        QFETCH(QString, sessionId);
        QFETCH(QStringList, deleteOrder);
        const QString address = uniqueAddress();
        SecureTokenStorage storage(std::make_shared<SecureKeyStore>());

        // The session id goes first so that, in the row where it is empty, the next check shows
        // that saving an empty value registers the address too.
        save(storage, QStringLiteral("session"), address, sessionId);
        QCOMPARE(registeredAddresses().count(address), 1);
        QCOMPARE(get(storage, QStringLiteral("session"), address), std::optional(sessionId));
        save(storage, QStringLiteral("token"), address, QStringLiteral("key"));
        save(storage, QStringLiteral("csrf"), address, QStringLiteral("csrf"));
        // Three saves for one address must leave one entry, not three.
        QCOMPARE(registeredAddresses().count(address), 1);

        for (qsizetype i = 0; i < deleteOrder.size(); ++i) {
            remove(storage, deleteOrder[i], address);
            // With three kinds to delete, the expected counts are 1, 1 and 0: pruning too early
            // fails as surely as not pruning at all.
            const bool last = i == deleteOrder.size() - 1;
            QCOMPARE(registeredAddresses().count(address), last ? 0 : 1);
        }
    }

    // Each storage stands for a process of its own, with its own cache: a registration or a
    // pruning starts from the list as stored, keeping what the other one wrote meanwhile.
    void scopesWrittenByAnotherProcessAreKept() {
        const QString first = uniqueAddress();
        const QString second = uniqueAddress();
        const QString third = uniqueAddress();
        SecureTokenStorage here(std::make_shared<SecureKeyStore>());
        SecureTokenStorage there(std::make_shared<SecureKeyStore>());

        save(here, QStringLiteral("csrf"), first, QStringLiteral("a"));  // cached here
        save(there, QStringLiteral("csrf"), second, QStringLiteral("b"));
        // The list last written here held the first address but not the second. Extending that
        // copy instead of the stored list would drop the second address.
        save(here, QStringLiteral("csrf"), third, QStringLiteral("c"));
        QStringList registered = registeredAddresses();
        for (const QString& address : {first, second, third})
            QVERIFY2(registered.count(address) == 1, qPrintable(address));

        remove(there, QStringLiteral("csrf"), second);  // the list cached there lacks the third
        // This storage last wrote a list with all three addresses, so pruning from its own copy
        // would bring the second one back.
        remove(here, QStringLiteral("csrf"), first);
        registered = registeredAddresses();
        QCOMPARE(registered.count(first), 0);
        QCOMPARE(registered.count(second), 0);
        QCOMPARE(registered.count(third), 1);
        remove(here, QStringLiteral("csrf"), third);
    }

    void damagedScopesAreReplacedByAFreshList_data() {
        QTest::addColumn<QString>("damaged");
        // The closing bracket is missing, so parsing fails as a whole and the address inside is
        // not recovered.
        QTest::newRow("not JSON") << QStringLiteral("[\"https://a.example\"");
        QTest::newRow("an object") << QStringLiteral("{\"https://a.example\": true}");
        // One item of the wrong type discards the entire list, including the valid address before
        // it.
        QTest::newRow("an array holding a number") << QStringLiteral("[\"https://a.example\", 3]");
        QTest::newRow("empty text") << QString();
    }

    void damagedScopesAreReplacedByAFreshList() {
        QFETCH(QString, damaged);
        const QString address = uniqueAddress();
        const auto store = std::make_shared<SecureKeyStore>();
        // Overwrites the shared list whatever it held, and does so through the same store the
        // storage uses, so the damaged text is what it meets on either path, cache or keyring.
        test_support::await(store->write(kScopesKey, damaged));
        SecureTokenStorage storage(store);

        save(storage, QStringLiteral("csrf"), address, QStringLiteral("c"));
        // The whole list can be compared here, because the damaged text has replaced all earlier
        // entries and none of its content may survive.
        QCOMPARE(registeredAddresses(), QStringList{address});
        QCOMPARE(get(storage, QStringLiteral("csrf"), address), std::optional(QStringLiteral("c")));
    }
};

CORVALUND_TEST(SecureTokenStorageTest)

#include "secure_token_storage_test.moc"
