#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "../update/update_fixtures.h"
#include "app/app_scope.h"
#include "await_task.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// The update screen over a cubit of the test's own update host, loaded alone offscreen; the
// harness's root view provides the theme and the texts.
struct Screen {
    UpdateWorld world;
    std::unique_ptr<UpdateCubit> cubit;
    // Destroyed first: the view goes before the cubit it shows.
    ViewHarness harness;
    QQuickItem* view = nullptr;

    Screen() {
        cubit = world.makeCubit();
        view = harness.loadView(
            "qrc:/Corvalund/Update/views/UpdateView.qml",
            {{"cubit", QVariant::fromValue(static_cast<QObject*>(cubit.get()))}}, QSize(640, 560));
        if (!view) qFatal("the update view did not load");
    }

    QQuickWindow& window() const { return *harness.window(); }
    QQuickItem* item(const char* name) const {
        return qobject_cast<QQuickItem*>(harness.find(QString::fromLatin1(name)));
    }
    bool shown(const char* name) const {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    int buildRows() const { return item("updateBuilds")->property("count").toInt(); }
    void click(const char* name) { harness.click(item(name)); }

    void offer(const QByteArray& bundle, std::optional<QString> digest) {
        const QString url = world.serveBundle("b.tar.gz", bundle);
        world.publishIndex(makeIndex("1.0", "2.0",
                                     {{"2.0.0", "2.0", url, digest}, {"1.9.0", "1.9", url, digest}},
                                     {{"9.9.9-dev", "9.9.9", url, digest}}));
        await(cubit->checkUpdateNeed());
    }
};
}  // namespace

class UpdateViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }

    // A QML warning fails the test; the log lines of the failures a test provokes do not.
    void init() {
        QTest::failOnWarning(QRegularExpression("qml", QRegularExpression::CaseInsensitiveOption));
    }

    void opensOnDevAndSwitchesChannels() {
        Screen s;
        const QByteArray bundle = makeBundle(goodBundleEntries());
        s.offer(bundle, sha256Of(bundle));

        QVERIFY(s.shown("updateBuilds"));
        // The view's one segmented control: segment 0 is dev, 1 stable.
        QQuickItem* channels = s.item("updateChannels");
        QCOMPARE(channels->property("currentIndex").toInt(), 0);
        QCOMPARE(s.buildRows(), 1);
        s.click("segment_1");
        QTRY_COMPARE(s.buildRows(), 2);
        QCOMPARE(channels->property("currentIndex").toInt(), 1);
        s.click("segment_0");
        QTRY_COMPARE(s.buildRows(), 1);
    }

    // A failed check reads as a sentence of ours, never the error's own text, and its "Try
    // again" checks again: once the host answers, the builds are there.
    void aFailedCheckWithoutIndexOffersATryAgain() {
        Screen s;
        s.world.server.on("GET", "/velmora_corvalund/corvalund-index.json.sha256",
                          FakeResponse::error(503, "down"));
        await(s.cubit->checkUpdateNeed());

        const QString raw = s.cubit->state().errorMessageText();
        QVERIFY(!raw.isEmpty());
        QVERIFY(s.shown("updateEmptyText"));
        QVERIFY(!s.text("updateEmptyText").isEmpty());
        QVERIFY(!s.text("updateEmptyText").contains(raw));
        QVERIFY(!s.shown("updateBuilds"));
        QVERIFY(s.shown("updateRetry"));

        const QByteArray bundle = makeBundle(goodBundleEntries());
        const QString url = s.world.serveBundle("b.tar.gz", bundle);
        s.world.publishIndex(makeIndex("1.0", "2.0", {{"2.0.0", "2.0", url, {}}},
                                       {{"9.9.9-dev", "9.9.9", url, {}}}));
        s.click("updateRetry");
        QTRY_VERIFY(s.shown("updateBuilds"));
        QCOMPARE(s.buildRows(), 1);
        QVERIFY(!s.shown("updateRetry"));
    }

    void anInstallFailureShowsABannerUntilTheNextCheck() {
        Screen s;
        const QByteArray bundle = makeBundle(goodBundleEntries());
        s.offer(bundle, sha256Of("other bytes"));
        QVERIFY(!s.shown("updateErrorBanner"));

        await(s.cubit->installVersion({"9.9.9-dev", "9.9.9", {}}));
        QVERIFY(s.shown("updateErrorBanner"));
        QVERIFY(!s.text("updateErrorText").contains(s.cubit->state().updateErrorText()));
        QVERIFY(s.shown("updateBuilds"));

        s.click("updateRefresh");
        QTRY_COMPARE(s.cubit->state().status, UpdateStatus::success);
        QVERIFY(!s.shown("updateErrorBanner"));
    }

    void showsTheDownloadThenTheRestart() {
        Screen s;
        const QByteArray bundle = makeBundle(goodBundleEntries());
        s.offer(bundle, sha256Of(bundle));
        s.world.holdBundle("b.tar.gz", bundle);

        // The row is laid out on the next frame.
        QTRY_VERIFY(s.item("updateBuildRow")->width() > 0);
        s.click("updateBuildRow");  // the one dev build
        QTRY_VERIFY2(s.shown("updateProgressPanel"),
                     qPrintable(s.cubit->state().updateErrorText() + "|" +
                                s.cubit->state().selectedVersionText()));
        QVERIFY(s.shown("updateProgressBar"));
        QCOMPARE(s.cubit->state().selectedVersionText(), QStringLiteral("9.9.9-dev"));
        QVERIFY(!s.shown("updateVersionList"));

        QTRY_COMPARE(s.world.server.heldCount(), 1);
        s.world.server.releaseHeld();
        QTRY_VERIFY(s.shown("updateRestartPanel"));
        QVERIFY(!s.shown("updateProgressPanel"));
        s.click("updateRestart");
        QCOMPARE(s.world.launches.size(), 1);
    }

    // The settings list's version block shows the running program's version from the start;
    // the new-version card appears once a check has found a newer build.
    void theSettingsVersionBlockShowsTheRunningVersion() {
        UpdateWorld world;
        world.publishIndex(makeIndex("0.0.1", "99.0", {{"99.0.0", "99.0", {}, {}}}));
        ViewHarness harness(AppLocale::en, {{"updateIndexUrl", world.indexUrl()}});
        QVERIFY(harness.loadView("qrc:/Corvalund/Profile/views/ProfileSettingsView.qml",
                                 {{"wide", true}}, QSize(480, 900)));
        const auto shown = [&](const char* name) {
            auto* item = qobject_cast<QQuickItem*>(harness.find(QString::fromLatin1(name)));
            return item && item->isVisible();
        };
        const auto versionText = [&] {
            return harness.find("appVersion")->property("text").toString();
        };
        QCOMPARE(versionText(), QStringLiteral(CORVALUND_VERSION));
        QVERIFY(!shown("newVersionCard"));

        await(harness.app().scope()->updateCubit()->checkUpdateNeed());
        QCOMPARE(harness.app().scope()->updateCubit()->state().status, UpdateStatus::success);
        QTRY_VERIFY(shown("newVersionCard"));
        QCOMPARE(versionText(), QStringLiteral(CORVALUND_VERSION));
    }
};

CORVALUND_TEST(UpdateViewTest)
#include "update_view_test.moc"
