#pragma once

// Painting helpers of the library's controls, pads and calendars.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// The system colours the library paints with, from the application's palette.
QColor ZdBtnFace();
QColor ZdBtnHighlight();
QColor ZdBtnShadow();
QColor ZdWindowColor();
QColor ZdInfoBk();
QColor ZdGrayText();

// Where a control stands in its parent: along one of its sides, filling it, or where it was put.
enum TZdAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Docks the control in its parent by `align`, as the toolkit aligns controls: the parent's
// client area goes to its aligned children in the order alTop, alBottom, alLeft, alRight,
// alClient (those of one kind in their order among the parent's children), each taking its own
// height (top, bottom) or width (left, right) across the rest; again whenever the parent or an
// aligned child changes size or shows or hides. alNone leaves the control where it is put. A
// control placed by a layout is the layout's.
void ZdAlignControl(QWidget* control, TZdAlign align);

// The sides on which the library's edits, labels and combo boxes draw a one-pixel frame line.
enum TZdFrameSide : unsigned { fsTop = 1, fsBottom = 2, fsLeft = 4, fsRight = 8 };
using TFrameStyle = unsigned;
inline constexpr TFrameStyle kZdAllSides = fsTop | fsBottom | fsLeft | fsRight;
// Draws the frame lines of `style` at the rectangle's edges (right and bottom one pixel in).
void PaintFrameLines(QPainter& canvas, const QRect& rect, TFrameStyle style, const QColor& colour);

// Fills the rectangle with the button face and draws a one-pixel inner edge around it: raised,
// or sunken when `down`.
void DrawButtonFace(QPainter& canvas, const QRect& rect, bool down);

// Draws the part `source` of the bitmap stretched onto `dest`, every pixel of the colour
// `transparent` left out. A destination width or height below 1 takes the bitmap's; a source
// width or height below 1 means the whole bitmap. An invalid colour copies the part as it is;
// a fully transparent colour (Qt::transparent) takes the colour of the bitmap's bottom-left
// pixel; a monochrome bitmap always leaves its white out.
void StretchDrawTransparent(QPainter& canvas, const QImage& bitmap, const QColor& transparent,
                            const QRect& source, const QRect& dest);

// The same with the source as a rectangle and the destination as a point and a size.
void DrawBitmapRect(QPainter& canvas, const QImage& bitmap, const QColor& transparent,
                    const QRect& source, const QPoint& dest, const QSize& size);

// Draws the first `length` characters of the text (all of it for a negative length) in the
// rectangle with Qt's text flags.
void DrawTextRect(QPainter& canvas, const QString& text, int length, int flags, const QRect& rect);
