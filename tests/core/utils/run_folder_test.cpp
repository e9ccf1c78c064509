#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/run_folder.h"
#include "test_registry.h"

namespace {
const QString kPrefix = QStringLiteral("run_");

bool write(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
}  // namespace

// The working folders of the program's runs: which ones a start may remove.
class RunFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Made with its parent, for this user alone, named by the prefix.
    void aRunsFolderIsThisUsersAlone() {
        QTemporaryDir parent;
        const QString deeper = parent.filePath("a/b");
        RunFolder folder(deeper, kPrefix);
        QVERIFY2(!folder.path().isEmpty(), qPrintable(folder.error()));
        const QFileInfo info(folder.path());
        QCOMPARE(info.absolutePath(), deeper);
        QVERIFY(info.fileName().startsWith(kPrefix));
        QCOMPARE(info.fileName().size(), kPrefix.size() + 6);
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // Nothing else is left in the parent on the way.
        QCOMPARE(QDir(deeper).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{info.fileName()});
        RunFolder second(deeper, kPrefix);
        QVERIFY(second.path() != folder.path());
    }

    // One folder per parent for the whole process.
    void thisProcessHasOneFolderPerParent() {
        QTemporaryDir one;
        QTemporaryDir two;
        const QString first = RunFolder::ofThisProcess(one.path(), kPrefix);
        QVERIFY(!first.isEmpty());
        QCOMPARE(RunFolder::ofThisProcess(one.path(), kPrefix), first);
        const QString other = RunFolder::ofThisProcess(two.path(), kPrefix);
        QVERIFY(!other.isEmpty() && other != first);
    }

    // The folder of a run that ended goes, with what it holds, once the caller has seen it;
    // folders still held stay (this process's own among them), and so does anything else
    // named like one: a link to a folder, a file.
    void sweepRemovesOnlyFoldersOfEndedRuns() {
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        QString ended;
        {
            RunFolder run(parent.path(), kPrefix);
            ended = run.path();
            QVERIFY(QDir(ended).mkpath("inner"));
            QVERIFY(write(ended + "/inner/left.bin"));
        }
        RunFolder held(parent.path(), kPrefix);
        const QString own = RunFolder::ofThisProcess(parent.path(), kPrefix);
        QVERIFY(write(elsewhere.filePath("theirs.txt")));
        QVERIFY(QFile::link(elsewhere.path(), parent.filePath("run_link")));
        QVERIFY(write(parent.filePath("run_file")));
        QVERIFY(QDir(parent.path()).mkdir("other_abc"));

        QStringList seen;
        RunFolder::sweep(parent.path(), kPrefix, [&seen](const QString& folder) {
            seen.append(folder);
            QVERIFY(QFileInfo::exists(folder + "/inner/left.bin"));
        });
        QCOMPARE(seen, QStringList{ended});
        QVERIFY(!QFileInfo::exists(ended));
        QVERIFY(QFileInfo(held.path()).isDir());
        QVERIFY(QFileInfo(own).isDir());
        QVERIFY(QFileInfo(parent.filePath("run_link")).isSymLink());
        QVERIFY(QFileInfo::exists(elsewhere.filePath("theirs.txt")));
        QVERIFY(QFileInfo::exists(parent.filePath("run_file")));
        QVERIFY(QFileInfo(parent.filePath("other_abc")).isDir());
    }
};

CORVALUND_TEST(RunFolderTest)
#include "run_folder_test.moc"
