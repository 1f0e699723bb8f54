#pragma once

// The flat border of the library's combo boxes.

class QPainter;
class QWidget;

// Repaints the outermost two pixel rows and columns of the widget in the button face (or, when
// `useButtonFace` is false, the window colour), hiding a 3-D border. Call it while painting.
void PaintFlatBorder(QWidget* window, QPainter& painter, bool useButtonFace);
