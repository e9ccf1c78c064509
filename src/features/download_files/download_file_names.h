#pragma once

#include <QString>

#include <optional>

// How a downloaded attachment is named on disk. The name comes from a link in someone's
// message, so it is made harmless before it touches the file system: no separators, no control
// or bidirectional-override characters, never "." or "..", and short enough for the file
// system with room for a " (n)" and a ".part".
namespace download_file_names {

// The longest file name the file systems take, in bytes of UTF-8.
inline constexpr int kMaxNameBytes = 255;
// Added to a name while its download runs.
inline constexpr auto kPartSuffix = ".part";
// The name used when nothing usable is left of the link's.
inline constexpr auto kFallbackName = "downloaded_file";

// The last segment of the link's path, percent-decoded ("" for a path ending in "/"); none
// when the path has no segment at all.
std::optional<QString> fileNameOfLink(const QString& href);

// The text after the last ".", in lower case; "" without a dot or with the dot last.
QString extractExtension(const QString& name);
// The text before the last "." unless that dot is the first character, else the whole name;
// the fallback name for "".
QString extractFileNameWithoutExtension(const QString& name);
// Without \ / : * ? " < > |, control and bidirectional formatting characters, trimmed; the
// fallback name when nothing but dots (or nothing) is left.
QString sanitizeFileName(const QString& name);
// The same for a text shown to the user: control and bidirectional formatting characters
// removed, so a name cannot reorder what is drawn after it.
QString displayFileName(const QString& name);

// The name a file called `fileName` is saved under, the `copy`-th when earlier ones exist
// (0: "name.ext", 1: "name (1).ext", ...), its base shortened until it and its ".part" fit.
QString savedFileName(const QString& fileName, int copy = 0);

}  // namespace download_file_names
