/*
 * Holds the screen audit to scenes whose faults are known in advance. Most tests here are a table
 * and a body: a row supplies QML or a text, plant() shows it in a real window, one check reads
 * that window, and its findings must match the row. An empty expectation means no finding at all,
 * so a check that reports too much fails as surely as one that misses a fault. The contrast
 * formula and the names file are tested directly, without a window.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

#include "features/theme/contrast.h"
#include "screen_audit.h"
#include "test_registry.h"
#include "view_harness.h"

namespace {
// A small QML scene in a real window: a white 240 x 120 page holding the planted items.
struct Planted {
    // Members are destroyed in reverse order, so the items go first, then the window, then the
    // engine. Keep the engine on top: the items must not outlive it.
    QQmlEngine engine;
    QQuickWindow window;
    // Owned here, because create() hands its object to the caller and the window's content item
    // becomes a visual parent, not an owner.
    std::unique_ptr<QQuickItem> root;

    // Searches the whole tree below the root by objectName and gives null when nothing matches. It
    // returns a QObject because a Popup is not a QQuickItem.
    QObject* find(const char* name) const { return root->findChild<QObject*>(name); }
};

// Builds the page around the given QML and returns it once its window is exposed, or null when the
// QML does not compile or the window never shows, so callers verify the result first. It lives on
// the heap because neither the engine nor the window can be moved.
std::unique_ptr<Planted> plant(const QString& items) {
    auto planted = std::make_unique<Planted>();
    QQmlComponent component(&planted->engine);
    // The source comes from the string; the URL names it in error messages and is the base for
    // relative paths, and no such file is read.
    component.setData(
        QStringLiteral("import QtQuick\nimport QtQuick.Controls\n"
                       "Rectangle { width: 240; height: 120; color: \"white\"\n%1\n}\n")
            .arg(items)
            .toUtf8(),
        QUrl(QStringLiteral("file:///planted.qml")));
    // A compile error makes create() return null, and the cast passes that on, so one test below
    // covers both a broken scene and a root that is not an item.
    planted->root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!planted->root) {
        qInfo().noquote() << component.errorString();
        return nullptr;
    }
    // An item is drawn only when its chain of visual parents leads to a window's content item.
    planted->root->setParentItem(planted->window.contentItem());
    planted->window.resize(240, 120);
    planted->window.show();
    // show() returns before the window is on screen, so wait for it; on a timeout the scene is
    // dropped and the caller's QVERIFY reports it.
    if (!QTest::qWaitForWindowExposed(&planted->window)) return nullptr;
    return planted;
}

// The failure message of the tests below: one "check: details" line for each finding, empty when
// there are none.
QString details(const QList<screen_audit::Finding>& findings) {
    QStringList lines;
    for (const screen_audit::Finding& finding : findings)
        lines.append(finding.check + QStringLiteral(": ") + finding.details);
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the test it
// is named after, so the two must be renamed together.
class ScreenAuditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    // Runs before each row, whereas initTestCase runs once, ahead of the first window.
    void init() { ViewHarness::failOnWarnings(); }

    // The ratios are (lighter + 0.05) / (darker + 0.05) over relative luminance. Black on white is
    // 1.05 / 0.05 = 21; #767676 has a luminance of about 0.181, which gives 1.05 / 0.231 = 4.54.
    void contrastRatioFollowsRelativeLuminance_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor("#777777") << QColor("#777777") << 1.0;
        QTest::newRow("either order") << QColor(Qt::white) << QColor("#767676") << 4.54;
        QTest::newRow("mid grey") << QColor("#909090") << QColor(Qt::white) << 3.19;
        // Pure green has a luminance of 0.7152, so 0.7652 / 0.05 = 15.3; red in its place would
        // give about 5.25, so swapped channel weights show up here.
        QTest::newRow("green weighs most") << QColor("#00ff00") << QColor(Qt::black) << 15.3;
    }

    void contrastRatioFollowsRelativeLuminance() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded, hence the tolerance: green on black is really 15.304.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    // Each scene holds one text at issue, "probe"; a fault names it and the ratio found.
    void legibilityAgainstWhatIsDrawnBehind_data() {
        QTest::addColumn<QString>("items");
        // A fragment of the finding's details, so a row spells out just the part it is about.
        QTest::addColumn<QString>("fault");  // empty: none expected
        QTest::newRow("black on white")
            << R"(Text { objectName: "probe"; text: "Save"; color: "black" })" << QString();
        QTest::newRow("white on white")
            << R"(Text { objectName: "probe"; text: "Save"; color: "white" })"
            << R"("Save" #ffffff on #ffffff 1.00:1 < 4.5)";
        QTest::newRow("light grey on white")
            << R"(Text { objectName: "probe"; text: "Save"; color: "#c0c0c0" })"
            << R"("Save" #c0c0c0 on #ffffff 1.82:1 < 4.5)";
        // Black at 0.3 over white leaves 255 x 0.7 = 178.5, rounded to 179, which is #b3. The
        // colour reported is the one seen, not the one declared.
        QTest::newRow("a black label at 0.3 opacity")
            << R"(Text { objectName: "probe"; text: "Save"; color: "black"; opacity: 0.3 })"
            << R"("Save" #b3b3b3 on #ffffff 2.10:1)";
        // Opacity multiplies down the item tree, so the text's own value of 1 must not be taken
        // alone.
        QTest::newRow("faded by a parent") << R"(Item { width: 240; height: 120; opacity: 0.3
                 Text { objectName: "probe"; text: "Save"; color: "black" } })"
                                           << R"("Save" #b3b3b3 on #ffffff)";
        // QML reads #4d000000 as alpha first: 0x4d is 77, and 255 - 77 = 178 is #b2, one step
        // darker than the 0.3 opacity above.
        QTest::newRow("a colour's own alpha")
            << R"(Text { objectName: "probe"; text: "Save"; color: "#4d000000" })"
            << R"("Save" #b2b2b2 on #ffffff)";
        // The rectangle is declared first and so drawn behind the text. This row and the next show
        // that the background is what lies there, not the white page.
        QTest::newRow("dark text on a dark rectangle")
            << R"(Rectangle { x: 0; y: 0; width: 240; height: 60; color: "#202020" }
                 Text { objectName: "probe"; text: "Save"; color: "#303030" })"
            << R"("Save" #303030 on #202020)";
        QTest::newRow("light text on a dark rectangle")
            << R"(Rectangle { x: 0; y: 0; width: 240; height: 60; color: "#202020" }
                 Text { objectName: "probe"; text: "Save"; color: "#f0f0f0" })"
            << QString();
        QTest::newRow("a field")
            << R"(TextInput { objectName: "probe"; width: 200; text: "mira"; color: "white" })"
            << R"("mira" #ffffff on #ffffff)";
        QTest::newRow("an editor")
            << R"(TextEdit { objectName: "probe"; width: 200; text: "mira"; color: "#eeeeee" })"
            << R"("mira" #eeeeee on #ffffff)";
        // The same grey at 3.19:1 passes at 20 px and fails at 14 px in the next row, so the size
        // alone decides which limit applies.
        QTest::newRow("20 px at 3.2:1 is large enough")
            << R"(Text { objectName: "probe"; text: "Title"; color: "#909090"; font.pixelSize: 20 })"
            << QString();
        // The fullest expectation of the table: it also fixes the order of ratio, limit, text size
        // and place in the message.
        QTest::newRow("14 px at 3.2:1 is too fine")
            << R"(Text { objectName: "probe"; text: "Title"; color: "#909090"; font.pixelSize: 14 })"
            << R"("Title" #909090 on #ffffff 3.19:1 < 4.5 (14 px) at probe)";
        // The holder ends at x 100 and the text starts at 150, so none of it shows. The later
        // partly clipped row starts it at 90, where 10 px remain in view.
        QTest::newRow("clipped out of view") << R"(Item { width: 100; height: 120; clip: true
                 Text { objectName: "probe"; x: 150; text: "Save"; color: "white" } })"
                                             << QString();
        // The page does not clip its children, so here it is the edge of the 240 px window that
        // hides the text.
        QTest::newRow("outside the window")
            << R"(Text { objectName: "probe"; x: 300; text: "Save"; color: "white" })" << QString();
        QTest::newRow("partly clipped is still seen")
            << R"(Item { width: 100; height: 120; clip: true
                 Text { objectName: "probe"; x: 90; text: "Save"; color: "white" } })"
            << R"("Save" #ffffff on #ffffff)";
        // Disabling an item disables its children too; the text itself sets nothing. Its #eeeeee
        // on white would otherwise be a fault, as in the editor row.
        QTest::newRow("under a disabled item") << R"(Item { width: 240; height: 120; enabled: false
                 Text { objectName: "probe"; text: "Save"; color: "#eeeeee" } })"
                                               << QString();
        QTest::newRow("hidden")
            << R"(Text { objectName: "probe"; text: "Save"; color: "white"; visible: false })"
            << QString();
        // The bar is declared later and so drawn over the text. The next row differs only in the
        // bar's opacity of 0, which covers nothing, and the fault returns.
        QTest::newRow("beneath a shown error bar")
            << R"(Text { objectName: "probe"; text: "Save"; color: "white" }
                 Item { width: 240; height: 120
                     Rectangle { objectName: "errorSnackBarBar"; width: 240; height: 60; color: "#202020" } })"
            << QString();
        QTest::newRow("beside a faded error bar")
            << R"(Text { objectName: "probe"; text: "Save"; color: "white" }
                 Item { width: 240; height: 120
                     Rectangle { objectName: "errorSnackBarBar"; width: 240; height: 60; color: "#202020"; opacity: 0 } })"
            << R"("Save" #ffffff on #ffffff)";
        QTest::newRow("an emoji keeps its own colours")
            << R"(Text { objectName: "probe"; text: "\uD83D\uDEE0\uFE0F"; color: "white" })"
            << QString();
        // The words do take the text colour, so they are still judged. The expectation leaves out
        // the quoted text.
        QTest::newRow("words beside an emoji")
            << R"(Text { objectName: "probe"; text: "\uD83D\uDEE0 Busy"; color: "white" })"
            << R"(#ffffff on #ffffff)";
        // The one row without a probe: the place falls back to the item's type and its named
        // ancestor.
        QTest::newRow("unnamed, located by its named holder")
            << R"(Item { objectName: "holder"; width: 240; height: 120
                 Text { text: "Save"; color: "white" } })"
            << R"(at Text in holder)";
    }

    void legibilityAgainstWhatIsDrawnBehind() {
        QFETCH(QString, items);
        QFETCH(QString, fault);
        const std::unique_ptr<Planted> planted = plant(items);
        QVERIFY(planted);
        QObject* probe = planted->find("probe");
        // Read before the check, to be compared after it. The 1 is a filler for the row without a
        // probe, where no comparison is made.
        const qreal opacity = probe ? probe->property("opacity").toReal() : 1;
        const QList<screen_audit::Finding> findings =
            screen_audit::checkLegibility(&planted->window);
        if (fault.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(details(findings)));
        } else {
            QCOMPARE(findings.size(), 1);
            QCOMPARE(findings.first().check, QStringLiteral("legibility"));
            QVERIFY2(findings.first().details.contains(fault), qPrintable(details(findings)));
        }
        // The texts hidden for the grab are shown again as they were.
        if (probe) QCOMPARE(probe->property("opacity").toReal(), opacity);
        // Taken between two runs of the check: the second must find as many faults and leave the
        // same pixels, so auditing a window does not alter it.
        const QImage after = planted->window.grabWindow();
        QCOMPARE(screen_audit::checkLegibility(&planted->window).size(), findings.size());
        QCOMPARE(planted->window.grabWindow(), after);
    }

    // What lies beneath the dim of a modal popup is inactive; a popup that does not dim leaves
    // it in view, but not what the popup itself covers.
    void beneathAPopup_data() {
        QTest::addColumn<bool>("modal");
        // The popup is 60 px high and the text behind sits at the top of the page: y 40 leaves
        // that text clear, y 0 covers it.
        QTest::addColumn<int>("y");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("modal") << true << 40 << QStringList{QStringLiteral("\"Front\"")};
        // The order counts, as the test compares by index: the page's text comes before the
        // popup's.
        QTest::newRow("modeless") << false << 40
                                  << QStringList{QStringLiteral("\"Behind\""),
                                                 QStringLiteral("\"Front\"")};
        QTest::newRow("modeless, over the text")
            << false << 0 << QStringList{QStringLiteral("\"Front\"")};
    }

    void beneathAPopup() {
        QFETCH(bool, modal);
        QFETCH(int, y);
        QFETCH(QStringList, faults);
        // Both texts are #dddddd on white, a default Rectangle being white, so either one is a
        // fault whenever it is judged.
        const std::unique_ptr<Planted> planted =
            plant(QStringLiteral(R"(Text { text: "Behind"; color: "#dddddd" }
                                    Popup { objectName: "popup"; modal: %1; x: 0; y: %2
                                        width: 200; height: 60; background: Rectangle {}
                                        Text { text: "Front"; color: "#dddddd" } })")
                      .arg(modal ? "true" : "false")
                      .arg(y));
        QVERIFY(planted);
        QObject* popup = planted->find("popup");
        QVERIFY(popup);
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        // "opened" turns true once the enter transition has ended; an earlier check would see a
        // half-faded popup.
        QTRY_VERIFY(popup->property("opened").toBool());
        const QList<screen_audit::Finding> findings =
            screen_audit::checkLegibility(&planted->window);
        // Compared first, since a mismatch returns from the test and keeps the index below within
        // the findings.
        QCOMPARE(findings.size(), faults.size());
        for (qsizetype i = 0; i < faults.size(); ++i)
            QVERIFY2(findings.at(i).details.startsWith(faults.at(i)),
                     qPrintable(details(findings)));
    }

    void iconGlyphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("words") << QStringLiteral("Refresh") << QString();
        // These are ordinary literals, so C++ decodes the escapes and QML receives the character
        // itself. An arrow is a fault even beside words, unlike the dash further down.
        QTest::newRow("an arrow before words")
            << QStringLiteral("\u21bb Refresh") << QStringLiteral("U+21BB");
        QTest::newRow("a check mark") << QStringLiteral("\u2714") << QStringLiteral("U+2714");
        QTest::newRow("a star") << QStringLiteral("\u2605") << QStringLiteral("U+2605");
        QTest::newRow("a supplemental arrow")
            << QStringLiteral("\u2934") << QStringLiteral("U+2934");
        // Spaces around the dash do not count as words; between "May" and "June" the same
        // character is punctuation and passes.
        QTest::newRow("a lone dash") << QStringLiteral(" \u2013 ") << QStringLiteral("U+2013");
        QTest::newRow("a lone cross") << QStringLiteral("\u00d7") << QStringLiteral("U+00D7");
        QTest::newRow("a dash within words") << QStringLiteral("May \u2013 June") << QString();
        QTest::newRow("an emoji") << QStringLiteral("\U0001F600 hi") << QString();
        // U+2764 is a plain symbol by itself; the U+FE0F after it requests the emoji form, which
        // is allowed.
        QTest::newRow("a symbol asking for its emoji")
            << QStringLiteral("\u2764\ufe0f") << QString();
    }

    void iconGlyphs() {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        // The second text holds a star, a fault in its own row, but lies at x 300, outside the
        // window. Were it read, each row would have one finding too many.
        const std::unique_ptr<Planted> planted =
            plant(QStringLiteral(R"(Text { objectName: "probe"; color: "black"; text: "%1" }
                              Text { x: 300; color: "black"; text: "\u2605" })")
                      .arg(text));
        QVERIFY(planted);
        const QList<screen_audit::Finding> findings =
            screen_audit::checkIconGlyphs(&planted->window);
        if (fault.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(details(findings)));
        } else {
            QCOMPARE(findings.size(), 1);
            QVERIFY2(findings.first().details.contains(fault), qPrintable(details(findings)));
            QVERIFY2(findings.first().details.endsWith(QLatin1String("at probe")),
                     qPrintable(details(findings)));
        }
    }

    void englishInRussian_data() {
        QTest::addColumn<QString>("text");
        // The words as the finding lists them: in parentheses, in reading order, separated by
        // commas. One finding covers the whole text.
        QTest::addColumn<QString>("words");  // empty: none expected
        QTest::newRow("Russian") << QStringLiteral("Отправить сообщение") << QString();
        QTest::newRow("an English word")
            << QStringLiteral("Отправить message") << QStringLiteral("(message)");
        QTest::newRow("English alone") << QStringLiteral("Sign in") << QStringLiteral("(Sign, in)");
        QTest::newRow("two capitals") << QStringLiteral("OK") << QStringLiteral("(OK)");
        // The A is a Latin letter; a single one is not taken for a word, while the two of "OK"
        // are.
        QTest::newRow("one letter") << QStringLiteral("Шаг A из 3") << QString();
        QTest::newRow("a person") << QStringLiteral("Написать Ann Berg") << QString();
        // An allowed name must match as a whole word; run together, its two parts are reported as
        // one unknown word.
        QTest::newRow("a name in a longer word")
            << QStringLiteral("Написать Annberg") << QStringLiteral("(Annberg)");
        QTest::newRow("the product") << QStringLiteral("О программе Corvalund") << QString();
        QTest::newRow("an address") << QStringLiteral("Почта: me@corvalund.test") << QString();
        QTest::newRow("a web address")
            << QStringLiteral("Откройте https://chat.acme.example/login?next=a") << QString();
        QTest::newRow("a host") << QStringLiteral("Сервер chat.acme.example:8443") << QString();
        QTest::newRow("a version") << QStringLiteral("Версия 0.3.0-dev.6 (0.2.0+41)") << QString();
        // Passes as a whole although its parts are English words; the next row has a hyphen but no
        // number and is split into two words.
        QTest::newRow("a generated room name")
            << QStringLiteral("Комната bravo-review-3136") << QString();
        QTest::newRow("hyphenated words are words")
            << QStringLiteral("Режим read-only") << QStringLiteral("(read, only)");
        // The tags contain Latin letters, "href" among them, which would be reported if the markup
        // were read as text.
        QTest::newRow("rich text's markup is not read")
            << QStringLiteral("<b>Жирный</b> <a href='x'>ссылка</a>") << QString();
        QTest::newRow("rich text's words are")
            << QStringLiteral("<b>Bold</b> текст") << QStringLiteral("(Bold)");
    }

    void englishInRussian() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        // The text is placed inside a QML string literal, which a double quote would end early, so
        // quotes are escaped. The replacement works on a copy because replace() changes its string
        // in place.
        const std::unique_ptr<Planted> planted =
            plant(QStringLiteral(R"(Text { objectName: "probe"; color: "black"; text: "%1" })")
                      .arg(QString(text).replace(QLatin1Char('"'), QLatin1String("\\\""))));
        QVERIFY(planted);
        const QList<screen_audit::Finding> findings = screen_audit::checkEnglish(
            &planted->window, {QStringLiteral("Ann Berg"), QStringLiteral("Corvalund")});
        if (words.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(details(findings)));
        } else {
            QCOMPARE(findings.size(), 1);
            QVERIFY2(findings.first().details.contains(words), qPrintable(details(findings)));
        }
        // An English window is not asked.
        QVERIFY(screen_audit::audit(&planted->window, false, {}).isEmpty());
    }

    void namesFileSkipsCommentsAndBlankLines() {
        QTemporaryFile file;
        // open() creates the file and gives it its name; it is removed when the object goes out of
        // scope.
        QVERIFY(file.open());
        // Covers a comment with and without a space after the #, an empty line, and a name whose
        // outer spaces must be trimmed while its inner one stays.
        file.write("# people\nAnn Berg\n\n  Acme Design  \n#Corvalund\n");
        // Closing flushes the buffered text to disk, so that readNames, which opens the file by
        // name, sees it.
        file.close();
        QCOMPARE(screen_audit::readNames(file.fileName()),
                 (QStringList{QStringLiteral("Ann Berg"), QStringLiteral("Acme Design")}));
    }
};

CORVALUND_TEST(ScreenAuditTest)

#include "screen_audit_test.moc"
