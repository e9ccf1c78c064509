#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <functional>

#include "domain/all_chats/entities/folder_entity.h"
#include "features/chat_list/messenger_cubit.h"

// The folder picker of one chat: the folders it may belong to (all but the system folder
// "All"), the ticked ones, loaded once at start, and the save. It knows no chat: it is given
// how to load the ticked folders and how to save a choice. A failed load leaves nothing to
// save: saving then would take the chat out of every folder it is in.
class SelectFoldersDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Maps of uuid, title and tint (the folder's colour, light).
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
    Q_PROPERTY(QStringList chosen READ chosen NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    using Load = std::function<QCoro::Task<QList<QString>>()>;
    using Save = std::function<QCoro::Task<>(QList<QString>)>;

    explicit SelectFoldersDialogState(QObject* parent = nullptr);

    // Starts the load; the folders are those of the list at this moment.
    void start(QList<FolderEntity> folders, Load load, Save save);
    // The same for a chat of the chat list, through its state holder.
    Q_INVOKABLE void startForChat(MessengerCubit* messenger, qint64 chatId);

    // Ticks or unticks a folder: a ticked uuid goes to the end of the choice, once.
    Q_INVOKABLE void setChosen(const QString& uuid, bool chosen);
    // Hands the choice to the save; saved() follows when it is over, failed or not.
    Q_INVOKABLE void save();

    QVariantList folders() const;
    QStringList chosen() const { return m_chosen; }
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool saving() const { return m_saving; }

Q_SIGNALS:
    void changed();
    void saved();

private:
    QCoro::Task<> load();
    QCoro::Task<> runSave(QList<QString> chosen);

    QList<FolderEntity> m_folders;
    Load m_load;
    Save m_save;
    QStringList m_chosen;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_saving = false;
};
