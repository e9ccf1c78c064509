#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>

#include <memory>

#include "chat_list_fixture.h"
#include "domain/organizations/entities/organization_entity.h"
#include "view_harness.h"

class AppScope;
class FakeEventQueues;

// What the chat list's view tests share: one stored organization with credentials, made the
// current one, over a view harness; its fake server and the root scope; items by object name;
// a user's clicks and typing.
struct ChatViewsWorld {
    ViewHarness harness;
    OrganizationEntity organization;

    ChatViewsWorld();
    ~ChatViewsWorld();

    FakeChatServer& server();
    AppScope* scope();

    // Makes the stored organization the selected one, once the organizations are loaded.
    bool selectOrganization();

    QQuickItem* item(const QString& name) const;
    // The item's text; "<none>" when there is no such item.
    QString text(const QString& name) const;
    bool shown(const QString& name) const;
    // How many visible items of the shown window bear that name.
    int countShown(const QString& name) const;
    // A popup or dialog of that name exists and is open.
    bool isOpen(const QString& name) const;

    // Clicks the middle of an item that is visible and enabled, once the window has drawn it.
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton);
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton);
    // Focuses the field and types the text key by key.
    void type(const QString& field, const QString& text);
};

// A signed-in organization whose server holds the chat-list fixture with its readers and users,
// and answers the event queue for them.
struct SignedInChatsWorld : ChatViewsWorld {
    std::unique_ptr<FakeEventQueues> queues;
    // Adds a message to the server's lists (not announced on the event queue).
    ChatListFixture::MessageSink addMessage;
    // Owns the messenger page's state.
    QObject pageOwner;

    SignedInChatsWorld();
    ~SignedInChatsWorld();

    // The chat list with its own user loaded, as the messenger page loads them.
    bool loadChatList();
};
