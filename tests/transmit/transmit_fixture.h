#pragma once
// A station with recorded services, a playback that takes a fixed share of a block per poll
// (as a sound card would, so that the transmit step paces itself) and an idle capture for
// the return to reception.
#include <gtest/gtest.h>

#include <string>

#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_view.h"
#include "support/scripted_wave.h"
#include "transmit/mode_switch.h"
#include "transmit/tone_synthesis.h"

namespace kavolin::test {

// Each reading is a millisecond later than the last, so that every bounded wait ends.

class TransmitStation : public ::testing::Test {
protected:
    TransmitStation()
    {
        s.view = &view;
        s.playback = &playback;
        s.capture = &capture;
        s.Langue = 1;
        s.params.speed = 45;
        playback.per_write = 245;
    }

    std::string queue() const { return s.tx_queue.Texte_a_emettre; }

    // Drives the transmit step as the timer does until everything queued has been played;
    // the number of steps, or -1 if it never drained.
    int run_until_drained(int limit = 100000)
    {
        for (int steps = 0; steps < limit; ++steps) {
            if (s.En_emission == 0 || transmission_drained(s)) return steps;
            s.Bloc_traite = 0;
            Pas_emission(s);
        }
        return -1;
    }

    RecordingMessages messages;
    AdvancingClock clock;
    RecordingView view;
    ScriptedPlayback playback;
    ScriptedCapture capture;
    Station s{messages, clock};
};

}  // namespace kavolin::test
