#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The file in an installation's folder that names the installation's own files, one relative
// path a line ('#' starts a comment). `cmake --install` writes it; an update changes only a
// folder that holds it, and only the files it lists. A bundle carries the new one.
inline constexpr char kInstallationMarker[] = ".corvalund-installation";
// The folder inside the installation where an update stages its files before it commits.
inline constexpr char kInstallationJournal[] = ".corvalund-update";

// Runs after each step of an installation that changes what is on disk.
using InstallStep = std::function<void()>;

// The new installation's root inside an unpacked bundle: breadth-first from `extractionDir`,
// the first directory holding a file named `executableName` and a directory "data" (links are
// not followed); `extractionDir` itself when none does.
QString findBundleRoot(const QString& extractionDir, const QString& executableName);

// The paths a marker in `dir` lists. Throws UpdateInstallError when there is none or when a
// line is not a plain relative path inside the folder.
QStringList readInstallationMarker(const QString& dir);

// Puts the files the bundle's marker lists over the installation that `installationDir`'s
// marker describes: they are staged in the installation's journal folder and synced, the
// journal is committed, then each file is renamed into place and the files only the old marker
// lists are removed. Files the markers do not name are left alone. Before the commit the
// installation is untouched; after it an interruption is finished by
// finishInterruptedInstallation(). Symbolic links are installed as links and must stay inside
// the installation. Throws UpdateInstallError. Returns false when the two paths are the same
// directory (nothing copied).
bool installOver(const QString& root, const QString& installationDir, const InstallStep& step = {});

// Called at start: completes an installation that was committed and then interrupted, or
// removes the staging of one interrupted before its commit, so the installation is wholly the
// new one or wholly the old one. Does nothing while another process is installing there.
// Never throws; failures are logged.
void finishInterruptedInstallation(const QString& installationDir);
