#pragma once
// One transmission from the command line, as the station runs it: the text put in the editor,
// then the timer driven until everything queued has been played.
#include <functional>
#include <optional>
#include <string>

#include "console/rxtx_view.h"

namespace kavolin {

struct Station;

// Terminal text to editor text: Windows-1252, every line ending as the editor's CR LF.
std::string editor_text_from_terminal(const std::string& utf8);

// The editor text for `terminal_text`, or nothing (the reason on standard error) when it needs
// more room than the transmit queue has; shift entries and line feeds count too. With
// `expand_tags` the macro tags are replaced as a sending replaces them, from the personal data
// of the working directory; the log area's tags are empty on the command line.
std::optional<std::string> text_for_transmission(Station& s, const std::string& terminal_text,
                                                 bool expand_tags = false);

// The editor a transmission starts from, holding the text to send.
class EditorTextView final : public RxTxView {
public:
    explicit EditorTextView(std::string text) : text_(std::move(text)) {}
    std::string editor_text() override { return text_; }
    void clear_editor() override { text_.clear(); }

private:
    std::string text_;
};

// KeyingFailed: the transmitter could not be keyed, or released (the message shown).
enum class TransmissionEnd { Sent, OutputFailed, Interrupted, KeyingFailed };

// Starts the transmission of the editor's text and drives the timer until it has all been
// heard, the output fails (`output_failed` may tell early), the keying fails or Ctrl-C comes. `real_time`
// sleeps a timer tick between runs, as a sound card needs; a file takes blocks at once.
// Sound and keying are released and any capture the end marker opened is closed.
TransmissionEnd drive_transmission(Station& s, bool real_time, const std::function<bool()>& output_failed = {});

}  // namespace kavolin
