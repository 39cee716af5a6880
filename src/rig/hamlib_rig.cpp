#include "rig/hamlib_rig.h"

#include "rig/rig_hint.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <mutex>

namespace kavolin {

namespace {

// Per call, in milliseconds; RigControl bounds the whole call besides, for the library's own
// retries and a network connection that does not answer.
constexpr const char* kCallTimeoutMs = "1000";

void load_library()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The library's debugging goes to standard error, which is ours.
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
    });
}

std::string error_text(int code)
{
    // rigerror() appends the library's last debugging lines; rigerror2 gives the words alone.
    std::string text = rigerror2(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A setting the library refuses: the rig must not open on its defaults, on another port or at
// another speed than the operator chose, without a word.
Outcome set_conf(s_rig* rig, const char* name, const std::string& value)
{
    const token_t token = rig_token_lookup(rig, name);
    const int code = token == RIG_CONF_END ? -RIG_EINVAL : rig_set_conf(rig, token, value.c_str());
    if (code == RIG_OK) return {};
    return Outcome::failure_because(std::string("the rig library refused ") + name + " '" + value + "': " +
                                    error_text(code));
}

int add_model(const rig_caps* caps, rig_ptr_t data)
{
    static_cast<std::vector<RigModel>*>(data)->push_back(
        {static_cast<int>(caps->rig_model), caps->mfg_name ? caps->mfg_name : "",
         caps->model_name ? caps->model_name : ""});
    return 1;
}

}  // namespace

std::vector<RigModel> rig_models()
{
    load_library();
    std::vector<RigModel> models;
    rig_list_foreach(add_model, &models);
    std::sort(models.begin(), models.end(), [](const RigModel& a, const RigModel& b) { return a.number < b.number; });
    return models;
}

std::string rig_model_name(int number)
{
    load_library();
    const rig_caps* caps = rig_get_caps(static_cast<rig_model_t>(number));
    if (!caps) return {};
    return std::string(caps->mfg_name ? caps->mfg_name : "") + " " + (caps->model_name ? caps->model_name : "");
}

HamlibRig::HamlibRig(int model, std::string port, int speed) : model_(model), port_(std::move(port)), speed_(speed) {}

HamlibRig::~HamlibRig()
{
    if (!rig_) return;
    if (open_) rig_close(rig_);
    rig_cleanup(rig_);
}

Outcome HamlibRig::open()
{
    if (open_) return {};
    load_library();
    if (!rig_) rig_ = rig_init(static_cast<rig_model_t>(model_));
    if (!rig_) return Outcome::failure_because("the rig library knows no model " + std::to_string(model_));
    if (!port_.empty())
        if (Outcome set = set_conf(rig_, "rig_pathname", port_); !set) return set;
    if (speed_ > 0)
        if (Outcome set = set_conf(rig_, "serial_speed", std::to_string(speed_)); !set) return set;
    if (Outcome set = set_conf(rig_, "timeout", kCallTimeoutMs); !set) return set;
    if (Outcome set = set_conf(rig_, "retry", "1"); !set) return set;
    // Keying through the rig's own command is what this rig is for; a rig that has no such
    // command keeps the library's choice, and says so when keyed.
    (void)set_conf(rig_, "ptt_type", "RIG");
    const int code = rig_open(rig_);
    if (code != RIG_OK) {
        std::string words = error_text(code);
        // The library says "IO error" for a port that is not there as for one it may not open.
        if (const Outcome port = probe_rig_port(port_); !port) words += ": " + port.reason();
        return Outcome::failure_because(words);
    }
    open_ = true;
    return {};
}

Outcome HamlibRig::read(RigReading& out)
{
    if (Outcome opened = open(); !opened) return opened;
    freq_t hz = 0;
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    int code = rig_get_freq(rig_, RIG_VFO_CURR, &hz);
    if (code == RIG_OK) code = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
    if (code != RIG_OK) return fail(code);
    out.dial_hz = hz;
    out.mode = rig_strrmode(mode);
    return {};
}

Outcome HamlibRig::set_ptt(bool on)
{
    if (Outcome opened = open(); !opened) return opened;
    const int code = rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    if (code == RIG_OK) return {};
    return fail(code);
}

Outcome HamlibRig::get_ptt(bool& on)
{
    on = false;
    if (Outcome opened = open(); !opened) return opened;
    ptt_t ptt = RIG_PTT_OFF;
    const int code = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
    // A rig that cannot say gives nothing to go by; keying goes on as before such a check.
    if (code == -RIG_ENAVAIL || code == -RIG_ENIMPL) return {};
    if (code != RIG_OK) return fail(code);
    on = ptt != RIG_PTT_OFF;
    return {};
}

Outcome HamlibRig::fail(int code)
{
    // A connection that broke (a rigctld restarted, a cable pulled) is made afresh next time.
    if (code == -RIG_EIO) {
        rig_close(rig_);
        open_ = false;
    }
    return Outcome::failure_because(error_text(code));
}

}  // namespace kavolin
