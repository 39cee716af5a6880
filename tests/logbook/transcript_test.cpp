/*
 * Builds up the text of a session character by character, then saves it and reads it back.
 * Received characters and the marks for a change of direction go into one text in s.transcript,
 * whose separate length and direction state must stay in step with it. Saving takes that text as
 * it stands, so the tests prepare the state first and compare the file last.
 */
#include "logbook/transcript.h"

#include <gtest/gtest.h>

#include "log_fixture.h"

namespace kavolin::test {
namespace {

using TranscriptTest = LogFixture;

const char kWarning[] = "No more QSO recording  - Plus d'enregistrement du QSO";

TEST_F(TranscriptTest, EveryCarriageReturnBringsALineFeedAndNulIsIgnored)
{
    // The carriage return adds two characters and the NUL none, so four inputs still give a length
    // of 4.
    for (uint8_t c : {'A', '\r', '\0', 'B'}) Transcript_append(s, c);
    EXPECT_EQ(s.transcript.Transcript, "A\r\nB");
    EXPECT_EQ(s.transcript.Transcript_length, 4);
}

TEST_F(TranscriptTest, PassagesAreMarkedOnceEachWay)
{
    // A mark is written only when the direction changes, so the state is first set to the opposite
    // one.
    s.transcript.Passage_state = Passage::Transmission;
    Mark_reception_passage(s);
    Mark_reception_passage(s);
    Transcript_append(s, 'R');
    Mark_transmission_passage(s);
    // Each mark is seven characters: two line ends, one byte for the direction, one more line end.
    EXPECT_EQ(s.transcript.Transcript, "\r\n\r\n\xC5\r\nR\r\n\r\n\xC9\r\n");
}

TEST_F(TranscriptTest, TheLimitWarnsOnceAndEndsWithF)
{
    for (int i = 0; i < kTranscriptLimit; ++i) Transcript_append(s, 'x');
    EXPECT_TRUE(messages.shown.empty());
    // The first character beyond the limit raises the warning and is replaced by F; later ones are
    // dropped. That makes 40000 + 1.
    Transcript_append(s, 'y');
    Transcript_append(s, '\r');
    Transcript_append(s, 'z');
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kWarning});
    EXPECT_EQ(s.transcript.Transcript.size(), 40001u);
    EXPECT_EQ(s.transcript.Transcript.back(), 'F');

    Save_transcript(s);
    EXPECT_EQ(read(kTranscriptFile).size(), 40001u);
}

TEST_F(TranscriptTest, OnlyATranscriptOfMoreThanEightCharactersIsSaved)
{
    write(kTranscriptFile, "previous run");
    // Seven is not above eight, so the earlier file must survive.
    Mark_reception_passage(s);  // 7 characters: one opening, nothing received
    Save_transcript(s);
    EXPECT_EQ(read(kTranscriptFile), "previous run");
    // Forcing the state back allows a second mark: 7 + 7 = 14, enough to be saved.
    s.transcript.Passage_state = Passage::Transmission;
    Mark_reception_passage(s);
    Save_transcript(s);
    EXPECT_EQ(read(kTranscriptFile), s.transcript.Transcript);
    EXPECT_EQ(read(kTranscriptFile).size(), 14u);
    EXPECT_EQ(Read_previous_transcript(s), s.transcript.Transcript);
}

TEST_F(TranscriptTest, SavingFailuresAreShown)
{
    s.transcript.Transcript = "a long enough text";
    // Set by hand together with the text, whose 18 characters it must match.
    s.transcript.Transcript_length = 18;
    s.files.write_allowed = [](const std::filesystem::path&) { return false; };
    s.Langue = kFrench;
    Save_transcript(s);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Plus de place pour écrire le fichier de QSO."});

    messages.shown.clear();
    s.Langue = kEnglish;
    // The comma operator removes the file first and then passes s.
    EXPECT_EQ(Read_previous_transcript((std::filesystem::remove(dir / kTranscriptFile), s)), "");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossible to open the file QSO_RTTY.TXT in reading mode." +
                                                         because(ENOENT, dir / "QSO_RTTY.TXT")});
}

}  // namespace
}  // namespace kavolin::test
