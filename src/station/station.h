#pragma once
// The station: every subsystem's state and the platform services it works through.
// Windows and the command line each create one; a test creates a fresh one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "console/delay.h"
#include "console/macro_library.h"
#include "console/macro_tags.h"
#include "console/personal_data.h"
#include "console/rxtx_view.h"
#include "console/sequences.h"
#include "console/speaker.h"
#include "console/transmitted_pane.h"
#include "logbook/contests.h"
#include "logbook/file_helpers.h"
#include "logbook/log_file.h"
#include "logbook/transcript.h"
#include "receive/band_scan.h"
#include "skim/band_skim.h"
#include "receive/decoder.h"
#include "receive/deep_decoder.h"
#include "receive/demodulator.h"
#include "receive/engine_parameters.h"
#include "receive/fft.h"
#include "receive/gain_control.h"
#include "receive/receive_driver.h"
#include "receive/spectrum.h"
#include "receive/tone_detector.h"
#include "rig/rig_control.h"
#include "rig/station_settings.h"
#include "settings/configuration.h"
#include "settings/own_settings.h"
#include "sound/input_level.h"
#include "sound/wave.h"
#include "station/clock.h"
#include "station/launcher.h"
#include "station/messages.h"
#include "station/screen_saver.h"
#include "transmit/fsk_keyer.h"
#include "transmit/keying.h"
#include "transmit/serial_lines.h"
#include "transmit/serial_port.h"
#include "transmit/tone_synthesis.h"
#include "transmit/transmit_queue.h"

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
    Launcher* launcher = &null_launcher;
    ScreenSaver* screen_saver = &null_screen_saver;
    // Set where the sound devices can change while the program runs (the windows): opens the
    // devices now in force in place of the old ones.
    std::function<void()> reopen_sound_devices;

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
    ConfigurationState config;
    PersonalData personal;
    MacroLibrary macro;
    LogAreaFields log_fields;
    SequenceState sequences;
    SerialPort serial_port;  // held from the launch to the window's close, or during a check
    KeyingState keying;
    StationSettings station_file;        // as kavolin.conf holds them
    StationOverrides station_overrides;  // what the command line says over the file
    StationSettings station;             // in force: apply_station_settings makes it
    std::unique_ptr<RigControl> rig;     // none without rig control
    std::unique_ptr<FskKeyer> fsk;       // while transmitting by FSK
    FourierState fourier;
    SpectrumState spectrum;
    FileHelpersState files;
    LogBook log;
    ContestState contest;
    ReceiveDriver receiver;
    GainControl gain;
    InputLevelState level;
    ToneDetector detector;
    Demodulator demodulator;
    DecoderChoice decoding;
    OwnSettingsState own_settings;
    DeepDecoder deep;
    std::unique_ptr<BandScan> band;  // every signal of the band, while the window shows the waterfall
    BandSkim band_skim;              // the calls of its signals, and the spots served
    TransmitQueue tx_queue;
    ToneSynthesis tone;
    TransmittedPane transmitted_pane;

private:
    SilentSpeaker silent_speaker;
    RxTxView null_view;
    Launcher null_launcher;
    ScreenSaver null_screen_saver;
};

}  // namespace kavolin
