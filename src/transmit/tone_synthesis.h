#pragma once
// Phase-continuous two-tone audio and the two output blocks, 11025 samples per second.
#include <array>
#include <cstdint>
#include <string>

namespace kavolin {

struct Station;

struct ToneSynthesis {
    std::array<int32_t, 361> Table_sinus{};  // one entry per degree, 0..254 around 127
    int32_t Phase_emission = 0;              // thousandths of a degree, 0..360000
    int32_t Frequence_emission = 0;          // Hz of the tone being generated
    std::string Echantillons_emission;       // samples waiting for a block, oldest first
    int32_t Seuil_emission = 0;              // samples; a new entry is taken at Seuil + 1 or fewer
    uint8_t Bloc_vide_1 = 1;                 // 1 when the last fill of block 1 was idle tone only
    uint8_t Bloc_vide_2 = 1;
    uint8_t output_open = 0;                 // the playback device is open and ours to close
    std::array<uint8_t, 2> block_written{};  // block k was handed to the device and not yet seen done
    uint32_t last_progress_ms = 0;           // clock when a block last finished or the output opened
};

void build_sine_table(Station& s);
uint8_t Echantillon_suivant(Station& s);
// Appends `duration` (tenths of a millisecond) of the tone `frequency` (Hz).
void Emet_symbole(Station& s, int32_t frequency, uint16_t duration);
// Refills block k (1 or 2) from the transmit samples, completing it with the current tone.
void Remplit_bloc(Station& s, int k);
// Opens the playback and starts both blocks of steady mark; false when it could not.
bool Ouvre_sortie(Station& s);
// The transmit step the timer calls while transmitting. It ends its run when neither block
// has finished playing, rather than wait for one: the next tick looks again.
void Pas_emission(Station& s);
// Stops and closes the playback at once and frees the blocks.
void Fin_emission(Station& s);

// True while at least one block is with the device: otherwise no block will ever complete.
bool output_playing(const Station& s);

}  // namespace kavolin
