#pragma once
// The order in which the program comes up and goes down. Each step belongs to the operation it
// calls; what lives here is the sequence and the conditions between the steps.
#include <cstdint>
#include <functional>

namespace kavolin {

struct Station;

// The main window's creation: the short sound card check, then the file steps. False when no
// usable sound card was found: nothing has been read or written. In a folder the program has
// just made for itself (`new_folder`), the files are made first without a message each; then
// `welcome` is set, for the one box that says so.
// Its sound card message is in the language CONFTYER.SER holds, English when it holds none.
bool start_up(Station& s, bool new_folder = false, bool* welcome = nullptr);
// The windows' start, never locked out by a sound card that is missing or named wrongly: after
// the failed check's message, `set_up` (the station setup window) is offered on the station
// setup of the folder's kavolin.conf; true from it (OK) tries the start again with what it put
// in force, false (Cancel) ends the start: false is returned, nothing has been written but
// what the setup saved. `told`, when given, runs after each failed check (the devices tried).
bool start_up_or_set_up(Station& s, bool new_folder, bool* welcome, const std::function<bool()>& set_up,
                        const std::function<void()>& told = {});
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
