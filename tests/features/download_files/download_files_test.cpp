/*
 * Downloads files through the cubit, a real HTTP client and a fake server, and checks what ends up
 * in a temporary folder, in the cubit's state and in the rows of its model. A link gives a file
 * name, its bytes go to a ".part" file, and the entry ends as finished under a free name or as
 * failed with nothing left on disk. To look at a transfer half-way, a test lets the server stall
 * at a known byte, waits until the model shows that count, and then releases the rest. Naming, the
 * lookup of an entry by link and the sweep of leftover parts are also called directly.
 */
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/utils/run_folder.h"
#include "core/views/desktop_opener.h"
#include "fake_chat_server.h"
#include "features/download_files/download_file_names.h"
#include "features/download_files/download_files_cubit.h"
#include "features/download_files/partial_download.h"
#include "i18n/locale_settings.h"
#include "recording_opener.h"
#include "services/preferences/preferences_store.h"
#include "test_environment.h"
#include "test_registry.h"

using test_support::await;

namespace {
// Milliseconds, as an upper limit and not a delay: the QTRY macros go on as soon as their
// condition holds.
constexpr int kWait = 10000;

// A pattern that runs through 251 different values before it repeats, so lost or shifted bytes
// show up in a comparison. Seed 1 starts with 1, 32, 63 and seed 2 with 2, 33, 64, which tells two
// bodies apart.
QByteArray bytes(int size, int seed = 1) {
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) out[i] = char((i * 31 + seed) % 251);
    return out;
}

FakeResponse file(const QByteArray& body) {
    FakeResponse response;
    response.body = body;
    response.contentType = "application/octet-stream";
    return response;
}

// Sends the first `kept` bytes, then waits until the test releases the rest.
FakeResponse stalled(const QByteArray& body, qint64 kept) {
    // The cut alone ends the transfer at that byte, as the cut-off test uses it. With the stall it
    // becomes a pause that lasts until releaseHeld().
    FakeResponse response = file(body);
    response.cutAfter = kept;
    response.stallAfterCut = true;
    return response;
}

// Puts a credential on every request, as the main client's interceptors do.
class AddsCredential : public Interceptor {
public:
    QCoro::Task<> onRequest(HttpRequest& request) override {
        // The request is changed in place. Nothing is awaited here, so the co_return below is what
        // makes this function a coroutine.
        request.setHeader("Authorization", "Basic c2VjcmV0");
        co_return;
    }
};

// The selected server on loopback, a downloads folder of its own, and the holder over a client
// without credentials.
struct DownloadWorld {
    // Members are built from the top down and destroyed from the bottom up, so the tester and the
    // cubit go before the client, the folder and the server they work with. The service reads the
    // shared preferences while it is built, when the environment already stands.
    TestEnvironment env;
    FakeChatServer server;
    QTemporaryDir downloads;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    std::shared_ptr<DownloadFilesService> service =
        std::make_shared<DownloadFilesService>(http, PreferencesStore::shared());
    std::unique_ptr<DownloadFilesCubit> cubit = std::make_unique<DownloadFilesCubit>(service);
    QAbstractItemModelTester tester{cubit->files(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    DownloadWorld() {
        // Downloads take the server's address from the preferences that this call fills: with
        // "baseUrl" removed they fail, as failuresShowAsFailed() checks.
        env.selectServer(server.baseUrl());
        cubit->setDownloadDirectory(downloads.path());
    }

    // What the downloads folder holds, sorted.
    QStringList saved() const {
        // Hidden files are listed too, or ".env.env" would be missed on Unix. Expected lists must
        // be in name order, where "report (1).pdf" comes before "report.pdf" because a blank sorts
        // before a dot.
        return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray contentOf(const QString& name) const {
        QFile in(QDir(downloads.path()).filePath(name));
        // The marker tells a file that cannot be opened from an empty one, which would read as an
        // empty array.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    const DownloadFileEntity& entry(qsizetype index) const {
        return cubit->state().files.at(index);
    }
    // Goes through the model and not the state, so the checks see what a view would get.
    QVariant role(int row, DownloadFilesModel::Role role) const {
        return cubit->files()->data(cubit->files()->index(row), role);
    }
    DownloadStatus status(int row) const {
        return DownloadStatus(role(row, DownloadFilesModel::StatusRole).toInt());
    }
};
}  // namespace

class DownloadFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and each data row, so an opener installed by one
    // test does not reach the next, even when that test fails half-way.
    void cleanup() { DesktopOpener::replace(nullptr); }

    // A name from someone's link becomes a name that stays inside the downloads folder, shows
    // what it is, and fits the file system with room for a number and ".part".
    void savedNames_data() {
        QTest::addColumn<QString>("name");
        // The number to put before the extension: 0 adds none, 2 gives " (2)".
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("saved");
        // Only the extension is put in lower case; the base keeps its letters.
        QTest::newRow("extension in lower case") << "Report Q1.PDF" << 0 << "Report Q1.pdf";
        QTest::newRow("forbidden characters") << "a:b?.txt" << 0 << "ab.txt";
        // Forbidden characters are dropped, not replaced. When that empties the base,
        // "downloaded_file" takes its place and the extension stays.
        QTest::newRow("nothing but forbidden") << "???.png" << 0 << "downloaded_file.png";
        // The whole name serves as the base and what follows its dot is added again as the
        // extension, so the saved name is more than a bare extension.
        QTest::newRow("dot first") << ".env" << 0 << ".env.env";
        QTest::newRow("no dot") << "README" << 0 << "README";
        QTest::newRow("two dots") << "archive.tar.gz" << 0 << "archive.tar.gz";
        QTest::newRow("dot last") << "archive." << 0 << "archive";
        QTest::newRow("blanks around") << "  spaced .txt" << 0 << "spaced.txt";
        // Split at the last dot, the base is "../." and the extension "/etc/passwd". Without the
        // slashes the base is dots alone, so "downloaded_file" replaces it, and the extension
        // becomes "etcpasswd".
        QTest::newRow("climbing") << "../../etc/passwd" << 0 << "downloaded_file.etcpasswd";
        QTest::newRow("slash") << "a/b" << 0 << "ab";
        QTest::newRow("backslash") << "a\\b" << 0 << "ab";
        QTest::newRow("separator in the extension") << "x.p/df" << 0 << "x.pdf";
        QTest::newRow("CR and LF") << "line\r\nbreak.txt" << 0 << "linebreak.txt";
        QTest::newRow("other controls")
            << QStringLiteral("a\u0001b\u007f\u0085c.txt") << 0 << "abc.txt";
        // U+202E makes the text after it display backwards, so this name would look as if it ended
        // in "pdf". Without the character the ending on screen is the real one.
        QTest::newRow("right-to-left override")
            << QStringLiteral("invoice\u202Efdp.exe") << 0 << "invoicefdp.exe";
        // These characters are invisible as well and also steer the direction of text, so they are
        // dropped in the same way.
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2066a\u2069\u200E\u200F\u202A\u202Bb.pdf") << 0 << "ab.pdf";
        QTest::newRow("override in the extension") << QStringLiteral("x.p\u202Edf") << 0 << "x.pdf";
        // "." and ".." mean the folder itself and its parent, so they cannot name a file. The rows
        // below hold the same rule for any run of dots, also one that appears only once a slash is
        // dropped.
        QTest::newRow("dot") << "." << 0 << "downloaded_file";
        QTest::newRow("dot dot") << ".." << 0 << "downloaded_file";
        QTest::newRow("three dots") << "..." << 0 << "downloaded_file";
        QTest::newRow("dots around a slash") << "./.." << 0 << "downloaded_file";
        QTest::newRow("empty last segment") << "" << 0 << "downloaded_file";
        QTest::newRow("numbered") << "report.pdf" << 2 << "report (2).pdf";
        QTest::newRow("numbered without extension") << "README" << 1 << "README (1)";
        // 300 bytes: the base is cut to leave 250 for the name, 255 with ".part".
        QTest::newRow("300 bytes") << QString(296, 'x') + ".pdf" << 0 << QString(246, 'x') + ".pdf";
        // The number comes out of the same 250 bytes: " (12)" takes 5 and ".pdf" 4, which leaves
        // 241 for the base.
        QTest::newRow("300 bytes, numbered")
            << QString(296, 'x') + ".pdf" << 12 << QString(241, 'x') + " (12).pdf";
        // Two bytes a letter: never cut inside one.
        QTest::newRow("300 bytes of Cyrillic")
            << QString(148, QChar(0x436)) + ".txt" << 0 << QString(123, QChar(0x436)) + ".txt";
    }

    void savedNames() {
        QFETCH(QString, name);
        QFETCH(int, copy);
        QFETCH(QString, saved);
        const QString result = download_file_names::savedFileName(name, copy);
        QCOMPARE(result, saved);
        // The 5 is the length of ".part". The size is taken in UTF-8 bytes and not in characters:
        // the Cyrillic result is 127 characters long but 250 bytes.
        QVERIFY(result.toUtf8().size() + 5 <= 255);
    }

    void fileNameOfLink_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("name");
        // Only the percent escapes are undone at this step. The upper-case extension stays, since
        // changing it is the work of savedFileName().
        QTest::newRow("escaped") << "/user_uploads/2/ab/Report%20Q1.PDF" << true << "Report Q1.PDF";
        QTest::newRow("query left out") << "/user_uploads/2/ab/x.pdf?dl=1" << true << "x.pdf";
        // The segment is cut out before its escapes are undone; the other way round the name would
        // be "b".
        QTest::newRow("escaped slash") << "/user_uploads/2/ab/a%2Fb" << true << "a/b";
        QTest::newRow("Cyrillic") << "/user_uploads/2/ab/%D0%BE%D1%82%D1%87%D1%91%D1%82.txt" << true
                                  << QStringLiteral("отчёт.txt");
        // A link that ends in a slash still has a name, an empty one. That differs from the two
        // rows below, which give no name at all.
        QTest::newRow("empty last segment") << "/user_uploads/2/ab/" << true << "";
        QTest::newRow("root") << "/" << false << "";
        QTest::newRow("nothing") << "" << false << "";
    }

    void fileNameOfLink() {
        QFETCH(QString, href);
        QFETCH(bool, named);
        QFETCH(QString, name);
        const std::optional<QString> result = download_file_names::fileNameOfLink(href);
        QCOMPARE(result.has_value(), named);
        // The value may be read only when there is one; for the unnamed rows the check above is
        // the whole test.
        if (named) QCOMPARE(*result, name);
    }

    // Links downloaded for real: what lands in the folder (and nothing else, no ".part"), or,
    // for a link that is not a plain upload path, a failed entry and no request at all.
    void downloadsLandUnderSafeNames_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("saved");  // "": refused before anything was sent
        QTest::newRow("escaped blank, upper-case extension") << "/user_uploads/2/ab/Report%20Q1.PDF"
                                                             << "Report Q1.pdf";
        QTest::newRow("forbidden") << "/user_uploads/2/ab/a%3Ab%3F.txt"
                                   << "ab.txt";
        QTest::newRow("only forbidden") << "/user_uploads/2/ab/%3F%3F%3F.png"
                                        << "downloaded_file.png";
        QTest::newRow("dot first") << "/user_uploads/2/ab/.env"
                                   << ".env.env";
        QTest::newRow("override") << "/user_uploads/2/ab/invoice%E2%80%AEfdp.exe"
                                  << "invoicefdp.exe";
        QTest::newRow("CR LF") << "/user_uploads/2/ab/a%0D%0Ab.txt"
                               << "ab.txt";
        // Only "." and ".." have a meaning in a path, so this link is sent as it stands and just
        // the saved name changes.
        QTest::newRow("three dots") << "/user_uploads/2/ab/..."
                                    << "downloaded_file";
        QTest::newRow("300 bytes")
            << "/user_uploads/2/ab/" + QString(296, 'y') + ".bin" << QString(246, 'y') + ".bin";
        // fileNameOfLink() would read "a/b" from this link and savedFileName() would make "ab" of
        // it, yet the download is refused: an escaped slash does not belong in a plain upload
        // path.
        QTest::newRow("escaped slash") << "/user_uploads/2/ab/a%2Fb"
                                       << "";
        QTest::newRow("escaped climb") << "/user_uploads/2/ab/..%2F..%2Fetc%2Fpasswd"
                                       << "";
        // Begins like an upload but resolves to "/api/v1/users/me", so looking at the beginning of
        // the link is not enough.
        QTest::newRow("climb") << "/user_uploads/2/../../api/v1/users/me"
                               << "";
        QTest::newRow("outside uploads") << "/api/v1/users/me"
                                         << "";
        // The naming functions would turn this link into "downloaded_file", but without a last
        // segment there is no upload to ask for.
        QTest::newRow("empty last segment") << "/user_uploads/2/ab/"
                                            << "";
    }

    void downloadsLandUnderSafeNames() {
        QFETCH(QString, href);
        QFETCH(QString, saved);
        DownloadWorld world;
        const QByteArray body = bytes(4000);
        // Any GET gets a body, so a link that should be refused but was sent would finish and show
        // up, instead of failing for want of an answer.
        world.server.onPattern("GET", ".*", [body](const RecordedRequest&) { return file(body); });

        await(world.cubit->download(href));

        // A refused link gets its entry too, so the user sees that it failed.
        QCOMPARE(world.cubit->state().files.size(), 1);
        if (saved.isEmpty()) {
            QCOMPARE(world.server.requestCount(), 0);
            QCOMPARE(world.status(0), DownloadStatus::failed);
            QCOMPARE(world.saved(), QStringList());
            return;
        }
        QCOMPARE(world.status(0), DownloadStatus::finished);
        QCOMPARE(world.saved(), QStringList{saved});
        QCOMPARE(world.contentOf(saved), body);
        QCOMPARE(world.role(0, DownloadFilesModel::PathRole).toString(),
                 QDir(world.downloads.path()).filePath(saved));
        QVERIFY(world.cubit->state().isFinished);
    }

    // Nothing in the folder is ever replaced: a name in use gets the next free number.
    void existingNamesAreNumbered() {
        DownloadWorld world;
        {
            // The block ends the QFile's life, which closes it and writes its content out before
            // the downloads look at the folder.
            QFile old(QDir(world.downloads.path()).filePath("report.pdf"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("mine");
        }
        const QByteArray first = bytes(3000, 1);
        const QByteArray second = bytes(2000, 2);
        // Two different links with the same last segment: the first download meets the user's
        // file, the second meets that file and "report (1).pdf".
        world.server.on("GET", "/user_uploads/2/ab/report.pdf", file(first));
        world.server.on("GET", "/user_uploads/2/cd/report.pdf", file(second));

        await(world.cubit->download("/user_uploads/2/ab/report.pdf"));
        await(world.cubit->download("/user_uploads/2/cd/report.pdf"));

        QCOMPARE(world.saved(), (QStringList{"report (1).pdf", "report (2).pdf", "report.pdf"}));
        QCOMPARE(world.contentOf("report.pdf"), QByteArray("mine"));
        QCOMPARE(world.contentOf("report (1).pdf"), first);
        QCOMPARE(world.contentOf("report (2).pdf"), second);
        // std::get throws when the entry holds another type, so this also checks that the second
        // download is recorded as saved.
        QCOMPARE(std::get<DownloadedFileEntity>(world.entry(1)).path,
                 QDir(world.downloads.path()).filePath("report (2).pdf"));
    }

    // A transfer cut off mid-way leaves neither the file nor its ".part", and shows as failed
    // with the bytes it had; downloading it again fills the same entry with the whole file.
    void cutOffDownloadFailsAndRetryCompletes() {
        DownloadWorld world;
        const QString href = "/user_uploads/2/ab/big.bin";
        const QByteArray body = bytes(50000);
        FakeResponse cut = file(body);
        // Without a stall the answer simply ends after 20000 of its 50000 bytes.
        cut.cutAfter = 20000;
        world.server.on("GET", "/user_uploads/2/ab/big.bin", cut);
        // Counts over both attempts: a single insertion shows that the retry went into the failed
        // entry's row.
        QSignalSpy inserted(world.cubit->files(), &QAbstractItemModel::rowsInserted);

        await(world.cubit->download(href));

        QCOMPARE(world.status(0), DownloadStatus::failed);
        QCOMPARE(world.saved(), QStringList());
        // A failure completes nothing.
        QVERIFY(!world.cubit->state().isFinished);
        QCOMPARE(world.role(0, DownloadFilesModel::PathRole).toString(), QString());

        // Replaces the cut answer on the same path, so it has to be in place before the retry asks
        // for it.
        world.server.on("GET", "/user_uploads/2/ab/big.bin", file(body));
        world.cubit->retry(href);
        // The retry gives nothing to await here, so its end is found by polling the row.
        QTRY_COMPARE_WITH_TIMEOUT(world.status(0), DownloadStatus::finished, kWait);
        QCOMPARE(world.cubit->state().files.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(world.saved(), QStringList{"big.bin"});
        QCOMPARE(world.contentOf("big.bin"), body);
        QVERIFY(world.cubit->state().isFinished);
    }

    // Other failures end the same way, and a request for the link again downloads it again.
    void failuresShowAsFailed_data() {
        QTest::addColumn<int>("status");  // 0: no base address stored
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
        QTest::newRow("no base address") << 0;
    }

    void failuresShowAsFailed() {
        QFETCH(int, status);
        DownloadWorld world;
        const QString href = "/user_uploads/2/ab/x.pdf";
        // The constructor has already stored the address, so it is taken out again here for the
        // row with 0.
        if (status == 0)
            PreferencesStore::shared()->remove("baseUrl");
        else
            world.server.on("GET", "/user_uploads/2/ab/x.pdf", FakeResponse::error(status, "no"));

        await(world.cubit->download(href));
        QCOMPARE(world.status(0), DownloadStatus::failed);
        QCOMPARE(world.saved(), QStringList());
        // The tick counts requests for a link that is under way or saved. A failed link is
        // neither, so it stays 0 after the second request as well.
        QCOMPARE(world.cubit->state().duplicateRequestTick, 0);

        // Brings the address back for the row without one; the other rows store the same address
        // again.
        world.env.selectServer(world.server.baseUrl());
        world.server.on("GET", "/user_uploads/2/ab/x.pdf", file("pdf"));
        await(world.cubit->download(href));
        QCOMPARE(world.status(0), DownloadStatus::finished);
        QCOMPARE(world.contentOf("x.pdf"), QByteArray("pdf"));
        QCOMPARE(world.cubit->state().duplicateRequestTick, 0);
    }

    // Two downloads at once: each report changes only its own row, neither is ever lost or
    // turned back, and both end saved under their own names.
    void concurrentDownloadsKeepTheirOwnEntries() {
        DownloadWorld world;
        const QByteArray a = bytes(40000, 1);
        const QByteArray b = bytes(30000, 2);
        // Each transfer stops at a fixed byte, a quarter of the way for the first and a sixth for
        // the second, so the texts and shares below can be compared with exact values.
        world.server.on("GET", "/user_uploads/2/ab/a.txt", stalled(a, 10000));
        world.server.on("GET", "/user_uploads/2/cd/b.txt", stalled(b, 5000));
        bool lost = false;
        // Looks at every state published while both run. The result is kept in a flag and checked
        // at the end, because a failing QVERIFY inside the lambda would leave only the lambda.
        connect(world.cubit.get(), &DownloadFilesCubit::stateChanged, world.cubit.get(),
                [&](const DownloadFilesState& state) {
                    for (qsizetype i = 0; i < state.files.size(); ++i) {
                        const QString expected =
                            i == 0 ? "/user_uploads/2/ab/a.txt" : "/user_uploads/2/cd/b.txt";
                        if (hrefOf(state.files[i]) != expected) lost = true;
                    }
                });

        // The order of the two calls decides the rows: the first link is row 0, the second row 1.
        world.cubit->startDownload("/user_uploads/2/ab/a.txt");
        world.cubit->startDownload("/user_uploads/2/cd/b.txt");
        QTRY_COMPARE_WITH_TIMEOUT(world.role(0, DownloadFilesModel::ReceivedRole).toLongLong(),
                                  10000, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.role(1, DownloadFilesModel::ReceivedRole).toLongLong(),
                                  5000, kWait);
        // 10000 of 40000 bytes is 25%. A KB here is 1000 bytes, and a narrow no-break space
        // (U+202F) keeps the number and its unit together.
        QCOMPARE(world.role(0, DownloadFilesModel::SizeTextRole).toString(),
                 QStringLiteral("25% \u2022 10\u202FKB / 40\u202FKB"));
        // On a Russian screen the running row is written again in Russian units.
        {
            // The language belongs to the whole process. The text is copied and the old language
            // put back before anything is compared, because a failing QCOMPARE returns at once and
            // would leave the tests after it in Russian.
            LocaleSettings& locale = LocaleSettings::instance();
            const AppLocale before = locale.currentLocale();
            QSignalSpy changed(world.cubit->files(), &QAbstractItemModel::dataChanged);
            await(locale.setLocale(AppLocale::ru));
            const QString russian = world.role(0, DownloadFilesModel::SizeTextRole).toString();
            await(locale.setLocale(before));
            QCOMPARE(russian, QStringLiteral("25% \u2022 10\u202FКБ / 40\u202FКБ"));
            QVERIFY(!changed.isEmpty());
            // The third argument of dataChanged is the list of changed roles: a new language
            // rewrites the size text and leaves the other roles alone.
            QCOMPARE(changed.first().at(2).value<QList<int>>(),
                     QList<int>{DownloadFilesModel::SizeTextRole});
        }
        QCOMPARE(world.role(1, DownloadFilesModel::ProgressRole).toDouble(), 5000.0 / 30000.0);
        QVERIFY(world.cubit->state().showsProgress());
        // The newest is the download started last, so this is the second file's share of about
        // 0.17 and not the first one's 0.25.
        QCOMPARE(world.cubit->state().newestProgress(), 5000.0 / 30000.0);

        // Lets go of both stalled answers together, so the two downloads end side by side.
        world.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(world.status(0), DownloadStatus::finished, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(world.status(1), DownloadStatus::finished, kWait);
        QVERIFY(!lost);
        QCOMPARE(world.saved(), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(world.contentOf("a.txt"), a);
        QCOMPARE(world.contentOf("b.txt"), b);
    }

    // Asking again for a link under way or saved only counts: no second request, no new row.
    void duplicateRequestsOnlyTick() {
        DownloadWorld world;
        const QString href = "/user_uploads/2/ab/x.pdf";
        // The stall keeps the first request under way while the second one for the same link is
        // made.
        world.server.on("GET", "/user_uploads/2/ab/x.pdf", stalled(bytes(1000), 100));
        QSignalSpy inserted(world.cubit->files(), &QAbstractItemModel::rowsInserted);

        // The entry exists as soon as this call returns, so row 0 can be read at once, without
        // waiting for the server.
        world.cubit->startDownload(href);
        // Before the first report: 0 of a 1-byte total.
        QCOMPARE(world.role(0, DownloadFilesModel::SizeTextRole).toString(),
                 QStringLiteral("0% \u2022 0 B / 1 B"));
        QVERIFY(!world.cubit->state().isFinished);
        // A repeated request must return at once. If it waited for the running transfer, this line
        // would never end, as the stall is released only further down.
        await(world.cubit->download(href));
        QCOMPARE(world.cubit->state().duplicateRequestTick, 1);
        QCOMPARE(world.status(0), DownloadStatus::downloading);

        // Waits until the server has reached the stall, so that there is an answer to release.
        QTRY_COMPARE_WITH_TIMEOUT(world.server.heldCount(), 1, kWait);
        world.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(world.status(0), DownloadStatus::finished, kWait);
        await(world.cubit->download(href));
        QCOMPARE(world.cubit->state().duplicateRequestTick, 2);
        QCOMPARE(world.cubit->state().files.size(), 1);
        QCOMPARE(inserted.size(), 1);
        // Three calls for the link, one while it ran and one after it was saved, made a single
        // request.
        QCOMPARE(world.server.requestCount(), 1);
        QCOMPARE(world.saved(), QStringList{"x.pdf"});
    }

    // What a file chip reads of one link: the entry of exactly that link, its share while it
    // runs (none while the total is unknown), its saved path, or that it failed.
    void entryOfALink_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("kind");  // none, downloading, downloaded, failed
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("path");
        QTest::newRow("under way") << "/user_uploads/2/ab/a.pdf"
                                   << "downloading" << 0.25 << "";
        // A running entry without a total is still downloading; it just reports no share.
        QTest::newRow("unknown total") << "/user_uploads/2/ab/b.pdf"
                                       << "downloading" << 0.0 << "";
        QTest::newRow("saved") << "/user_uploads/2/ab/c.pdf"
                               << "downloaded" << 0.0 << "/home/u/Downloads/c.pdf";
        QTest::newRow("failed") << "/user_uploads/2/ab/d.pdf"
                                << "failed" << 0.0 << "";
        QTest::newRow("never asked for") << "/user_uploads/2/ab/e.pdf"
                                         << "none" << 0.0 << "";
        // Links are compared as whole strings, query included, although fileNameOfLink() leaves
        // the query out of the name.
        QTest::newRow("only exactly the same link") << "/user_uploads/2/ab/a.pdf?x=1"
                                                    << "none" << 0.0 << "";
    }

    void entryOfALink() {
        QFETCH(QString, href);
        QFETCH(QString, kind);
        QFETCH(double, progress);
        QFETCH(QString, path);
        DownloadFilesState state;
        // The numbers at the end of an entry are the bytes received and the total: 250 of 1000
        // gives 0.25, and -1 stands for an unknown total. The failed entry's 10 of 100 is not
        // reported as progress.
        state.files = {
            DownloadingFileEntity{"/user_uploads/2/ab/a.pdf", "a.pdf", 250, 1000},
            DownloadingFileEntity{"/user_uploads/2/ab/b.pdf", "b.pdf", 700, -1},
            DownloadedFileEntity{"/user_uploads/2/ab/c.pdf", "c.pdf", "/home/u/Downloads/c.pdf"},
            FailedFileEntity{"/user_uploads/2/ab/d.pdf", "d.pdf", 10, 100}};
        const DownloadEntryValue entry = state.entryOf(href);
        QCOMPARE(entry.downloading, kind == "downloading");
        QCOMPARE(entry.downloaded, kind == "downloaded");
        QCOMPARE(entry.failed, kind == "failed");
        QCOMPARE(entry.progress, progress);
        QCOMPARE(entry.path, path);
    }

    // An answer without a length shows what arrived alone.
    void unknownTotalShowsTheReceivedSize() {
        DownloadWorld world;
        FakeResponse trickle;
        trickle.body = QByteArray(700, 'z');
        trickle.stream = FakeResponse::Stream{2800, 300, -1};
        world.server.on("GET", "/user_uploads/2/ab/log.txt", trickle);

        world.cubit->startDownload("/user_uploads/2/ab/log.txt");
        QTRY_VERIFY_WITH_TIMEOUT(world.role(0, DownloadFilesModel::ReceivedRole).toLongLong() > 0,
                                 kWait);
        // The answer is not held, so the transfer may be over by now. The checks of a running row
        // apply only while it still runs.
        if (world.status(0) == DownloadStatus::downloading) {
            // The model marks an unknown total with -1, whereas entryOf() reports 0 for it.
            QCOMPARE(world.role(0, DownloadFilesModel::ProgressRole).toDouble(), -1.0);
            const qint64 received = world.role(0, DownloadFilesModel::ReceivedRole).toLongLong();
            QVERIFY(world.role(0, DownloadFilesModel::SizeTextRole).toString().endsWith(" B"));
            QVERIFY(received > 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(world.status(0), DownloadStatus::finished, kWait);
        QCOMPARE(world.contentOf("log.txt").size(), 2800);
    }

    // The holder may go while downloads run (the program closing): nothing calls back into it,
    // and the half-written files go with it.
    void destroyedMidDownloadLeavesNothing() {
        DownloadWorld world;
        world.server.on("GET", "/user_uploads/2/ab/a.bin", stalled(bytes(20000), 4000));
        world.server.on("GET", "/user_uploads/2/ab/b.bin", stalled(bytes(20000), 4000));
        world.cubit->startDownload("/user_uploads/2/ab/a.bin");
        world.cubit->startDownload("/user_uploads/2/ab/b.bin");
        QTRY_COMPARE_WITH_TIMEOUT(world.role(1, DownloadFilesModel::ReceivedRole).toLongLong(),
                                  4000, kWait);
        // Until a download ends the folder holds its bytes under the ".part" name only, so a
        // half-written file is never taken for the finished one.
        QCOMPARE(world.saved(), (QStringList{"a.bin.part", "b.bin.part"}));

        // The world still holds the service and the client, so it is the end of the cubit alone
        // that must stop the transfers and remove their parts.
        world.cubit.reset();
        QTRY_COMPARE_WITH_TIMEOUT(world.saved(), QStringList(), kWait);
        // The rest of the bytes is let go only after the cubit is gone. The short wait gives a
        // late callback or a file written anew the time to show itself.
        world.server.releaseHeld();
        QTest::qWait(100);
        QCOMPARE(world.saved(), QStringList());
    }

    // The credentials follow a redirect to another upload of the server, and no further.
    void credentialsFollowOnlyWithinTheUploads_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("credentials");
        QTest::newRow("another upload") << "/user_uploads/2/cd/a.bin" << true;
        QTest::newRow("out of the uploads") << "/static/a.bin" << false;
    }

    void credentialsFollowOnlyWithinTheUploads() {
        QFETCH(QString, target);
        QFETCH(bool, credentials);
        DownloadWorld world;
        // The service shares this client, so an interceptor added now still reaches the download
        // below.
        world.http->addInterceptor(std::make_shared<AddsCredential>());
        world.server.on("GET", "/user_uploads/2/ab/a.bin",
                        FakeResponse::redirect(world.server.baseUrl() + target));
        world.server.on("GET", target, file(bytes(100)));
        await(world.cubit->download("/user_uploads/2/ab/a.bin"));
        QCOMPARE(world.status(0), DownloadStatus::finished);
        // The first request is the link itself and the last one the redirect's target. The header
        // is looked up in lower case although it was set with a capital.
        QCOMPARE(world.server.requests().first().header("authorization"),
                 QByteArray("Basic c2VjcmV0"));
        QCOMPARE(world.server.lastRequest().path, target);
        // Both rows finish, so leaving the uploads costs the request its credentials and not the
        // download.
        QCOMPARE(world.server.lastRequest().hasHeader("authorization"), credentials);
    }

    // What a run that ended mid-download left is removed at the next start, and nothing else:
    // not a ".part" of the user's own, not a file that took a recorded name since, not the part
    // of a download running in this process.
    void partsOfEndedRunsAreSwept() {
        DownloadWorld world;
        world.server.on("GET", "/user_uploads/2/ab/running.bin", stalled(bytes(3000), 1000));
        // The made-up run keeps its records here, apart from the default place, so its sweep can
        // be checked alone.
        QTemporaryDir records;
        {
            // This object goes at the end of the block, before the sweep. The downloads recorded
            // in its folder were released from their pointers, so no destructor removes their
            // files.
            RunFolder ended(records.path(), QLatin1String(kRecordsRunPrefix));
            QVERIFY2(!ended.path().isEmpty(), qPrintable(ended.error()));
            // Never finished nor destroyed, as a run that ends mid-way leaves them.
            auto* interrupted = std::make_unique<PartialDownload>(world.downloads.path(),
                                                                  "interrupted.bin", ended.path())
                                    .release();
            // The bytes are flushed but the download is never ended, which leaves a recorded part
            // on disk for the sweep to remove.
            QVERIFY(interrupted->file().write("abc") == 3 && interrupted->file().flush());
            auto* replaced = std::make_unique<PartialDownload>(world.downloads.path(),
                                                               "replaced.bin", ended.path())
                                 .release();
            const QString name = replaced->file().fileName();
            // Another file now stands under the recorded name. The sweep therefore cannot go by
            // the name alone, and "theirs" has to survive it.
            QVERIFY(QFile::remove(name));
            QFile newcomer(name);
            QVERIFY(newcomer.open(QIODevice::WriteOnly) && newcomer.write("theirs") == 6);
        }
        // This file has the ending of a part but no run recorded it, so the ending alone must not
        // get it removed.
        QFile own(QDir(world.downloads.path()).filePath("mine.iso.part"));
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write("mine") == 4);
        own.close();
        world.cubit->startDownload("/user_uploads/2/ab/running.bin");
        // The running download needs its part on disk before the sweep, or sparing it would prove
        // nothing.
        QTRY_COMPARE_WITH_TIMEOUT(world.role(0, DownloadFilesModel::ReceivedRole).toLongLong(),
                                  1000, kWait);
        QCOMPARE(world.saved(), (QStringList{"interrupted.bin.part", "mine.iso.part",
                                             "replaced.bin.part", "running.bin.part"}));

        // The first call sweeps the made-up records, the second the default place. The part of the
        // running download has to outlast both.
        PartialDownload::sweepEndedRuns(records.path());
        PartialDownload::sweepEndedRuns();
        QCOMPARE(world.saved(),
                 (QStringList{"mine.iso.part", "replaced.bin.part", "running.bin.part"}));
        QCOMPARE(world.contentOf("replaced.bin.part"), QByteArray("theirs"));
        // The ended run's records go as well, even though one of the files they name was spared.
        QCOMPARE(QDir(records.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());

        world.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(world.status(0), DownloadStatus::finished, kWait);
        // The download carries on after the sweep, and its full content shows that its part was
        // left untouched.
        QCOMPARE(world.contentOf("running.bin"), bytes(3000));
    }

    void openFileGoesToTheDesktop() {
        DownloadWorld world;
        // Stands in for the desktop, so nothing opens on the machine that runs the test; cleanup()
        // takes it out again.
        const auto desktop = RecordingOpener::install();
        world.server.on("GET", "/user_uploads/2/ab/x.pdf", file("pdf"));
        await(world.cubit->download("/user_uploads/2/ab/x.pdf"));
        const QString path = world.role(0, DownloadFilesModel::PathRole).toString();

        world.cubit->openFile(path);
        // An empty path is what the model gives for a failed entry. It must open nothing, so the
        // list below holds one address after two calls.
        world.cubit->openFile(QString());
        QCOMPARE(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    }
};

CORVALUND_TEST(DownloadFilesTest)
#include "download_files_test.moc"
