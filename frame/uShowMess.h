#pragma once

// TFrmShowMess: the small waiting window "正在处理数据，请梢候... ..." shown,
// without a caption, while a long query or computation runs on this thread.
// The caller creates it, calls ShowNow (it paints at once) and frees it
// afterwards, also when the work fails.

#include "frame/uBaseD.h"

namespace erp {

class TFrmShowMess : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmShowMess(QWidget* parent = nullptr);
    // Shows the window and paints it before the work starts.
    void ShowNow();

  protected:
    void InitForm() override;
};

}  // namespace erp
