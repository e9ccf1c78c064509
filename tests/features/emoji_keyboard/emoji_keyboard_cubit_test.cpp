/*
 * Checks the emoji panel's state, whether it is open and its height, as a table of single steps: a
 * start state, one operation, the state after it. Each row gets a new cubit, which reach() brings
 * to the start through its own operations; run() then makes the one call under test while a signal
 * spy counts what is emitted.
 */
#include <QSignalSpy>
#include <QTest>

#include "features/emoji_keyboard/emoji_keyboard_cubit.h"
#include "test_registry.h"

namespace {
// Names the operations so that a data row can hold one as a value; run() turns it into the call.
enum class Call { show, showAndCloseKeyboard, hide, hideAndCloseKeyboard, setHeight };

void run(EmojiKeyboardCubit& cubit, Call call) {
    switch (call) {
        case Call::show:
            cubit.setShowEmojiKeyboard(true);
            break;
        case Call::showAndCloseKeyboard:
            cubit.setShowEmojiKeyboard(true, true);
            break;
        case Call::hide:
            cubit.setShowEmojiKeyboard(false);
            break;
        case Call::hideAndCloseKeyboard:
            cubit.setShowEmojiKeyboard(false, true);
            break;
        case Call::setHeight:
            cubit.setHeight();
            break;
    }
}

// A cubit brought to the state through its own operations.
void reach(EmojiKeyboardCubit& cubit, bool show, qreal height) {
    // setHeight() takes no value, so height only says whether to call it: the start states that
    // can be reached have 0 or 300.
    if (height > 0) cubit.setHeight();
    if (show) cubit.setShowEmojiKeyboard(true);
}
}  // namespace

// Lets Call travel in a QVariant, as test columns do. The macro must stand outside the namespace.
Q_DECLARE_METATYPE(Call)

class EmojiKeyboardCubitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsClosedWithoutHeight() {
        EmojiKeyboardCubit cubit;
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(cubit.state(), (EmojiKeyboardState{false, 0}));
    }

    // Each operation from each reachable state: only closeKeyboard drops the height, and
    // setHeight never opens or closes; every call emits the new state once.
    void transitions_data() {
        QTest::addColumn<bool>("fromShow");
        QTest::addColumn<qreal>("fromHeight");
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("toShow");
        QTest::addColumn<qreal>("toHeight");
        QTest::newRow("open without height") << false << 0.0 << Call::show << true << 0.0;
        QTest::newRow("height when closed") << false << 0.0 << Call::setHeight << false << 300.0;
        QTest::newRow("open with height") << false << 300.0 << Call::show << true << 300.0;
        QTest::newRow("close keeps height") << true << 300.0 << Call::hide << false << 300.0;
        QTest::newRow("close dropping height")
            << true << 300.0 << Call::hideAndCloseKeyboard << false << 0.0;
        QTest::newRow("closed, drop height")
            << false << 300.0 << Call::hideAndCloseKeyboard << false << 0.0;
        QTest::newRow("open dropping height")
            << false << 300.0 << Call::showAndCloseKeyboard << true << 0.0;
        // Nothing changes here, yet transitions() still expects one signal.
        QTest::newRow("height when open") << true << 300.0 << Call::setHeight << true << 300.0;
        QTest::newRow("height of an open panel without one")
            << true << 0.0 << Call::setHeight << true << 300.0;
    }

    void transitions() {
        QFETCH(bool, fromShow);
        QFETCH(qreal, fromHeight);
        QFETCH(Call, call);
        QFETCH(bool, toShow);
        QFETCH(qreal, toHeight);
        EmojiKeyboardCubit cubit;
        reach(cubit, fromShow, fromHeight);
        QCOMPARE(cubit.state(), (EmojiKeyboardState{fromShow, fromHeight}));
        // Attached only now, so the signals sent on the way to the start state are not counted.
        QSignalSpy changes(&cubit, &EmojiKeyboardCubit::stateChanged);
        run(cubit, call);
        QCOMPARE(cubit.state(), (EmojiKeyboardState{toShow, toHeight}));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().value<EmojiKeyboardState>(), cubit.state());
    }
};

CORVALUND_TEST(EmojiKeyboardCubitTest)
#include "emoji_keyboard_cubit_test.moc"
