#include "receive/receive_driver.h"

#include "shell/station.h"

namespace kavolin {

void Timer(Station&) {}
void Traite_reception(Station&) {}

}  // namespace kavolin
