#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

struct EmojiKeyboardState {
    Q_GADGET
    QML_VALUE_TYPE(emojiKeyboardState)
    Q_PROPERTY(qreal height MEMBER height)

public:
    // The emoji panel's height under the composer; 0 while it is closed.
    qreal height = 0;
};

// The composer's emoji panel: closed when created, 300 high once opened.
class EmojiKeyboardCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(EmojiKeyboardState state READ state NOTIFY stateChanged)

public:
    static constexpr qreal kOpenHeight = 300;

    const EmojiKeyboardState& state() const { return m_state; }

    Q_INVOKABLE void setHeight() {
        m_state.height = kOpenHeight;
        Q_EMIT stateChanged(m_state);
    }

Q_SIGNALS:
    void stateChanged(const EmojiKeyboardState& state);

private:
    EmojiKeyboardState m_state;
};
