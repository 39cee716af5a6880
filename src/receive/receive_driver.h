#pragma once
// The timer tick and the receive run that takes capture blocks in and steps the demodulator.
namespace kavolin {

struct Station;

void Timer(Station& s);
void Traite_reception(Station& s);

}  // namespace kavolin
