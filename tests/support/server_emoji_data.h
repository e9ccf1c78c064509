#pragma once

#include <QJsonObject>
#include <QString>

class FakeChatServer;

// The server's emoji data file, as the register answer's `server_emoji_data_url` names it:
// {"code_to_names": {code: [names, canonical first]}} for a few dozen emoji, among them the six
// quick reactions, keycaps, flags, joined sequences (one spelled with a variation selector, as
// the server spells a few) and a skin-tone variant.
namespace server_emoji_data {
inline const QString kPath = QStringLiteral("/static/generated/emoji/emoji_api.json");

QJsonObject document();
// Serves document() at `path`, for anyone, as the server serves its static files.
void serve(FakeChatServer& server, const QString& path = kPath);
}  // namespace server_emoji_data
