/*
 * Runs the load, tick and save cycle of a folder picker through two functions handed to start.
 * start resets the choice and fires load, which fills m_chosen; setChosen then edits it, and save
 * passes a copy to runSave. Both coroutines hold a QPointer to this object and a local copy of
 * their function, because the picker may be destroyed while they are suspended.
 */
#include "features/folders/select_folders_dialog_state.h"

#include <QColor>
#include <QVariantMap>

#include "core/utils/async_guard.h"
#include "features/chat_list/messenger_cubit.h"

SelectFoldersDialogState::SelectFoldersDialogState(QObject* parent) : QObject(parent) {}

void SelectFoldersDialogState::start(QList<FolderEntity> folders, Load load, Save save) {
    m_folders.clear();
    for (FolderEntity& folder : folders)
        if (folder.systemType != FolderSystemType::all) m_folders.append(std::move(folder));
    // A QCoro task runs at once up to its first suspension, so both functions and the cleared
    // flags must be in place before load() is called below.
    m_load = std::move(load);
    m_save = std::move(save);
    m_loaded = false;
    m_loadFailed = false;
    m_chosen.clear();
    Q_EMIT changed();
    fireAndForget(this->load(), "folder picker: load");
}

void SelectFoldersDialogState::startForChat(MessengerCubit* messenger, qint64 chatId) {
    if (!messenger) return;
    QPointer<MessengerCubit> cubit(messenger);
    start(
        messenger->state().folders,
        [cubit, chatId]() -> QCoro::Task<QList<QString>> {
            // This throws out of loader() inside load's try block, so it ends as m_loadFailed and
            // save() stays blocked.
            if (!cubit) throw std::runtime_error("the chat list is gone");
            return cubit->getFolderIdsForChat(chatId);
        },
        [cubit, chatId](QList<QString> uuids) -> QCoro::Task<> {
            // The outer lambda is a plain function that returns a task, so this case needs an
            // empty coroutine, which finishes at once.
            if (!cubit) return []() -> QCoro::Task<> { co_return; }();
            return cubit->setFoldersForChat(std::move(uuids), chatId);
        });
}

QCoro::Task<> SelectFoldersDialogState::load() {
    QPointer<SelectFoldersDialogState> self(this);
    // The copy keeps the function and its captures alive across the suspension, even if start
    // replaces m_load meanwhile.
    const Load loader = m_load;
    QList<QString> ids;
    bool failed = false;
    try {
        QCoro::Task<QList<QString>> loading = loader();
        ids = co_await loading;
    } catch (...) {
        failed = true;
        inspectError(std::current_exception(), "folder picker: load");
    }
    // No member may be touched before this check. The error is inspected above it, so that happens
    // even when the picker is gone.
    if (!self) co_return;
    m_loaded = true;
    m_loadFailed = failed;
    if (!failed) m_chosen = QStringList(ids);
    Q_EMIT changed();
}

void SelectFoldersDialogState::setChosen(const QString& uuid, bool chosen) {
    const bool present = m_chosen.contains(uuid);
    if (chosen == present) return;
    if (chosen)
        m_chosen.append(uuid);
    else
        m_chosen.removeAll(uuid);
    Q_EMIT changed();
}

void SelectFoldersDialogState::save() {
    if (m_saving || !m_loaded || m_loadFailed || !m_save) return;
    m_saving = true;
    Q_EMIT changed();
    // The choice is passed by value: ticks changed during the save do not alter what is being
    // saved.
    fireAndForget(runSave(m_chosen), "folder picker: save");
}

QCoro::Task<> SelectFoldersDialogState::runSave(QList<QString> chosen) {
    QPointer<SelectFoldersDialogState> self(this);
    const Save saver = m_save;
    // The failure is held back so that the saving flag drops and saved() goes out first; only then
    // is it rethrown into the task.
    std::exception_ptr failure;
    try {
        QCoro::Task<> saving = saver(std::move(chosen));
        co_await saving;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_saving = false;
        Q_EMIT changed();
        Q_EMIT saved();
    }
    if (failure) std::rethrow_exception(failure);
}

QVariantList SelectFoldersDialogState::folders() const {
    QVariantList out;
    for (const FolderEntity& folder : m_folders) {
        QColor tint = QColor::fromRgba(folder.backgroundColor);
        // This replaces the folder's own alpha: 0xFF2563EB keeps its red, green and blue but is
        // drawn at 30 percent.
        tint.setAlphaF(0.3f);
        QVariantMap map;
        map.insert(QStringLiteral("uuid"), folder.uuid);
        map.insert(QStringLiteral("title"), folder.title);
        map.insert(QStringLiteral("tint"), tint);
        out.append(map);
    }
    return out;
}
