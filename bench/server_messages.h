#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Server message objects as a busy organization sends them, for the benchmarks: every key the
// server sends, about 1 KB of rendered HTML in English and Russian, mentions, code, reactions.
namespace bench_data {
extern const QStringList kPeople;
extern const QStringList kEmoji;

// About 1,000 characters of the server's HTML.
QString htmlContent(QRandomGenerator& random, int index);
// The same for the index-th message on every call, whatever was drawn before.
QString htmlContentOf(int index);
// One message object; every fourth is a direct message.
QJsonObject serverMessage(QRandomGenerator& random, int index);
// The server's answer to a message request holding `count` messages, compact, the same on
// every call.
QByteArray serverPage(int count);
}  // namespace bench_data
