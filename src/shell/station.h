#pragma once
// The station: every subsystem's state and the platform services it works through.
// Windows and the command line each create one; a test creates a fresh one.
#include <cstdint>
#include <filesystem>

#include "console/rxtx_view.h"
#include "console/speaker.h"
#include "logbook/transcript.h"
#include "receive/engine_parameters.h"
#include "shell/clock.h"
#include "shell/messages.h"
#include "sound/wave.h"
#include "transmit/serial_lines.h"

namespace kavolin {

struct Station {
    Station(Messages& m, Clock& c) : messages(m), clock(c) {}
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Platform services. Devices are not owned; a null device answers every call with an error.
    Messages& messages;
    Clock& clock;
    WaveInputDevice* capture = nullptr;
    WaveOutputDevice* playback = nullptr;
    SerialLines* port = nullptr;
    Speaker* speaker = &silent_speaker;
    RxTxView* view = &null_view;

    // The working directory of the data files, which keep their bare names inside it.
    std::filesystem::path directory = ".";

    uint8_t Langue = 0;            // 1 English, 2 French, 0 until the configuration is applied
    uint8_t Lettres_chiffres = 1;  // shift shared by decoder, encoder and button: 1 letters, 0 figures
    uint8_t En_reception = 0;
    uint8_t En_emission = 0;
    uint8_t Envoi_en_cours = 0;
    uint8_t Bloc_traite = 1;       // the timer's turn flag: 1 when the last run is over
    uint8_t running = 0;           // the timer's running flag

    EngineParameters params;
    WaveLayer wave;
    TranscriptState transcript;

    // Each subsystem adds its state here, one member per struct.

private:
    SilentSpeaker silent_speaker;
    RxTxView null_view;
};

}  // namespace kavolin
