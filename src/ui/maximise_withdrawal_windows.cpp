#include "ui/maximise_withdrawal.h"

namespace ui {

// Windows' title bar offers no maximise on a window of fixed size: nothing
// to take back.
void WithdrawMaximise(QWindow*) {}

}  // namespace ui
