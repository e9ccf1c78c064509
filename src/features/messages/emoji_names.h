#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <memory>
#include <optional>

#include "domain/messages/entities/emoji_name_table.h"

class ServerEmojiNames;

// The selected organization's emoji names for the message menu: turns a picked emoji into the
// name a reaction is sent with. Not ready until the server's table has arrived; an emoji the
// table lacks has no name and is not offered.
class EmojiNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the state holder factory")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The codes of the emoji the server knows ("1f44d", "0031-20e3"), as EmojiNameTable::codeOf
    // writes them, for the picker to offer only those.
    Q_PROPERTY(QStringList codes READ codes NOTIFY codesChanged)

public:
    explicit EmojiNames(std::shared_ptr<ServerEmojiNames> names, QObject* parent = nullptr);

    bool ready() const { return m_table != nullptr; }
    QStringList codes() const { return m_codes; }
    // The table the names come from; null until ready.
    std::shared_ptr<const EmojiNameTable> table() const { return m_table; }

    // Fetches the table of the organization selected now, without waiting; a table already
    // held for it is kept meanwhile. A failure leaves it as it was, to be tried at the next load.
    Q_INVOKABLE void load();
    // The name the server accepts for the emoji; "" when it does not know it or is not ready.
    Q_INVOKABLE QString nameOf(const QString& emoji) const;

Q_SIGNALS:
    void readyChanged();
    void codesChanged();

private:
    QCoro::Task<> fetch(qint64 organizationId, quint64 attempt);
    void apply(std::shared_ptr<const EmojiNameTable> table);

    std::shared_ptr<ServerEmojiNames> m_names;
    std::optional<qint64> m_organizationId;
    std::shared_ptr<const EmojiNameTable> m_table;
    QStringList m_codes;
    // Only the latest load's answer counts.
    quint64 m_attempt = 0;
};
