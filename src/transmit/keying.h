#pragma once
// Keying the transmitter through DTR and RTS (DTR first both ways), only when a serial port
// is in use (Station::port_in_use). A call that fails is reported once, in a message box.
namespace kavolin {

struct Station;

struct KeyingState {
    bool keyed = false;   // raised, or a release failed: the transmitter may be on the air
    bool failed = false;  // a call failed since the last keying: the transmission is not whole
};

// False when the transmitter could not be keyed (the message shown).
bool PTT_marche(Station& s);
// False when it could not be released (the message shown).
bool PTT_arret(Station& s);

}  // namespace kavolin
