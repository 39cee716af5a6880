#pragma once
// Keying the transmitter through DTR and RTS, only when a serial port is in use.
namespace kavolin {

struct Station;

void PTT_marche(Station& s);
void PTT_arret(Station& s);

}  // namespace kavolin
