/*
 * Builds the JSON records and answers that tests hand to a fake chat server. serverUser() returns
 * a bare object to be placed in a larger answer, while messagesPage() and ownUserAnswer() return
 * complete successful responses. The caller supplies what a test varies, such as ids and
 * addresses; the rest is fixed here.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "fake_chat_server.h"

// A user as the server lists it: a member without an avatar or profile fields.
inline QJsonObject serverUser(qint64 id, const QString& name, const QString& email,
                              bool active = true, bool bot = false) {
    // bot_type stays null even with bot set, and role stays 400 with the admin, owner and guest
    // flags false, so no argument changes the user's rank. The address goes in email;
    // delivery_email is null.
    return QJsonObject{{"user_id", id},
                       {"email", email},
                       {"full_name", name},
                       {"is_active", active},
                       {"is_admin", false},
                       {"is_owner", false},
                       {"is_guest", false},
                       {"is_bot", bot},
                       {"role", 400},
                       {"timezone", "Europe/Berlin"},
                       {"avatar_url", QJsonValue::Null},
                       {"avatar_version", 1},
                       {"date_joined", "2024-01-01T00:00:00+00:00"},
                       {"delivery_email", QJsonValue::Null},
                       {"bot_type", QJsonValue::Null},
                       {"profile_data", QJsonObject{}}};
}

// The server's answer to a messages request: these messages, all of history.
inline FakeResponse messagesPage(const QJsonArray& messages) {
    // With both ends reported as found, a client has no reason to ask for older or newer messages.
    // The anchor is 0 whatever the messages are, and an empty array gives an empty page with the
    // same flags.
    return FakeResponse::success({{"messages", messages},
                                  {"found_oldest", true},
                                  {"found_newest", true},
                                  {"found_anchor", true},
                                  {"history_limited", false},
                                  {"anchor", 0}});
}

// The server's answer about the signed-in user: Mira Olsen, a member, without an avatar.
inline FakeResponse ownUserAnswer(qint64 userId, const QString& timezone,
                                  const QString& email = QStringLiteral("me@corvalund.test")) {
    // A default-constructed QJsonValue is null, so avatar_url is present with a null value and not
    // left out.
    return FakeResponse::success({{"user_id", userId},
                                  {"email", email},
                                  {"full_name", "Mira Olsen"},
                                  {"role", 400},
                                  {"is_admin", false},
                                  {"is_owner", false},
                                  {"is_guest", false},
                                  {"is_bot", false},
                                  {"is_active", true},
                                  {"timezone", timezone},
                                  {"avatar_url", QJsonValue()}});
}
