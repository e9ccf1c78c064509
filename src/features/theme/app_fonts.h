#pragma once

// Registers the bundled text font files (":/assets/fonts/*.ttf") with the font database, so
// the family "Montserrat" resolves without an installed copy, and makes it the default family
// of every text. Call once after the application object exists; returns how many files were
// registered.
int registerApplicationFonts();
