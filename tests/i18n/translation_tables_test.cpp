/*
 * Checks that the JSON text tables, the generated translation classes and the QObject view QML
 * reads all agree. The helpers flatten a JSON table, or the view's meta-object, into lines like
 * "section.key(name)", so that two sources can be compared as plain string lists. While a JSON
 * table is flattened, its source texts are also collected by path; the value tests walk that path
 * through the view, call or read the text there and compare it with the source. Two further tests
 * use literal expected strings, so they do not depend on the JSON files.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include "await_task.h"
#include "i18n/locale_settings.h"
#include "i18n/plural_rules.h"
#include "i18n/translations_object.h"
#include "i18n/translations_ru.h"
#include "test_registry.h"

namespace {
// "two" is not in this list, so an object with a "two" key is taken for a section and not for a
// counted text.
const QStringList pluralForms{"zero", "one", "few", "many", "other"};

QJsonObject loadTable(const QString& language) {
    QFile file(QStringLiteral(CORVALUND_I18N_DIR "/") + language + QStringLiteral(".json"));
    // A missing file aborts the whole test process. Invalid JSON does not: it gives an empty
    // object, which then shows up as an empty description.
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Tells a counted text from a section by its keys alone: {"one", "other"} is counted, {"one",
// "title"} is a section. A section must therefore have at least one key that is not a plural form
// name.
bool isCounted(const QJsonValue& value) {
    if (!value.isObject() || value.toObject().isEmpty()) return false;
    const QStringList keys = value.toObject().keys();
    return std::all_of(keys.begin(), keys.end(),
                       [](const QString& k) { return pluralForms.contains(k); });
}

// "{name}" and "{count:int}" of a text, sorted.
QStringList placeholders(const QString& text) {
    // The capture keeps the ":int" suffix but drops the braces, so "{count:int}" yields
    // "count:int". Callers rely on the suffix to tell numbers from strings.
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-zA-Z0-9]+(?::int)?)\\}"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text)) found.append(match.captured(1));
    found.sort();
    // A placeholder used twice in a text is still one parameter of the method made for it.
    found.removeDuplicates();
    return found;
}

// Every text of a table as "path(placeholders)", counted texts as "path(n:int)"; QJsonObject
// sorts the keys, so both tables come out in the same order.
void describe(const QJsonObject& table, const QString& prefix, QStringList& out,
              QHash<QString, QJsonValue>& values) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString path = prefix + it.key();
        if (it.value().isString()) {
            const QStringList params = placeholders(it.value().toString());
            // A text "Hi {name}" at a.b becomes "a.b(name)"; one without placeholders stays "a.b".
            // The QObject overload writes methods and properties the same way.
            out.append(params.isEmpty() ? path : path + "(" + params.join(",") + ")");
            values.insert(path, it.value());
        } else if (isCounted(it.value())) {
            out.append(path + "(n:int)");
            values.insert(path, it.value());
        } else {
            // A value that is neither a string nor an object turns into an empty object here and
            // adds no line.
            describe(it.value().toObject(), path + ".", out, values);
        }
    }
}

// The same description read from the QObject view, as QML sees it.
void describe(const QObject* object, const QString& prefix, QStringList& out) {
    const QMetaObject* meta = object->metaObject();
    // Starting after QObject's own properties leaves out objectName but keeps those inherited from
    // classes in between. The method loop below starts at methodOffset and so sees just what the
    // object's own class declares.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString path = prefix + property.name();
        // The comparison is with the full path, so only the root's languageCode is left out; a
        // property of that name in a section would be listed.
        if (path == QLatin1String("languageCode")) continue;
        if (property.metaType().flags() & QMetaType::PointerToQObject) {
            // The recursion uses the section at once, so a section property must not hold null.
            describe(property.read(object).value<QObject*>(), path + ".", out);
        } else {
            out.append(path);
        }
    }
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Signals and slots are skipped; what remains are the invokable methods, which stand for
        // texts with values.
        if (method.methodType() != QMetaMethod::Method) continue;
        QStringList params;
        for (int p = 0; p < method.parameterCount(); ++p) {
            const bool number = method.parameterMetaType(p) == QMetaType::fromType<qint64>();
            params.append(method.parameterNames().at(p) + (number ? ":int" : ""));
        }
        // placeholders() sorts too, so the declared order of parameters does not matter to the
        // comparison.
        params.sort();
        out.append(prefix + method.name() + "(" + params.join(",") + ")");
    }
}

// Follows all parts of the path but the last: "a.b.c" returns the object at a.b, and "a" returns
// the root. There is no null check, so the path must exist in the view.
QObject* sectionOf(QObject* root, const QString& path) {
    QObject* object = root;
    const QStringList parts = path.split('.');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        object = object->property(parts[i].toUtf8().constData()).value<QObject*>();
    }
    return object;
}

QString callText(QObject* section, const QString& name, const QVariant& argument) {
    QString result;
    const QByteArray method = name.toUtf8();
    bool invoked = false;
    // invokeMethod finds the method by its argument types, so a number has to go as qint64 and a
    // name as QString; the variant's type decides which.
    if (argument.typeId() == QMetaType::LongLong) {
        invoked =
            QMetaObject::invokeMethod(section, method.constData(), Q_RETURN_ARG(QString, result),
                                      Q_ARG(qint64, argument.toLongLong()));
    } else {
        invoked =
            QMetaObject::invokeMethod(section, method.constData(), Q_RETURN_ARG(QString, result),
                                      Q_ARG(QString, argument.toString()));
    }
    // After a failed call the result stays empty, so the caller's comparison with a non-empty
    // source text fails and this warning names the method.
    if (!invoked) qWarning("could not call %s", method.constData());
    return result;
}

QString formName(PluralCategory category) {
    switch (category) {
        case PluralCategory::zero:
            return "zero";
        case PluralCategory::one:
            return "one";
        case PluralCategory::few:
            return "few";
        case PluralCategory::many:
            return "many";
        case PluralCategory::other:
            break;
    }
    return "other";
}
}  // namespace

class TranslationTablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothLanguagesHaveTheSameTextsAndPlaceholders() {
        QStringList english, russian;
        QHash<QString, QJsonValue> englishValues, russianValues;
        describe(loadTable("en"), "", english, englishValues);
        describe(loadTable("ru"), "", russian, russianValues);
        // Without this, two tables that both came out empty would compare as equal.
        QVERIFY(!english.isEmpty());
        QCOMPARE(russian, english);
        for (const auto& values : {englishValues, russianValues}) {
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (!it.value().isObject()) continue;
                const QJsonObject forms = it.value().toObject();
                QVERIFY2(forms.contains("other"), qPrintable(it.key()));
                for (const QString& form : forms.keys()) {
                    // A "one" form must hold "{n}" as well, so "a minute ago" would fail.
                    // "{n:int}" fails too, since its placeholder reads "n:int".
                    QVERIFY2(placeholders(forms[form].toString()) == QStringList{"n"},
                             qPrintable(it.key() + "." + form));
                }
            }
            // Counted texts of one language are counted in the other too.
            for (auto it = englishValues.begin(); it != englishValues.end(); ++it) {
                // The description alone cannot show this: a plain text with "{n:int}" is also
                // described as "path(n:int)".
                QCOMPARE(russianValues.value(it.key()).isObject(), it.value().isObject());
            }
        }
    }

    void qmlViewOffersEveryTextAndNothingElse() {
        LocaleSettings settings(QLocale(QLocale::English));
        TranslationsObject root(settings);
        QStringList fromTable, fromView;
        QHash<QString, QJsonValue> values;
        describe(loadTable("en"), "", fromTable, values);
        describe(&root, "", fromView);
        // The table comes in key order, the view in declaration order with properties before
        // methods, so both are sorted first.
        fromTable.sort();
        fromView.sort();
        QCOMPARE(fromView, fromTable);
    }

    void generatedTablesReadAsTheSources_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::newRow("English") << AppLocale::en;
        QTest::newRow("Russian") << AppLocale::ru;
    }

    // Every text through the QObject view equals its source, with sample values put in.
    void generatedTablesReadAsTheSources() {
        QFETCH(AppLocale, locale);
        LocaleSettings settings(QLocale(QLocale::English));
        // Waited for before the view is built: the settings are constructed with English for both
        // rows, and the Russian row needs the change done before texts are read.
        test_support::await(settings.setLocale(locale));
        TranslationsObject root(settings);
        QStringList described;
        QHash<QString, QJsonValue> values;
        // toWire() must give the table's file name without its extension.
        describe(loadTable(toWire(locale)), "", described, values);
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString path = it.key();
            const QString key = path.section('.', -1);
            QObject* section = sectionOf(&root, path);
            if (it.value().isObject()) {
                const QJsonObject forms = it.value().toObject();
                // In Russian 1 and 21 take "one", 2 and 22 "few", and 0, 5, 11 and 111 "many"; in
                // English only 1 takes "one". As n is a qint64, callText passes it as a number.
                for (const qint64 n : {0, 1, 2, 5, 11, 21, 22, 111}) {
                    // A form the table lacks falls back to "other". The form is picked with
                    // pluralCategory, while countedTexts checks the outcome against written-out
                    // strings.
                    const QString form = forms.value(formName(pluralCategory(locale, n)))
                                             .toString(forms["other"].toString());
                    QCOMPARE(callText(section, key, QVariant::fromValue(n)),
                             QString(form).replace("{n}", QString::number(n)));
                }
                continue;
            }
            QString expected = it.value().toString();
            const QStringList params = placeholders(expected);
            if (params.isEmpty()) {
                // A text without placeholders is a property of its section; one with a value is a
                // method.
                QCOMPARE(section->property(key.toUtf8().constData()).toString(), expected);
                continue;
            }
            // callText passes a single argument, so a text with two different placeholders stops
            // the test here.
            QCOMPARE(params.size(), 1);
            const bool number = params[0].endsWith(":int");
            // The samples also show that digits are not grouped and that angle brackets in a value
            // come through unescaped.
            const QVariant argument =
                number ? QVariant::fromValue(qint64(1234567)) : QVariant(QStringLiteral("<x>"));
            expected.replace("{" + params[0] + "}", number ? "1234567" : "<x>");
            QCOMPARE(callText(section, key, argument), expected);
        }
    }

    // The texts are already built while the rows are made, straight from the two translation
    // classes with no settings or view; the test itself only compares strings.
    void textsWithValues_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("expectedEnglish");
        QTest::addColumn<QString>("expectedRussian");
        const Translations en;
        const TranslationsRu ru;
        QTest::newRow("members count has no plural forms")
            << en.group().membersCount(1) << ru.group().membersCount(1) << "1 members"
            << "1 участников";
        QTest::newRow("folder name in double quotation marks")
            << en.folders().deleteConfirm("Work") << ru.folders().deleteConfirm("Work")
            << "Are you sure you want to delete \"Work\"?"
            << "Вы уверены, что хотите удалить \"Work\"?";
        QTest::newRow("zero messages")
            << en.general().messagesCount(0) << ru.general().messagesCount(0) << "0 messages"
            << "0 сообщений";
        // In Russian the verb changes with the number as well as the noun, so the plural forms
        // hold the whole sentence.
        QTest::newRow("one reader") << en.messageReadersTitle(1) << ru.messageReadersTitle(1)
                                    << "This message has been read by 1 person"
                                    << "Это сообщение прочёл 1 человек";
        QTest::newRow("two readers") << en.messageReadersTitle(2) << ru.messageReadersTitle(2)
                                     << "This message has been read by 2 people"
                                     << "Это сообщение прочли 2 человека";
        // The two columns call different texts here: the unread count in English, the forward
        // count in Russian.
        QTest::newRow("no grouping of digits")
            << en.unreadMarker().unreadCount(12345) << ru.contextMenu().forwardCount(12345)
            << QStringLiteral("Unread messages \u2022 12345") << "Переслать (12345)";
        QTest::newRow("value inside the text")
            << en.wasOnlineAgo("5 minutes") << ru.wasOnlineAgo("5 минут")
            << "was online 5 minutes ago"
            << "был(а) онлайн 5 минут назад";
        // Joined with "|" so that one row checks both keys: texts equal in English must not be
        // merged into one.
        QTest::newRow("same English, two Russian forms")
            << en.general().cancel() + "|" + en.folders().cancel()
            << ru.general().cancel() + "|" + ru.folders().cancel() << "Cancel|Cancel"
            << "Отменить|Отмена";
        QTest::newRow("nested section replaced too")
            << en.profilePersonalInfo().statusDialog().presets().busy()
            << ru.profilePersonalInfo().statusDialog().presets().busy() << "Busy"
            << "Занят/а";
    }

    void textsWithValues() {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QFETCH(QString, expectedEnglish);
        QFETCH(QString, expectedRussian);
        QCOMPARE(english, expectedEnglish);
        QCOMPARE(russian, expectedRussian);
    }

    void countedTexts_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("hours");
        QTest::newRow("ru 0") << AppLocale::ru << qint64(0) << "0 минут"
                              << "0 часов";
        QTest::newRow("ru 1") << AppLocale::ru << qint64(1) << "1 минуту"
                              << "1 час";
        QTest::newRow("ru 2") << AppLocale::ru << qint64(2) << "2 минуты"
                              << "2 часа";
        QTest::newRow("ru 5") << AppLocale::ru << qint64(5) << "5 минут"
                              << "5 часов";
        // 11 ends in 1 but takes the "many" form, while 21 below takes "one"; 111 follows 11,
        // because the last two digits decide.
        QTest::newRow("ru 11") << AppLocale::ru << qint64(11) << "11 минут"
                               << "11 часов";
        QTest::newRow("ru 21") << AppLocale::ru << qint64(21) << "21 минуту"
                               << "21 час";
        QTest::newRow("ru 22") << AppLocale::ru << qint64(22) << "22 минуты"
                               << "22 часа";
        QTest::newRow("ru 25") << AppLocale::ru << qint64(25) << "25 минут"
                               << "25 часов";
        QTest::newRow("ru 111") << AppLocale::ru << qint64(111) << "111 минут"
                                << "111 часов";
        QTest::newRow("en 0") << AppLocale::en << qint64(0) << "0 minutes"
                              << "0 hours";
        QTest::newRow("en 1") << AppLocale::en << qint64(1) << "1 minute"
                              << "1 hour";
        QTest::newRow("en 2") << AppLocale::en << qint64(2) << "2 minutes"
                              << "2 hours";
        // Unlike Russian, English uses the plural for 21.
        QTest::newRow("en 21") << AppLocale::en << qint64(21) << "21 minutes"
                               << "21 hours";
    }

    void countedTexts() {
        QFETCH(AppLocale, locale);
        QFETCH(qint64, n);
        QFETCH(QString, minutes);
        QFETCH(QString, hours);
        const auto table = buildTranslationsSync(locale);
        // Makes sure the table built is the one asked for, before its texts are compared.
        QCOMPARE(table->appLocale(), locale);
        QCOMPARE(table->timeAgo().minutes(n), minutes);
        QCOMPARE(table->timeAgo().hours(n), hours);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, after
// the full definition.
CORVALUND_TEST(TranslationTablesTest)
#include "translation_tables_test.moc"
