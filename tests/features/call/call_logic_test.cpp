/*
 * Checks the logic behind calls without a window or a web view: the cubit's state changes, the
 * geometry of the call window, the building of links and names, and the rules for granting camera
 * and microphone. Most tests are tables. For the cubit and the layout a row carries its steps as a
 * function, which the test runs on a fresh object before comparing the end result; the other
 * tables pass plain values to one function or policy.
 */
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "features/call/call_cubit.h"
#include "features/call/call_links.h"
#include "features/call/call_window_layout.h"
#include "test_registry.h"

namespace {
using Operation = std::function<void(CallCubit&)>;
using LayoutSteps = std::function<void(CallWindowLayout&)>;
using Feature = CallWebViewPolicy::Feature;

const QString kLink = QStringLiteral("https://meet.example.com/alpha-team-1234");
const QRectF kDock(40, 600, 240, 56);

// The view's system insets of a layout row: none but in the row about them.
QMarginsF insetsOf(const QString& row) {
    // The row's title is an input here: the word "insets" in it turns on left 10, top 20, right 30
    // and bottom 40. With margins of 16 a 1000 wide area then leaves 1000 - 40 - 32 = 928.
    // Renaming a row can therefore change its result.
    return row.contains("insets") ? QMarginsF(10, 20, 30, 40) : QMarginsF();
}

// Puts the whole state on one line, so a single comparison covers it and a failure prints it in
// full; flags appear as 1 or 0. Arguments are filled in one by one, so a link containing a marker
// such as %1 would be altered by the next arg(). The links used here contain none.
QString describe(const CallState& s) {
    return QStringLiteral("active=%1 min=%2 full=%3 url=%4 dock=%5")
        .arg(s.isCallActive)
        .arg(s.isMinimized)
        .arg(s.isFullscreen)
        .arg(s.meetUrl)
        .arg(s.dockRect ? QStringLiteral("%1,%2 %3x%4")
                              .arg(s.dockRect->x())
                              .arg(s.dockRect->y())
                              .arg(s.dockRect->width())
                              .arg(s.dockRect->height())
                        : QStringLiteral("none"));
}
}  // namespace

// Lets QTest store these function types in its data columns and fetch them again. The macro has to
// stand at global scope, outside the unnamed namespace that holds the aliases.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(LayoutSteps)

class CallLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data() {
        QTest::addColumn<Operation>("run");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("published");

        // Opening publishes one change, which is included in the published count of the rows that
        // start with it.
        const auto open = [](CallCubit& c) { c.openCall(kLink); };
        const QString dock = QStringLiteral("40,600 240x56");
        QTest::newRow("open") << Operation(open)
                              << "active=1 min=0 full=0 url=" + kLink + " dock=none" << 1;
        // Minimized and fullscreen exclude each other: entering one clears the other within the
        // same published change, so three calls give three signals, not four.
        QTest::newRow("minimize, then fullscreen leaves the dock") << Operation([&](CallCubit& c) {
            open(c);
            c.minimizeCall();
            c.toggleFullscreen();
        }) << "active=1 min=0 full=1 url=" + kLink + " dock=none" << 3;
        QTest::newRow("minimize from fullscreen") << Operation([&](CallCubit& c) {
            open(c);
            c.toggleFullscreen();
            c.minimizeCall();
        }) << "active=1 min=1 full=0 url=" + kLink + " dock=none"
                                                  << 3;
        // Restoring clears only the minimized mark; the dock rectangle stays for the next time.
        // The count is open, dock, minimize and restore.
        QTest::newRow("restore after minimize keeps the dock") << Operation([&](CallCubit& c) {
            open(c);
            c.updateDockRect(std::optional<QRectF>(kDock));
            c.minimizeCall();
            c.restoreCall();
        }) << "active=1 min=0 full=0 url=" + kLink + " dock=" + dock
                                                               << 4;
        // A second openCall() needs no close before it. It replaces the link and drops the
        // fullscreen mark and the dock in one published change.
        QTest::newRow("open again resets the marks and the dock") << Operation([&](CallCubit& c) {
            open(c);
            c.updateDockRect(std::optional<QRectF>(kDock));
            c.toggleFullscreen();
            c.openCall("https://meet.example.com/b");
        }) << "active=1 min=0 full=0 url=https://meet.example.com/b dock=none"
                                                                  << 4;
        QTest::newRow("close") << Operation([&](CallCubit& c) {
            open(c);
            c.toggleFullscreen();
            c.closeCall();
        }) << "active=0 min=0 full=0 url= dock=none"
                               << 3;
        // Without a call these operations must not even publish. That includes clearing a dock
        // that is not set, in both forms of the argument.
        QTest::newRow("window operations do nothing without a call") << Operation([](CallCubit& c) {
            c.minimizeCall();
            c.restoreCall();
            c.toggleFullscreen();
            c.updateDockRect(std::nullopt);
            c.updateDockRect(QVariant());
        }) << "active=0 min=0 full=0 url= dock=none" << 0;
        // The dock is the exception to the rule above: a real rectangle is stored and published
        // before any call exists.
        QTest::newRow("a dock rectangle is taken without a call")
            << Operation([](CallCubit& c) { c.updateDockRect(QVariant(kDock)); })
            << "active=0 min=0 full=0 url= dock=" + dock << 1;
        // An invalid QVariant stands for "no dock", just as an empty optional does; here a
        // rectangle was set, so removing it is published.
        QTest::newRow("none clears the dock") << Operation([&](CallCubit& c) {
            open(c);
            c.updateDockRect(std::optional<QRectF>(kDock));
            c.updateDockRect(QVariant());
        }) << "active=1 min=0 full=0 url=" + kLink + " dock=none"
                                              << 3;
        // Equal rectangles are not filtered out: open plus two identical updates make three
        // signals.
        QTest::newRow("the same rectangle again is told again") << Operation([&](CallCubit& c) {
            open(c);
            c.updateDockRect(std::optional<QRectF>(kDock));
            c.updateDockRect(std::optional<QRectF>(kDock));
        }) << "active=1 min=0 full=0 url=" + kLink + " dock=" + dock
                                                                << 3;
    }

    void operations() {
        QFETCH(Operation, run);
        QFETCH(QString, state);
        QFETCH(int, published);
        CallCubit cubit;
        // The spy is attached before the steps run, since it only counts signals emitted after its
        // creation.
        QSignalSpy spy(&cubit, &CallCubit::stateChanged);
        run(cubit);
        QCOMPARE(describe(cubit.state()), state);
        QCOMPARE(spy.size(), published);
    }

    void layout_data() {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<LayoutSteps>("steps");
        QTest::addColumn<QRectF>("target");

        // The rows using this check the first layout alone. A margin of 16 is kept on each side,
        // so 1000 x 600 leaves 968 x 568. The window is centred in that: (968 - 532.4) / 2 = 217.8
        // and (568 - 340.8) / 2 = 113.6, each plus the margin.
        const LayoutSteps none = [](CallWindowLayout&) {};
        // available 968 × 568: 55 % × 60 % = 532.4 × 340.8, centred.
        QTest::newRow("first layout, large area")
            << QSizeF(1000, 600) << none << QRectF(16 + 217.8, 16 + 113.6, 532.4, 340.8);
        // available 500 × 380: 275 → 360, 228 → 260.
        QTest::newRow("first layout, medium area")
            << QSizeF(532, 412) << none << QRectF(16 + 70, 16 + 60, 360, 260);
        // available 300 × 200: the whole available size.
        QTest::newRow("first layout, small area")
            << QSizeF(332, 232) << none << QRectF(16, 16, 300, 200);
        // The available size would be 10 - 32 = -22 here; it is held at 1, so the rectangle never
        // gets an empty or negative size.
        QTest::newRow("no room at all keeps 1 x 1 inside")
            << QSizeF(10, 10) << none << QRectF(16, 16, 1, 1);
        // available 928 × 508 inside the insets.
        QTest::newRow("system insets shift the area")
            << QSizeF(1000, 600)
            << LayoutSteps([](CallWindowLayout& l) { l.setArea(QSizeF(1000, 600)); })
            << QRectF(10 + 16 + 208.8, 20 + 16 + 101.6, 510.4, 304.8);
        // The drag stops at x 451.6 and y 243.2. The area of 500 x 400 then leaves 468 x 368: the
        // width is cut from 532.4 to 468, the height still fits, and the position moves back to x
        // 16 and y 43.2.
        QTest::newRow("shrinking clamps size and position")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) {
                   l.drag(1000, 1000);  // to the bottom-right margin
                   l.setArea(QSizeF(500, 400));
               })
            << QRectF(16, 400 - 16 - 340.8, 468, 340.8);
        // Only 268 x 168 is available, but a window that already has a size is not made smaller
        // than 360 x 260, even if it then reaches past the area. The small first layout above
        // differs: it takes the available size without that minimum.
        QTest::newRow("shrinking below the minimum keeps 360 x 260 at the margin")
            << QSizeF(1000, 600)
            << LayoutSteps([](CallWindowLayout& l) { l.setArea(QSizeF(300, 200)); })
            << QRectF(16, 16, 360, 260);
        // Each axis is limited separately and the size is left alone: x ends at the left margin, y
        // at 600 - 16 - 340.8 = 243.2.
        QTest::newRow("drag past the edge stops at the margin")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) { l.drag(-5000, 5000); })
            << QRectF(16, 600 - 16 - 340.8, 532.4, 340.8);
        // Resizing moves the right and bottom edges; the top-left corner stays where the first
        // layout put it.
        QTest::newRow("resize below the minimum stops there")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) { l.resize(-1000, -1000); })
            << QRectF(16 + 217.8, 16 + 113.6, 360, 260);
        // At full size there is only one position that fits, so the corner has to move from 233.8,
        // 129.6 to the margin at 16, 16.
        QTest::newRow("resize past the area stops at the available size")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) { l.resize(5000, 5000); })
            << QRectF(16, 16, 968, 568);
        QTest::newRow("fullscreen fills the available area and ignores drags")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) {
                   l.setFullscreen(true);
                   l.drag(100, 100);
                   l.resize(-100, -100);
               })
            << QRectF(16, 16, 968, 568);
        // The size shrinks to 1 x 1 while the position stays that of the normal window.
        QTest::newRow("minimized without a dock: 1 x 1 at the stored place")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) { l.setMinimized(true); })
            << QRectF(16 + 217.8, 16 + 113.6, 1, 1);
        // The dock is used exactly as given, without margins or clamping: kDock begins at y 600,
        // which is already the bottom edge of this area.
        QTest::newRow("minimized into the dock")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) {
                   l.setDockRect(kDock);
                   l.setHasDockRect(true);
                   l.setMinimized(true);
               })
            << kDock;
        // The first drag takes the corner from 233.8, 129.6 to 133.8, 79.6. The minimized state
        // only covers this stored rectangle, and the drag made meanwhile must leave no trace once
        // the window is restored.
        QTest::newRow("restored after a dock returns to the stored rectangle")
            << QSizeF(1000, 600) << LayoutSteps([](CallWindowLayout& l) {
                   l.drag(-100, -50);
                   l.setDockRect(kDock);
                   l.setHasDockRect(true);
                   l.setMinimized(true);
                   l.drag(300, 300);  // the minimized window cannot be touched
                   l.setMinimized(false);
               })
            << QRectF(16 + 117.8, 16 + 63.6, 532.4, 340.8);
    }

    void layout() {
        QFETCH(QSizeF, area);
        QFETCH(LayoutSteps, steps);
        QFETCH(QRectF, target);
        CallWindowLayout layout;
        // Until an area is known there is no layout, and the target is a null rectangle.
        QCOMPARE(layout.targetRect(), QRectF());
        // The insets go in before the area, so they are known when the first layout is made from
        // it.
        layout.setInsets(insetsOf(QTest::currentDataTag()));
        layout.setArea(area);
        steps(layout);
        const QRectF got = layout.targetRect();
        // qFuzzyCompare works relative to the values and is of no use near 0, so the positions are
        // compared with 1 added. The sizes need no such shift, as the rows expect at least 1.
        QVERIFY2(qFuzzyCompare(got.x() + 1, target.x() + 1) &&
                     qFuzzyCompare(got.y() + 1, target.y() + 1) &&
                     qFuzzyCompare(got.width(), target.width()) &&
                     qFuzzyCompare(got.height(), target.height()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(got.x())
                                .arg(got.y())
                                .arg(got.width())
                                .arg(got.height())));
    }

    // The web view is 53 shorter than the window, as in 400 - 53 = 347, and the result stops at 0:
    // a height of 1 would otherwise give -52.
    void webViewHeight_data() {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<qreal>("webView");
        QTest::newRow("normal") << 400.0 << 347.0;
        QTest::newRow("minimized to 1 px") << 1.0 << 0.0;
    }

    void webViewHeight() {
        QFETCH(qreal, window);
        QFETCH(qreal, webView);
        QCOMPARE(call_window::webViewHeight(window), webView);
    }

    void webViewAddress_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        // The link already has a fragment, so the further settings must be joined to it with "&"
        // and not with a second "#".
        const QString link = kLink + "#config.startWithVideoMuted=true";
        QTest::newRow("name with a space")
            << "Ann Lee"
            << link + "&config.disableDeepLinking=true&userInfo.displayName=%22Ann%20Lee%22";
        QTest::newRow("no profile loaded: an empty quoted name")
            << "" << link + "&config.disableDeepLinking=true&userInfo.displayName=%22%22";
        // A quote inside the name is percent-encoded like the surrounding pair, with no backslash,
        // which is why the value ends in two %22.
        QTest::newRow("a quote in the name stays inside the value")
            << "A \"B\""
            << link + "&config.disableDeepLinking=true&userInfo.displayName=%22A%20%22B%22%22";
    }

    void webViewAddress() {
        QFETCH(QString, name);
        QFETCH(QString, address);
        const QUrl url =
            call_links::webViewAddress(kLink + "#config.startWithVideoMuted=true", name);
        // FullyEncoded keeps the percent escapes in the text; the default format would show some
        // of them decoded and hide a wrong encoding.
        QCOMPARE(url.toString(QUrl::FullyEncoded), address);
        QCOMPARE(url.host(), QStringLiteral("meet.example.com"));
        QCOMPARE(url.path(), QStringLiteral("/alpha-team-1234"));
    }

    void meetingLink_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("link");
        const QString base = QStringLiteral("https://meet.example.com");
        QTest::newRow("typed name")
            << "daily" << true << base + "/daily#config.startWithVideoMuted=true";
        // White space at the ends is dropped, and each inner run, whether two spaces or a tab,
        // becomes a single hyphen.
        QTest::newRow("white-space runs become one hyphen")
            << " weekly  team\tsync " << true
            << base + "/weekly-team-sync#config.startWithVideoMuted=true";
        QTest::newRow("empty field uses the hint")
            << "" << true << base + "/alpha-team-1234#config.startWithVideoMuted=true";
        QTest::newRow("white space only uses the hint")
            << " \t " << false << base + "/alpha-team-1234#config.startWithVideoMuted=false";
        // The name is not escaped: its slash adds a path segment, and its "#" already starts the
        // fragment, so the settings follow a second "#" inside it.
        QTest::newRow("slash and hash unchanged")
            << "a/b#c" << true << base + "/a/b#c#config.startWithVideoMuted=true";
    }

    void meetingLink() {
        QFETCH(QString, field);
        QFETCH(bool, muted);
        QFETCH(QString, link);
        // callName() first chooses between the typed text and the hint, then meetingLink() joins
        // address, name and the muted setting.
        QCOMPARE(call_links::meetingLink("https://meet.example.com",
                                         call_links::callName(field, "alpha-team-1234"), muted),
                 link);
    }

    // Each dialog draws its own name, of the fixed shape, and keeps it while it stays open.
    void randomNames() {
        // The anchors are needed because match() also accepts a hit in the middle of a string. The
        // number part runs from 1000 to 9999.
        static const QRegularExpression shape(
            "^(alpha|bravo|charlie|delta|echo|foxtrot)-(team|sync|room|standup|review|meeting)-"
            "[1-9][0-9]{3}$");
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            CreateCallDialogState dialog;
            QVERIFY2(shape.match(dialog.randomName()).hasMatch(), qPrintable(dialog.randomName()));
            dialog.setProperty("meetingAddress", "https://meet.example.com");
            // Both blank inputs fall back to the dialog's own name. Equal links also show that
            // asking for a link does not draw a new name.
            QCOMPARE(dialog.link(""), dialog.link("  "));
            QCOMPARE(dialog.link(""), "https://meet.example.com/" + dialog.randomName() +
                                          "#config.startWithVideoMuted=true");
            seen.insert(dialog.randomName());
        }
        // The shape allows 6 * 6 * 9000 = 324000 names, so a repeat among 50 dialogs is possible
        // and permitted; only 50 equal names would fail.
        QVERIFY(seen.size() > 1);
    }

    void permissions_data() {
        QTest::addColumn<QString>("meetUrl");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("feature");
        QTest::addColumn<bool>("granted");
        const QString link = kLink + "#config.startWithVideoMuted=true";
        QTest::newRow("camera, meeting origin")
            << link << "https://meet.example.com" << int(Feature::Camera) << true;
        // 443 is the default port of https, so naming it must not make the origin a different one.
        QTest::newRow("microphone, meeting origin, explicit port")
            << link << "https://meet.example.com:443/" << int(Feature::Microphone) << true;
        QTest::newRow("both, meeting origin")
            << link << "https://meet.example.com" << int(Feature::CameraAndMicrophone) << true;
        // This row and the next two each differ from the meeting in one part of the origin, host,
        // scheme or port, and one difference is enough to refuse.
        QTest::newRow("camera, another origin")
            << link << "https://evil.example.com" << int(Feature::Camera) << false;
        QTest::newRow("camera, same host over http")
            << link << "http://meet.example.com" << int(Feature::Camera) << false;
        QTest::newRow("camera, same host, another port")
            << link << "https://meet.example.com:8443" << int(Feature::Camera) << false;
        // Being the meeting's origin is not enough: a feature other than camera and microphone is
        // refused there too.
        QTest::newRow("anything else, meeting origin")
            << link << "https://meet.example.com" << int(Feature::Other) << false;
        // The origin matches, yet it is refused, because plain http is accepted for a meeting only
        // on loopback, as the next row shows.
        QTest::newRow("meeting over plain http elsewhere")
            << "http://meet.example.com/x"
            << "http://meet.example.com" << int(Feature::Camera) << false;
        QTest::newRow("meeting over http on loopback")
            << "http://127.0.0.1:8080/x"
            << "http://127.0.0.1:8080" << int(Feature::Camera) << true;
        QTest::newRow("no meeting") << ""
                                    << "https://meet.example.com" << int(Feature::Camera) << false;
    }

    void permissions() {
        QFETCH(QString, meetUrl);
        QFETCH(QString, origin);
        QFETCH(int, feature);
        QFETCH(bool, granted);
        CallWebViewPolicy policy;
        policy.setMeetUrl(meetUrl);
        QCOMPARE(policy.grants(QUrl(origin), Feature(feature)), granted);
        // Navigation follows the same origin rule as the grants but does not depend on the
        // feature. So the expected value equals granted, except in the Other row, where the
        // feature is refused while the page may still stay in the view. The added path shows that
        // only the origin counts.
        QCOMPARE(policy.staysInView(QUrl(origin + "/other/page")),
                 granted || (feature == int(Feature::Other) && !policy.address().isEmpty()));
    }
};

CORVALUND_TEST(CallLogicTest)
#include "call_logic_test.moc"
