/*
 * Keeps the emoji name table of the selected organization and derives the sorted code list from
 * it. load() notes the organization and numbers the attempt, fetch() waits for the table, and
 * apply() is the one place that swaps table and codes and sends the signals.
 */
#include "features/messages/emoji_names.h"

#include <QPointer>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"
#include "services/emoji/server_emoji_names.h"

EmojiNames::EmojiNames(std::shared_ptr<ServerEmojiNames> names, QObject* parent)
    : QObject(parent), m_names(std::move(names)) {
    // A new registration of the organization may name another table.
    connect(m_names.get(), &ServerEmojiNames::dataUrlChanged, this, [this](qint64 organizationId) {
        if (m_organizationId == organizationId) load();
    });
}

void EmojiNames::load() {
    const std::optional<qint64> selected = AppConstants::selectedOrganizationId;
    if (selected != m_organizationId) {
        m_organizationId = selected;
        // Names of the previous organization must not be used for the new one, so they go before
        // the fetch starts.
        apply(nullptr);
    }
    // Counted even when nothing is selected, so that an answer still under way for the earlier
    // organization is dropped.
    const quint64 attempt = ++m_attempt;
    if (!selected) return;
    fireAndForget(fetch(*selected, attempt), "EmojiNames.load");
}

QCoro::Task<> EmojiNames::fetch(qint64 organizationId, quint64 attempt) {
    const QPointer<EmojiNames> self(this);
    // This copy keeps the service alive while the coroutine is suspended, even if this object is
    // destroyed.
    const auto names = m_names;
    auto asking = names->table(organizationId);
    std::shared_ptr<const EmojiNameTable> table = co_await asking;
    if (!self || attempt != m_attempt) co_return;
    apply(std::move(table));
}

void EmojiNames::apply(std::shared_ptr<const EmojiNameTable> table) {
    if (table == m_table) return;
    const bool wasReady = ready();
    m_table = std::move(table);
    QStringList codes;
    if (m_table) {
        codes = QStringList(m_table->codes().cbegin(), m_table->codes().cend());
        std::sort(codes.begin(), codes.end());
    }
    m_codes = std::move(codes);
    Q_EMIT codesChanged();
    if (wasReady != ready()) Q_EMIT readyChanged();
}

QString EmojiNames::nameOf(const QString& emoji) const {
    if (!m_table) return {};
    return m_table->nameOf(emoji).value_or(QString());
}
