#pragma once

#include <QString>

// The new installation's root inside an unpacked bundle: breadth-first from `extractionDir`,
// the first directory holding a file named `executableName` and a directory "data" (links
// followed, each directory visited once); `extractionDir` itself when none does.
QString findBundleRoot(const QString& extractionDir, const QString& executableName);

// Puts the bundle's `root` over `installationDir`: the installation is copied to a sibling
// staging directory, the root copied over that (files replaced by new files, the rest of the
// installation kept), and the staging directory swapped in by a rename. Until that rename the
// installation is untouched; after it the old copy is removed. Throws UpdateInstallError.
// Returns false when the two paths are the same directory (nothing copied).
bool installOver(const QString& root, const QString& installationDir);
