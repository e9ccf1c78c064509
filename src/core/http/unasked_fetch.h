#pragma once

#include <QString>
#include <QUrl>

// Where message content may make the program go by itself, before anyone taps anything (a
// picture drawn, a video's first frame). Such a fetch tells the sender who reads the message,
// when, and from where, and it comes from inside the reader's network: so it goes to the
// organization's own origin (scheme, host and port), which already knows all that, or over
// https to a host out on the internet. Never plain http elsewhere, and never a host of the
// reader's own machine or network: loopback, private, shared (carrier NAT), link-local,
// unique-local, multicast, reserved or unspecified addresses, in whatever spelling the network
// layer would read as one, and names only a local network answers ("localhost", names without
// a dot, ".local", ".internal", ".lan", ".home.arpa").
bool isUnaskedFetchAllowed(const QUrl& target, const QString& serverBaseUrl);

// Whether `target` is an upload on the organization's own origin (a path under
// "/user_uploads/" there): the only videos the program starts reading before a tap.
bool isOwnUpload(const QUrl& target, const QString& serverBaseUrl);
