// Making the controls of an archive window's layout (archive_design.h): each
// look becomes its font and colours, each kind its widget, bound to the
// window's data source where it shows a field.
#pragma once

#include <QColor>
#include <QFont>

#include "browse/archive_design.h"

class QWidget;

namespace ui {
class DBDataSource;
}

namespace browse {

// The red of titles, ratings and the line under the heading.
inline const QColor kArchiveRed = QColor(255, 0, 0);

// The font of the archive windows and of every control without a look of its own.
QFont ArchiveFormFont();

// The font of `look`.
QFont LookFont(TTextLook look);

// The control `design` describes, a child of `parent`, named after it; field
// displays are bound to `source`.
QWidget* MakeControl(QWidget* parent, const TControlDesign& design, ui::DBDataSource* source);

}  // namespace browse
