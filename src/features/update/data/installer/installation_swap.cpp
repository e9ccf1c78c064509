/*
 * Replaces the files of an installation with those of an unpacked bundle so that an interruption
 * can be finished or undone later. The markers of both sides list their files, and comparing them
 * gives a Plan of paths to remove and to install. The new files are first copied into a journal
 * folder inside the installation, then the plan is committed there by a rename, and only then does
 * apply change the installation itself. A journal found later is carried out if it holds a
 * committed plan and dropped if not. Whoever settles or applies a journal must hold the
 * InstallationLock.
 */
#include "features/update/data/installer/installation_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <queue>

#include "features/update/data/installer/update_install_error.h"

Q_LOGGING_CATEGORY(lcInstaller, "corvalund.update.installer", QtInfoMsg)

namespace {
const QString kMarker = QString::fromLatin1(kInstallationMarker);
const QString kJournal = QString::fromLatin1(kInstallationJournal);
// Names inside the journal folder: the tree of staged files and the plan that makes them final.
const QString kStaged = QStringLiteral("new");
const QString kCommitted = QStringLiteral("committed");

// The reason comes from errno, so a system call between the failure and this one could replace it.
[[noreturn]] void fail(const QString& action, const QString& path) {
    throw UpdateInstallError(
        QStringLiteral("%1 %2: %3").arg(action, path, QString::fromLocal8Bit(strerror(errno))));
}

[[noreturn]] void refuse(const QString& text) {
    throw UpdateInstallError(text);
}

QByteArray nativeOf(const QString& path) {
    return QFile::encodeName(path);
}

// An open descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    // With two owners the number would be closed twice, and by the second time it could belong to
    // another open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

enum class Kind { none, file, link, directory, other };

// Links are reported as links, even when they lead nowhere. `none` stands for any failed lstat, so
// it covers a name that cannot be reached as well as one that does not exist.
Kind kindOf(const QString& path) {
    struct stat info {};
    if (lstat(nativeOf(path).constData(), &info) != 0) return Kind::none;
    if (S_ISREG(info.st_mode)) return Kind::file;
    if (S_ISLNK(info.st_mode)) return Kind::link;
    if (S_ISDIR(info.st_mode)) return Kind::directory;
    return Kind::other;
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (lstat(nativeOf(path).constData(), &info) != 0) fail(QStringLiteral("Cannot read"), path);
    return info.st_mode & 0777;
}

// Used on folders as well: syncing a folder is what makes the names created, renamed or removed in
// it survive a power loss.
void syncPath(const QString& path) {
    const Fd fd(open(nativeOf(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || fsync(fd.get()) != 0) fail(QStringLiteral("Cannot sync"), path);
}

// A marker line as path components: relative, without "." or ".." parts, outside the journal.
std::optional<QStringList> lineComponents(const QString& line) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('/'))) return std::nullopt;
    // Empty parts are kept here on purpose, so that \"a//b\" and \"a/\" are turned down below.
    // Each file then has one spelling, and the set comparisons in installOver can rely on it.
    const QStringList parts = line.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
    }
    // A file listed inside the journal would be deleted along with it. Only the first part counts,
    // because the journal lies directly in the installation.
    if (parts.first() == kJournal) return std::nullopt;
    return parts;
}

// A link's target must stay inside the installation however it resolves: it may climb only at
// its start, no higher than the installation's top, and then only descend.
bool linkStaysInside(const QString& path, const QString& target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
    // The extractor measures from the archive's top, this from the root that gets installed, which
    // can lie deeper. Take a link app/l to \"../x\": in the archive it has a depth of 1 and
    // passes, but with app as the root its path is \"l\", its depth is 0 and it is refused.
    qsizetype depth = path.count(QLatin1Char('/'));
    bool descended = false;
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (descended || --depth < 0) return false;
        } else {
            descended = true;
        }
    }
    return true;
}

QString linkTarget(const QString& path) {
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = readlink(nativeOf(path).constData(), buffer.data(), buffer.size());
    // readlink cuts a long target off without an error, so a result that fills the buffer may be
    // incomplete. The longest target accepted is 4095 bytes.
    if (length < 0 || length >= buffer.size()) fail(QStringLiteral("Cannot read the link"), path);
    return QFile::decodeName(buffer.left(length));
}

// Makes the missing folders on the way to `relative` below `top`, each with the mode of its
// counterpart below `modelTop`; a folder on the way that is a link or a file is an error.
QStringList makeParents(const QString& top, const QString& relative, const QString& modelTop) {
    QStringList made;
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString sub;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // Grows by one folder a turn: for \"a/b/c\" it is \"a\", then \"a/b\", and the file name c
        // is left out.
        sub += (sub.isEmpty() ? QString() : QStringLiteral("/")) + parts[i];
        const QString path = top + QLatin1Char('/') + sub;
        switch (kindOf(path)) {
            case Kind::directory:
                continue;
            case Kind::none: {
                // The owner keeps full access whatever the model says, since files still have to
                // be put into the folder. Without a counterpart the mode is 0755.
                const mode_t mode = kindOf(modelTop + QLatin1Char('/') + sub) == Kind::directory
                                        ? (modeOf(modelTop + QLatin1Char('/') + sub) & 0755) | 0700
                                        : 0755;
                if (mkdir(nativeOf(path).constData(), 0700) != 0 && errno != EEXIST)
                    fail(QStringLiteral("Cannot create"), path);
                // mkdir starts closed at 0700, and chmod then sets the exact mode, which the umask
                // cannot narrow.
                if (chmod(nativeOf(path).constData(), mode) != 0)
                    fail(QStringLiteral("Cannot set the mode of"), path);
                // Only folders made by this call are returned; the caller uses them to know which
                // parent folders have a new name to sync.
                made.append(path);
                continue;
            }
            default:
                refuse(QStringLiteral("The update cannot be installed: %1 is not a folder.")
                           .arg(path));
        }
    }
    return made;
}

// A new file with the source's bytes and permission bits, synced; links are never followed.
void copyFile(const QString& source, const QString& destination) {
    const Fd in(open(nativeOf(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid()) fail(QStringLiteral("Cannot read"), source);
    struct stat info {};
    if (fstat(in.get(), &info) != 0) fail(QStringLiteral("Cannot read"), source);
    // O_EXCL demands a new name. That holds in the staging tree because readInstallationMarker
    // drops repeated lines.
    const Fd out(open(nativeOf(destination).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid()) fail(QStringLiteral("Cannot create"), destination);
    char buffer[256 * 1024];
    for (;;) {
        const ssize_t got = read(in.get(), buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(QStringLiteral("Cannot read"), source);
        if (got == 0) break;
        // write may take only part of the buffer; `done` marks where the rest starts.
        for (ssize_t done = 0; done < got;) {
            const ssize_t written =
                write(out.get(), buffer + done, static_cast<size_t>(got - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) fail(QStringLiteral("Cannot write"), destination);
            done += written;
        }
    }
    if (fchmod(out.get(), info.st_mode & 0777) != 0)
        fail(QStringLiteral("Cannot set the mode of"), destination);
    // The content has to be on disk before the plan is committed, or a power loss could leave a
    // valid plan that installs incomplete files.
    if (fsync(out.get()) != 0) fail(QStringLiteral("Cannot sync"), destination);
}

// The committed journal: the files to remove and the files to rename into place, in order.
struct Plan {
    QStringList remove;
    QStringList install;
};

// One line per path, with its sign in front: removing old.so and installing app gives \"-old.so\",
// then \"+app\". A path cannot contain a line break, as the marker it comes from is itself split
// at them.
QByteArray encodePlan(const Plan& plan) {
    QByteArray text;
    for (const QString& path : plan.remove) text += '-' + path.toUtf8() + '\n';
    for (const QString& path : plan.install) text += '+' + path.toUtf8() + '\n';
    return text;
}

std::optional<Plan> decodePlan(const QByteArray& text) {
    Plan plan;
    for (const QByteArray& line : text.split('\n')) {
        // The text ends with a line break, so the split leaves an empty last piece.
        if (line.isEmpty()) continue;
        const QString path = QString::fromUtf8(line.mid(1));
        // The paths are checked again because they now come from disk and decide what gets
        // removed. One bad line voids the whole plan, and settleJournal then drops the journal
        // instead of applying half of it.
        if (!lineComponents(path) && path != kMarker) return std::nullopt;
        if (line.startsWith('-')) {
            plan.remove.append(path);
        } else if (line.startsWith('+')) {
            plan.install.append(path);
        } else {
            return std::nullopt;
        }
    }
    return plan;
}

void writeCommitted(const QString& journal, const Plan& plan) {
    // Written under another name first: the rename below is atomic, so `committed` is either
    // absent or complete.
    const QString pending = journal + QStringLiteral("/committed.pending");
    {
        const Fd fd(open(nativeOf(pending).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) fail(QStringLiteral("Cannot create"), pending);
        const QByteArray text = encodePlan(plan);
        // A short write counts as a failure here, and the plan then stays uncommitted.
        if (write(fd.get(), text.constData(), static_cast<size_t>(text.size())) != text.size())
            fail(QStringLiteral("Cannot write"), pending);
        if (fsync(fd.get()) != 0) fail(QStringLiteral("Cannot sync"), pending);
    }
    const QString committed = journal + QLatin1Char('/') + kCommitted;
    if (rename(nativeOf(pending).constData(), nativeOf(committed).constData()) != 0)
        fail(QStringLiteral("Cannot commit"), committed);
    // Makes the commit itself durable before apply touches the installation. Otherwise a power
    // loss could leave files changed with no plan to finish from.
    syncPath(journal);
}

void step(const InstallStep& observer) {
    if (observer) observer();
}

// Carries out a committed plan; each part can run again after an interruption: a staged file
// still in the journal has not been renamed into place yet.
void apply(const QString& installation, const Plan& plan, const InstallStep& observer) {
    const QString staged = installation + QLatin1Char('/') + kJournal + QLatin1Char('/') + kStaged;
    QSet<QString> touched{installation};
    // Removals come first because an old file can stand where a new folder is needed, as when
    // `lib` was a file and the bundle now brings lib/x.
    for (const QString& path : plan.remove) {
        const QString target = installation + QLatin1Char('/') + path;
        const Kind kind = kindOf(target);
        // On a second run the old file may be gone already, or its name may by now be a new
        // folder; neither is to be removed.
        if (kind == Kind::none || kind == Kind::directory) continue;
        if (unlink(nativeOf(target).constData()) != 0)
            fail(QStringLiteral("Cannot remove"), target);
        touched.insert(QFileInfo(target).path());
        step(observer);
    }
    for (const QString& path : plan.install) {
        const QString source = staged + QLatin1Char('/') + path;
        const QString target = installation + QLatin1Char('/') + path;
        // Renamed by an earlier run that was interrupted, so this path is done.
        if (kindOf(source) == Kind::none) continue;
        for (const QString& made : makeParents(installation, path, staged))
            touched.insert(QFileInfo(made).path());
        // Replaces an existing file in one step: the name refers to the old file or to the new
        // one, with no gap between.
        if (rename(nativeOf(source).constData(), nativeOf(target).constData()) != 0)
            fail(QStringLiteral("Cannot replace"), target);
        touched.insert(QFileInfo(target).path());
        step(observer);
    }
    // The renames must be durable before the journal goes. If it vanished first, a power loss
    // could undo some of them with nothing left to repeat them from.
    for (const QString& folder : touched) syncPath(folder);
    const QString journal = installation + QLatin1Char('/') + kJournal;
    if (!QDir(journal).removeRecursively()) fail(QStringLiteral("Cannot remove"), journal);
    syncPath(installation);
    step(observer);
}

// Finishes or drops the journal left in `installation`; the caller holds the installation's
// lock.
void settleJournal(const QString& installation) {
    const QString journal = installation + QLatin1Char('/') + kJournal;
    const Kind kind = kindOf(journal);
    if (kind == Kind::none) return;
    // Something other than a folder cannot be a journal. unlink removes a link itself and leaves
    // its target alone.
    if (kind != Kind::directory) {
        if (unlink(nativeOf(journal).constData()) != 0)
            fail(QStringLiteral("Cannot remove"), journal);
        return;
    }
    QFile committed(journal + QLatin1Char('/') + kCommitted);
    // This file decides the direction: with a readable plan the update goes forward, since some
    // files may have moved already.
    if (kindOf(committed.fileName()) == Kind::file && committed.open(QIODevice::ReadOnly)) {
        const std::optional<Plan> plan = decodePlan(committed.readAll());
        committed.close();
        if (plan) {
            qCInfo(lcInstaller) << "Finishing the update interrupted in" << installation;
            apply(installation, *plan, {});
            return;
        }
    }
    qCInfo(lcInstaller) << "Removing the staging of an update interrupted in" << installation;
    // Until a plan is committed, no file outside the journal has changed, so only staged copies
    // are lost.
    if (!QDir(journal).removeRecursively()) fail(QStringLiteral("Cannot remove"), journal);
}

// The installation folder, locked against a second installation for as long as it lives.
class InstallationLock {
public:
    explicit InstallationLock(const QString& installation)
        : m_fd(open(nativeOf(installation).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (!m_fd.valid()) fail(QStringLiteral("Cannot open the installation"), installation);
        // LOCK_NB returns at once instead of waiting. A failure is not thrown, so the caller has
        // to check held() before it changes anything.
        m_held = flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0;
    }
    bool held() const { return m_held; }

private:
    Fd m_fd;
    bool m_held = false;
};

// Stages `path` of the bundle's root in the journal; links stay links.
void stage(const QString& root, const QString& staged, const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    QString sub;
    // Checks the bundle's side of the path, as makeParents does for the staging side. A link among
    // the folders would let the copy read from outside the bundle.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        sub += (sub.isEmpty() ? QString() : QStringLiteral("/")) + parts[i];
        if (kindOf(root + QLatin1Char('/') + sub) != Kind::directory) {
            refuse(QStringLiteral("The update bundle was refused: %1, which its file list "
                                  "names, is not inside a folder of the bundle.")
                       .arg(path));
        }
    }
    const QString source = root + QLatin1Char('/') + path;
    const QString destination = staged + QLatin1Char('/') + path;
    // Takes the bundle's folders as the model, so that staged folders get their modes; apply later
    // passes those on to the installation.
    makeParents(staged, path, root);
    switch (kindOf(source)) {
        case Kind::file:
            copyFile(source, destination);
            return;
        case Kind::link: {
            const QString target = linkTarget(source);
            if (!linkStaysInside(path, target)) {
                refuse(QStringLiteral("The update bundle was refused: the link %1 leads out of "
                                      "the installation (to \"%2\").")
                           .arg(path, target));
            }
            // A link cannot be synced through syncPath, which refuses to follow it; syncing its
            // folder before the commit covers it.
            if (symlink(nativeOf(target).constData(), nativeOf(destination).constData()) != 0)
                fail(QStringLiteral("Cannot create the link"), destination);
            return;
        }
        case Kind::none:
            refuse(QStringLiteral("The update bundle was refused: %1, which its file list names, "
                                  "is missing.")
                       .arg(path));
        default:
            refuse(QStringLiteral("The update bundle was refused: %1, which its file list names, "
                                  "is not a file or a link.")
                       .arg(path));
    }
}

// Every folder below `top`, deepest first, then `top`.
QStringList foldersBelow(const QString& top) {
    // For top/a/b the result is top/a/b, top/a, top. Links to folders are left out, so the walk
    // stays below `top` and cannot run in a circle.
    QStringList folders;
    const auto entries = QDir(top).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) folders += foldersBelow(entry.filePath());
    folders.append(top);
    return folders;
}
}  // namespace

QString findBundleRoot(const QString& extractionDir, const QString& executableName) {
    // Searches level by level, so the match nearest the top wins, and names are sorted within a
    // folder to keep the choice stable. Without a match the extraction folder itself is returned,
    // and installOver refuses it if it has no marker.
    std::queue<QString> queue;
    queue.push(extractionDir);
    while (!queue.empty()) {
        const QString current = queue.front();
        queue.pop();
        if (kindOf(current + QLatin1Char('/') + executableName) == Kind::file &&
            kindOf(current + QStringLiteral("/data")) == Kind::directory)
            return current;
        const auto subdirectories = QDir(current).entryInfoList(
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& sub : subdirectories) queue.push(sub.filePath());
    }
    return extractionDir;
}

QStringList readInstallationMarker(const QString& dir) {
    const QString path = dir + QLatin1Char('/') + kMarker;
    if (kindOf(path) != Kind::file) {
        refuse(QStringLiteral("%1 holds no installation marker (%2).").arg(dir, kMarker));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read"), path);
    QStringList paths;
    QSet<QString> seen;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Trimming also drops the carriage return of a CRLF line, so a listed path cannot begin or
        // end with white space.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // One bad line refuses the whole marker: skipping it would leave a file out of the update
        // unnoticed.
        if (!lineComponents(line)) {
            refuse(QStringLiteral("The installation marker %1 names \"%2\", which is not a path "
                                  "inside its folder.")
                       .arg(path, line));
        }
        // The marker does not list itself here; installOver adds it where the order needs it.
        if (line == kMarker || seen.contains(line)) continue;
        seen.insert(line);
        paths.append(line);
    }
    return paths;
}

bool installOver(const QString& root, const QString& installationDir, const InstallStep& observer) {
    // Both paths are made absolute and cleaned so that a relative spelling or a trailing slash
    // does not hide that they are the same folder.
    const QString source = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString installation = QDir::cleanPath(QFileInfo(installationDir).absoluteFilePath());
    if (source == installation) {
        qCInfo(lcInstaller) << "Bundle source and destination are identical, skipping copy.";
        return false;
    }
    if (kindOf(installation) != Kind::directory)
        fail(QStringLiteral("Cannot read the installation"), installation);
    // Held until the function returns, so it covers the checks, the staging and the swap.
    const InstallationLock lock(installation);
    if (!lock.held()) refuse(QStringLiteral("Another update of this installation is under way."));
    // Comes before the markers are read, since finishing an old update replaces the marker and the
    // files. It also clears the journal's name, which mkdir below needs to be free.
    settleJournal(installation);

    if (kindOf(installation + QLatin1Char('/') + kMarker) != Kind::file) {
        refuse(QStringLiteral(
                   "The folder %1 that holds this program has no installation marker (%2): it is "
                   "not a folder this program was installed into as a whole (a shared folder "
                   "holds other programs too), so the update does not change it. Install the new "
                   "version the way this one was installed.")
                   .arg(installation, kMarker));
    }
    const QStringList previous = readInstallationMarker(installation);
    if (kindOf(source + QLatin1Char('/') + kMarker) != Kind::file) {
        refuse(QStringLiteral("The update bundle was refused: it carries no installation marker "
                              "(%1) naming its files.")
                   .arg(kMarker));
    }
    Plan plan;
    plan.install = readInstallationMarker(source);
    plan.install.append(kMarker);  // last: the installation names its new files once all are in
    const QSet<QString> incoming(plan.install.cbegin(), plan.install.cend());
    // If the old marker lists app and old.so and the new one app and new.so, only old.so is
    // removed. Files that neither marker names, such as a user's own, are not touched.
    for (const QString& path : previous) {
        if (!incoming.contains(path)) plan.remove.append(path);
    }
    const QSet<QString> removed(plan.remove.cbegin(), plan.remove.cend());
    // What would stop the renames is found before anything is written.
    for (const QString& path : plan.install) {
        const QStringList parts = path.split(QLatin1Char('/'));
        QString sub;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            sub += (sub.isEmpty() ? QString() : QStringLiteral("/")) + parts[i];
            const Kind kind = kindOf(installation + QLatin1Char('/') + sub);
            if (kind == Kind::none || kind == Kind::directory) continue;
            // A file or link in the way is acceptable only if the plan removes it, because apply
            // does that before it makes folders.
            if (!removed.contains(sub) || kind == Kind::other) {
                refuse(QStringLiteral("The update cannot be installed: %1 in the installation is "
                                      "not a folder.")
                           .arg(sub));
            }
        }
        const Kind kind = kindOf(installation + QLatin1Char('/') + path);
        // A rename cannot put a file over a folder, and after the commit such a failure would come
        // back on each attempt to finish.
        if (kind == Kind::directory || kind == Kind::other) {
            refuse(QStringLiteral("The update cannot be installed: %1 in the installation is "
                                  "not a file.")
                       .arg(path));
        }
    }

    const QString journal = installation + QLatin1Char('/') + kJournal;
    const QString staged = journal + QLatin1Char('/') + kStaged;
    if (mkdir(nativeOf(journal).constData(), 0700) != 0)
        fail(QStringLiteral("Cannot create"), journal);
    step(observer);
    try {
        if (mkdir(nativeOf(staged).constData(), 0700) != 0)
            fail(QStringLiteral("Cannot create"), staged);
        for (const QString& path : plan.install) {
            stage(source, staged, path);
            step(observer);
        }
        // The files were synced as they were copied; this makes their names durable, and the
        // journal's own sync below does the same for the staging folder.
        for (const QString& folder : foldersBelow(staged)) syncPath(folder);
        syncPath(journal);
        step(observer);
        writeCommitted(journal, plan);
        step(observer);
    } catch (...) {
        // The installation's own files are still as they were, so dropping the journal undoes the
        // attempt.
        QDir(journal).removeRecursively();
        throw;
    }
    // Outside the try on purpose: once files may have moved, an error must leave the journal in
    // place for settleJournal to finish.
    apply(installation, plan, observer);
    return true;
}

void finishInterruptedInstallation(const QString& installationDir) {
    try {
        const QString installation = QDir::cleanPath(QFileInfo(installationDir).absoluteFilePath());
        // A quick look without the lock, for the usual case of nothing to do; settleJournal looks
        // again once the lock is held.
        if (kindOf(installation + QLatin1Char('/') + kJournal) == Kind::none) return;
        const InstallationLock lock(installation);
        // Another process is at work and the journal is its own, so it is left alone.
        if (!lock.held()) return;
        settleJournal(installation);
    } catch (const std::exception& error) {
        // Logged and not passed on, so the caller carries on; a journal still there can be settled
        // by a later call.
        qCWarning(lcInstaller) << "Failed to settle an interrupted update:" << error.what();
    }
}
