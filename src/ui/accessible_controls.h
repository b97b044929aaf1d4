// Makes the program's own drawn controls known to assistive technology:
// side-bar entries, field texts, the navigator, the list of uniform lines,
// spoken notices and the program's own windows get the interfaces of
// ui/*_accessible.h. Qt's own widgets need none.
#pragma once

namespace ui {

// Installs the factory of those interfaces; once per process, before the
// first window is made (later calls do nothing).
void InstallAccessibleControls();

}  // namespace ui
