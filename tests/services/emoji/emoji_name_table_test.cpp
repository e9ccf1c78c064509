#include <QJsonDocument>
#include <QTest>

#include <initializer_list>

#include "core/utils/json_reader.h"
#include "data/messages/dto/server_emoji_data_dto.h"
#include "server_emoji_data.h"
#include "test_registry.h"

namespace {
// Emoji text from its code points, so that invisible selectors and joiners show in the source.
QString emoji(std::initializer_list<char32_t> codePoints) {
    return QString::fromUcs4(codePoints.begin(), static_cast<qsizetype>(codePoints.size()));
}

EmojiNameTable fakeServersTable() {
    return readJson<ServerEmojiDataDto>(QJsonDocument(server_emoji_data::document()).toJson())
        .toEntity();
}
}  // namespace

class EmojiNameTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesPickedEmoji_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");  // "": unknown to the server
        QTest::addColumn<QString>("code");
        QTest::newRow("plain") << emoji({0x1F44D}) << "+1"
                               << "1f44d";
        QTest::newRow("bare heart") << emoji({0x2764}) << "heart"
                                    << "2764";
        QTest::newRow("emoji selector") << emoji({0x2764, 0xFE0F}) << "heart"
                                        << "2764";
        QTest::newRow("text selector") << emoji({0x2764, 0xFE0E}) << "heart"
                                       << "2764";
        QTest::newRow("four digits") << emoji({0x00A9, 0xFE0F}) << "copyright"
                                     << "00a9";
        QTest::newRow("keycap") << emoji({0x31, 0xFE0F, 0x20E3}) << "one"
                                << "0031-20e3";
        QTest::newRow("keycap without selector") << emoji({0x23, 0x20E3}) << "hash"
                                                 << "0023-20e3";
        QTest::newRow("flag") << emoji({0x1F1FA, 0x1F1F8}) << "us"
                              << "1f1fa-1f1f8";
        QTest::newRow("tag sequence flag")
            << emoji({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F}) << "england"
            << "1f3f4-e0067-e0062-e0065-e006e-e0067-e007f";
        QTest::newRow("joined") << emoji({0x1F9D1, 0x200D, 0x1F4BB}) << "technologist"
                                << "1f9d1-200d-1f4bb";
        // The server spells these with the selector.
        QTest::newRow("joined, selector inside")
            << emoji({0x2764, 0xFE0F, 0x200D, 0x1F525}) << "heart_on_fire"
            << "2764-200d-1f525";
        QTest::newRow("joined, as the server spells it")
            << emoji({0x1F3F3, 0xFE0F, 0x200D, 0x1F308}) << "rainbow_flag"
            << "1f3f3-200d-1f308";
        QTest::newRow("joined, selector left out")
            << emoji({0x1F3F3, 0x200D, 0x1F308}) << "rainbow_flag"
            << "1f3f3-200d-1f308";
        QTest::newRow("skin tone the server has")
            << emoji({0x1F44B, 0x1F3FD}) << "wave_medium_skin_tone"
            << "1f44b-1f3fd";
        // Not taken for the plain thumbs up: the server would show another emoji.
        QTest::newRow("skin tone it lacks") << emoji({0x1F44D, 0x1F3FD}) << ""
                                            << "1f44d-1f3fd";
        QTest::newRow("unknown") << emoji({0x1F991}) << ""
                                 << "1f991";
        QTest::newRow("two emoji") << emoji({0x1F44D, 0x1F44D}) << ""
                                   << "1f44d-1f44d";
        QTest::newRow("letter") << "a"
                                << ""
                                << "0061";
        QTest::newRow("selector alone") << emoji({0xFE0F}) << ""
                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    // The name comes from the code without selectors, else from the code as it is; the picker's
    // codes agree with the names: an emoji is offered exactly when it has one.
    void namesPickedEmoji() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, code);
        static const EmojiNameTable table = fakeServersTable();
        QCOMPARE(table.nameOf(text).value_or(QString()), name);
        QCOMPARE(table.knows(text), !name.isEmpty());
        QCOMPARE(EmojiNameTable::codeOf(text), code);
        QCOMPARE(table.codes().contains(code), !name.isEmpty());
    }

    // Spellings a server may use: capitals, a selector beside the same emoji without one (the
    // entry without it wins, whatever the order), entries that name nothing.
    void entriesAsTheServerSpellsThem() {
        const EmojiNameTable table({{"1F600", {"grinning", "happy"}},
                                    {"2764-fe0f", {"heart_with_selector"}},
                                    {"2764", {"heart"}},
                                    {"zz-1f44d", {"junk"}},
                                    {"1f44e", {}},
                                    {"1f44f", {""}}});
        QCOMPARE(table.size(), 3);
        QCOMPARE(table.nameOf(emoji({0x1F600})), QString("grinning"));
        QCOMPARE(table.nameOf(emoji({0x2764, 0xFE0F})), QString("heart"));
        QCOMPARE(table.nameOf(emoji({0x2764})), QString("heart"));
        QVERIFY(!table.knows(emoji({0x1F44D})));
        QVERIFY(!table.knows(emoji({0x1F44E})));
        QVERIFY(!table.knows(emoji({0x1F44F})));
        QCOMPARE(table.codes(), (QSet<QString>{"1f600", "2764"}));
    }
};

CORVALUND_TEST(EmojiNameTableTest)
#include "emoji_name_table_test.moc"
