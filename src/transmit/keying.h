#pragma once
// The one place that keys the transmitter, by the method in force: the serial port's DTR and
// RTS (DTR first both ways, only when a port is in use), the rig's own PTT command, or nothing
// (VOX). A call that fails is reported once, in a message box.
#include <string>

namespace kavolin {

struct Station;

struct KeyingState {
    bool keyed = false;   // raised, or a release failed: the transmitter may be on the air
    bool failed = false;  // a call failed since the last keying: the transmission is not whole
    // The windows: a failure is kept here instead of shown, so that the transmission is ended
    // before its box opens (a box over a running transmission starves the output).
    bool defer_messages = false;
    std::string deferred;  // the first failure not yet shown
};

constexpr int kFskDrainMs = 2000;  // the longest a release waits for FSK frames still queued

// Where to look after a failure of the keying by the method in force.
const char* keying_hint(const Station& s);

// False when the transmitter could not be keyed (the message shown). The rig's command is
// sent without waiting for its answer, which check_keying reports.
bool PTT_marche(Station& s);
// False when it could not be released (the message shown).
bool PTT_arret(Station& s);
// Reports a failure the rig has answered since; false when there was one.
bool check_keying(Station& s);
// Waits (bounded) until the rig has answered every keying sent, then reports as check_keying.
bool settle_keying(Station& s);

}  // namespace kavolin
