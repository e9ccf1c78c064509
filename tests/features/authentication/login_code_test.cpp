/*
 * Checks decryptLoginCode against codes made by the fixture, and the making and wiping of keys.
 * Two text columns sort the rows of the table: a non-null token must come back, an empty message
 * asks for LoginCodeMismatchError, and the other rows must throw LoginCodeFormatError with exactly
 * that message.
 */
#include <QTest>

#include <openssl/evp.h>

#include "features/authentication/domain/login_code.h"
#include "login_code_fixture.h"
#include "test_registry.h"

class LoginCodeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decrypts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("token");    // null: the code must fail
        QTest::addColumn<QString>("message");  // the format message; empty for a mismatch
        const QByteArray key = fixtureKey();
        const QString valid = sealLoginToken("tok-\u00e9n", key);
        QTest::newRow("valid") << valid << QStringLiteral("tok-\u00e9n") << QString();
        QTest::newRow("upper case, surrounding blanks and line breaks")
            << "\n  " + valid.toUpper() + " \r\n"
            << QStringLiteral("tok-\u00e9n") << QString();
        QString flipped = valid;
        // The last digit belongs to the tag, and the swap yields another valid hex digit, so only
        // the authentication can fail.
        flipped[flipped.size() - 1] = flipped.back() == '0' ? '1' : '0';
        QTest::newRow("flipped tag") << flipped << QString() << QString();
        QTest::newRow("other key")
            << sealLoginToken("tok", QByteArray(32, 'x')) << QString() << QString();
        QTest::newRow("27 bytes") << QString(54, '0') << QString()
                                  << "Token too short for AES-GCM (need IV(12)+TAG(16)).";
        // IV and tag alone make the shortest valid code. The expected token is empty but not null,
        // which is what separates success from failure in the test.
        QTest::newRow("28 bytes: an empty token")
            << sealLoginToken("", key) << QStringLiteral("") << QString();
        QTest::newRow("odd length")
            << valid.chopped(1) << QString() << "Invalid input length, must be even.";
        // The blank replaces a digit, so the length stays even and the parity check cannot hide
        // it.
        QTest::newRow("space inside") << valid.left(10) + " " + valid.mid(11) << QString()
                                      << "Invalid hexadecimal code unit U+0020.";
        QTest::newRow("non-hex letter")
            << "zz" + valid.mid(2) << QString() << "Invalid hexadecimal code unit U+007a.";
        // Byte 0xc3 opens a two-byte character that '(' cannot finish. The tag is right, so the
        // failure comes after decryption, at offset 2.
        QTest::newRow("bad UTF-8") << sealLoginBytes(QByteArray("ok\xc3(", 4), key) << QString()
                                   << "Invalid UTF-8 byte (at offset 2)";
    }

    void decrypts() {
        QFETCH(QString, code);
        QFETCH(QString, token);
        QFETCH(QString, message);
        const QByteArray key = fixtureKey();
        if (!token.isNull()) {
            QCOMPARE(decryptLoginCode(code, key), token);
        } else if (message.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(LoginCodeMismatchError, decryptLoginCode(code, key));
        } else {
            try {
                decryptLoginCode(code, key);
                QFAIL("decrypted a malformed code");
            } catch (const LoginCodeFormatError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), message);
            }
        }
    }

    void keysAreFreshAndWipedInEveryCopy() {
        const QByteArray first = generateLoginKey();
        QCOMPARE(first.size(), 32);
        QVERIFY(first != generateLoginKey());
        QByteArray copy = first;
        // first and copy share one buffer; the wipe must write into it without detaching, or the
        // key would stay readable through first.
        wipeBytes(copy);
        QCOMPARE(first, QByteArray(32, '\0'));
    }
};

CORVALUND_TEST(LoginCodeTest)

#include "login_code_test.moc"
