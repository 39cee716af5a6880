#pragma once
// A station receiving from a scripted capture device, with every service recorded.
#include <gtest/gtest.h>

#include <vector>

#include "receive/receive_control.h"
#include "receive/receive_driver.h"
#include "station/station.h"
#include "support/fakes.h"
#include "support/recording_view.h"
#include "support/scripted_wave.h"

namespace kavolin::test {

// A view with mouse messages waiting for the timer to find.
class MouseView final : public RecordingView {
public:
    bool dispatch_pending_mouse() override
    {
        if (pending_mouse == 0) return false;
        --pending_mouse;
        return true;
    }
    int pending_mouse = 0;
};

class ReceiveFixture : public ::testing::Test {
protected:
    ReceiveFixture()
    {
        clock.step = 0;  // time stands still unless a test lets it run
        s.view = &view;
        s.speaker = &speaker;
        s.capture = &capture;
        s.Langue = 1;
    }

    void start(uint16_t speed = 45, uint8_t reversed = 0)
    {
        s.params.speed = speed;
        s.params.reversed = reversed;
        Demarre_reception(s);
    }

    // One block arrives at the card; the next poll fills a buffer with it.
    void arrive(const std::vector<uint8_t>& block) { capture.source.insert(capture.source.end(), block.begin(), block.end()); }
    void arrive(uint8_t value) { arrive(std::vector<uint8_t>(7350, value)); }

    // Places samples straight in the receive string, as if taken in, for the demodulator alone.
    void hold(const std::vector<uint8_t>& samples)
    {
        s.receiver.samples = samples;
        s.receiver.sample_count = static_cast<int32_t>(samples.size());
        s.receiver.read_position = 1;
    }

    // Steps the demodulator until it has decided a start bit, or the samples run out.
    bool step_to_character()
    {
        while (s.demodulator.state != 3) {
            if (s.receiver.read_position > s.receiver.sample_count) return false;
            Pas_decodage(s);
        }
        return true;
    }

    RecordingMessages messages;
    AdvancingClock clock;
    Station s{messages, clock};
    MouseView view;
    RecordingSpeaker speaker;
    ScriptedCapture capture;
};

}  // namespace kavolin::test
