#pragma once
// Mixer layouts of the kinds of card the program meets, for the in-memory card model. Values
// are set off the extremes so that every change and every restore shows.
#include <sstream>
#include <string>
#include <vector>

#include "sound/mixer_card_model.h"

namespace kavolin::test {

inline ModelVolume volume(long max, long value, int channels = 2, long min = 0)
{
    ModelVolume v;
    v.present = true;
    v.channels = channels;
    v.min = min;
    v.max = max;
    v.value[0] = v.value[1] = value;
    return v;
}

inline ModelSwitch switch_set(bool on, int channels = 2)
{
    ModelSwitch s;
    s.present = true;
    s.channels = channels;
    s.on[0] = s.on[1] = on;
    return s;
}

// An element that plays through the speakers, with its volume and switch.
inline ModelElement source(const std::string& name, long max, long value, bool on = true, int channels = 2)
{
    ModelElement e;
    e.id = {name, 0};
    e.playback_volume = volume(max, value, channels);
    e.playback_switch = switch_set(on, channels);
    return e;
}

inline ModelElement with_capture(ModelElement e, long max, long value, bool on, int group = -1)
{
    if (max > 0) e.capture_volume = volume(max, value, e.playback_volume.channels);
    e.capture_switch = switch_set(on, e.playback_volume.channels);
    e.capture_group = group;
    return e;
}

inline ModelElement capture_level(long max, long value)
{
    ModelElement e;
    e.id = {"Capture", 0};
    e.capture_volume = volume(max, value);
    e.capture_switch = switch_set(true);
    return e;
}

inline ModelElement enumeration(const std::string& name, std::vector<std::string> items, unsigned item)
{
    ModelElement e;
    e.id = {name, 0};
    e.items = std::move(items);
    e.item = item;
    return e;
}

struct CardLayout {
    const char* name;
    bool has_mixer;
    std::vector<ModelElement> elements;
};

inline ModelElement tone(const std::string& name)
{
    ModelElement e;
    e.id = {name, 0};
    e.playback_volume = volume(15, 7);
    return e;
}

// The recording source chosen by an enumeration, recorded at the "Capture" level.
inline CardLayout enumeration_card()
{
    return {"capture_source_enumeration", true,
            {source("Master", 65535, 30000), tone("Tone Control - Bass"), tone("Tone Control - Treble"),
             source("PCM", 65535, 40000), source("Line", 31, 12), source("Mic", 31, 9, true, 1), source("CD", 31, 20),
             capture_level(15, 4),
             enumeration("Capture Source", {"Mic", "CD", "Video", "Aux", "Line", "Mix", "Mix Mono", "Phone"}, 1)}};
}

// Line and microphone each with a recording volume, one capture switch of a group at a time.
inline CardLayout exclusive_switches_card()
{
    return {"exclusive_capture_switches", true,
            {source("Master", 255, 100, false), source("PCM", 255, 200),
             with_capture(source("Line", 255, 50), 255, 30, false, 1),
             with_capture(source("Mic", 63, 40, true, 1), 63, 20, false, 1),
             with_capture(source("CD", 255, 60), 0, 0, true, 1)}};
}

// As high-definition codecs present it: "Input Source" and a "Capture" level.
inline CardLayout input_source_card()
{
    ModelElement boost;
    boost.id = {"Mic Boost", 0};
    boost.playback_volume = volume(3, 1);
    return {"input_source", true,
            {source("Master", 87, 60), source("PCM", 255, 255, false), source("Line", 31, 0), source("Mic", 31, 5),
             boost, capture_level(63, 40), enumeration("Input Source", {"Mic", "Front Mic", "Line"}, 0)}};
}

// No line input; the auxiliary input has a name that is no line's.
inline CardLayout aux_only_card()
{
    return {"aux_without_line", true,
            {source("Master", 31, 25), source("PCM", 31, 20), with_capture(source("Mic", 31, 10), 0, 0, true),
             with_capture(source("Aux", 31, 15), 0, 0, false), capture_level(31, 12)}};
}

// What PulseAudio and PipeWire offer as the "default" mixer.
inline CardLayout sound_server_card()
{
    return {"sound_server", true, {source("Master", 65536, 50000), capture_level(65536, 30000)}};
}

inline CardLayout no_mixer_card() { return {"no_mixer", false, {}}; }

inline std::vector<CardLayout> all_card_layouts()
{
    return {enumeration_card(), exclusive_switches_card(), input_source_card(),
            aux_only_card(),    sound_server_card(),       no_mixer_card()};
}

inline MixerCardModel make_card(const CardLayout& l)
{
    return l.has_mixer ? MixerCardModel(l.elements) : MixerCardModel();
}

// Everything a card holds, one line per element, for comparing whole states.
inline std::string describe_card(MixerCard& card)
{
    std::ostringstream out;
    for (const MixerElementId& id : card.elements()) {
        out << id.name << "," << id.index << ":";
        for (MixerDirection d : {MixerDirection::Playback, MixerDirection::Capture})
            for (int ch = 0; ch < card.channels(id, d); ++ch) {
                long v = 0;
                bool on = false;
                if (card.get_volume(id, d, ch, v)) out << " v" << v;
                if (card.get_switch(id, d, ch, on)) out << " s" << on;
            }
        unsigned item = 0;
        if (card.get_enum(id, item)) out << " item " << item;
        out << "\n";
    }
    return out.str();
}

}  // namespace kavolin::test
