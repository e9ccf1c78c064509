#include <QJsonDocument>
#include <QTest>

#include "core/utils/json_reader.h"
#include "features/update/data/dto/version_config_dto.h"
#include "features/update/domain/version_compare.h"
#include "features/update/update_state.h"
#include "test_registry.h"
#include "update_fixtures.h"

class VersionRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comparesVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");  // 2: throws
        QTest::newRow("missing part counts as 0") << "1.4.0"
                                                  << "1.4" << 0;
        QTest::newRow("patch behind") << "1.4.0"
                                      << "1.4.1" << -1;
        QTest::newRow("numeric, not text") << "1.10"
                                           << "1.9" << 1;
        QTest::newRow("longer and above") << "2.0.0.1"
                                          << "2" << 1;
        QTest::newRow("leading zeros") << "01.02"
                                       << "1.2" << 0;
        QTest::newRow("build number suffix") << "1.4.2+57"
                                             << "1.4.2" << 2;
        QTest::newRow("suffix on the right") << "1.4"
                                             << "1.5-rc1" << 2;
        QTest::newRow("empty part") << "1..2"
                                    << "1.2" << 2;
        QTest::newRow("empty version") << ""
                                       << "1" << 2;
        QTest::newRow("sign") << "1.-1"
                              << "1.0" << 2;
        QTest::newRow("blank inside") << "1. 2"
                                      << "1.2" << 2;
    }

    void comparesVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        if (expected == 2) {
            QVERIFY_THROWS_EXCEPTION(VersionFormatError, compareVersions(a, b));
            return;
        }
        QCOMPARE(compareVersions(a, b), expected);
        QCOMPARE(compareVersions(b, a), -expected);
    }

    void readsTheIndexStrictly_data() {
        QTest::addColumn<QString>("edit");        // a change to a valid index, as "path=json"
        QTest::addColumn<QString>("failingKey");  // "" when accepted
        QTest::newRow("valid, no win") << ""
                                       << "";
        QTest::newRow("win with a url") << "versions.stable.0.win={\"url\":\"x\"}"
                                        << "";
        QTest::newRow("win null") << "versions.stable.0.win=null"
                                  << "";
        QTest::newRow("win url not a string") << "versions.stable.0.win={\"url\":3}"
                                              << "versions.stable[0].win.url";
        QTest::newRow("schema version missing") << "spec.schema_version=-"
                                                << "spec.schema_version";
        QTest::newRow("min short stable a number") << "policy.update.min_version.min_short_stable=2"
                                                   << "policy.update.min_version.min_short_stable";
        QTest::newRow("latest linux missing") << "latest.dev.linux=-"
                                              << "latest.dev.linux";
        QTest::newRow("dev builds missing") << "versions.dev=-"
                                            << "versions.dev";
    }

    void readsTheIndexStrictly() {
        QFETCH(QString, edit);
        QFETCH(QString, failingKey);
        QByteArray index = makeIndex("1.0", "2.0", {{"2.0.0", "2.0", "https://h/b.tar.gz", {}}});
        if (!edit.isEmpty()) index = edited(index, edit);
        if (failingKey.isEmpty()) {
            const VersionConfigEntity entity = readVersionConfig(index);
            QCOMPARE(entity.versions.stable.size(), 1);
            QCOMPARE(entity.sha, sha256Of(index));
            return;
        }
        try {
            readVersionConfig(index);
            QFAIL("accepted");
        } catch (const JsonFormatError& error) {
            QCOMPARE(error.key(), failingKey);
        }
    }

    void refusesATopLevelThatIsNoObject_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("not json") << QByteArray("<html>");
        QTest::newRow("not utf-8") << QByteArray("{\"spec\": \"\xff\"}");
    }

    void refusesATopLevelThatIsNoObject() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, readVersionConfig(bytes));
    }

    void writesTheIndexBackInItsShape() {
        const QByteArray index =
            edited(makeIndex("1.0", "2.0",
                             {{"2.0.0", "2.0", "https://h/b.tar.gz", QStringLiteral("ab")},
                              {"1.9.0", "1.9", "https://h/c.tar.gz", {}}}),
                   "versions.stable.0.win={\"url\":\"w\"}");
        const JsonDocument document = JsonDocument::parse(index);
        const QJsonObject written = VersionConfigDto::fromJson(document.root()).toJson();
        QJsonObject expected = QJsonDocument::fromJson(index).object();
        // An absent win is written as null.
        QJsonObject versions = expected["versions"].toObject();
        QJsonArray stable = versions["stable"].toArray();
        QJsonObject second = stable[1].toObject();
        second["win"] = QJsonValue::Null;
        stable[1] = second;
        versions["stable"] = stable;
        expected["versions"] = versions;
        QCOMPARE(written, expected);
    }

    void marksRecommendedBuilds_data() {
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<bool>("dev");
        QTest::addColumn<QStringList>("expected");  // "version|short version shown"
        QTest::newRow("stable: the latest's full or short version")
            << true << false << QStringList{"2.0+7|2.0", "1.0|2.0"};
        QTest::newRow("dev: its own latest") << true << true << QStringList{"9.9.9-dev|9.9.9"};
        QTest::newRow("no index: no builds") << false << false << QStringList{};
    }

    void marksRecommendedBuilds() {
        QFETCH(bool, withIndex);
        QFETCH(bool, dev);
        QFETCH(QStringList, expected);
        UpdateState state;
        state.actualVersion = QStringLiteral("2.0");
        if (withIndex) {
            state.versionConfigEntity = readVersionConfig(makeIndex(
                "1.0", "2.0",
                {{"2.0+7", "2.0", "u", {}}, {"1.0", "2.0", "u", {}}, {"1.5", "1.5", "u", {}}},
                {{"9.9.9-dev", "9.9.9", "u", {}}, {"9.0", "9.0", "u", {}}}));
        }
        QStringList marked;
        for (const QVariant& row : state.builds(dev)) {
            const QVariantMap map = row.toMap();
            if (map["recommended"].toBool())
                marked << map["version"].toString() + "|" + map["shortVersion"].toString();
        }
        QCOMPARE(marked, expected);
        QCOMPARE(state.hasBuilds(dev), withIndex);
    }

    void reportsDownloadProgress_data() {
        QTest::addColumn<qint64>("downloaded");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("progress");
        QTest::newRow("size unknown") << qint64(500) << qint64(0) << -1.0;
        QTest::newRow("half") << qint64(500) << qint64(1000) << 0.5;
        QTest::newRow("more than announced") << qint64(1500) << qint64(1000) << 1.0;
    }

    void reportsDownloadProgress() {
        QFETCH(qint64, downloaded);
        QFETCH(qint64, total);
        QFETCH(double, progress);
        UpdateState state;
        state.downloadedBytes = downloaded;
        state.totalBytes = total;
        QCOMPARE(state.downloadProgress(), progress);
    }

private:
    // "a.b.0.c=json" sets that value ("-" removes the key).
    static QByteArray edited(const QByteArray& index, const QString& edit) {
        const QString path = edit.section('=', 0, 0);
        const QString value = edit.section('=', 1);
        QJsonObject root = QJsonDocument::fromJson(index).object();
        const QStringList keys = path.split('.');
        root = setIn(root, keys, value).toObject();
        return QJsonDocument(root).toJson();
    }

    static QJsonValue setIn(QJsonValue node, QStringList keys, const QString& value) {
        const QString key = keys.takeFirst();
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        if (isIndex) {
            QJsonArray array = node.toArray();
            array[index] = keys.isEmpty() ? parsed(value) : setIn(array[index], keys, value);
            return array;
        }
        QJsonObject object = node.toObject();
        if (keys.isEmpty()) {
            if (value == "-")
                object.remove(key);
            else
                object[key] = parsed(value);
        } else {
            object[key] = setIn(object[key], keys, value);
        }
        return object;
    }

    static QJsonValue parsed(const QString& value) {
        return QJsonDocument::fromJson(("[" + value + "]").toUtf8()).array().at(0);
    }
};

CORVALUND_TEST(VersionRulesTest)
#include "version_rules_test.moc"
