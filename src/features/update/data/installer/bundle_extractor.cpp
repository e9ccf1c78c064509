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

#include "features/update/data/installer/update_install_error.h"

namespace {
[[noreturn]] void refuse(const QString& what, const QString& name) {
    throw UpdateInstallError(
        QStringLiteral("The update bundle was refused: %1 (\"%2\").").arg(what, name));
}

QString systemError(const QString& action, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(action, path, QString::fromLocal8Bit(strerror(errno)));
}

// The entry's name as components below the top: "./a//b/" -> [a, b]; [] is the top itself.
QStringList componentsOf(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) refuse(QStringLiteral("an absolute name"), name);
    QStringList components;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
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
    qsizetype depth = linkComponents.size() - 1;
    bool descended = false;
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (descended || --depth < 0)
                refuse(QStringLiteral("a link that leaves the bundle"), name);
        } else {
            descended = true;
        }
    }
}

mode_t maskedMode(mode_t mode, bool directory) {
    if (directory) return (mode & 0755) | 0700;
    return (mode & 0111) ? (mode & 0755) | 0600 : (mode & 0644) | 0600;
}

// Creates the missing parents of `components` below `top`; an existing parent must be a real
// directory, never a link.
QString parentOf(const QString& top, const QStringList& components, const QString& name) {
    QString path = top;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        path += QLatin1Char('/') + components[i];
        const QByteArray native = path.toLocal8Bit();
        struct stat info {};
        if (lstat(native.constData(), &info) == 0) {
            if (S_ISLNK(info.st_mode))
                refuse(QStringLiteral("a file written through a link"), name);
            if (!S_ISDIR(info.st_mode)) refuse(QStringLiteral("a file below a file"), name);
        } else if (mkdir(native.constData(), 0700) != 0) {
            throw UpdateInstallError(systemError(QStringLiteral("Cannot create"), path));
        }
    }
    return path;
}

void setMode(const QString& path, mode_t mode) {
    if (chmod(path.toLocal8Bit().constData(), mode) != 0)
        throw UpdateInstallError(systemError(QStringLiteral("Cannot set the mode of"), path));
}

void writeFile(archive* reader, const QString& path, mode_t mode, const QString& name) {
    const QByteArray native = path.toLocal8Bit();
    // O_NOFOLLOW: a link unpacked earlier at this name is not written through.
    const int fd =
        open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP) refuse(QStringLiteral("a file written through a link"), name);
        throw UpdateInstallError(systemError(QStringLiteral("Cannot create"), path));
    }
    const auto closer = [](const int* handle) { close(*handle); };
    std::unique_ptr<const int, decltype(closer)> guard(&fd, closer);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK)
            throw UpdateInstallError(QString::fromLocal8Bit(archive_error_string(reader)));
        if (pwrite(fd, block, size, offset) != static_cast<ssize_t>(size))
            throw UpdateInstallError(systemError(QStringLiteral("Cannot write"), path));
    }
    if (fchmod(fd, mode) != 0)
        throw UpdateInstallError(systemError(QStringLiteral("Cannot set the mode of"), path));
}

void extractEntry(archive* reader, archive_entry* entry, const QString& top) {
    const char* rawName = archive_entry_pathname(entry);
    const QString name = QString::fromUtf8(rawName ? rawName : "");
    const QStringList components = componentsOf(name);
    const mode_t type = archive_entry_filetype(entry);
    const mode_t mode = archive_entry_perm(entry);

    if (const char* hardlink = archive_entry_hardlink(entry)) {
        // Only the name is checked: a link inside the bundle is skipped.
        componentsOf(QString::fromUtf8(hardlink));
        return;
    }
    if (type == AE_IFCHR || type == AE_IFBLK || type == AE_IFIFO || type == AE_IFSOCK)
        refuse(QStringLiteral("a device file, FIFO or socket"), name);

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
    const bool exists = lstat(native.constData(), &existing) == 0;

    switch (type) {
        case AE_IFREG:
            writeFile(reader, path, maskedMode(mode, false), name);
            return;
        case AE_IFDIR:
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

void extractBundle(const QString& archivePath, const QString& targetDir) {
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    if (!reader) throw UpdateInstallError(QStringLiteral("Cannot read the update bundle."));
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.toLocal8Bit().constData(),
                                   64 * 1024) != ARCHIVE_OK) {
        throw UpdateInstallError(QString::fromLocal8Bit(archive_error_string(reader.get())));
    }
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            throw UpdateInstallError(QString::fromLocal8Bit(archive_error_string(reader.get())));
        extractEntry(reader.get(), entry, targetDir);
    }
}
