#pragma once
// The order in which the program comes up and goes down. Each step belongs to the operation it
// calls; what lives here is the sequence and the conditions between the steps.
#include <cstdint>

namespace kavolin {

struct Station;

// The main window's creation: the short sound card check, then the file steps. False when no
// usable sound card was found: nothing has been read or written. In a folder the program has
// just made for itself (`new_folder`), the files are made first without a message each; then
// `welcome` is set, for the one box that says so.
// Its sound card message is in the language CONFTYER.SER holds, English when it holds none.
bool start_up(Station& s, bool new_folder = false, bool* welcome = nullptr);
// The language byte of a whole CONFTYER.SER, read without a word about the file; English when
// there is none or it holds neither language.
uint8_t language_before_start(const Station& s);
// The steps that need no window, in their order: configuration, shared-log names, log check,
// mixer probe, the settings that reach the mixer and the port, personal data, an empty
// transcript, the sixteen sequence files; reception set to normal sense and not started.
// 1 when a file could not be read, or one that had to be written could not be (its message has
// been shown), else 0. An unreadable file is left as it is; the run goes on without it.
int start_up_files(Station& s);
// True when the working directory holds none of the files start_up_files reads: every one of
// them is then reported missing and created, which is what a first start looks like.
bool is_first_start(const Station& s);
// The main window's close: the transcript saved when it holds more than 8 characters, the mixer
// restored, the speaker silenced, and the shared-log byte written when the choice changed.
void shut_down(Station& s);

}  // namespace kavolin
