#include "features/drafts/drafts_cubit.h"

#include <QPointer>

#include "core/utils/async_guard.h"

QCoro::Task<> DraftsCubit::getDrafts() {
    QPointer<DraftsCubit> self(this);
    const auto load = m_getDrafts;
    try {
        QCoro::Task<GetDraftsResponseEntity> request = load->call();
        GetDraftsResponseEntity answer = co_await request;
        if (!self) co_return;
        DraftsState next = m_state;
        next.drafts = std::move(answer.drafts);
        publish(std::move(next));
    } catch (...) {
        inspectError(std::current_exception(), "DraftsCubit::getDrafts");
    }
}

void DraftsCubit::publish(DraftsState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
