/*
 * Builds the list of activity entries from the live state of the messenger, profile and drafts
 * holders, and turns a tap on one into a section in the pane or a pushed route. Nothing is cached:
 * a change in a holder or in the language emits the one changed signal, and the entries are
 * computed afresh on the next read. The holders may be null, in which case counts fall back to
 * zero and taps that need them do nothing.
 */
#include "features/my_activity/my_activity_state.h"

#include <QColor>

#include "core/config/screen_size.h"
#include "features/chat_list/messenger_cubit.h"
#include "features/drafts/drafts_cubit.h"
#include "features/profile/profile_cubit.h"
#include "features/theme/theme.h"
#include "i18n/locale_settings.h"
#include "navigation/router.h"

MyActivityState::MyActivityState(MessengerCubit* messenger, ProfileCubit* profile,
                                 DraftsCubit* drafts, Router* router, QObject* parent)
    : QObject(parent), OpenChatMixin(messenger, router), m_profile(profile), m_drafts(drafts) {
    if (messenger)
        connect(messenger, &MessengerCubit::stateChanged, this, &MyActivityState::changed);
    if (profile) connect(profile, &ProfileCubit::stateChanged, this, &MyActivityState::changed);
    if (drafts) connect(drafts, &DraftsCubit::stateChanged, this, &MyActivityState::changed);
    // The titles are translated, so a language switch has to announce the entries even when no
    // count moved.
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this,
            &MyActivityState::changed);
}

bool MyActivityState::opensInPane(qreal windowWidth) {
    const ScreenSize size = currentSize(windowWidth);
    return size == ScreenSize::desktop || size == ScreenSize::laptop;
}

int MyActivityState::mentionsCount() const {
    return messenger() ? messenger()->state().mentionsUnreadCount() : 0;
}

// Returns 0 when there is no profile holder; tap() treats an id that is not positive as unknown.
qint64 MyActivityState::ownUserId() const {
    return m_profile ? m_profile->state().userId() : 0;
}

QVariantList MyActivityState::entries() const {
    const Translations& texts = t();
    const int drafts = m_drafts ? int(m_drafts->state().drafts.size()) : 0;
    // The entry number is the enum value that tap() casts back, so ownChat travels as 0 and drafts
    // as 4. Reordering the enum changes what the views receive.
    const auto entry = [](Entry kind, const QString& title, const char* icon, quint32 color,
                          int count, bool muted) {
        return QVariantMap{{QStringLiteral("entry"), int(kind)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("color"), QColor::fromRgba(color)},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("muted"), muted}};
    };
    // Colours are packed as alpha, red, green, blue: 0xFF58A7F7 is opaque with red 88, green 167
    // and blue 247. Only mentions and drafts carry a live count; the other entries pass 0.
    return {entry(Entry::ownChat, texts.favorite().title(), "home", 0xFF58A7F7, 0, false),
            entry(Entry::starred, texts.starred().title(), "selected_bookmark_icon",
                  Theme::starredAccent().rgba(), 0, false),
            entry(Entry::mentions, texts.mentions().title(), "alternate_email",
                  Theme::mentionsAccent().rgba(), mentionsCount(), false),
            entry(Entry::reactions, texts.reactions().title(), "smile",
                  Theme::reactionsAccent().rgba(), 0, false),
            entry(Entry::drafts, texts.drafts().title(), "pencil_filled",
                  Theme::draftsAccent().rgba(), drafts, true)};
}

void MyActivityState::tap(int entry, qreal windowWidth, bool inSection) {
    MessengerCubit* chats = messenger();
    if (!chats) return;
    const bool large = opensInPane(windowWidth);
    const auto open = [&](OpenedSection section, const char* route) {
        if (large)
            chats->openSection(section);
        else if (router())
            router()->pushNamed(QString::fromLatin1(route));
    };
    // The four section entries finish inside the switch. The own chat breaks out of it, because it
    // needs a user id and a chat id rather than a section.
    switch (Entry(entry)) {
        case Entry::starred:
            open(OpenedSection::starredMessages, "/starred");
            return;
        case Entry::mentions:
            open(OpenedSection::mentions, "/mentions");
            return;
        case Entry::reactions:
            open(OpenedSection::reactions, "/reactions");
            return;
        case Entry::drafts:
            open(OpenedSection::drafts, "/drafts");
            return;
        case Entry::ownChat:
            break;
    }
    const qint64 self = ownUserId();
    if (self <= 0) return;
    // -1 stands for an own chat the messenger state has no id for. The user id goes along with it
    // on both paths below, so the conversation is still identified by its user.
    const qint64 chatId = chats->state().mySelfChatId().value_or(-1);
    // The section exists on wide windows only, where this opens in the pane.
    if (inSection || large) {
        openChat(windowWidth, chatId, {self});
        return;
    }
    // Route parameters are strings: user 42 without a known own chat gives chatId "-1" and userId
    // "42".
    if (router())
        router()->pushNamed(QStringLiteral("/chat"),
                            {{QStringLiteral("chatId"), QString::number(chatId)},
                             {QStringLiteral("userId"), QString::number(self)}});
}
