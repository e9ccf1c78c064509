#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/organizations/entities/organization_entity.h"
#include "domain/users/entities/user_entity.h"

// The text of an unread badge: "" at 0 (no badge), the count, "999+" above 999.
inline QString unreadBadgeText(qsizetype count) {
    if (count <= 0) return {};
    return count > 999 ? QStringLiteral("999+") : QString::number(count);
}

// The stored organizations, the selected one and its signed-in user. No value equality: every
// publish notifies.
struct OrganizationsState {
    Q_GADGET
    QML_VALUE_TYPE(organizationsState)
    // One map per organization for the views: id, name, imageUrl, badge, selected.
    Q_PROPERTY(QVariantList items READ items)
    Q_PROPERTY(bool hasSelection READ hasSelection)
    Q_PROPERTY(qint64 selectedId READ selectedId)
    // The selected organization's meeting address; "" when it has none.
    Q_PROPERTY(QString meetingAddress READ meetingAddress)

public:
    // In the order of the stored list; each carries its unread ids (the badge).
    QList<OrganizationEntity> organizations;
    std::optional<qint64> selectedOrganizationId;
    // The signed-in user of the selected organization, as the profile loaded it.
    std::optional<UserEntity> selfUser;
    // The stored list has been delivered at least once.
    bool loaded = false;

    std::optional<OrganizationEntity> organization(qint64 id) const {
        for (const OrganizationEntity& organization : organizations) {
            if (organization.id == id) return organization;
        }
        return std::nullopt;
    }
    std::optional<OrganizationEntity> selectedOrganization() const {
        return selectedOrganizationId ? organization(*selectedOrganizationId) : std::nullopt;
    }

    bool hasSelection() const { return selectedOrganizationId.has_value(); }
    // -1 when none is selected.
    qint64 selectedId() const { return selectedOrganizationId.value_or(-1); }
    QString meetingAddress() const {
        const auto selected = selectedOrganization();
        return selected ? selected->meetingUrl.value_or(QString()) : QString();
    }
    QVariantList items() const {
        QVariantList items;
        for (const OrganizationEntity& organization : organizations) {
            QVariantMap item;
            item.insert(QStringLiteral("id"), organization.id);
            item.insert(QStringLiteral("name"), organization.name);
            item.insert(QStringLiteral("imageUrl"), organization.imageUrl());
            item.insert(QStringLiteral("badge"),
                        unreadBadgeText(organization.unreadMessages.size()));
            item.insert(QStringLiteral("selected"), selectedOrganizationId == organization.id);
            items.append(item);
        }
        return items;
    }
};
