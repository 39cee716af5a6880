#pragma once
// Whether the sound card can record 8-bit mono at 22050 Hz and play 8-bit mono at 11025 Hz.
// Each check shows its own message after the alarm tone, and the wave layer's opening errors
// stay silent while it runs.
namespace kavolin {

struct Station;

// At start-up: asks about the devices only.
bool short_sound_check(Station& s);
// Before a window that uses the sound card: also opens and closes each device once.
bool full_sound_check(Station& s);

}  // namespace kavolin
