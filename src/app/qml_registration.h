#pragma once

// Registers the module Corvalund's types with QML, once per process. The program gets them
// through the module's plugin; tests that load the module's views without it call this.
void registerQmlTypes();
