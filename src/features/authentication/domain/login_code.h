#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The browser sign-in's one-time key and the code the server shows after the sign-in: hex text
// of IV (12 bytes), ciphertext, GCM tag (16 bytes), the login token encrypted under the key.

// A code that is not well-formed hex, is too short, or decrypts to text that is not UTF-8. Its
// message is shown to the user as it is.
class LoginCodeFormatError : public std::runtime_error {
public:
    explicit LoginCodeFormatError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// A well-formed code whose tag does not verify under the key: made for another attempt, or
// altered.
class LoginCodeMismatchError : public std::runtime_error {
public:
    LoginCodeMismatchError() : std::runtime_error("The login code does not match this attempt") {}
};

// 32 bytes from the system's secure random source; throws when it has none to give.
QByteArray generateLoginKey();

// Surrounding white space removed, two digits per byte, either case.
QByteArray decodeLoginCodeHex(const QString& code);

// The login token inside `code`, decrypted with AES-256-GCM under `key` (32 bytes).
QString decryptLoginCode(const QString& code, const QByteArray& key);

// Overwrites the bytes in place, in every copy that shares them.
void wipeBytes(QByteArray& bytes);
