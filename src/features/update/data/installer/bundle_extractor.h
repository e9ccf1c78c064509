#pragma once

#include <QString>

#include <functional>

// How much a bundle may unpack to: its entries' sizes together and the number of its entries.
struct BundleLimits {
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    qint64 maxEntries = 100000;
};

// Unpacks a gzip tar bundle into `targetDir` (which must exist) and throws UpdateInstallError
// on the first entry it refuses, leaving whatever it wrote inside `targetDir` only:
// - absolute names and names with ".." components;
// - symbolic links whose target is absolute, climbs above the bundle's top, or climbs after
//   descending (a climb through another link could leave the directory);
// - hard links other than to a regular file unpacked before them (those become copies of it);
// - anything written through a link already unpacked (a link as a parent, or at a file's place);
// - device files, FIFOs, sockets and sparse files;
// - more entries or more bytes than `limits` allow.
// Modes lose the set-id and sticky bits and stay at most 0755 (directories and executables) or
// 0644; the owner can always read and write what was unpacked. `afterEntry` runs after each
// entry written.
void extractBundle(const QString& archivePath, const QString& targetDir,
                   const BundleLimits& limits = {}, const std::function<void()>& afterEntry = {});
