/*
 * Unpacks a gzip tar archive in one pass, entry by entry, as libarchive yields the headers.
 * extractEntry checks an entry's name, kind, link and announced size before it touches the disk,
 * then hands files and hard links to writers that count each block before writing it. An Unpacking
 * value carries the running totals and the paths of finished files from one entry to the next, so
 * the order of entries matters: a hard link finds only what came before it. The first failure
 * throws and ends the pass, and what was written so far stays for the caller to remove.
 */
#include "features/update/data/installer/bundle_extractor.h"

#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "features/update/data/installer/update_install_error.h"

namespace {
[[noreturn]] void refuse(const QString& what, const QString& name) {
    throw UpdateInstallError(
        QStringLiteral("The update bundle was refused: %1 (\"%2\").").arg(what, name));
}

// Reads errno, so it has to run before another system call can change it.
QString systemError(const QString& action, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(action, path, QString::fromLocal8Bit(strerror(errno)));
}

// The entry's name as components below the top: "./a//b/" -> [a, b]; [] is the top itself.
QStringList componentsOf(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) refuse(QStringLiteral("an absolute name"), name);
    QStringList components;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        // Refused wherever it stands, even in \"a/../b\", which would end inside: no later step
        // then has to resolve a climb.
        if (part == QLatin1String("..")) refuse(QStringLiteral("a name that climbs out"), name);
        components.append(part);
    }
    return components;
}

// A symbolic link target may climb only at its start and no higher than the link's directory,
// then descend: it then names a place inside the bundle however its parts resolve.
void checkLinkTarget(const QStringList& linkComponents, const QString& target,
                     const QString& name) {
    if (target.startsWith(QLatin1Char('/')))
        refuse(QStringLiteral("a link to an absolute path"), name);
    // The number of folders between the link and the top. A link a/b/l has three components and so
    // a depth of 2: \"../../x\" is accepted, while a third \"..\" brings the depth to -1 and is
    // refused.
    qsizetype depth = linkComponents.size() - 1;
    bool descended = false;
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // In \"x/../y\" the part x may itself be a link, and \"..\" would then start from
            // wherever x leads, so counting parts no longer tells where the target ends.
            if (descended || --depth < 0)
                refuse(QStringLiteral("a link that leaves the bundle"), name);
        } else {
            descended = true;
        }
    }
}

// One execute bit for anyone makes a file count as executable. So 04777 becomes 0755, 0666 becomes
// 0644 and 0400 becomes 0600, while a directory of 0555 becomes 0755 so that entries can still be
// created in it.
mode_t maskedMode(mode_t mode, bool directory) {
    if (directory) return (mode & 0755) | 0700;
    return (mode & 0111) ? (mode & 0755) | 0600 : (mode & 0644) | 0600;
}

// Creates the missing parents of `components` below `top`; an existing parent must be a real
// directory, never a link.
QString parentOf(const QString& top, const QStringList& components, const QString& name) {
    QString path = top;
    // The last component is left to the caller. For [a, b, c] the loop visits top/a and top/a/b
    // and returns the latter; for a single component it returns `top` unchanged.
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        path += QLatin1Char('/') + components[i];
        const QByteArray native = path.toLocal8Bit();
        struct stat info {};
        // lstat looks at the name itself, where stat would report a link to a directory as a
        // directory. It runs for each level, since an earlier entry may have put a link at any of
        // them.
        if (lstat(native.constData(), &info) == 0) {
            if (S_ISLNK(info.st_mode))
                refuse(QStringLiteral("a file written through a link"), name);
            if (!S_ISDIR(info.st_mode)) refuse(QStringLiteral("a file below a file"), name);
        } else if (mkdir(native.constData(), 0700) != 0) {
            // A parent made here stays at 0700 unless the archive has an entry of its own for it,
            // which then sets the mode.
            throw UpdateInstallError(systemError(QStringLiteral("Cannot create"), path));
        }
    }
    return path;
}

void setMode(const QString& path, mode_t mode) {
    if (chmod(path.toLocal8Bit().constData(), mode) != 0)
        throw UpdateInstallError(systemError(QStringLiteral("Cannot set the mode of"), path));
}

// What one unpacking has written so far and may still write.
struct Unpacking {
    // Borrowed: extractBundle owns the reader and frees it.
    archive* reader;
    QString top;
    BundleLimits limits;
    qint64 bytes = 0;
    qint64 entries = 0;
    // The regular files unpacked so far, by their path: what a hard link may copy.
    std::unordered_set<std::string> files;

    void count(qint64 size, const QString& name) {
        // Comparing with the room left avoids the overflow that adding first could cause. With a
        // limit of 100 and 90 used, 10 passes and 11 is refused. Callers count before they write,
        // so the limit holds on disk too.
        if (size < 0 || size > limits.maxBytes - bytes)
            refuse(QStringLiteral("it unpacks to more than %1 bytes").arg(limits.maxBytes), name);
        bytes += size;
    }
};

// The guard holds the address of a local int instead of owning memory, so that variable must be
// declared before the guard and outlive it.
struct FdCloser {
    void operator()(const int* handle) const { close(*handle); }
};
using FdGuard = std::unique_ptr<const int, FdCloser>;

// The caller owns the descriptor returned. A regular file already at the path is emptied and
// written anew, so the later of two entries with one name wins. The 0600 mode lasts until the
// caller has written the content and sets the final one.
int createFile(const QString& path, const QString& name) {
    // O_NOFOLLOW: a link unpacked earlier at this name is not written through.
    const int fd = open(path.toLocal8Bit().constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP) refuse(QStringLiteral("a file written through a link"), name);
        throw UpdateInstallError(systemError(QStringLiteral("Cannot create"), path));
    }
    return fd;
}

void writeAll(int fd, const char* data, size_t size, const QString& path) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        // A signal that arrives before anything is written is no failure; a short write just goes
        // round the loop again with the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw UpdateInstallError(systemError(QStringLiteral("Cannot write"), path));
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void writeFile(Unpacking& unpacking, const QString& path, mode_t mode, const QString& name) {
    const int fd = createFile(path, name);
    const FdGuard guard(&fd);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    // The offset at which the next block has to start, which is the sum of the sizes written so
    // far.
    la_int64_t expected = 0;
    for (;;) {
        const int status = archive_read_data_block(unpacking.reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK)
            throw UpdateInstallError(
                QString::fromLocal8Bit(archive_error_string(unpacking.reader)));
        // Blocks follow each other without holes: a hole is a sparse file's, never written.
        if (offset != expected) refuse(QStringLiteral("a sparse file"), name);
        unpacking.count(static_cast<qint64>(size), name);
        writeAll(fd, static_cast<const char*>(block), size, path);
        expected += static_cast<la_int64_t>(size);
    }
    // Set through the descriptor, so it reaches the file just written whatever the path names by
    // now.
    if (fchmod(fd, mode) != 0)
        throw UpdateInstallError(systemError(QStringLiteral("Cannot set the mode of"), path));
    // Recorded only once complete, so a hard link cannot copy a half-written file.
    unpacking.files.insert(path.toStdString());
}

// A hard link becomes a new file with the bytes and mode of the file it names.
void copyHardLink(Unpacking& unpacking, const QString& source, const QString& path,
                  const QString& name) {
    const int in = open(source.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) throw UpdateInstallError(systemError(QStringLiteral("Cannot read"), source));
    const FdGuard inGuard(&in);
    struct stat info {};
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode))
        refuse(QStringLiteral("a hard link to something other than a file"), name);
    const int out = createFile(path, name);
    const FdGuard outGuard(&out);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw UpdateInstallError(systemError(QStringLiteral("Cannot read"), source));
        if (got == 0) break;
        // Copies take real space and count like any other content. Under a limit of 2048 MiB, a
        // file of 300 MiB and five links to it make 1800 MiB, and the sixth link is refused.
        unpacking.count(got, name);
        writeAll(out, buffer, static_cast<size_t>(got), path);
    }
    // The source's mode was already masked when writeFile set it, so it can be taken over as it
    // is.
    if (fchmod(out, info.st_mode & 07777) != 0)
        throw UpdateInstallError(systemError(QStringLiteral("Cannot set the mode of"), path));
    unpacking.files.insert(path.toStdString());
}

void extractEntry(Unpacking& unpacking, archive_entry* entry) {
    const QString& top = unpacking.top;
    const char* rawName = archive_entry_pathname(entry);
    const QString name = QString::fromUtf8(rawName ? rawName : "");
    const QStringList components = componentsOf(name);
    const mode_t type = archive_entry_filetype(entry);
    const mode_t mode = archive_entry_perm(entry);

    // Counted before the comparison and for entries that write nothing too: a limit of 100000
    // accepts the 100000th entry and refuses the next.
    if (++unpacking.entries > unpacking.limits.maxEntries)
        refuse(QStringLiteral("it holds more than %1 entries").arg(unpacking.limits.maxEntries),
               name);
    if (archive_entry_sparse_count(entry) > 0) refuse(QStringLiteral("a sparse file"), name);
    const char* hardlink = archive_entry_hardlink(entry);
    const QStringList hardlinkComponents =
        hardlink ? componentsOf(QString::fromUtf8(hardlink)) : QStringList();
    if (hardlink) {
        // A hard link names its file from the archive's top, not from the link's own folder.
        // Joining the cleaned components gives the same spelling that writeFile recorded, so
        // \"./a//b\" and \"a/b\" find the same file.
        const QString source = top + QLatin1Char('/') + hardlinkComponents.join(QLatin1Char('/'));
        if (hardlinkComponents.isEmpty() || !unpacking.files.count(source.toStdString()))
            refuse(QStringLiteral("a hard link to no file unpacked before it"), name);
    }
    if (type == AE_IFCHR || type == AE_IFBLK || type == AE_IFIFO || type == AE_IFSOCK)
        refuse(QStringLiteral("a device file, FIFO or socket"), name);
    // What a regular entry announces counts before it is read.
    if (!hardlink && type == AE_IFREG && archive_entry_size_is_set(entry) &&
        archive_entry_size(entry) > unpacking.limits.maxBytes - unpacking.bytes)
        refuse(QStringLiteral("it unpacks to more than %1 bytes").arg(unpacking.limits.maxBytes),
               name);

    if (components.isEmpty()) {
        // The bundle's top itself: only its mode counts.
        if (type != AE_IFDIR) refuse(QStringLiteral("an entry without a name"), name);
        setMode(top, maskedMode(mode, true));
        return;
    }
    const QString parent = parentOf(top, components, name);
    const QString path = parent + QLatin1Char('/') + components.last();
    const QByteArray native = path.toLocal8Bit();
    struct stat existing {};
    // Looked up after parentOf has made the parents, and without following a link at the last
    // component.
    const bool exists = lstat(native.constData(), &existing) == 0;

    // Handled before the switch because libarchive has no file type that stands for a hard link.
    if (hardlink) {
        const QString source = top + QLatin1Char('/') + hardlinkComponents.join(QLatin1Char('/'));
        // createFile empties its target, so a file copied onto itself would be lost before the
        // first read.
        if (source == path) refuse(QStringLiteral("a hard link to itself"), name);
        copyHardLink(unpacking, source, path, name);
        return;
    }
    switch (type) {
        case AE_IFREG:
            writeFile(unpacking, path, maskedMode(mode, false), name);
            return;
        case AE_IFDIR:
            // setMode follows links, so without this test the mode would be set on whatever the
            // link points to.
            if (exists && S_ISLNK(existing.st_mode))
                refuse(QStringLiteral("a directory at a link's place"), name);
            if (!exists && mkdir(native.constData(), 0700) != 0)
                throw UpdateInstallError(systemError(QStringLiteral("Cannot create"), path));
            setMode(path, maskedMode(mode, true));
            return;
        case AE_IFLNK: {
            const char* rawTarget = archive_entry_symlink(entry);
            const QString target = QString::fromUtf8(rawTarget ? rawTarget : "");
            if (target.isEmpty()) return;
            checkLinkTarget(components, target, name);
            // symlink() does not replace an existing name. Only an old link is cleared away; a
            // file or a directory in its place makes the call below fail.
            if (exists && S_ISLNK(existing.st_mode) && unlink(native.constData()) != 0)
                throw UpdateInstallError(systemError(QStringLiteral("Cannot replace"), path));
            if (symlink(target.toLocal8Bit().constData(), native.constData()) != 0)
                throw UpdateInstallError(
                    systemError(QStringLiteral("Cannot create the link"), path));
            return;
        }
        default:
            return;  // other kinds carry nothing an installation needs
    }
}

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
}  // namespace

void extractBundle(const QString& archivePath, const QString& targetDir, const BundleLimits& limits,
                   const std::function<void()>& afterEntry) {
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    if (!reader) throw UpdateInstallError(QStringLiteral("Cannot read the update bundle."));
    // Only these two formats are enabled, so libarchive rejects an archive of another kind.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.toLocal8Bit().constData(),
                                   64 * 1024) != ARCHIVE_OK) {
        throw UpdateInstallError(QString::fromLocal8Bit(archive_error_string(reader.get())));
    }
    Unpacking unpacking{reader.get(), targetDir, limits, 0, 0, {}};
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // ARCHIVE_WARN still delivers a usable entry; other results end the unpacking.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            throw UpdateInstallError(QString::fromLocal8Bit(archive_error_string(reader.get())));
        // The entry belongs to the reader, which reuses it for the next header, so nothing may
        // keep a pointer to it.
        extractEntry(unpacking, entry);
        // An exception from the callback passes straight through and so stops the unpacking
        // between two entries.
        if (afterEntry) afterEntry();
    }
}
