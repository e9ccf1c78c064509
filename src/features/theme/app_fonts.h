#pragma once

// Registers the bundled text font files (":/assets/fonts/*.ttf") with the font database, so
// the family "Montserrat" resolves without an installed copy. Call once after the
// application object exists; returns how many files were registered.
int registerApplicationFonts();
