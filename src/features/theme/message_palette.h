#pragma once

#include "core/config/app_theme.h"
#include "core/views/message/message_html_renderer.h"

// The colours message bodies are rendered with, from a theme: links and mentions in the primary
// colour and code on a faint tint of the text colour, each made readable on both message
// bubbles; the highlighter's groups in hues of their own per brightness, made readable on the
// code's tint.
MessageHtmlPalette messagePaletteOf(const AppTheme& theme);
