/*
 * Exercises SecureKeyStore against the real keyring, asking each question twice where it matters:
 * through the store that made the change, which may answer from its cache, and through a new store
 * with nothing cached. Qt Test runs a slot once for each row its _data twin adds. The second slot
 * overlaps a read with a change to the same key.
 */
#include <QTest>
#include <QUuid>

#include <QCoroTask>

#include "await_task.h"
#include "optional_text.h"
#include "services/token_storage/secure_key_store.h"
#include "test_registry.h"

namespace {
// The keyring is shared by the whole run: every case works on keys of its own.
QString uniqueKey() {
    return QStringLiteral("test::") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<QString> readFresh(const QString& key) {
    SecureKeyStore fresh;  // empty cache: the answer comes from the keyring
    return test_support::await(fresh.read(key));
}
}  // namespace

class SecureKeyStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesReachTheKeyringAndReadBackAtOnce_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("me@example.org:s3cr3t");
        // QString compares null and empty as equal, so this row demands a present value, not a
        // particular kind of empty one.
        QTest::newRow("empty text is a value") << QString();
        QTest::newRow("non-ASCII") << QStringLiteral("пароль ✓ \U0001F511");
        QTest::newRow("long") << QString(4096, QLatin1Char('k'));
    }

    void valuesReachTheKeyringAndReadBackAtOnce() {
        QFETCH(QString, value);
        const QString key = uniqueKey();
        SecureKeyStore store;

        QCOMPARE(test_support::await(store.read(key)), std::nullopt);  // now known absent
        test_support::await(store.write(key, value));
        // The absence learned by the first read must not outlive the write.
        QCOMPARE(test_support::await(store.read(key)), std::optional(value));
        QCOMPARE(readFresh(key), std::optional(value));

        test_support::await(store.remove(key));
        QCOMPARE(test_support::await(store.read(key)), std::nullopt);
        QCOMPARE(readFresh(key), std::nullopt);
        test_support::await(store.remove(key));  // nothing left to delete is no error
    }

    void readInFlightDoesNotHideALaterChange_data() {
        QTest::addColumn<bool>("removeIt");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("write") << false << std::optional(QStringLiteral("new"));
        QTest::newRow("remove") << true << std::optional<QString>();
    }

    void readInFlightDoesNotHideALaterChange() {
        QFETCH(bool, removeIt);
        QFETCH(std::optional<QString>, expected);
        const QString key = uniqueKey();
        test_support::await(SecureKeyStore().write(key, QStringLiteral("old")));
        SecureKeyStore store;

        auto pending = store.read(key);  // on its way to the keyring
        // Only the chosen operand is evaluated, so a single change is started, after the read and
        // before its result is awaited.
        test_support::await(removeIt ? store.remove(key) : store.write(key, QStringLiteral("new")));
        test_support::await(std::move(pending));
        // The pending read may have fetched "old"; if it cached that on finishing late, this read
        // would return "old" instead of the row's expectation.
        QCOMPARE(test_support::await(store.read(key)), expected);
        test_support::await(store.remove(key));
    }
};

CORVALUND_TEST(SecureKeyStoreTest)

#include "secure_key_store_test.moc"
