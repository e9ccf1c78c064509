#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Masking of credentials before anything reaches a log: header values, JSON fields at any
// depth, query values and `name=value` pairs in text, matched by name in any letter case.
inline constexpr auto kSecretMask = "********";

bool isSecretName(QStringView name);
QJsonValue maskJson(const QJsonValue& value);
QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers);
QString maskUrl(const QUrl& url);
// A body for the log: indented JSON when it parses, else text; masked, at most `limit` chars.
QString maskBody(const QByteArray& body, qsizetype limit = 8000);
