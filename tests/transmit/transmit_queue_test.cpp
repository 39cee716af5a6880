#include "transmit/transmit_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "receive/baudot.h"
#include "station/station.h"
#include "support/fakes.h"

namespace kavolin {
namespace {

using test::ManualClock;
using test::RecordingMessages;

class QueueTest : public ::testing::Test {
protected:
    std::string queue() const { return s.tx_queue.Texte_a_emettre; }
    RecordingMessages messages;
    ManualClock clock;
    Station s{messages, clock};
};

TEST(TransmitFilter, AcceptsWhatCanBeSentAndMakesLettersUpperCase)
{
    struct Case {
        uint8_t in;
        bool accepted;
        uint8_t out;
    } cases[] = {
        {'a', true, 'A'}, {'z', true, 'Z'}, {'Q', true, 'Q'}, {'0', true, '0'}, {'9', true, '9'},
        {13, true, 13}, {' ', true, ' '}, {'*', true, '*'}, {'=', true, '='}, {'\'', true, '\''},
        {174, true, 174},  // the end marker
        {10, false, 10},   // LF only ever follows a queued CR
        {'%', false, '%'}, {'{', false, '{'}, {'<', false, '<'}, {'>', false, '>'},
        {';', false, ';'}, {'"', false, '"'}, {'@', false, '@'}, {0, false, 0}, {0xE9, false, 0xE9},
    };
    for (const Case& c : cases) {
        FilteredCharacter f = Filtre_emission(c.in);
        EXPECT_EQ(f.accepted, c.accepted) << int(c.in);
        if (c.accepted) {
            EXPECT_EQ(f.c, c.out) << int(c.in);
        }
    }
    for (const char* signs = "!#$&'()*+,-./:=?"; *signs; ++signs)
        EXPECT_TRUE(Filtre_emission(static_cast<uint8_t>(*signs)).accepted) << *signs;
}

TEST_F(QueueTest, ShiftEntriesGoInFrontOfACaseChangeOnly)
{
    struct Case {
        uint8_t start;  // Lettres_chiffres before
        const char* typed;
        const char* queued;
        uint8_t after;
    } cases[] = {
        {kLetters, "CQ DE 73", "CQ DE %73", kFigures},
        {kLetters, "73 DE", "%73 {DE", kLetters},  // the space goes out in figures case
        {kLetters, "1 2X", "%1 2{X", kLetters},
        {kLetters, "cq", "CQ", kLetters},
        {kFigures, "\r", "\r\n", kFigures},         // no LTRS for a line end
        {kLetters, "AB\r\nC", "AB\r\nC", kLetters}, // the editor's own LF is not queued twice
        {kLetters, "A\xAE", "A%\xAE", kFigures},    // FIGS in front of the end marker
        {kFigures, "1\xAE", "1\xAE", kFigures},
        {kLetters, "a%<;b", "AB", kLetters},
    };
    for (const Case& c : cases) {
        s.tx_queue.Texte_a_emettre.clear();
        s.Lettres_chiffres = c.start;
        Ajoute_texte(s, c.typed);
        EXPECT_EQ(queue(), c.queued) << c.typed;
        EXPECT_EQ(s.Lettres_chiffres, c.after) << c.typed;
        EXPECT_EQ(s.tx_queue.Position_file, queue().size()) << c.typed;
    }
}

// With the setting, figures after a space get their FIGS again, for receivers that went back
// to letters at the space; letters after it still get their LTRS, for those that did not.
TEST_F(QueueTest, FiguresAgainAfterASpaceWhenAsked)
{
    s.En_emission = 1;
    s.tx_queue.transmit_unshift_on_space = true;
    struct Case {
        const char* typed;  // in letters
        int sent;           // entries the transmit step takes before the rest is typed
        const char* rest;
        const char* queued;
    } cases[] = {
        {"599 599", 0, "", "%599 %599"},
        {"73 DE", 0, "", "%73 {DE"},
        {"1 \r2", 0, "", "%1 \r\n%2"},     // a line end after the space changes nothing
        {"1  2", 0, "", "%1  %2"},
        {"1 2", 0, "", "%1 %2"},
        {"12", 0, "", "%12"},                  // no space, no FIGS again
        {"A 1", 0, "", "A %1"},                // a space in letters needs nothing
        {"1 ", 3, "2", "%2"},                  // the space already sent: FIGS all the same
        {"1 A", 5, "2", "%2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" sent ") + std::to_string(c.sent) + " then " + c.rest);
        start_transmit_shift(s);
        empty_transmit_queue(s);
        Ajoute_texte(s, c.typed);
        for (int i = 0; i < c.sent; ++i) Prochaine_entree(s);
        Ajoute_texte(s, c.rest);
        EXPECT_EQ(queue(), c.queued);
    }
    // Backspace over the FIGS sent again leaves figures: the next digit needs it again.
    start_transmit_shift(s);
    empty_transmit_queue(s);
    Ajoute_texte(s, "1 2");
    ASSERT_TRUE(Retire_dernier(s));
    ASSERT_TRUE(Retire_dernier(s));
    EXPECT_EQ(s.Lettres_chiffres, kFigures);
    Ajoute_caractere(s, '3');
    EXPECT_EQ(queue(), "%1 %3");
}

TEST_F(QueueTest, KeysGivenToTheEditor)
{
    EXPECT_EQ(Ajoute_caractere(s, 'a'), 'A');
    EXPECT_EQ(Ajoute_caractere(s, '%'), 0);
    EXPECT_EQ(Ajoute_caractere(s, '<'), 0);
    EXPECT_EQ(Ajoute_caractere(s, ';'), 0);
    EXPECT_EQ(Ajoute_caractere(s, 13), 10);  // the editor shows a line break
    EXPECT_EQ(Ajoute_caractere(s, '7'), '7');
    EXPECT_EQ(queue(), "A\r\n%7");
}

TEST_F(QueueTest, RoomLimitsKeepTheShiftStateWhenRefusing)
{
    s.tx_queue.Texte_a_emettre.assign(kQueueRoom - 1, 'E');
    EXPECT_EQ(Ajoute_caractere(s, '5'), 0);  // FIGS and 5 need two places
    EXPECT_EQ(s.Lettres_chiffres, kLetters);
    EXPECT_EQ(queue().size(), kQueueRoom - 1);
    EXPECT_EQ(Ajoute_caractere(s, 'T'), 'T');  // the 40010th entry
    EXPECT_EQ(queue().size(), kQueueRoom);
    EXPECT_EQ(Ajoute_caractere(s, 'T'), 0);
    EXPECT_EQ(Ajoute_caractere(s, ' '), 0);
    EXPECT_EQ(s.tx_queue.Position_file, kQueueRoom);
}

TEST_F(QueueTest, ACarriageReturnStaysWhenItsLineFeedFindsNoRoom)
{
    s.tx_queue.Texte_a_emettre.assign(kQueueRoom - 1, 'E');
    EXPECT_EQ(Ajoute_caractere(s, 13), 0);
    EXPECT_EQ(queue().size(), kQueueRoom);
    EXPECT_EQ(queue().back(), '\r');
}

TEST_F(QueueTest, AddingTextCountsWhatFoundNoRoom)
{
    s.tx_queue.Texte_a_emettre.assign(kQueueRoom - 2, 'E');
    // A and B fit; the % is filtered, not out of room; 1 and C find none.
    EXPECT_EQ(Ajoute_texte(s, "AB%1C"), 2u);
    EXPECT_EQ(queue().substr(kQueueRoom - 2), "AB");
    EXPECT_EQ(Ajoute_texte(s, "xyz%"), 3u);
}

TEST_F(QueueTest, BackspaceTakesBackOnlyWhatIsStillQueued)
{
    Ajoute_texte(s, "AB");
    EXPECT_TRUE(Retire_dernier(s));
    EXPECT_EQ(queue(), "A");
    EXPECT_TRUE(Retire_dernier(s));
    EXPECT_FALSE(Retire_dernier(s));
    EXPECT_EQ(s.tx_queue.Position_file, 0);

    Ajoute_texte(s, "A\r");
    EXPECT_TRUE(Retire_dernier(s));
    EXPECT_EQ(queue(), "A\r");  // the LF of the pair goes first
    EXPECT_TRUE(Retire_dernier(s));
    EXPECT_EQ(queue(), "A");
}

// A shift entry taken back by Backspace takes its shift with it: the next character must get
// the shift the receiver needs, whether the entries before it are still queued or already sent.
TEST_F(QueueTest, BackspaceOverAShiftEntryRestoresTheShiftOfWhatRemains)
{
    s.En_emission = 1;
    struct Case {
        const char* queued;    // typed, in letters
        int sent;              // entries the transmit step has taken
        int backspaces;
        char next;
        const char* expected;  // the queue after the next character
    } cases[] = {
        {"1", 0, 2, '2', "%2"},        // the FIGS went with the 1: letters again
        {"1", 0, 1, '2', "%2"},        // the FIGS stays, and so does figures
        {"A1", 0, 2, 'B', "AB"},       // back to the letters of the A
        {"1A", 0, 2, '2', "%12"},      // the LTRS went: figures of the 1
        {"1", 2, 0, 'A', "{A"},        // both sent: the receiver is in figures
        {"12", 2, 1, 'A', "{A"},       // FIGS and 1 heard, 2 taken back: still figures
        {"1A2", 3, 3, '3', "%3"},      // the LTRS was heard, the FIGS after it taken back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued + std::string(" sent ") + std::to_string(c.sent) + " back " +
                     std::to_string(c.backspaces));
        start_transmit_shift(s);
        empty_transmit_queue(s);
        Ajoute_texte(s, c.queued);
        for (int i = 0; i < c.sent; ++i) Prochaine_entree(s);
        s.tx_queue.Position_file = static_cast<uint16_t>(queue_length(s));  // as the transmit step does
        for (int i = 0; i < c.backspaces; ++i) ASSERT_TRUE(Retire_dernier(s));
        Ajoute_caractere(s, static_cast<uint8_t>(c.next));
        EXPECT_EQ(queue(), c.expected);
    }
}

TEST_F(QueueTest, ClearingWhileTransmittingRestoresTheShiftAlreadySent)
{
    s.En_emission = 1;
    start_transmit_shift(s);
    Ajoute_texte(s, "1");
    empty_transmit_queue(s);  // a sequence stopped before its FIGS went out
    Ajoute_caractere(s, '2');
    EXPECT_EQ(queue(), "%2");
}

TEST_F(QueueTest, EntriesComeOutInOrderThenTheEmptyValue)
{
    Ajoute_texte(s, "E1");
    std::string out;
    for (uint8_t e; (e = Prochaine_entree(s)) != kNoEntry;) out += static_cast<char>(e);
    EXPECT_EQ(out, "E%1");
    EXPECT_EQ(Prochaine_entree(s), kNoEntry);
}

}  // namespace
}  // namespace kavolin
