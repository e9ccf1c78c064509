#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Pictures held only in memory (a pasted image being uploaded), lent to the views under an
// address of their own, "preview:<n>", for as long as their owner keeps them lent. The bytes
// are shared, not copied. Safe to read from any thread.
namespace PreviewBytes {

// Lends the bytes; the address stays valid until withdraw() is called with it.
QString lend(const QByteArray& bytes);
// Takes back what the address lent; an unknown address does nothing.
void withdraw(const QString& address);
// The bytes lent under the address; none for another address or one withdrawn.
std::optional<QByteArray> find(const QUrl& address);
// Whether the address is of this kind, lent or not.
bool isPreviewAddress(const QUrl& address);

}  // namespace PreviewBytes
