#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

// A colour text that is no hexadecimal number, or one too large for 32 bits.
class ColorFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The server address of an API base address ("https://chat.example.com/api/v1" or ".../json"
// become "https://chat.example.com"): surrounding blanks, the API suffix and one trailing "/"
// go.
QString extractOrganizationBaseUrl(const QString& url);

// The one form of a server address used for the stored organization, the credential scope and
// every request: trimmed, scheme and host in lower case, without trailing "/". Path, port and
// query stay as typed. A text that is no absolute address comes back trimmed only.
QString normalizeServerAddress(const QString& address);

// The sign-in form's e-mail check: an error text, or none when the text is acceptable.
std::optional<QString> validateEmail(const std::optional<QString>& text);

// The organization link check of the address screen and dialog: after trimming, empty (nothing
// to check yet) or an https address with a host.
bool isOrganizationLinkAcceptable(const QString& text);

// Standard Base64 (with padding) of the text's UTF-8 bytes.
QString b64(const QString& text);

// An ISO-8601 date-time; none for none, "" or a text that does not parse. A text without an
// offset is local time.
std::optional<QDateTime> dateTimeFromJson(const std::optional<QString>& text);

// A colour as 0xAARRGGBB from "#RRGGBB", "RRGGBB" (both opaque) or "#AARRGGBB"; any other hex
// text is read as it stands, so "#abc" is 0x00000abc. Throws ColorFormatError.
quint32 parseColor(const QString& text);

// Whether a message whose first link target is `link` is a call: the link lies on the
// organization's meeting address (same web scheme, host and port). Messages that merely cite
// some meeting address elsewhere are not calls.
bool isMeetingLink(const QString& link, const QString& meetingAddress);
// A call's name: the last path segment of its link, decoded; "" when there is none.
QString meetingName(const QString& link);

// Links in messages come from other people: these decide what may reach the desktop and what
// needs the user's word first. Each reads the current organization's base address
// (AppConstants::baseUrl) unless given one.

// http and https; with contact schemes also mailto and tel. Nothing else, whatever its case.
bool isAllowedUrlScheme(const QUrl& url, bool allowContactSchemes = true);

// Whether a web address leads away from the organization's server: another host or another
// effective port (the schemes themselves are not compared). Any other scheme is not external;
// without a usable base every web address is.
bool isExternalToBase(const QUrl& url);
bool isExternalToBase(const QUrl& url, const QString& baseUrl);

// A link's text as an address: one with a scheme as it stands, a relative one (path, query,
// fragment, "//host") resolved against the base; none for no text, blank text, a text that is
// no address, or a relative one without a base that has a scheme.
std::optional<QUrl> parseUrlWithBase(const std::optional<QString>& text);
std::optional<QUrl> parseUrlWithBase(const std::optional<QString>& text, const QString& baseUrl);

// The upload a tap on a message link downloads rather than opens: the trimmed link when it is
// a path under "/user_uploads/", else the path of the address it resolves to when that lies
// under "/user_uploads/" on the organization's own server; none for every other link.
std::optional<QString> uploadPathOfLink(const QString& href);
std::optional<QString> uploadPathOfLink(const QString& href, const QString& baseUrl);

// A mail or telephone address as it may go to the desktop's handler: without the fields that
// make a mail program attach a file of the reader's ("attach", "attachment", in any case or
// escaped spelling). Any other address comes back unchanged.
QUrl withoutAttachmentFields(const QUrl& url);

// Whether opening the address needs the user's word first: a web address away from the
// organization's server, and every mail or telephone address (it starts another program with
// what the sender wrote).
bool needsLaunchConfirmation(const QUrl& url);
bool needsLaunchConfirmation(const QUrl& url, const QString& baseUrl);

// The address as the launch question names it: its host, in the ASCII ("xn--") form when it
// is not plain ASCII (a host that mixes scripts reads as another); the whole address when it
// has no host, escaped when it is not plain ASCII.
QString launchQuestionAddress(const QUrl& url);

// The first double-quoted href of a message's HTML that reads as an http or https address
// (relative ones completed with the base), as text; "" when none does.
QString extractMeetingLink(const QString& html);
QString extractMeetingLink(const QString& html, const QString& baseUrl);

// The lower-case text after the last "." of the address's last path segment; none without a
// dot, without a segment, or for a text that is no address.
std::optional<QString> extractFileExtension(const QString& url);

// Width and height from a server thumbnail's name at the very end of the address
// (".../840x560.webp", any case, webp, png, jpg or jpeg); none otherwise.
std::optional<QSize> extractDimensionsFromUrl(const QString& url);
