#pragma once
// Where windows go on the screen: in the middle of it at the size they want, or smaller where
// the screen is, frame included; and back where they were when shown again.
#include <QRect>
#include <QSize>

class QWidget;

namespace kavolin {

void place_in_middle(QWidget* window, QSize wanted);
// `place`: the window's geometry before it was hidden; it takes it again once it shows.
void put_back_once_shown(QWidget* window, QRect place);

}  // namespace kavolin
