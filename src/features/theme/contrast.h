#pragma once

#include <QColor>

// How well text reads on a background: the ratio of the colours' relative luminances (sRGB),
// from 1 (the same) to 21 (black on white). Body text wants 4.5, text of 18 px and more 3.
double contrastRatio(const QColor& a, const QColor& b);

// The text colour itself when it reads on the background with the minimum ratio; else the
// nearest shade of it that does, darker on a light background and lighter on a dark one (a
// folder's own colour as its title, the primary colour as a link).
QColor readableOn(const QColor& text, const QColor& background, double minimum = 4.5);
