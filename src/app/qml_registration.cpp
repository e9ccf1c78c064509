/*
 * Calls the type registration function of the main module and of each listed feature module
 * directly, so their types reach QML without a plugin being loaded. The functions are declared by
 * hand, since no header is included for them, and one guarded block runs them all. A new feature
 * module needs two lines here, a declaration and a call.
 */
#include "app/qml_registration.h"

// Generated with each module from its declarations: Corvalund from qml_types.h, a feature's
// module from the QML_ELEMENT declarations beside its classes.
void qml_register_types_Corvalund();
void qml_register_types_Corvalund_AllChats();
void qml_register_types_Corvalund_Authentication();
void qml_register_types_Corvalund_Activity();
void qml_register_types_Corvalund_Call();
void qml_register_types_Corvalund_ChannelChat();
void qml_register_types_Corvalund_Channels();
void qml_register_types_Corvalund_Chat();
void qml_register_types_Corvalund_ChatCreation();
void qml_register_types_Corvalund_ChatList();
void qml_register_types_Corvalund_DirectMessages();
void qml_register_types_Corvalund_DownloadFiles();
void qml_register_types_Corvalund_Drafts();
void qml_register_types_Corvalund_EmojiKeyboard();
void qml_register_types_Corvalund_Folders();
void qml_register_types_Corvalund_Forwarding();
void qml_register_types_Corvalund_InfoPanel();
void qml_register_types_Corvalund_Lk();
void qml_register_types_Corvalund_Logs();
void qml_register_types_Corvalund_Mentions();
void qml_register_types_Corvalund_MessageActions();
void qml_register_types_Corvalund_MessageInput();
void qml_register_types_Corvalund_MessageList();
void qml_register_types_Corvalund_Messages();
void qml_register_types_Corvalund_Messenger();
void qml_register_types_Corvalund_MyActivity();
void qml_register_types_Corvalund_Notifications();
void qml_register_types_Corvalund_Organizations();
void qml_register_types_Corvalund_Pins();
void qml_register_types_Corvalund_Profile();
void qml_register_types_Corvalund_Reactions();
void qml_register_types_Corvalund_RealTime();
void qml_register_types_Corvalund_Settings();
void qml_register_types_Corvalund_Splash();
void qml_register_types_Corvalund_Starred();
void qml_register_types_Corvalund_Theme();
void qml_register_types_Corvalund_Update();
void qml_register_types_Corvalund_VelmoraServices();
void qml_register_types_Corvalund_Video();

void registerQmlTypes() {
    // A function-local static is initialised once, even when several threads arrive together: the
    // first call runs the lambda, a concurrent one waits for it, and later ones skip it. Without
    // this guard each test calling the function would register the types again.
    static const bool registered = [] {
        // Also brings in the foreign declarations for chat creation and the chat list, which
        // belong to the module Corvalund although they wrap classes from feature folders.
        qml_register_types_Corvalund();
        qml_register_types_Corvalund_AllChats();
        qml_register_types_Corvalund_Authentication();
        qml_register_types_Corvalund_Activity();
        qml_register_types_Corvalund_Call();
        qml_register_types_Corvalund_ChannelChat();
        qml_register_types_Corvalund_Channels();
        qml_register_types_Corvalund_Chat();
        qml_register_types_Corvalund_ChatCreation();
        qml_register_types_Corvalund_ChatList();
        qml_register_types_Corvalund_DirectMessages();
        qml_register_types_Corvalund_DownloadFiles();
        qml_register_types_Corvalund_Drafts();
        qml_register_types_Corvalund_EmojiKeyboard();
        qml_register_types_Corvalund_Folders();
        qml_register_types_Corvalund_Forwarding();
        qml_register_types_Corvalund_InfoPanel();
        qml_register_types_Corvalund_Lk();
        qml_register_types_Corvalund_Logs();
        qml_register_types_Corvalund_Mentions();
        qml_register_types_Corvalund_MessageActions();
        qml_register_types_Corvalund_MessageInput();
        qml_register_types_Corvalund_MessageList();
        qml_register_types_Corvalund_Messages();
        qml_register_types_Corvalund_Messenger();
        qml_register_types_Corvalund_MyActivity();
        qml_register_types_Corvalund_Notifications();
        qml_register_types_Corvalund_Organizations();
        qml_register_types_Corvalund_Pins();
        qml_register_types_Corvalund_Profile();
        qml_register_types_Corvalund_Reactions();
        qml_register_types_Corvalund_RealTime();
        qml_register_types_Corvalund_Settings();
        qml_register_types_Corvalund_Splash();
        qml_register_types_Corvalund_Starred();
        // The theme feature's own module; the singleton named Theme is declared in qml_types.h and
        // comes with the module Corvalund above.
        qml_register_types_Corvalund_Theme();
        qml_register_types_Corvalund_Update();
        qml_register_types_Corvalund_VelmoraServices();
        qml_register_types_Corvalund_Video();
        // The value carries no result; it only gives the static something to hold, so that its
        // initialisation can run the calls.
        return true;
    }();
    (void)registered;
}
