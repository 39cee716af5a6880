#pragma once
// The Rig behind the rig library (hamlib): a model number and a port. Model 2 is its network
// client, which speaks to a rigctld that several programs share; its port is "host:port".
#include <string>
#include <vector>

#include "rig/rig.h"

struct s_rig;

namespace kavolin {

constexpr int kNoRig = 0;
constexpr int kDummyRigModel = 1;
constexpr int kRigctldModel = 2;

struct RigModel {
    int number;
    std::string maker, name;  // "Icom", "IC-7300"
};

// Every model the library knows, by number.
std::vector<RigModel> rig_models();
// "Icom IC-7300", or empty for a number the library does not know.
std::string rig_model_name(int number);

class HamlibRig final : public Rig {
public:
    // `speed` in baud, 0 for the model's own; `port` empty for the model's own.
    HamlibRig(int model, std::string port, int speed);
    ~HamlibRig() override;
    HamlibRig(const HamlibRig&) = delete;
    HamlibRig& operator=(const HamlibRig&) = delete;

    Outcome open() override;
    Outcome read(RigReading& out) override;
    Outcome set_ptt(bool on) override;
    Outcome get_ptt(bool& on) override;

private:
    Outcome fail(int code);

    int model_;
    std::string port_;
    int speed_;
    s_rig* rig_ = nullptr;
    bool open_ = false;
};

}  // namespace kavolin
