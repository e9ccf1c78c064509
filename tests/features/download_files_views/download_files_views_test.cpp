/*
 * Drives the downloads cubit and its QML views against fake chat servers. A test scripts the
 * server's responses, starts downloads through the cubit, then reads the outcome from the files
 * model, from the requests the servers recorded, or from properties of named QML items. Downloads
 * can be held midway: a stalled response keeps its progress fixed until releaseHeld() lets the
 * rest through, so states under way can be checked without racing the transfer. Tests on downloads
 * build their own DownloadViewsWorld, while the empty popup needs only a bare harness.
 */
#include <QDir>
#include <QQuickItem>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "core/views/desktop_opener.h"
#include "features/theme/theme.h"
#include "recording_opener.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
// Upper bound in milliseconds for the polling checks. They return as soon as the condition holds,
// so only a failing check takes the full ten seconds.
constexpr int kWait = 10000;

// Builds a file response. A negative stallAfter sends the body whole; zero or more cuts it after
// that many bytes and holds the rest, so 0 is a real stall and not "off".
FakeResponse file(const QByteArray& body, qint64 stallAfter = -1) {
    FakeResponse response;
    response.body = body;
    response.contentType = "application/octet-stream";
    if (stallAfter >= 0) {
        response.cutAfter = stallAfter;
        response.stallAfterCut = true;
    }
    return response;
}

// A signed-in organization made current, as the program runs it, with the app-wide holder of
// the real registry over its main client.
struct DownloadViewsWorld {
    ViewHarness harness;
    // Key by which server() finds the fake server, so it has to be filled before any test scripts
    // a response; the constructor does that.
    OrganizationEntity organization;

    DownloadViewsWorld() { organization = harness.addSignedInOrganization("Acme"); }

    FakeChatServer& server() { return harness.serverOf(organization); }
    DownloadFilesCubit* cubit() { return harness.app().scope()->downloadFilesCubit(); }
    QString downloads() { return cubit()->downloadDirectory(); }

    bool showHeader() {
        // QFINDTESTDATA searches relative to this source file, among other places, so moving
        // either file apart from the other breaks the load.
        const QString host = QFINDTESTDATA("../../screenshots/scenes/views/DownloadsHeader.qml");
        return harness.loadView(QUrl::fromLocalFile(host).toString(), {}, QSize(420, 380));
    }
    // Gives null both for a name not found and for an object that is not a visual item, which lets
    // a polling check wait for an item to appear.
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
};
}  // namespace

class DownloadFilesViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }
    // Runs after a failed test too. A failing check returns early from the test body, so restoring
    // the opener there could be skipped.
    void cleanup() { DesktopOpener::replace(nullptr); }

    // The organization's credentials go with its own uploads and nowhere else: not along a
    // redirect to another server, and a link that reads as another path of the server is not
    // fetched at all.
    void credentialsOnlyForOwnUploads_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("arrives");  // "home", "other" (after a redirect) or "none"
        QTest::newRow("own upload") << "/user_uploads/2/ab/x.pdf"
                                    << "home";
        QTest::newRow("redirected elsewhere") << "/user_uploads/2/ab/away.pdf"
                                              << "other";
        QTest::newRow("another path") << "/api/v1/users/me"
                                      << "none";
        // The two ".." steps cancel "2" and "user_uploads", leaving /api/v1/users/me, although the
        // text starts with the uploads prefix.
        QTest::newRow("climbing out") << "/user_uploads/2/../../api/v1/users/me"
                                      << "none";
        // %2F is an encoded slash, so splitting the raw text on "/" shows no ".." segment. Once
        // decoded, the path climbs to /api/v1/users.
        QTest::newRow("escaped climb") << "/user_uploads/2/..%2F..%2Fapi%2Fv1%2Fusers"
                                       << "none";
    }

    void credentialsOnlyForOwnUploads() {
        QFETCH(QString, href);
        QFETCH(QString, arrives);
        DownloadViewsWorld world;
        FakeChatServer other;
        world.server().on("GET", "/user_uploads/2/ab/x.pdf", file("pdf"));
        world.server().on("GET", "/user_uploads/2/ab/away.pdf",
                          FakeResponse::redirect(other.baseUrl() + "/files/away.pdf"));
        // The API paths answer with success, so a "none" row can't pass merely because the server
        // rejected the request.
        world.server().onPattern("GET", "/api/.*",
                                 [](const RecordedRequest&) { return FakeResponse::success(); });
        other.on("GET", "/files/away.pdf", file("elsewhere"));
        // Drops what was recorded while the world was set up, so that the count below covers the
        // download alone.
        world.server().clearRequests();

        await(world.cubit()->download(href));

        // The world is new, so row 0 is this download. A refused link is expected to have a row as
        // well, marked failed.
        const DownloadFilesModel* model = world.cubit()->files();
        const auto status =
            DownloadStatus(model->data(model->index(0), DownloadFilesModel::StatusRole).toInt());
        const auto uploads = [&] {
            QList<RecordedRequest> found;
            for (const RecordedRequest& request : world.server().requests()) {
                // Requests under /static/ are left out of the count; anything else the home server
                // received is kept, API calls included.
                if (!request.path.startsWith("/static/")) found.append(request);
            }
            return found;
        }();
        if (arrives == "none") {
            QCOMPARE(status, DownloadStatus::failed);
            QVERIFY(uploads.isEmpty());
            return;
        }
        QCOMPARE(status, DownloadStatus::finished);
        // Holds for the redirected row too: the first hop goes to the home server with
        // credentials, and the second is counted by the other server.
        QCOMPARE(uploads.size(), 1);
        QVERIFY(uploads.first().header("authorization").startsWith("Basic "));
        if (arrives == "other") {
            QCOMPARE(other.requestCount(), 1);
            const RecordedRequest away = other.lastRequest();
            QVERIFY(!away.hasHeader("authorization"));
            QVERIFY(!away.hasHeader("cookie"));
            QVERIFY(!away.hasHeader("x-csrftoken"));
        }
    }

    // The button: absent while nothing was downloaded; then the ring of the download under
    // way over a muted icon; a green check for a second after the completion, then the green
    // icon; a bounce when the link is asked for again.
    void buttonFollowsTheDownloads() {
        DownloadViewsWorld world;
        // 250 of 1000 bytes arrive before the stall, which pins the ring at 0.25 below.
        world.server().on("GET", "/user_uploads/2/ab/x.pdf", file(QByteArray(1000, 'x'), 250));
        QVERIFY(world.showHeader());
        QQuickItem* root = world.item("downloadsButtonRoot");
        QVERIFY(root);
        QVERIFY(!root->isVisible());
        QCOMPARE(root->implicitWidth(), 0.0);

        // Started without awaiting, since the held response can't finish before releaseHeld()
        // further down.
        world.cubit()->startDownload("/user_uploads/2/ab/x.pdf");
        QTRY_VERIFY_WITH_TIMEOUT(root->isVisible(), kWait);
        QVERIFY(root->implicitWidth() > 0);
        QQuickItem* ring = world.item("downloadFilesRing");
        QTRY_COMPARE_WITH_TIMEOUT(ring->property("value").toReal(), 0.25, kWait);
        QVERIFY(ring->isVisible());
        const Theme* theme = world.harness.app().theme();
        QCOMPARE(world.item("downloadFilesIcon")->property("color").value<QColor>(),
                 theme->textColors().muted);

        world.server().releaseHeld();
        // The mark lasts about a second, so the ring and the colour are checked at once, while it
        // still stands.
        QTRY_VERIFY_WITH_TIMEOUT(root->property("doneMark").toBool(), kWait);
        QVERIFY(!ring->isVisible());
        QCOMPARE(world.item("downloadFilesIcon")->property("color").value<QColor>(),
                 Theme::callGreen());
        QTRY_VERIFY_WITH_TIMEOUT(!root->property("doneMark").toBool(), kWait);

        world.cubit()->startDownload("/user_uploads/2/ab/x.pdf");
        // The bounce is brief: the peak is caught by polling first, and only then the return to
        // normal size.
        QTRY_VERIFY_WITH_TIMEOUT(root->scale() > 1.05, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(root->scale(), 1.0, kWait);
        QVERIFY(root->isVisible());
    }

    // The popup lists every download with its state; a saved file opens, a failed one starts
    // again and ends saved.
    void popupRowsOpenAndRetry() {
        DownloadViewsWorld world;
        const auto desktop = RecordingOpener::install();
        world.server().on("GET", "/user_uploads/2/ab/slow.bin", file(QByteArray(900, 's'), 300));
        world.server().on("GET", "/user_uploads/2/ab/done.txt", file("done"));
        world.server().on("GET", "/user_uploads/2/ab/broken.zip",
                          FakeResponse::error(500, "broken"));
        QVERIFY(world.showHeader());
        // The order of starting fixes the rows used below: slow.bin is 0, done.txt is 1,
        // broken.zip is 2.
        for (const char* href : {"/user_uploads/2/ab/slow.bin", "/user_uploads/2/ab/done.txt",
                                 "/user_uploads/2/ab/broken.zip"})
            world.cubit()->startDownload(QString::fromLatin1(href));
        // This turns true while slow.bin is still held, so it doesn't mean that all downloads
        // ended. The failure of row 2 is therefore awaited separately.
        QTRY_COMPARE_WITH_TIMEOUT(world.cubit()->state().isFinished, true, kWait);
        const DownloadFilesModel* model = world.cubit()->files();
        QTRY_COMPARE_WITH_TIMEOUT(
            model->data(model->index(2), DownloadFilesModel::StatusRole).toInt(),
            int(DownloadStatus::failed), kWait);

        world.harness.click("downloadFilesButton");
        QTRY_VERIFY_WITH_TIMEOUT(world.item("downloadFileRow2"), kWait);
        // 300 of 900 bytes is 33.3 percent, shown as 33%.
        QTRY_COMPARE_WITH_TIMEOUT(world.item("downloadFileSubtitle0")->property("text").toString(),
                                  QStringLiteral("33% \u2022 300 B / 900 B"), kWait);
        QCOMPARE(world.item("downloadFileSubtitle1")->property("text").toString(),
                 QStringLiteral("Ready"));
        QCOMPARE(world.item("downloadFileSubtitle2")->property("text").toString(),
                 QStringLiteral("Failed. Tap to retry"));
        QQuickItem* popup = world.item("downloadFilesList");
        QVERIFY(popup->height() <= 260);

        world.harness.click("downloadFileRow1");
        // Compared without polling, so the file must have been handed to the opener by the time
        // click() returns.
        QCOMPARE(desktop->opened,
                 QList<QUrl>{QUrl::fromLocalFile(QDir(world.downloads()).filePath("done.txt"))});
        // A row under way does nothing.
        world.harness.click("downloadFileRow0");
        QCOMPARE(desktop->opened.size(), 1);

        // The new answer has to be in place before the click, because the click sends the request
        // again.
        world.server().on("GET", "/user_uploads/2/ab/broken.zip", file("zip"));
        world.harness.click("downloadFileRow2");
        QTRY_COMPARE_WITH_TIMEOUT(world.item("downloadFileSubtitle2")->property("text").toString(),
                                  QStringLiteral("Ready"), kWait);
        // A retry reuses its row instead of adding a fourth.
        QCOMPARE(model->rowCount(), 3);
        world.server().releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(world.item("downloadFileSubtitle0")->property("text").toString(),
                                  QStringLiteral("Ready"), kWait);
    }

    // Alone, with nothing downloaded, the popup says so in the user's language.
    void emptyPopup_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << AppLocale::en << "No downloads";
        QTest::newRow("ru") << AppLocale::ru << QStringLiteral("Нет загрузок");
    }

    void emptyPopup() {
        QFETCH(AppLocale, locale);
        QFETCH(QString, text);
        ViewHarness harness(locale);
        QVERIFY(harness.loadView(
            QStringLiteral("qrc:/Corvalund/DownloadFiles/views/DownloadFilesPopup.qml"), {},
            QSize(320, 320)));
        QQuickItem* empty = nullptr;
        // The lookup is repeated on each poll, since the item may not exist yet, and the null
        // check guards isVisible().
        QTRY_VERIFY_WITH_TIMEOUT(
            (empty = qobject_cast<QQuickItem*>(harness.find("downloadFilesEmpty"))) &&
                empty->isVisible(),
            kWait);
        QCOMPARE(empty->property("text").toString(), text);
        QObject* popup = harness.find("downloadFilesPopup");
        QVERIFY(popup);
        // The popup keeps its own width inside the 320 wide view instead of filling it.
        QCOMPARE(popup->property("width").toReal(), 240.0);
    }
};

CORVALUND_TEST(DownloadFilesViewsTest)
#include "download_files_views_test.moc"
