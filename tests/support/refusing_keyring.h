#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>
#include <QVariantMap>

// While it lives, the session's Secret Service refuses to store anything, as a keyring does
// whose unlock prompt the user cancelled: new entries go to the collection named "default",
// which for that time is a locked collection of its own, and no prompt can unlock it (tests
// run without a display). Entries already stored stay readable. Works with the GNOME keyring
// that the test runs start.
class RefusingKeyring {
public:
    RefusingKeyring() {
        m_default = call(kService, QStringLiteral("ReadAlias"), {QStringLiteral("default")})
                        .arguments()
                        .value(0)
                        .value<QDBusObjectPath>();
        const QDBusMessage session =
            call(kService, QStringLiteral("OpenSession"),
                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        const auto sessionPath = session.arguments().value(1).value<QDBusObjectPath>();

        // A collection with a password of our own, made without a prompt, then locked.
        QDBusArgument master;
        master.beginStructure();
        master << sessionPath << QByteArray() << QUuid::createUuid().toByteArray()
               << QStringLiteral("text/plain");
        master.endStructure();
        QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Collection.Label"),
                                QStringLiteral("Refusing")}};
        m_locked = call(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                        QStringLiteral("CreateWithMasterPassword"),
                        {QVariant::fromValue(properties), QVariant::fromValue(master)})
                       .arguments()
                       .value(0)
                       .value<QDBusObjectPath>();
        call(kService, QStringLiteral("Lock"),
             {QVariant::fromValue(QList<QDBusObjectPath>{m_locked})});
        call(kService, QStringLiteral("SetAlias"),
             {QStringLiteral("default"), QVariant::fromValue(m_locked)});
    }

    ~RefusingKeyring() {
        call(kService, QStringLiteral("SetAlias"),
             {QStringLiteral("default"), QVariant::fromValue(m_default)});
    }

    RefusingKeyring(const RefusingKeyring&) = delete;
    RefusingKeyring& operator=(const RefusingKeyring&) = delete;

    // Whether the refusing collection stands in for the default one.
    bool ready() const {
        if (m_locked.path().size() <= 1 || m_default.path().size() <= 1) return false;
        const QDBusMessage now =
            call(kService, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
        return now.arguments().value(0).value<QDBusObjectPath>() == m_locked;
    }

private:
    static inline const QString kService = QStringLiteral("org.freedesktop.Secret.Service");

    static QDBusMessage call(const QString& interface, const QString& method,
                             const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message);
    }

    QDBusObjectPath m_default;
    QDBusObjectPath m_locked;
};
