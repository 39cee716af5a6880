#pragma once
// A temporary HOME whose .asoundrc defines PCMs of ALSA's file plugin: "kvcap" captures from
// in.raw, "kvplay" plays into out.raw, both raw bytes in the home. The real ALSA code runs on
// them without a sound card.
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavolin::test {

class AlsaFileHome {
public:
    AlsaFileHome()
    {
        if (const char* h = std::getenv("HOME")) old_home_ = h;
        std::ofstream(dir_ / ".asoundrc") << asoundrc(dir_.path());
        setenv("HOME", dir_.path().c_str(), 1);
        snd_config_update_free_global();  // forget any configuration read under another HOME
    }
    ~AlsaFileHome()
    {
        old_home_ ? setenv("HOME", old_home_->c_str(), 1) : unsetenv("HOME");
        snd_config_update_free_global();
    }
    AlsaFileHome(const AlsaFileHome&) = delete;
    AlsaFileHome& operator=(const AlsaFileHome&) = delete;

    static std::string asoundrc(const std::filesystem::path& dir)
    {
        return "pcm.kvcap { type file slave.pcm null file \"/dev/null\" infile \"" + (dir / "in.raw").string() +
               "\" format raw }\n"
               "pcm.kvplay { type file slave.pcm null file \"" + (dir / "out.raw").string() + "\" format raw }\n";
    }

    std::filesystem::path path() const { return dir_.path(); }

    void write_input(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(dir_ / "in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> output() const
    {
        std::ifstream in(dir_ / "out.raw", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    TempDir dir_;
    std::optional<std::string> old_home_;
};

}  // namespace kavolin::test
