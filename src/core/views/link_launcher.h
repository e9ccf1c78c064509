#pragma once

#include <QObject>
#include <QUrl>

#include <QCoroTask>

class QQuickItem;

// The one way an address from message content reaches the desktop. Links in messages come from
// other people: only web, mail and telephone addresses go out; a web address that leads away
// from the organization's server, and any mail or telephone address (which starts another
// program), go only after the user agreed to it, and a mail address never asks for a file to
// be attached.
class LinkLauncher : public QObject {
    Q_OBJECT

public:
    static LinkLauncher* instance();

    // Opens the address through the desktop when its scheme is allowed (web, and with contact
    // schemes mail and telephone) and the desktop has something to open it with. An external
    // web address and a contact address first ask the user over the context's window. True
    // when the desktop opened it; false when it was refused, declined, or the context was gone
    // by the time of the answer.
    QCoro::Task<bool> launchUrlSafely(QQuickItem* context, QUrl url,
                                      bool allowContactSchemes = true);
    // The question alone, in a modal dialog over the context's window: true only when the user
    // chose "Open"; false for "Cancel", a tap outside, Escape, or no window to ask in.
    QCoro::Task<bool> confirmExternalLaunch(QQuickItem* context, QUrl url);

    // For the views: starts launchUrlSafely and returns the number its result comes back under,
    // always later on the event loop, with `finished`.
    Q_INVOKABLE int launch(QQuickItem* context, const QUrl& url, bool allowContactSchemes = true);

    // A link of message content as an address to launch: resolved against the organization's
    // address; an empty address (which launch refuses) when it reads as none.
    Q_INVOKABLE QUrl resolve(const QString& href) const;
    // The meeting a call message invites to: its content's first web link, resolved against
    // the organization's address; an empty address when there is none.
    Q_INVOKABLE QUrl meetingLink(const QString& html) const;
    // The path a tap on the link downloads instead of opening it (see uploadPathOfLink); "" for
    // a link that goes through launch.
    Q_INVOKABLE QString uploadPathOf(const QString& href) const;

Q_SIGNALS:
    void finished(int request, bool opened);

private:
    LinkLauncher() = default;

    int m_lastRequest = 0;
};
