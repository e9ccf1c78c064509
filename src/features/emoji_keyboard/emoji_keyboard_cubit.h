#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

struct EmojiKeyboardState {
    Q_GADGET
    QML_VALUE_TYPE(emojiKeyboardState)
    Q_PROPERTY(bool showEmojiKeyboard MEMBER showEmojiKeyboard)
    Q_PROPERTY(qreal height MEMBER height)

public:
    // The panel is open. It keeps its height while it is closed on a narrow window, so that the
    // next opening there does not ask for it again.
    bool showEmojiKeyboard = false;
    // The emoji panel's height under the composer: 0 or kOpenHeight.
    qreal height = 0;

    bool operator==(const EmojiKeyboardState&) const = default;
};

// The composer's emoji panel, one for the whole program: closed and 0 high when created.
class EmojiKeyboardCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(EmojiKeyboardState state READ state NOTIFY stateChanged)

public:
    static constexpr qreal kOpenHeight = 300;

    const EmojiKeyboardState& state() const { return m_state; }

    // Opens or closes the panel; closing with closeKeyboard also drops its height to 0.
    Q_INVOKABLE void setShowEmojiKeyboard(bool show, bool closeKeyboard = false) {
        EmojiKeyboardState next = m_state;
        next.showEmojiKeyboard = show;
        if (closeKeyboard) next.height = 0;
        emitState(next);
    }

    // Gives the panel its height; whether it is open stays as it is.
    Q_INVOKABLE void setHeight() {
        EmojiKeyboardState next = m_state;
        next.height = kOpenHeight;
        emitState(next);
    }

Q_SIGNALS:
    void stateChanged(const EmojiKeyboardState& state);

private:
    // Every call emits, also one that changes nothing, as each call is a new state.
    void emitState(const EmojiKeyboardState& next) {
        m_state = next;
        Q_EMIT stateChanged(m_state);
    }

    EmojiKeyboardState m_state;
};
