#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/utils/json_reader.h"
#include "features/emoji_keyboard/emoji_catalog.h"
#include "features/emoji_keyboard/emoji_picker_model.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
const QString kCat = QStringLiteral("1f408");
const QString kCatFace = QStringLiteral("1f431");
const QString kThumbsUp = QStringLiteral("1f44d");
const QString kWavingHand = QStringLiteral("1f44b");
const QString kGrinning = QStringLiteral("1f600");

QStringList codes(const EmojiPickerModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.data(model.index(row), EmojiPickerModel::HexcodeRole).toString());
    return out;
}

QStringList codes(const EmojiCatalog& catalog, const QList<qsizetype>& entries) {
    QStringList out;
    for (const qsizetype entry : entries) out.append(catalog.entries()[entry].code);
    return out;
}

QString emojiOf(const QString& code) {
    const auto catalog = EmojiCatalog::shared();
    return catalog->emojiOf(*catalog->find(code));
}

// A picker over the shipped table and the preferences file of one test, checked by the model
// tester through every change.
struct Picker {
    std::shared_ptr<PreferencesStore> preferences;
    EmojiPickerModel model;
    QAbstractItemModelTester tester;
    QSignalSpy resets;

    explicit Picker(const TestEnvironment& env)
        : preferences(std::make_shared<PreferencesStore>(env.path("preferences.ini")))
        , model(EmojiCatalog::shared(), preferences)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
        , resets(&model, &QAbstractItemModel::modelReset) {}
};
}  // namespace

class EmojiPickerModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The shipped table: every tab but the recent one filled, the bare skin tones and hair
    // parts and the lone regional letters left out, each emoji found by its own code, by its
    // text and by the server's spellings of it.
    void shippedTable() {
        const auto catalog = EmojiCatalog::shared();
        QVERIFY(catalog == EmojiCatalog::shared());
        QCOMPARE(catalog->source(), QStringLiteral("emojibase-data 17.0.0"));
        qsizetype total = 0;
        for (const EmojiCategory category :
             {EmojiCategory::smileys, EmojiCategory::animals, EmojiCategory::food,
              EmojiCategory::activities, EmojiCategory::travel, EmojiCategory::objects,
              EmojiCategory::symbols, EmojiCategory::flags}) {
            QVERIFY2(!catalog->inCategory(category).isEmpty(),
                     qPrintable(QString::number(int(category))));
            total += catalog->inCategory(category).size();
        }
        QCOMPARE(total, catalog->entries().size());
        QVERIFY(catalog->inCategory(EmojiCategory::recent).isEmpty());
        // Faces and people share a tab; the flags have theirs.
        const QStringList smileys = codes(*catalog, catalog->inCategory(EmojiCategory::smileys));
        QVERIFY(smileys.contains(kGrinning));
        QVERIFY(smileys.contains(kWavingHand));
        QVERIFY(codes(*catalog, catalog->inCategory(EmojiCategory::animals)).contains(kCat));
        QVERIFY(codes(*catalog, catalog->inCategory(EmojiCategory::flags))
                    .contains(QStringLiteral("1f1fa-1f1e6")));
        for (const char* component : {"1f3fb", "1f3ff", "1f9b0", "1f9b2", "1f1e6"})
            QVERIFY2(!catalog->find(QString::fromLatin1(component)), component);

        for (const EmojiEntry& entry : catalog->entries()) {
            const std::optional<EmojiChoice> found = catalog->find(entry.code);
            QVERIFY(found && found->tone == 0);
            QCOMPARE(catalog->codeOf(*found), entry.code);
            QCOMPARE(EmojiCatalog::codeOfText(entry.emoji), entry.code);
            for (const EmojiSkinTone& skin : entry.skins)
                QCOMPARE(EmojiCatalog::codeOfText(skin.emoji), skin.code);
        }
        QVERIFY(catalog->find(QStringLiteral("a9")));
        QCOMPARE(EmojiCatalog::codeOfText(QStringLiteral("#\uFE0F\u20E3")), "0023-20e3");
        const std::optional<EmojiChoice> heart = catalog->find(QStringLiteral("2764-FE0F"));
        QVERIFY(heart);
        QCOMPARE(catalog->entries()[heart->entry].label, QStringLiteral("red heart"));
        const std::optional<EmojiChoice> toned = catalog->find(QStringLiteral("1F44D-1F3FD"));
        QCOMPARE(toned->tone, 3);
        QCOMPARE(catalog->codeOf(*toned), QStringLiteral("1f44d-1f3fd"));
        QCOMPARE(catalog->emojiOf(*toned), QStringLiteral("\U0001F44D\U0001F3FD"));
    }

    // A table that does not have the expected shape is refused, naming where.
    void malformedTableRefused_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        const QByteArray head =
            R"({"source":"x","fields":["emoji","code","category","label","tags","labelRu","tagsRu","skins"],"emoji":[)";
        QTest::newRow("other columns")
            << QByteArray(R"({"source":"x","fields":["emoji"],"emoji":[]})") << "fields";
        QTest::newRow("unknown tab") << head + R"(["a","61","people","a",[],"a",[],[]]]})"
                                     << "emoji[0][2]";
        QTest::newRow("the recent tab") << head + R"(["a","61","recent","a",[],"a",[],[]]]})"
                                        << "emoji[0]";
        QTest::newRow("short row") << head + R"(["a","61","flags","a",[],"a",[]]]})"
                                   << "emoji[0]";
        QTest::newRow("tone out of range")
            << head + R"(["a","61","flags","a",[],"a",[],[[6,"b","62"]]]]})"
            << "emoji[0][7][0]";
    }

    void malformedTableRefused() {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        try {
            EmojiCatalog::fromJson(json);
            QFAIL("accepted");
        } catch (const JsonFormatError& error) {
            QCOMPARE(error.key(), key);
        }
    }

    // A search looks through every tab by English and Russian names and tags, at the start of
    // a word and ignoring case.
    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("notFound");
        QTest::newRow("english") << "cat" << QStringList{kCat, kCatFace}
                                 << QStringList{"1f393"};  // graduation cap: "education"
        QTest::newRow("russian") << "кот" << QStringList{kCat, kCatFace} << QStringList{};
        QTest::newRow("russian capitals") << "КОТ" << QStringList{kCat} << QStringList{};
        QTest::newRow("yo as ye") << "котёнок" << QStringList{kCat} << QStringList{kCatFace};
        QTest::newRow("english capitals, two words")
            << "  Cat   FACE " << QStringList{kCatFace} << QStringList{kCat};
        QTest::newRow("tag only") << "лайк" << QStringList{kThumbsUp} << QStringList{kCat};
        QTest::newRow("word inside a word") << "ducation" << QStringList{} << QStringList{"1f393"};
        QTest::newRow("nothing") << "qqqqq" << QStringList{} << QStringList{};
        QTest::newRow("blank") << "   " << QStringList{} << QStringList{};
    }

    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(QStringList, notFound);
        TestEnvironment env;
        Picker picker(env);
        // Away from the tabs the hits live in.
        picker.model.setCategory(EmojiCategory::flags);
        const qsizetype flags = picker.model.rowCount();
        picker.model.setQuery(query);
        const QStringList shown = codes(picker.model);
        for (const QString& code : found) QVERIFY2(shown.contains(code), qPrintable(code));
        for (const QString& code : notFound) QVERIFY2(!shown.contains(code), qPrintable(code));
        if (query.trimmed().isEmpty()) QCOMPARE(shown.size(), flags);
        if (found.isEmpty() && !query.trimmed().isEmpty()) QCOMPARE(shown, QStringList{});
        picker.model.setQuery(QString());
        QCOMPARE(picker.model.rowCount(), flags);
        QCOMPARE(picker.resets.count(), 0);
    }

    // Every tab shows its emoji in table order; typing, deleting and switching tabs change the
    // rows in place, never by a reset.
    void tabsAndTypingChangeRows() {
        TestEnvironment env;
        Picker picker(env);
        const auto catalog = EmojiCatalog::shared();
        QSignalSpy counts(&picker.model, &EmojiPickerModel::countChanged);
        for (const EmojiCategory category : {EmojiCategory::animals, EmojiCategory::smileys,
                                             EmojiCategory::flags, EmojiCategory::food}) {
            picker.model.setCategory(category);
            QCOMPARE(picker.model.category(), category);
            QCOMPARE(codes(picker.model), codes(*catalog, catalog->inCategory(category)));
        }
        QCOMPARE(counts.count(), 4);
        QStringList previous;
        for (const QString query : {"c", "ca", "cat", "cat f", "cat", "c", "кошка"}) {
            picker.model.setQuery(query);
            QCOMPARE(codes(picker.model), codes(*catalog, catalog->search(query)));
            QVERIFY(codes(picker.model) != previous);
            previous = codes(picker.model);
        }
        QCOMPARE(picker.resets.count(), 0);
        QCOMPARE(picker.model.roleNames().value(EmojiPickerModel::EmojiRole), "emoji");
        QCOMPARE(picker.model.data(picker.model.index(0), EmojiPickerModel::LabelRole),
                 QVariant(catalog->entries()[catalog->search("кошка").first()].label));
    }

    // The chosen tone shows on emoji that have tones, in the tabs and in search hits; the
    // others stay as they are. A new tone changes the rows it touches.
    void skinTone() {
        TestEnvironment env;
        Picker picker(env);
        picker.model.setCategory(EmojiCategory::smileys);
        const QStringList plain = codes(picker.model);
        const int waving = int(plain.indexOf(kWavingHand));
        const int grinning = int(plain.indexOf(kGrinning));
        QSignalSpy changes(&picker.model, &QAbstractItemModel::dataChanged);

        picker.model.setSkinTone(4);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(picker.model.rowCount(), plain.size());
        const QModelIndex row = picker.model.index(waving);
        QCOMPARE(row.data(EmojiPickerModel::HexcodeRole).toString(), QStringLiteral("1f44b-1f3fe"));
        QCOMPARE(row.data(EmojiPickerModel::EmojiRole).toString(),
                 QStringLiteral("\U0001F44B\U0001F3FE"));
        QCOMPARE(picker.model.index(grinning).data(EmojiPickerModel::HexcodeRole).toString(),
                 kGrinning);
        // People of two persons take the one tone for both.
        QVERIFY(codes(picker.model).contains(QStringLiteral("1f91d-1f3fe")));

        picker.model.setQuery("thumbs up");
        QCOMPARE(codes(picker.model), QStringList{"1f44d-1f3fe"});
        picker.model.setSkinTone(0);
        QCOMPARE(codes(picker.model), QStringList{kThumbsUp});
        picker.model.setSkinTone(9);
        QCOMPARE(picker.model.skinTone(), 5);
        QCOMPARE(picker.resets.count(), 0);
    }

    // Recent emoji: newest first, each once, as picked (tone included), at most the limit;
    // kept in the preferences, so a picker made later (the next run) shows them, and one that
    // lived alongside sees them when it opens its recent tab again.
    void recentsCappedAndKept() {
        TestEnvironment env;
        Picker first(env);
        QCOMPARE(first.model.category(), EmojiCategory::recent);
        QCOMPARE(first.model.rowCount(), 0);
        first.model.setRecentsLimit(3);
        const QString toned = emojiOf("1f44b-1f3fd");
        for (const QString& code : {kCat, kThumbsUp, kGrinning, kCat})
            first.model.addRecent(emojiOf(code));
        first.model.addRecent(toned);
        first.model.addRecent(QStringLiteral("not an emoji"));
        const QStringList expected{"1f44b-1f3fd", kCat, kGrinning};
        QCOMPARE(codes(first.model), expected);
        QCOMPARE(first.model.data(first.model.index(0), EmojiPickerModel::EmojiRole).toString(),
                 toned);
        QCOMPARE(PreferencesStore(env.path("preferences.ini")).getString("recentEmojis"),
                 expected.join(','));

        Picker later(env);
        later.model.setRecentsLimit(3);
        QCOMPARE(codes(later.model), expected);
        // The other picker's tab shows picks made in this one once it opens again.
        later.model.addRecent(emojiOf(kThumbsUp));
        first.model.setCategory(EmojiCategory::food);
        first.model.setCategory(EmojiCategory::recent);
        QCOMPARE(codes(first.model), (QStringList{kThumbsUp, "1f44b-1f3fd", kCat}));
        // A pick in the recent tab moves it first.
        first.model.addRecent(emojiOf(kCat));
        QCOMPARE(codes(first.model), (QStringList{kCat, kThumbsUp, "1f44b-1f3fd"}));
    }

    // Made as the program makes it, the picker reads the shipped table in the background and
    // then shows the stored recent emoji; picks before that are ignored.
    void readsTheShippedTableInTheBackground() {
        TestEnvironment env;
        auto preferences = std::make_shared<PreferencesStore>(env.path("preferences.ini"));
        preferences->setString("recentEmojis", "1f408,1f600");
        EmojiPickerModel model(preferences);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (!model.ready()) {
            QCOMPARE(model.rowCount(), 0);
            model.addRecent(emojiOf(kThumbsUp));
        }
        QTRY_VERIFY(model.ready());
        QCOMPARE(codes(model), (QStringList{kCat, kGrinning}));
        QCOMPARE(preferences->getString("recentEmojis"), QStringLiteral("1f408,1f600"));
    }

    // What the store holds is read with care: unknown codes (another table's) and repeats are
    // skipped, the server's spelling of a code is understood, and the limit holds.
    void storedRecentsRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("unknown skipped") << "1f408,zzz,,1f600" << QStringList{kCat, kGrinning};
        QTest::newRow("repeats once") << "1f408,1F408-FE0F,1f408" << QStringList{kCat};
        QTest::newRow("capped") << "1f408,1f600,1f44d,1f431" << QStringList{kCat, kGrinning};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void storedRecentsRead() {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        TestEnvironment env;
        PreferencesStore(env.path("preferences.ini")).setString("recentEmojis", stored);
        Picker picker(env);
        picker.model.setRecentsLimit(2);
        QCOMPARE(codes(picker.model), shown);
    }

    // Only emoji the server knows are offered when it says which: a tone it does not know
    // falls back to the plain emoji, codes match whatever their case or variation selectors,
    // and an empty set lifts the filter.
    void allowedCodes() {
        TestEnvironment env;
        Picker picker(env);
        picker.model.setCategory(EmojiCategory::smileys);
        const qsizetype all = picker.model.rowCount();
        picker.model.setAllowedCodes({"1F600", "1f44d", "2764-FE0F", "1f44b-1f3fc", "nothing"});
        QCOMPARE(codes(picker.model), (QStringList{kGrinning, "2764", kThumbsUp}));

        picker.model.setSkinTone(2);
        QCOMPARE(codes(picker.model), (QStringList{kGrinning, "2764", kThumbsUp}));
        // A tone the server knows shows as itself.
        picker.model.setAllowedCodes({"1f600", "1f44b", "1f44b-1f3fc"});
        QCOMPARE(codes(picker.model), (QStringList{kGrinning, "1f44b-1f3fc"}));

        // The recent tab and the search follow the filter.
        picker.model.addRecent(emojiOf("1f44b-1f3fc"));
        picker.model.addRecent(emojiOf("1f44b-1f3fd"));
        picker.model.addRecent(emojiOf(kCat));
        picker.model.setCategory(EmojiCategory::recent);
        QCOMPARE(codes(picker.model), (QStringList{kWavingHand, "1f44b-1f3fc"}));
        picker.model.setQuery("wave");
        QCOMPARE(codes(picker.model), QStringList{"1f44b-1f3fc"});

        picker.model.setQuery(QString());
        picker.model.setAllowedCodes({});
        QCOMPARE(codes(picker.model), (QStringList{kCat, "1f44b-1f3fd", "1f44b-1f3fc"}));
        picker.model.setCategory(EmojiCategory::smileys);
        QCOMPARE(picker.model.rowCount(), all);
    }
};

CORVALUND_TEST(EmojiPickerModelTest)
#include "emoji_picker_model_test.moc"
