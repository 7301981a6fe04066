// Legible text over coloured backgrounds: contrast as the web content accessibility guidelines
// measure it, and the choice of a text colour that keeps at least the readable ratio against
// every colour under it.
#pragma once

#include <QColor>
#include <QList>

// The least contrast ratio that counts as readable for normal text.
inline constexpr double kReadableContrast = 4.5;

// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& color);
// Contrast ratio of two colours, 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);
// The lowest contrast of text against any colour of under; 21 when under is empty.
double LeastContrast(const QColor& text, const QList<QColor>& under);

// preferred when it keeps the readable ratio against every colour of under; otherwise black or
// white, whichever keeps the higher least contrast.
QColor ReadableTextColor(const QColor& preferred, const QList<QColor>& under);

// The colour of a gradient through colors (evenly spaced stops, as the gradient bar paints
// them) at t, 0 (first colour) to 1 (last); t outside is clamped. Black for no colours.
QColor GradientColorAt(const QList<QColor>& colors, double t);
