#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "await_task.h"
#include "features/update/data/installer/bundle_downloader.h"
#include "features/update/data/installer/update_install_error.h"
#include "features/update/data/installer/work_folder.h"
#include "test_registry.h"
#include "update_fixtures.h"

Q_DECLARE_METATYPE(QList<BundleEntry>)

namespace {
// Installed paths and their content, or "-> target" for a link.
using Extras = QMap<QString, QString>;

// Publishes an index listing version 2.0.0 with the bundle's address and digest, then checks.
void offer(UpdateWorld& world, UpdateCubit& cubit, const QByteArray& bundle,
           std::optional<QString> digest, std::optional<QString> url = {}) {
    const QString served = world.serveBundle(QStringLiteral("b.tar.gz"), bundle);
    world.publishIndex(makeIndex("1.0", "2.0", {{"2.0.0", "2.0", url.value_or(served), digest}}));
    test_support::await(cubit.checkUpdateNeed());
    QCOMPARE(cubit.state().status, UpdateStatus::success);
}

VersionEntryEntity entry(const QString& version = QStringLiteral("2.0.0")) {
    VersionEntryEntity e;
    e.version = version;
    return e;
}

QString read(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

int modeOf(const QString& path) {
    struct stat info {};
    lstat(QFile::encodeName(path).constData(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}
}  // namespace

class UpdateInstallTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installsAndRestarts_data() {
        QTest::addColumn<QList<BundleEntry>>("entries");
        // Relative to the installation: the content, or "-> target" for a link.
        QTest::addColumn<Extras>("extras");
        const auto files = [](QList<BundleEntry> extra) { return goodBundleFiles() + extra; };
        QTest::newRow("under a top folder") << goodBundleEntries() << Extras{};
        QTest::newRow("at the top, with the top's own entry")
            << withMarker({BundleEntry::dir("./", 0700),
                           BundleEntry::file("./corvalund", "new-binary", 0755),
                           BundleEntry::file("data/app.txt", "new data")},
                          "")
            << Extras{};
        QTest::newRow("link inside the bundle: a link")
            << withMarker(files({BundleEntry::link("corvalund-2.0.0/data/alias.txt", "app.txt")}))
            << Extras{{"data/alias.txt", "-> app.txt"}};
        QTest::newRow("dangling link: a link")
            << withMarker(
                   files({BundleEntry::link("corvalund-2.0.0/data/gone.txt", "missing.txt")}))
            << Extras{{"data/gone.txt", "-> missing.txt"}};
        // A link to a folder above it is never followed while copying: no nested copies.
        QTest::newRow("parent link: a link")
            << withMarker(files({BundleEntry::link("corvalund-2.0.0/data/up", "..")}))
            << Extras{{"data/up", "-> .."}};
        QTest::newRow("two parent links: two links")
            << withMarker(files({BundleEntry::link("corvalund-2.0.0/data/up", ".."),
                                 BundleEntry::link("corvalund-2.0.0/data/again", "../data")}))
            << Extras{{"data/up", "-> .."}, {"data/again", "-> ../data"}};
        QTest::newRow("hard link: a copy of the file before it")
            << withMarker(files({BundleEntry::hardLink("corvalund-2.0.0/data/copy.txt",
                                                       "corvalund-2.0.0/data/app.txt")}))
            << Extras{{"data/copy.txt", "new data"}};
    }

    void installsAndRestarts() {
        QFETCH(QList<BundleEntry>, entries);
        QFETCH(Extras, extras);
        UpdateWorld world;
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(entries);
        offer(world, *cubit, bundle, sha256Of(bundle));
        QSignalSpy published(cubit.get(), &UpdateCubit::stateChanged);

        test_support::await(cubit->installVersion(entry()));

        const UpdateState& state = cubit->state();
        QCOMPARE(state.updateErrorText(), QString());
        QCOMPARE(state.operationStatus, UpdateOperationStatus::readyToRestart);
        QCOMPARE(state.selectedVersionText(), QStringLiteral("2.0.0"));
        QCOMPARE(state.downloadedBytes, bundle.size());
        QCOMPARE(state.totalBytes, bundle.size());
        QList<UpdateOperationStatus> steps;
        for (const auto& args : published) {
            const auto status = args.first().value<UpdateState>().operationStatus;
            if (steps.isEmpty() || steps.last() != status) steps << status;
        }
        const QList<UpdateOperationStatus> expectedSteps{UpdateOperationStatus::downloading,
                                                         UpdateOperationStatus::installing,
                                                         UpdateOperationStatus::readyToRestart};
        QCOMPARE(steps, expectedSteps);

        const QString install = world.installation();
        QCOMPARE(read(install + "/corvalund"), QStringLiteral("new-binary"));
        QCOMPARE(modeOf(install + "/corvalund"), 0755);
        QCOMPARE(read(install + "/data/app.txt"), QStringLiteral("new data"));
        // A file the installation does not list is left; one only the old build listed goes.
        QCOMPARE(read(install + "/data/kept.txt"), QStringLiteral("kept"));
        QVERIFY(!QFileInfo::exists(install + "/data/old.txt"));
        QVERIFY(read(install + "/.corvalund-installation").contains("data/app.txt"));
        for (auto it = extras.cbegin(); it != extras.cend(); ++it) {
            if (it.value().startsWith("-> ")) {
                QCOMPARE(linkText(install + "/" + it.key()), it.value().mid(3));
            } else {
                QVERIFY(!QFileInfo(install + "/" + it.key()).isSymLink());
                QCOMPARE(read(install + "/" + it.key()), it.value());
            }
        }
        // Nothing staged is left beside or inside the installation, no working directory.
        QCOMPARE(entriesOf(world.root() + "/install"), QStringList{"corvalund"});
        QVERIFY(!QFileInfo::exists(install + "/.corvalund-update"));
        QCOMPARE(entriesOf(world.temp()), QStringList());

        QVERIFY(world.launches.isEmpty());
        cubit->restartApplication();
        QCOMPARE(world.launches.size(), 1);
        QCOMPARE(world.launches[0].program, install + "/corvalund");
        QCOMPARE(world.launches[0].arguments, (QStringList{"--flag", "value with space"}));
        QCOMPARE(world.launches[0].workingDirectory, world.root());
        QCOMPARE(world.quits, 1);
    }

    void hostileBundlesAreRefused_data() {
        QTest::addColumn<QList<BundleEntry>>("entries");
        QTest::addColumn<int>("digest");   // 0: the bundle's, 1: another one, 2: none
        QTest::addColumn<QString>("url");  // "" for the served address
        QTest::addColumn<QString>("error");
        const QList<BundleEntry> good = goodBundleEntries();
        const auto with = [&](QList<BundleEntry> extra) { return good + extra; };
        QTest::newRow("../x") << with({BundleEntry::file("corvalund-2.0.0/../../../../x", "evil")})
                              << 0 << ""
                              << "climbs out";
        QTest::newRow("/abs") << with({BundleEntry::file("/tmp/corvalund-update-abs", "evil")}) << 0
                              << ""
                              << "absolute name";
        QTest::newRow("symlink escaping, then a file through it")
            << with({BundleEntry::link("corvalund-2.0.0/out", "../../../.."),
                     BundleEntry::file("corvalund-2.0.0/out/x", "evil")})
            << 0 << ""
            << "leaves the bundle";
        QTest::newRow("absolute symlink, then a file through it")
            << with({BundleEntry::link("corvalund-2.0.0/out", "/tmp"),
                     BundleEntry::file("corvalund-2.0.0/out/corvalund-update-x", "evil")})
            << 0 << ""
            << "link to an absolute path";
        QTest::newRow("symlink climbing after descending")
            << with({BundleEntry::link("corvalund-2.0.0/out", "data/../../..")}) << 0 << ""
            << "leaves the bundle";
        QTest::newRow("a file through a link inside the bundle")
            << with({BundleEntry::link("corvalund-2.0.0/lib", "data"),
                     BundleEntry::file("corvalund-2.0.0/lib/x", "through")})
            << 0 << ""
            << "written through a link";
        QTest::newRow("a file at a link's place")
            << with({BundleEntry::link("corvalund-2.0.0/data/app2.txt", "app.txt"),
                     BundleEntry::file("corvalund-2.0.0/data/app2.txt", "over")})
            << 0 << ""
            << "written through a link";
        QTest::newRow("hardlink to /etc/passwd") << with({{BundleEntry::Kind::hardlink,
                                                           "corvalund-2.0.0/passwd",
                                                           {},
                                                           "/etc/passwd",
                                                           0644}})
                                                 << 0 << ""
                                                 << "absolute name";
        QTest::newRow("device node")
            << with({{BundleEntry::Kind::characterDevice, "corvalund-2.0.0/null", {}, {}, 0666}})
            << 0 << ""
            << "device file";
        QTest::newRow("fifo")
            << with({{BundleEntry::Kind::fifo, "corvalund-2.0.0/pipe", {}, {}, 0644}}) << 0 << ""
            << "FIFO";
        const auto files = [](QList<BundleEntry> extra) { return goodBundleFiles() + extra; };
        QTest::newRow("parent link leading out of the installation")
            << withMarker(files({BundleEntry::link("corvalund-2.0.0/up", "..")})) << 0 << ""
            << "leads out of the installation";
        QTest::newRow("two links leading out of the installation")
            << withMarker(files({BundleEntry::link("corvalund-2.0.0/data/in", ".."),
                                 BundleEntry::link("corvalund-2.0.0/data/out", "../..")}))
            << 0 << ""
            << "leads out of the installation";
        QTest::newRow("no marker") << goodBundleFiles() << 0 << ""
                                   << "carries no installation marker";
        QTest::newRow("marker naming a path outside")
            << files({BundleEntry::file("corvalund-2.0.0/.corvalund-installation",
                                        "corvalund\n../../outside\n")})
            << 0 << ""
            << "not a path inside its folder";
        QTest::newRow("hard link to a file not unpacked before it")
            << withMarker(files({BundleEntry::hardLink("corvalund-2.0.0/data/copy.txt",
                                                       "corvalund-2.0.0/data/later.txt"),
                                 BundleEntry::file("corvalund-2.0.0/data/later.txt", "later")}))
            << 0 << ""
            << "hard link to no file unpacked before it";
        QTest::newRow("sparse entry")
            << withMarker(files({BundleEntry::sparse("corvalund-2.0.0/data/big", "end")})) << 0
            << ""
            << "sparse file";
        QTest::newRow("digest does not match") << good << 1 << ""
                                               << "does not match";
        QTest::newRow("no digest in the index") << good << 2 << ""
                                                << "no SHA-256 digest";
        QTest::newRow("bundle on another host") << good << 0 << "https://elsewhere.invalid/b.tar.gz"
                                                << "not offered over https";
        QTest::newRow("bundle on another port of the update host")
            << good << 0 << "http://127.0.0.1:1/bundles/b.tar.gz"
            << "not offered over https";
        QTest::newRow("bundle with credentials in its address")
            << good << 0 << "http://user:pw@127.0.0.1:1/b.tar.gz"
            << "not offered over https";
    }

    void hostileBundlesAreRefused() {
        QFETCH(QList<BundleEntry>, entries);
        QFETCH(int, digest);
        QFETCH(QString, url);
        QFETCH(QString, error);
        UpdateWorld world;
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(entries);
        const std::optional<QString> published = digest == 0   ? std::optional(sha256Of(bundle))
                                                 : digest == 1 ? std::optional(sha256Of("other"))
                                                               : std::nullopt;
        offer(world, *cubit, bundle, published, url.isEmpty() ? std::nullopt : std::optional(url));
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QVERIFY2(cubit->state().updateErrorText().contains(error),
                 qPrintable(cubit->state().updateErrorText()));
        QCOMPARE(snapshotOf(world.root()), before);
        QVERIFY(!QFileInfo::exists("/tmp/corvalund-update-abs"));
        QVERIFY(!QFileInfo::exists("/tmp/corvalund-update-x"));
    }

    void modesLoseSpecialBits_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("installed");
        QTest::newRow("set-user-id executable") << 04755 << 0755;
        QTest::newRow("set-group-id file") << 02644 << 0644;
        QTest::newRow("sticky, world-writable executable") << 01777 << 0755;
        QTest::newRow("world-writable file") << 0666 << 0644;
        QTest::newRow("owner read only") << 0400 << 0600;
    }

    void modesLoseSpecialBits() {
        QFETCH(int, mode);
        QFETCH(int, installed);
        UpdateWorld world;
        auto cubit = world.makeCubit();
        QList<BundleEntry> entries = goodBundleFiles();
        entries << BundleEntry::file("corvalund-2.0.0/data/tool", "t", mode)
                << BundleEntry::dir("corvalund-2.0.0/data/shared", mode | 0700)
                << BundleEntry::file("corvalund-2.0.0/data/shared/inside", "i");
        const QByteArray bundle = makeBundle(withMarker(entries));
        offer(world, *cubit, bundle, sha256Of(bundle));

        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::readyToRestart);
        QCOMPARE(modeOf(world.installation() + "/data/tool"), installed);
        QVERIFY(QFileInfo(world.installation() + "/data/shared").isDir());
        QCOMPARE(modeOf(world.installation() + "/data/shared") & 07000, 0);
    }

    // A program run from a shared folder (its executable beside other programs) has no marker
    // there: nothing in that folder is touched.
    void aFolderWithoutTheMarkerIsNotUpdated() {
        UpdateWorld world;
        QFile::remove(world.installation() + "/.corvalund-installation");
        QFile other(world.installation() + "/other-program");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
        other.close();
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QVERIFY2(cubit->state().updateErrorText().contains("has no installation marker"),
                 qPrintable(cubit->state().updateErrorText()));
        QCOMPARE(snapshotOf(world.root()), before);
    }

    void unpackingIsCapped_data() {
        QTest::addColumn<QList<BundleEntry>>("extra");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<qint64>("maxEntries");
        QTest::addColumn<QString>("error");  // "" when it installs
        const QByteArray kilobyte(1000, 'x');
        QTest::newRow("bytes at the cap")
            << QList<BundleEntry>{BundleEntry::file("corvalund-2.0.0/data/k", kilobyte)}
            << qint64(1000 + 200) << qint64(100) << "";
        QTest::newRow("bytes over the cap")
            << QList<BundleEntry>{BundleEntry::file("corvalund-2.0.0/data/k", kilobyte + "y")}
            << qint64(1000) << qint64(100) << "more than 1000 bytes";
        QTest::newRow("a hard link's copy counts")
            << QList<BundleEntry>{BundleEntry::file("corvalund-2.0.0/data/k", kilobyte),
                                  BundleEntry::hardLink("corvalund-2.0.0/data/k2",
                                                        "corvalund-2.0.0/data/k")}
            << qint64(1500) << qint64(100) << "more than 1500 bytes";
        QList<BundleEntry> many;
        for (int i = 0; i < 20; ++i)
            many << BundleEntry::file(QStringLiteral("corvalund-2.0.0/data/f%1").arg(i), "");
        QTest::newRow("entries over the cap")
            << many << qint64(1000000) << qint64(20) << "more than 20 entries";
    }

    void unpackingIsCapped() {
        QFETCH(QList<BundleEntry>, extra);
        QFETCH(qint64, maxBytes);
        QFETCH(qint64, maxEntries);
        QFETCH(QString, error);
        UpdateWorld world;
        world.limits = BundleLimits{maxBytes, maxEntries};
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries() + extra);
        offer(world, *cubit, bundle, sha256Of(bundle));
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));

        if (error.isEmpty()) {
            QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::readyToRestart);
            return;
        }
        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QVERIFY2(cubit->state().updateErrorText().contains(error),
                 qPrintable(cubit->state().updateErrorText()));
        QCOMPARE(snapshotOf(world.root()), before);
    }

    // An installation killed at any of its steps leaves, once the program starts again, the
    // installation wholly as it was or wholly the new build, and nothing of the update behind.
    void anInstallationKilledAtAnyStepEndsWhollyOldOrWhollyNew() {
        QList<BundleEntry> entries = goodBundleFiles();
        entries << BundleEntry::file("corvalund-2.0.0/data/lib/more.txt", "more")
                << BundleEntry::link("corvalund-2.0.0/data/up", "..")
                << BundleEntry::hardLink("corvalund-2.0.0/data/copy.txt",
                                         "corvalund-2.0.0/data/app.txt");
        QTemporaryDir files;
        const QString bundlePath = files.filePath("bundle.tar.gz");
        {
            QFile bundle(bundlePath);
            QVERIFY(bundle.open(QIODevice::WriteOnly));
            bundle.write(makeBundle(withMarker(entries)));
        }
        const auto run = [&](UpdateWorld& world, int stopAt) {
            QProcess child;
            child.start(QStringLiteral(UPDATE_INSTALL_CHILD),
                        {bundlePath, world.temp(), world.installation(), "corvalund",
                         QString::number(stopAt)});
            child.waitForFinished(-1);
            return std::make_pair(
                child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
                QString::fromUtf8(child.readAllStandardOutput()).trimmed());
        };
        UpdateWorld whole;
        const auto oldTree = snapshotOf(whole.root());
        const auto [wholeCode, stepText] = run(whole, -1);
        QCOMPARE(wholeCode, 0);
        const auto newTree = snapshotOf(whole.root());
        QVERIFY(newTree != oldTree);
        const int steps = stepText.toInt();
        QVERIFY2(steps > 10, qPrintable(stepText));

        int endedOld = 0;
        int endedNew = 0;
        for (int stopAt = 0; stopAt < steps; ++stopAt) {
            UpdateWorld world;
            const auto [code, output] = run(world, stopAt);
            QVERIFY2(code == -1, qPrintable(QStringLiteral("not killed at step %1").arg(stopAt)));

            recoverInterruptedUpdates(world.installation(), world.temp());

            const auto tree = snapshotOf(world.root());
            QVERIFY2(tree == oldTree || tree == newTree,
                     qPrintable(QStringLiteral("mixed after a kill at step %1").arg(stopAt)));
            (tree == oldTree ? endedOld : endedNew) += 1;
        }
        QVERIFY(endedOld > 0);
        QVERIFY(endedNew > 0);
    }

    // The sweep at start removes only working folders that no running installation holds.
    void theSweepLeavesAWorkingFolderInUse() {
        UpdateWorld world;
        auto inUse = std::make_unique<UpdateWorkFolder>(world.temp());
        QVERIFY(inUse->isValid());
        QVERIFY(QDir().mkpath(inUse->filePath("bundle")));
        const QString inUsePath = inUse->path();
        QVERIFY(QDir(world.temp()).mkdir("velmora_update_left"));

        sweepStaleWorkFolders(world.temp());
        QCOMPARE(entriesOf(world.temp()), QStringList{QFileInfo(inUsePath).fileName()});

        inUse.reset();  // its installation ended without removing it
        sweepStaleWorkFolders(world.temp());
        QCOMPARE(entriesOf(world.temp()), QStringList());
    }

    void aStalledDownloadFailsAndCanBeRetried() {
        UpdateWorld world;
        world.stallTimeout = std::chrono::milliseconds(300);
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        world.holdBundle("b.tar.gz", bundle);
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));
        world.server.releaseHeld();

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QVERIFY2(cubit->state().updateErrorText().contains("Try again"),
                 qPrintable(cubit->state().updateErrorText()));
        QCOMPARE(snapshotOf(world.root()), before);

        world.serveBundle("b.tar.gz", bundle);
        test_support::await(cubit->installVersion(entry()));
        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::readyToRestart);
    }

    void aCutOffDownloadFails() {
        UpdateWorld world;
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        FakeResponse cut{200, bundle, "application/gzip", {}};
        cut.cutAfter = bundle.size() / 2;
        world.server.on("GET", "/bundles/b.tar.gz", cut);
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QCOMPARE(snapshotOf(world.root()), before);
    }

    // A bundle past its size bound, announced or not, and one that trickles in past the
    // transfer's deadline end the installation with their reason, leaving nothing behind.
    void boundedDownloads_data() {
        QTest::addColumn<qint64>("announced");  // -1: chunked
        QTest::addColumn<int>("pauseMs");       // between pieces of 64 KiB
        QTest::addColumn<int>("deadlineMs");    // 0: the default
        QTest::addColumn<QString>("reason");
        QTest::newRow("announced past the bound") << qint64(64) << 0 << 0 << "larger than";
        // Paced by 1 ms: the loopback server's tight loop otherwise outruns its own socket and
        // stalls for seconds, which is the server's trouble, not the download's.
        QTest::newRow("endless, length unknown") << qint64(-1) << 1 << 0 << "larger than";
        QTest::newRow("trickling") << qint64(-1) << 100 << 800 << "did not finish within";
    }

    void boundedDownloads() {
        QFETCH(qint64, announced);
        QFETCH(int, pauseMs);
        QFETCH(int, deadlineMs);
        QFETCH(QString, reason);
        UpdateWorld world;
        world.downloadLimits.maxBytes = 4 * 1024 * 1024;
        if (deadlineMs) world.downloadLimits.deadline = std::chrono::milliseconds(deadlineMs);
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        FakeResponse endless{200, QByteArray(64 * 1024, 'b'), "application/gzip", {}};
        endless.stream =
            FakeResponse::Stream{-1, pauseMs, announced < 0 ? -1 : announced * 1024 * 1024};
        world.server.on("GET", "/bundles/b.tar.gz", endless);
        const auto before = snapshotOf(world.root());

        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QVERIFY2(cubit->state().updateErrorText().contains(reason),
                 qPrintable(cubit->state().updateErrorText()));
        QCOMPARE(snapshotOf(world.root()), before);
    }

    void oneInstallationAtATime() {
        UpdateWorld world;
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        world.serveBundle("other.tar.gz", bundle);
        offer(world, *cubit, bundle, sha256Of(bundle));
        world.holdBundle("b.tar.gz", bundle);

        cubit->install("2.0.0");
        QTRY_COMPARE(world.server.heldCount(), 1);
        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::downloading);
        test_support::await(cubit->installVersion(entry("1.0.0")));
        test_support::await(cubit->checkUpdateNeed());
        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::downloading);
        QCOMPARE(cubit->state().selectedVersionText(), QStringLiteral("2.0.0"));
        cubit->restartApplication();
        QVERIFY(world.launches.isEmpty());

        world.server.releaseHeld();
        QTRY_COMPARE(cubit->state().operationStatus, UpdateOperationStatus::readyToRestart);
        // A new check brings the list back and the restart is no longer offered.
        test_support::await(cubit->checkUpdateNeed());
        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::idle);
        cubit->restartApplication();
        QVERIFY(world.launches.isEmpty());
    }

    void refusesBeforeDownloading_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("no verified index") << false << "2.0.0"
                                           << "x"
                                           << "Could not install unsecured update.";
        QTest::newRow("version not in the index")
            << true << "6.6.6"
            << "x"
            << "The selected version is not in the update index.";
        QTest::newRow("no bundle address") << true << "2.0.0"
                                           << ""
                                           << "Download URL is missing for the selected version.";
    }

    void refusesBeforeDownloading() {
        QFETCH(bool, checked);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, error);
        UpdateWorld world;
        auto cubit = world.makeCubit();
        if (checked) {
            world.publishIndex(makeIndex("1.0", "2.0", {{"2.0.0", "2.0", url, "ab"}}));
            test_support::await(cubit->checkUpdateNeed());
        }
        world.server.clearRequests();

        test_support::await(cubit->installVersion(entry(version)));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QCOMPARE(cubit->state().updateErrorText(), error);
        QCOMPARE(world.server.requestCount(), 0);
    }

    void aFailedRestartIsReported() {
        UpdateWorld world;
        world.launchError = QStringLiteral("no such file");
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        test_support::await(cubit->installVersion(entry()));

        cubit->restartApplication();

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::failure);
        QCOMPARE(cubit->state().updateErrorText(),
                 QStringLiteral("Failed to restart: no such file"));
        QCOMPARE(world.quits, 0);
        QCOMPARE(read(world.installation() + "/corvalund"), QStringLiteral("new-binary"));
    }

    // A process that must not install over its own files hands the cubit another installation:
    // the build lands there and the restart starts that one, the first stays as it was.
    void aReplacedEnvironmentTakesTheInstallation() {
        UpdateWorld first;
        UpdateWorld second;
        auto cubit = first.makeCubit();
        cubit->replaceEnvironment(second.environment());
        const auto before = snapshotOf(first.root());
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(first, *cubit, bundle, sha256Of(bundle));
        test_support::await(cubit->installVersion(entry()));

        QCOMPARE(cubit->state().operationStatus, UpdateOperationStatus::readyToRestart);
        QCOMPARE(read(second.installation() + "/corvalund"), QStringLiteral("new-binary"));
        QCOMPARE(snapshotOf(first.root()), before);
        cubit->restartApplication();
        QCOMPARE(first.launches.size(), 0);
        QCOMPARE(second.launches.size(), 1);
        QCOMPARE(second.launches[0].program, second.installation() + "/corvalund");
    }

    void closingMidDownloadLeavesNothingBehind() {
        UpdateWorld world;
        auto cubit = world.makeCubit();
        const QByteArray bundle = makeBundle(goodBundleEntries());
        offer(world, *cubit, bundle, sha256Of(bundle));
        world.holdBundle("b.tar.gz", bundle);
        const auto before = snapshotOf(world.installation());
        cubit->install("2.0.0");
        QTRY_COMPARE(world.server.heldCount(), 1);

        cubit.reset();

        QTRY_COMPARE(entriesOf(world.temp()), QStringList());
        world.server.releaseHeld();
        QCOMPARE(snapshotOf(world.installation()), before);
    }

    // Giving up a transfer that is still waiting for its answer ends the download with an error
    // and without Qt's complaint about a reply aborted twice; the next download runs normally.
    void aCancelledDownloadEndsQuietlyAndTheNextOneRuns() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        UpdateWorld world;
        const QByteArray bundle = makeBundle(goodBundleEntries());
        world.holdBundle("held.tar.gz", bundle);
        const QString served = world.serveBundle("b.tar.gz", bundle);
        QTemporaryDir dir;
        auto downloader = std::make_shared<BundleDownloader>(std::chrono::seconds(30));

        auto held = downloader->download(QUrl(world.server.baseUrl() + "/bundles/held.tar.gz"),
                                         dir.filePath("held"), {});
        QTRY_COMPARE(world.server.heldCount(), 1);
        downloader->abortLater();
        try {
            test_support::await(std::move(held));
            QFAIL("the cancelled download succeeded");
        } catch (const UpdateInstallError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("cancelled"), error.what());
        }

        auto next = downloader->download(QUrl(served), dir.filePath("next"), {});
        const DownloadedBundle downloaded = test_support::await(std::move(next));
        QCOMPARE(downloaded.sha256, sha256Of(bundle));
        world.server.releaseHeld();
    }
};

CORVALUND_TEST(UpdateInstallTest)
#include "update_install_test.moc"
