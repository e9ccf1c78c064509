#pragma once

#include <QAbstractListModel>
#include <QList>

#include <QtQml/qqmlregistration.h>

#include "domain/users/entities/user_entity.h"

// The readers of a message as list rows, in the order given.
class MessageReadersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the readers state holder")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { UserIdRole = Qt::UserRole + 1, FullNameRole, EmailRole, AvatarUrlRole };

    explicit MessageReadersModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The list is given once per load: the old rows go, the new ones come in one insert.
    void setReaders(const QList<UserEntity>& readers);

Q_SIGNALS:
    void countChanged();

private:
    QList<UserEntity> m_readers;
};
