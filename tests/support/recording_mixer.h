#pragma once
// A mixer that only records what the engine asked of it.
#include <utility>
#include <vector>

#include "settings/configuration.h"

namespace kavolin::test {

class RecordingMixer final : public MixerControl {
public:
    void apply(Station&, const MixerSettings& m) override { applied.push_back(m); }
    void set_record_level(Station&, uint8_t left, uint8_t right) override { levels.push_back({left, right}); }
    bool record_level_adjustable() const override { return adjustable; }

    std::vector<MixerSettings> applied;
    std::vector<std::pair<int, int>> levels;  // percent, left and right
    bool adjustable = true;
};

}  // namespace kavolin::test
