#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

// Masking of credentials before anything reaches a log: header values, JSON fields at any
// depth, query values and `name: value` or `name=value` pairs in text (JSON strings included),
// matched by name in any letter case, and the user-info of addresses. A name is a secret's when
// it is one of a few known ones or ends in a word such as "password", "token", "secret",
// "authorization" or "cookie" ("X-Api-Token", "Set-Cookie", "new_password").
// Besides, the credentials a request carried (`held`, see heldSecrets) are masked wherever their
// values show again, under whatever name.
inline constexpr auto kSecretMask = "********";

bool isSecretName(QStringView name);
// Text with secret `name=value` pairs, hidden form inputs, addresses' user-info and held values
// masked.
QString maskText(QString text, const QStringList& held = {});
QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QStringList& held = {});
QString maskUrl(const QUrl& url, const QStringList& held = {});
// A body for the log, masked, at most `limit` characters and a note when it was cut: JSON
// indented by two spaces, else text. Only its start is read, however long it is.
QString maskBody(const QByteArray& body, qsizetype limit = 8000, const QStringList& held = {});

// Credential values, in the form masking wants them: too short ones dropped (they would mask
// every chance match), repeats dropped, longest first (a pair before its parts).
QStringList heldSecrets(QStringList values);
