/*
 * Picks the translated text by the reason; any reason other than notLoaded gives the
 * previousSending text.
 */
#include "features/chat/message_not_sent.h"

#include "i18n/locale_settings.h"
#include "i18n/translations.h"

QString notSentText(const MessageNotSent& notSent) {
    return notSent.reason() == MessageNotSent::Reason::notLoaded ? t().input().notLoaded()
                                                                 : t().input().previousSending();
}
