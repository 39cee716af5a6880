#pragma once
// The running transcript of everything received and sent, with a mark at every passage.
#include <cstdint>
#include <string>

namespace kavolin {

struct Station;

enum class Passage : uint8_t { Transmission, Reception };

struct TranscriptState {
    std::string Transcript;          // Windows-1252 bytes, at most 40,001
    int32_t Transcript_length = 0;   // the count the limit and the exit test use
    Passage Passage_state = Passage::Transmission;
};

constexpr int32_t kTranscriptLimit = 40000;

void Transcript_append(Station& s, uint8_t c);
// CR, CR, marker, CR (each CR followed by LF in the transcript) when the last passage was the other one.
void Mark_transmission_passage(Station& s);
void Mark_reception_passage(Station& s);

constexpr const char* kTranscriptFile = "QSO_RTTY.TXT";

// At exit: replaces QSO_RTTY.TXT with the transcript when it holds more than 8 characters (one
// reception mark alone is not a QSO); otherwise the previous file stays. Failures are shown.
void Save_transcript(Station& s);
// The reader's "previous QSO": QSO_RTTY.TXT, empty after the message when it cannot be read.
std::string Read_previous_transcript(Station& s);

}  // namespace kavolin
