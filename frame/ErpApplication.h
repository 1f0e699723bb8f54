#pragma once

// The program's application object. Whatever a handler throws that nothing
// caught before (a slot connected without ConnectAction, an event handler)
// ends at its last-resort net: written to the log and shown in the error box,
// so that one failing handler never ends the program in the middle of an entry.

#include <QApplication>
#include <functional>

namespace erp {

class TErpApplication : public QApplication {
  public:
    TErpApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The net itself: runs `deliver` and returns what it returned; an exception
// out of it is logged and reported as runAction reports one (a refusal in the
// information box, a failure in the error box), and the event counts as handled.
bool DeliverGuarded(const std::function<bool()>& deliver);

}  // namespace erp
