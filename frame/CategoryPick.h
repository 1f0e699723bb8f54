#pragma once

// What a category picker (the goods and partner category trees of the master
// data) offers an opener that knows it only by its registered class name, as
// the condition dialogs of the frame do: put it into pick mode, show it, read
// the chosen category's code (two digits per level, root "00"; empty when
// nothing was picked) and name.

#include <QString>

namespace erp {

class CategoryPicker {
  public:
    virtual ~CategoryPicker() = default;
    virtual void StartPicking() = 0;  // PickMode 1: a choice closes the picker
    virtual QString PickedCode() const = 0;
    virtual QString PickedName() const = 0;
};

}  // namespace erp
