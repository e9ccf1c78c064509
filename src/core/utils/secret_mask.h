#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Masking of credentials before anything reaches a log: header values, JSON fields at any
// depth, query values and `name=value` pairs in text (JSON strings included), matched by name
// in any letter case, and the user-info of addresses.
inline constexpr auto kSecretMask = "********";

bool isSecretName(QStringView name);
// Text with secret `name=value` pairs, hidden form inputs and addresses' user-info masked.
QString maskText(QString text);
QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers);
QString maskUrl(const QUrl& url);
// A body for the log, masked, at most `limit` characters and a note when it was cut: JSON
// indented by two spaces, else text. Only its start is read, however long it is.
QString maskBody(const QByteArray& body, qsizetype limit = 8000);
