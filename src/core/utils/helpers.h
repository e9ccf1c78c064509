#pragma once

#include <QDateTime>
#include <QString>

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

// The call name in a message's HTML: the last path segment of the first double-quoted href,
// "" when there is none or its address has no path segment.
QString extractMeetingName(const QString& html);
