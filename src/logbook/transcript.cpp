#include "logbook/transcript.h"

#include "shell/station.h"

namespace kavolin {

namespace {
void append_once(Station& s, uint8_t c)
{
    TranscriptState& t = s.transcript;
    if (t.Transcript_length < kTranscriptLimit) {
        if (c != 0) t.Transcript += static_cast<char>(c);
    } else if (t.Transcript_length == kTranscriptLimit) {
        s.messages.warning("No more QSO recording  - Plus d'enregistrement du QSO");
        t.Transcript += 'F';
    }
    t.Transcript_length = static_cast<int32_t>(t.Transcript.size());
}

void mark_passage(Station& s, uint8_t marker)
{
    for (uint8_t c : {uint8_t{13}, uint8_t{13}, marker, uint8_t{13}}) Transcript_append(s, c);
}
}  // namespace

void Transcript_append(Station& s, uint8_t c)
{
    append_once(s, c);
    if (c == 13) append_once(s, 10);
}

void Mark_transmission_passage(Station& s)
{
    if (s.transcript.Passage_state != Passage::Reception) return;
    mark_passage(s, 0xC9);
    s.transcript.Passage_state = Passage::Transmission;
}

void Mark_reception_passage(Station& s)
{
    if (s.transcript.Passage_state != Passage::Transmission) return;
    mark_passage(s, 0xC5);
    s.transcript.Passage_state = Passage::Reception;
}

}  // namespace kavolin
