#pragma once

// The call's web view draws through an OpenGL context shared with the window's. Both settings
// must be made before the application object exists; the web engine itself is loaded only when a
// call view first opens, so a program that joins no call never maps it.
void prepareCallWebEngine();
