#pragma once

#include <QQuickItem>
#include <QString>

#include "domain/organizations/entities/organization_entity.h"
#include "view_harness.h"

class AppScope;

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
