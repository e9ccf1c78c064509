#pragma once

#include <QString>

// Unpacks a gzip tar bundle into `targetDir` (which must exist) and throws UpdateInstallError
// on the first entry it refuses, leaving whatever it wrote inside `targetDir` only:
// - absolute names and names with ".." components;
// - symbolic links whose target is absolute, climbs above the bundle's top, or climbs after
//   descending (a climb through another link could leave the directory); hard links whose
//   target is such a name (others are skipped: the bundle keeps one copy);
// - anything written through a link already unpacked (a link as a parent, or at a file's place);
// - device files, FIFOs and sockets.
// Modes lose the set-id and sticky bits and stay at most 0755 (directories and executables) or
// 0644; the owner can always read and write what was unpacked.
void extractBundle(const QString& archivePath, const QString& targetDir);
