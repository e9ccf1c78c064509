#pragma once

#include <QString>

// The one rule by which every way a file reaches a message (picked, dropped, pasted, kept from
// a message under edit) tells images from other files.

// The part of a file name after its last ".", in lower case; "" when there is no "." or it is
// the last character. The name is a bare file name: separators are not looked at.
QString extensionOf(const QString& name);

// Whether the extension is one of png, jpg, jpeg, gif, webp, bmp, heic, heif, svg, compared
// exactly: callers lower-case first.
bool isImageExtension(const QString& extension);

// isImageExtension of extensionOf the name.
bool hasImageExtension(const QString& name);
