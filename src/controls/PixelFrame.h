// Frames of the owner-drawn controls, whole at every device pixel ratio. A one-pixel line
// drawn along a widget's logical edge falls between device pixels at a fractional ratio
// (1.25, 1.5) and is partly clipped away; these frames are laid on whole device pixels.
#pragma once

class QColor;
class QPainter;
class QRect;

// Paints a frame one device pixel wide along the outermost device pixels that lie wholly
// inside rect (logical coordinates of the painter). The painter's state is left as it was.
void DrawPixelFrame(QPainter& painter, const QRect& rect, const QColor& color);
