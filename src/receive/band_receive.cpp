/*
 * Ties the band scan's life to the waterfall and feeds it the received audio. s.band exists only
 * while the waterfall shows, and its absence is what makes band_block do nothing. Tuning to a
 * signal copies its speed and tones into the receiver's parameters and then restarts reception.
 */
#include "receive/band_receive.h"

#include <cmath>

#include "receive/band_scan.h"
#include "receive/receive_control.h"
#include "receive/spectrum.h"
#include "skim/band_skim.h"
#include "station/station.h"

namespace kavolin {

namespace {

Control speed_control(uint16_t speed)
{
    switch (speed) {
    case 50: return Control::Speed50;
    case 75: return Control::Speed75;
    case 100: return Control::Speed100;
    default: return Control::Speed45;
    }
}

}  // namespace

void show_waterfall(Station& s, bool waterfall)
{
    s.spectrum.waterfall = waterfall;
    if (!waterfall) {
        s.band.reset();
    } else {
        if (!s.band) s.band = std::make_unique<BandScan>();
        BandOptions options;
        options.rate = kRateConstant;
        options.afc = s.decoding.afc;
        options.unshift = s.decoding.unshift;
        options.keep_copies = false;  // the pane shows the signals on the air, and for hours
        // Also run on a scan that exists already: it drops the followed signals and numbers new
        // ones from 1 again.
        s.band->set_up(options);
    }
    restart_band_skim(s);
    s.view->band_changed();
}

void band_block(Station& s, const uint8_t* block, std::size_t n)
{
    if (!s.band) return;
    s.band->push(block, n);
    // After the push, so that the characters this block completed are there to be read.
    skim_band(s);
    // Characters come, tones move with each decoder's tuning: the pane follows every block.
    s.view->band_changed();
}

void tune_to_band_signal(Station& s, const BandSignal& signal)
{
    if (s.En_reception != 1) return;
    EngineParameters& p = s.params;
    p.speed = signal.speed.speed;
    Parametres_vitesse(s);
    p.mark = static_cast<uint16_t>(std::lround(signal.mark_hz));
    p.space = static_cast<uint16_t>(std::lround(signal.space_hz));
    // Reversed means mark above space: 1445/1275 gives 1, 1275/1445 gives 0.
    p.reversed = p.mark > p.space ? 1 : 0;
    p.tuned = 1;
    s.view->focus(speed_control(p.speed));
    s.view->focus(p.reversed ? Control::Reversed : Control::Normal);
    show_frequency_label(s);
    // The restart follows once speed, tones and sense are all in place.
    Relance_reception(s);
    s.view->focus(Control::Editor);
}

}  // namespace kavolin
