#pragma once

// A password edit whose typed characters each show as "*" (the style's own
// mask is a dot), under the program's style sheet as well.

class QLineEdit;

namespace erp::ui {

// Puts `edit` in password mode with "*" as its mask.
void ShowPasswordAsStars(QLineEdit* edit);

}  // namespace erp::ui
