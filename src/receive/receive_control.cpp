/*
 * Starts, sets up and restarts reception, and turns presses of the speed and sense buttons into
 * engine parameters. State is held in the Station passed in: the speed gives the bit duration and
 * window, the speed and sense give the default tone pair, and a tuned pair overrides that default.
 * Both ways of starting end in start_engine, which opens the capture once the parameters are
 * complete. A press during reception goes through Relance_reception instead, which closes the
 * capture, resets the detector and demodulator, and opens it again.
 */
#include "receive/receive_control.h"

#include <utility>

#include "logbook/transcript.h"
#include "receive/baudot.h"
#include "receive/decoder.h"
#include "receive/fft.h"
#include "receive/gain_control.h"
#include "receive/receive_driver.h"
#include "receive/spectrum.h"
#include "receive/tone_detector.h"
#include "sound/wave.h"
#include "station/station.h"
#include "transmit/keying.h"
#include "transmit/mode_switch.h"

namespace kavolin {

namespace {

bool known_speed(uint16_t speed) { return speed == 45 || speed == 50 || speed == 75 || speed == 100; }

// A configuration may hold a speed the receiver has no timing for (the stored value 8): with
// no bit duration nothing would ever decode, so reception starts at 45 baud instead.
void settle_speed(Station& s)
{
    if (!known_speed(s.params.speed)) s.params.speed = 45;
}

// Run before each opening of the capture, at a start and at a restart, so that no position or
// decoder state is carried over from the previous stream.
void reset_demodulator(Station& s)
{
    s.demodulator.state = 0;
    s.demodulator.current_position = 0;
    s.demodulator.end_of_advance = 0;
    reset_decoder(s);
}

// What the start and the set-up share: detector, demodulator, flags, sample string, capture, first run.
void start_engine(Station& s)
{
    Init_detecteur(s);
    reset_demodulator(s);
    s.running = 1;
    s.Bloc_traite = 0;
    clear_sample_string(s.receiver, s.params.Taille_bloc);
    Ouvre_capture(s);
    s.view->refresh();
    Traite_reception(s);
}

void set_rate(Station& s)
{
    s.params.rate = kRateConstant;
    // A block is a third of the rate, so this has to follow the rate and precede
    // clear_sample_string, which takes the block size.
    s.params.Taille_bloc = s.params.rate / 3;
}

Control speed_button(uint16_t speed)
{
    switch (speed) {
    case 50: return Control::Speed50;
    case 75: return Control::Speed75;
    case 100: return Control::Speed100;
    default: return Control::Speed45;
    }
}

void sense_button(Station& s, uint8_t reversed)
{
    if (s.En_emission == 1 && s.params.reversed != reversed) {
        // Transmission keeps its sense: the button of the current one is checked again.
        s.view->focus(s.params.reversed ? Control::Reversed : Control::Normal);
    } else {
        s.params.reversed = reversed;
        if (s.En_reception == 1) {
            if (s.params.tuned == 1) {
                // The restart below leaves a tuned pair alone, because Frequences_defaut returns
                // early for it, so the tones are exchanged here.
                std::swap(s.params.mark, s.params.space);
                show_frequency_label(s);
            }
            Relance_reception(s);
        }
    }
    s.view->focus(Control::Editor);
}

void press_speed_button(Station& s, uint16_t speed)
{
    if (speed == 45) {
        // Transmission runs at 45 already; with nothing active the stored speed stays.
        if (s.En_reception == 1) {
            s.params.speed = 45;
            // Dropping the tuned flag lets the restart replace mark and space with the defaults of
            // the new speed.
            s.params.tuned = 0;
            Parametres_vitesse(s);
            Relance_reception(s);
        }
    } else {
        s.params.speed = speed;
        if (s.En_reception == 1) {
            if (speed != 100) s.params.tuned = 0;  // 100 baud keeps tuned frequencies
            Parametres_vitesse(s);
            Relance_reception(s);
        }
        // Transmission stays at 45 baud: the speed stored above is put back and the 45 button gets
        // the focus.
        if (s.En_emission == 1) {
            s.view->focus(Control::Speed45);
            s.params.speed = 45;
        }
    }
    s.view->focus(Control::Editor);
}

}  // namespace

// Durations are in tenths of a millisecond: 220 is 22 ms a bit, or 10000 / 220 = 45.45 baud. An
// unlisted speed leaves the previous duration standing, which is why the starts call settle_speed
// first.
void Parametres_vitesse(Station& s)
{
    switch (s.params.speed) {
    case 45: s.params.bit_duration = 220; break;
    case 50: s.params.bit_duration = 200; break;
    case 75: s.params.bit_duration = 133; break;
    case 100: s.params.bit_duration = 100; break;
    default: break;
    }
}

void Frequences_defaut(Station& s)
{
    EngineParameters& p = s.params;
    switch (p.speed) {
    case 45: p.window_ms = 9; break;
    case 50: p.window_ms = 8; break;
    case 75: p.window_ms = 6; break;
    case 100: p.window_ms = 3; break;
    default: break;
    }
    // The window above follows the speed even for a tuned pair: tuned at 100 baud, window_ms
    // becomes 3 while mark and space stay as they were.
    if (p.tuned == 1) return;
    p.mark = kDefaultMark;
    p.space = default_space(p.speed);
    if (p.reversed == 1) std::swap(p.mark, p.space);
}

void Demarre_reception(Station& s)
{
    s.view->show_transmit_indicator(false);
    s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
    s.receiver.peak = 0;
    PTT_arret(s);
    set_rate(s);
    s.En_reception = 1;
    s.En_emission = 0;
    Legendes_reception(s);
    reset_leds(s.receiver, s.clock.milliseconds());
    s.view->paint_lamp(Lamp::Overload, Colour::ButtonFace);
    s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
    s.view->set_spectrum_enabled(true);
    // Must come before the two calls below: a stored speed of 8 becomes 45 here, then gives a bit
    // duration of 220 and a window of 9 ms.
    settle_speed(s);
    Parametres_vitesse(s);
    Frequences_defaut(s);
    s.Lettres_chiffres = kLetters;
    Mark_reception_passage(s);
    s.view->focus(Control::Editor);
    start_engine(s);
}

void Prepare_reception(Station& s)
{
    s.view->show_transmit_indicator(false);
    s.view->paint_lamp(Lamp::TransmitActive, Colour::ButtonFace);
    build_compression_table(s);
    s.receiver.peak = 0;
    PTT_arret(s);
    // While both flags are 0, neither button handler gets as far as Relance_reception, so the
    // focus changes below can't open the capture ahead of start_engine.
    s.En_reception = 0;
    s.En_emission = 0;
    s.transcript.Passage_state = Passage::Transmission;
    set_rate(s);
    settle_speed(s);
    s.view->focus(speed_button(s.params.speed));
    set_up_gain_display(s);
    apply_mixer_settings(s);
    s.view->focus(s.params.reversed == 1 ? Control::Reversed : Control::Normal);
    s.En_reception = 1;
    s.En_emission = 0;
    Legendes_reception(s);
    reset_leds(s.receiver, s.clock.milliseconds());
    s.view->paint_lamp(Lamp::Overload, Colour::ButtonFace);
    s.view->focus(Control::ReceivePane);
    s.view->focus(Control::TransmitPane);
    s.view->focus(Control::Editor);
    s.view->clear_editor();
    s.view->refresh();
    s.view->set_spectrum_enabled(true);
    Parametres_vitesse(s);
    Frequences_defaut(s);
    s.Lettres_chiffres = kLetters;
    Mark_reception_passage(s);
    set_up_spectrum(s);
    set_up_fourier(s, kSpectrumPoints);
    start_engine(s);
}

// Does nothing unless receiving. The bit duration isn't worked out here, so a caller changing the
// speed must run Parametres_vitesse first; the window and default tones are renewed here, while
// the capture is closed.
void Relance_reception(Station& s)
{
    if (s.En_reception != 1) return;
    Ferme_capture(s);
    Frequences_defaut(s);
    // A new speed or sense brings new defaults: the label must not go on naming the old pair.
    show_frequency_label(s);
    Init_detecteur(s);
    reset_demodulator(s);
    s.params.Taille_bloc = s.params.rate / 3;
    clear_sample_string(s.receiver, s.params.Taille_bloc);
    Ouvre_capture(s);
}

void Vitesse_45MouseUP(Station& s) { press_speed_button(s, 45); }
void Vitesse_50MouseUP(Station& s) { press_speed_button(s, 50); }
void Vitesse_75MouseUP(Station& s) { press_speed_button(s, 75); }
void Vitesse_100MouseUP(Station& s) { press_speed_button(s, 100); }
void RadioButton9MouseUP(Station& s) { sense_button(s, 0); }
void RadioButton10MouseUP(Station& s) { sense_button(s, 1); }

}  // namespace kavolin
