#pragma once

// Registers the types of the module Corvalund and of every feature's module with QML, once per
// process. The program gets them through the modules' plugins; tests that load views without
// them call this.
void registerQmlTypes();
