/*
 * Reads a folder item from JSON once per data row and checks that a missing, null or unparsable
 * pin time gives an empty optional, while ISO times give the expected instant.
 */
#include <QJsonDocument>
#include <QTest>

#include <optional>

#include "data/velmora/dto/folder_item_dto.h"
#include "test_registry.h"
#include "velmora_fixtures.h"

using namespace velmora_fixtures;

using OptionalTime = std::optional<QDateTime>;
// Data columns are stored as QVariant, so the optional must be a declared metatype before it can
// be a column type.
Q_DECLARE_METATYPE(OptionalTime)

class VelmoraRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only a real date-time pins an item; the other times read the same way.
    void pinnedAt_data() {
        QTest::addColumn<QJsonValue>("pinnedAt");  // undefined: the key is missing
        QTest::addColumn<OptionalTime>("expected");

        const QDateTime instant(QDate(2024, 5, 3), QTime(8, 30), Qt::UTC);
        QTest::newRow("empty text") << QJsonValue("") << OptionalTime();
        QTest::newRow("no date") << QJsonValue("yesterday") << OptionalTime();
        QTest::newRow("null") << QJsonValue() << OptionalTime();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << OptionalTime();
        QTest::newRow("ISO, UTC") << QJsonValue("2024-05-03T08:30:00Z") << OptionalTime(instant);
        // 10:30 at two hours ahead of UTC is 08:30 UTC, so this text must equal the same instant
        // as the row above.
        QTest::newRow("ISO, offset and fraction")
            << QJsonValue("2024-05-03T10:30:00.000+02:00") << OptionalTime(instant);
    }

    void pinnedAt() {
        QFETCH(QJsonValue, pinnedAt);
        QFETCH(OptionalTime, expected);
        QJsonObject json = itemJson();
        // The fixture's own value goes first, so that an undefined row really leaves the key out.
        json.remove("pinned_at");
        if (!pinnedAt.isUndefined()) json.insert("pinned_at", pinnedAt);
        const auto read = readJson<FolderItemDto>(QJsonDocument(json).toJson());
        QCOMPARE(read.pinnedAt, expected);
    }
};

CORVALUND_TEST(VelmoraRecordsTest)
#include "velmora_records_test.moc"
