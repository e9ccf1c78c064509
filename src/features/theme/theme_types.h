#pragma once

// Makes the theme's types known to QML under "Corvalund": the enumerations, the singleton
// ScreenSizes, and Theme, ThemeCubit and SettingsCubit as types the root view provides. Call
// once before the first QML file loads. QML reads an enumeration's lower-case values through
// its scope only: ThemeModes.ThemeMode.dark, ScreenSizeClasses.ScreenSize.laptop.
void registerThemeTypes();
