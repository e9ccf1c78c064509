#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace InfoPanelStatuses {
Q_NAMESPACE
QML_ELEMENT

// What the side information panel shows.
enum class InfoPanelStatus { closed, channelInfo, dmInfo, profileInfo };
Q_ENUM_NS(InfoPanelStatus)
}  // namespace InfoPanelStatuses

using InfoPanelStatuses::InfoPanelStatus;

// No value equality: every publish notifies.
struct InfoPanelState {
    Q_GADGET
    QML_VALUE_TYPE(infoPanelState)
    Q_PROPERTY(InfoPanelStatuses::InfoPanelStatus status MEMBER status)
    Q_PROPERTY(bool isOpen READ isOpen)

public:
    InfoPanelStatus status = InfoPanelStatus::closed;

    InfoPanelState copyWith(InfoPanelStatus newStatus) const { return InfoPanelState{newStatus}; }
    bool isOpen() const { return status != InfoPanelStatus::closed; }
};

// The information panel's status, app-wide. It starts closed and nothing resets it: it
// survives switching branches and organizations.
class InfoPanelCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(InfoPanelState state READ state NOTIFY stateChanged)

public:
    using QObject::QObject;

    const InfoPanelState& state() const { return m_state; }

    Q_INVOKABLE void setInfoPanelState(InfoPanelStatuses::InfoPanelStatus status);
    // The desktop bar's profile button: the profile closes, anything else becomes the profile.
    Q_INVOKABLE void toggleProfilePanel();
    // A conversation's information button (and a direct chat's title) on a wide window: a
    // closed panel opens on these details, an open one (whatever it shows) closes.
    Q_INVOKABLE void toggleChatInfo(InfoPanelStatuses::InfoPanelStatus details);
    // After a chat is chosen in the chat list: an open panel follows it to its details (this
    // also replaces the profile); a closed panel stays closed.
    Q_INVOKABLE void followChosenChat(bool isChannel);

Q_SIGNALS:
    void stateChanged(const InfoPanelState& state);

private:
    InfoPanelState m_state;
};
