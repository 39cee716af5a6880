/*
 * Collects the running transcript one character at a time, up to a fixed limit, and moves it to
 * and from its file. Everything passes through Transcript_append, the passage marks included, so
 * line ends and the limit are handled in one place. Passage_state makes the marks alternate.
 */
#include "logbook/transcript.h"

#include "logbook/file_helpers.h"
#include "station/language.h"
#include "station/station.h"

namespace kavolin {

namespace {
void append_once(Station& s, uint8_t c)
{
    TranscriptState& t = s.transcript;
    // Sized once, so that the decoder's characters never reallocate it.
    if (t.Transcript.capacity() <= static_cast<size_t>(kTranscriptLimit))
        t.Transcript.reserve(static_cast<size_t>(kTranscriptLimit) + 1);
    // At 39,999 a character is stored as usual. At 40,000 the warning is shown and 'F' stored, and
    // the length of 40,001 then matches neither branch, so later characters are dropped without a
    // second warning.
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
    // The state starts as Transmission, so the first mark written can only be a reception one.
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

void Save_transcript(Station& s)
{
    // One mark is four characters, three of them CRs that each gain an LF: 7 in all, under this
    // threshold.
    if (s.transcript.Transcript_length <= 8) return;
    bool no_room = false;
    Write_file_buffered(s, kTranscriptFile, s.transcript.Transcript, no_room);
    if (no_room)
        s.messages.error(choose(s.Langue, "No more room to write in the QSO file.",
                                "Plus de place pour écrire le fichier de QSO."));
}

std::string Read_previous_transcript(Station& s)
{
    std::string text;
    int32_t count = 0;
    Read_whole_file(s, kTranscriptFile, text, count);
    return text;
}

}  // namespace kavolin
