#pragma once
// Gain control and the level labels, run on every block of the second capture buffer.
namespace kavolin {

struct Station;

void Controle_niveau(Station& s, bool saturated);

}  // namespace kavolin
