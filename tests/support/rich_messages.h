#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FakeChatServer;

// Message bodies as the server renders them, with everything a conversation shows: emphasis,
// links, mentions, emoji, code, quotes, lists, a table, math, a spoiler holding a picture, an
// uploaded picture, file and video, and a call. The uploads they link are served by
// serveRichUploads, under /user_uploads/2/.
namespace rich_messages {
// The organization's meeting address that the call message links.
inline constexpr const char* kMeetingAddress = "https://meet.corvalund.test";
// Upload paths, as the message bodies link them.
inline constexpr const char* kImagePath = "/user_uploads/2/4e/harbour.png";
inline constexpr const char* kFilePath = "/user_uploads/2/7c/release-plan.pdf";
inline constexpr const char* kVideoPath = "/user_uploads/2/9a/standup.mp4";

// The bodies, oldest first; the self user (id 42) is mentioned in one.
QStringList bodies();
// A 1600x1067 picture of a harbour at dusk, PNG.
QByteArray harbourPng();
// A small PDF document.
QByteArray releasePlanPdf();
// Serves the picture, its 840x560 thumbnail and the PDF at their upload paths, and the video
// when `video` is not empty. Whether a request needs the credential is the server's gate's
// business, as for the API.
void serveRichUploads(FakeChatServer& server, const QByteArray& video = {});
}  // namespace rich_messages
