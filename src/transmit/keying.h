#pragma once
// Keying the transmitter through DTR and RTS (DTR first both ways), only when a serial port
// is in use (Station::port_in_use). The lines' results are not examined.
namespace kavolin {

struct Station;

void PTT_marche(Station& s);
void PTT_arret(Station& s);

}  // namespace kavolin
