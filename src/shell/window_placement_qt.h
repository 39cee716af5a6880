#pragma once
// A window placed in the middle of its screen at the size it wants, or smaller where the screen
// is, its frame included.
#include <QSize>

class QWidget;

namespace kavolin {

void place_in_middle(QWidget* window, QSize wanted);

}  // namespace kavolin
