/*
 * Gives existing chat creation classes their QML names through wrapper structs that hold no data.
 */
#pragma once

// The creation dialogs' C++ types, declared for the module Corvalund beside qml_types.h.

#include <QtQml/qqml.h>

#include "features/chat_creation/chat_creation_views.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "features/chat_creation/creation_dialog_state.h"

class QJSEngine;
class QQmlEngine;

struct ChatCreationViewsForeign {
    Q_GADGET
    QML_FOREIGN(ChatCreationViews)
    QML_NAMED_ELEMENT(ChatCreationViews)
    QML_SINGLETON

public:
    // QML calls this instead of constructing the object itself, so engines share one instance.
    static ChatCreationViews* create(QQmlEngine*, QJSEngine*);
};

struct CreationDialogStateForeign {
    Q_GADGET
    QML_FOREIGN(CreationDialogState)
    QML_NAMED_ELEMENT(CreationDialogState)
    QML_UNCREATABLE("provided by the root view")
};

// Has no uncreatable mark, unlike the dialog state above, so views may instantiate it themselves.
struct UserDirectoryModelForeign {
    Q_GADGET
    QML_FOREIGN(UserDirectoryModel)
    QML_NAMED_ELEMENT(UserDirectoryModel)
};

namespace CreateChatStatesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(CreateChatStates)
QML_NAMED_ELEMENT(CreateChatStates)
}  // namespace CreateChatStatesForeign
