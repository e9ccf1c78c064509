#pragma once

#include <QString>

#include <optional>

// The MIME type registered for the extension of a file name (the text after its last ".", in
// lower case); none for an unknown extension or a name without one.
std::optional<QString> mimeTypeForFileName(const QString& fileName);
