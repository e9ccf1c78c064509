#include "app/qml_registration.h"

// Generated with the module from the declarations in qml_types.h.
void qml_register_types_Corvalund();

void registerQmlTypes() {
    static const bool registered = [] {
        qml_register_types_Corvalund();
        return true;
    }();
    (void)registered;
}
