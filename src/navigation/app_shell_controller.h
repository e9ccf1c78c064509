#pragma once

#include <QObject>
#include <QPointer>

#include "navigation/router.h"

// Lets code outside the navigation shell switch its branches. The shell's frame attaches the
// router's shell when it is shown and detaches it when it goes; between the two, switching
// does nothing.
class AppShellController : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void attach(Router* shell) {
        m_shell = shell;
        Q_EMIT changed();
    }
    Q_INVOKABLE void detach() {
        m_shell = nullptr;
        Q_EMIT changed();
    }
    bool attached() const { return m_shell != nullptr; }

    // 0 my activity, 1 messenger, 2 calendar, 3 mail, 4 profile; the branch shows where it was
    // left.
    Q_INVOKABLE void goToBranch(int index) {
        if (m_shell) m_shell->goBranch(index);
    }

Q_SIGNALS:
    void changed();

private:
    QPointer<Router> m_shell;
};
