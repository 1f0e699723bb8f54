#pragma once

// The longest text an edit takes, and the word to the user when what he typed,
// pasted or dropped was longer. A plain QLineEdit with a maximum length cuts a
// longer paste without a sign; an edit limited here keeps what fits in the same
// way (the part of the inserted text beyond the limit goes) and then tells the
// user how much was left out, naming the field.
//
// Lengths count characters as a text column counts them (platform/db/Field.h).

#include <QString>

class QLineEdit;
class QWidget;

namespace erp::ui {

// What the user is told when `cut` characters of an edit holding at most
// `size` went; `caption` names the field (may be empty).
QString TextCutMessage(const QString& caption, int size, int cut);

// Limits `edit` to `size` characters (0: no limit). Replaces the edit's own
// maximum length; an edit with an input mask or a validator of its own keeps
// them and gets no limit here.
void LimitTextLength(QLineEdit* edit, int size, const QString& caption = QString());
// The limit set by LimitTextLength (0: none).
int TextLengthLimit(const QLineEdit* edit);

// Every line edit under `root` that carries a maximum length of its own gets
// that length through LimitTextLength, named by its label: the one it is the
// buddy of, else the label beside it in its layout.
void LimitTextLengths(QWidget* root);

}  // namespace erp::ui
