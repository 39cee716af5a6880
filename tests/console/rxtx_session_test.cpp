// The window's engine side: what Backspace takes back while transmitting, the editor's
// filter, and the log area's pick and save.
#include <gtest/gtest.h>

#include "console/rxtx_layout.h"
#include "console/rxtx_session.h"
#include "logbook/log_file.h"
#include "logbook/qso_entry.h"
#include "receive/baudot.h"
#include "station/station.h"
#include "support/data_dir_fixture.h"
#include "support/fakes.h"
#include "transmit/transmit_queue.h"

namespace kavolin::test {
namespace {

struct PaneSizeCase {
    int client_width, client_height;
    int width, height;
};

TEST(RxTxPaneSize, HalfTheWidthAndAHeightByScreenClass)
{
    const PaneSizeCase cases[] = {
        {640, 480, 315, 140},  {800, 599, 395, 140},    // below 600 lines: small panes
        {800, 600, 395, 260},  {1024, 767, 507, 260},   // the middle class, both bounds
        {1024, 768, 507, 430}, {1921, 1080, 955, 430},  // 768 lines and up; an odd width rounds down
    };
    for (const PaneSizeCase& c : cases) {
        const PaneSize p = rxtx_pane_size(c.client_width, c.client_height);
        EXPECT_EQ(p.width, c.width) << c.client_width << 'x' << c.client_height;
        EXPECT_EQ(p.height, c.height) << c.client_width << 'x' << c.client_height;
    }
}

struct FitCase {
    int client_height;
    ColumnNeeds needs;
    int pane_height;
    int minimum_height;
};

TEST(RxTxFit, ThePanesGiveWaySoThatTheOtherControlsFit)
{
    const FitCase cases[] = {
        {745, {300, 320}, 260, 368},  // a 768-line screen less a title bar: the middle class, room to spare
        {768, {300, 320}, 430, 368},  // no frame: the tall class fits too
        {700, {300, 500}, 200, 548},  // the taller column decides
        {400, {300, 500}, kPaneMinimumHeight, 548},  // smaller than that: the panes keep three lines
        {1080, {300, 320}, 430, 368},
    };
    for (const FitCase& c : cases) {
        const RxTxFit f = rxtx_fit(1024, c.client_height, c.needs);
        EXPECT_EQ(f.pane.height, c.pane_height) << c.client_height;
        EXPECT_EQ(f.pane.width, 507);
        EXPECT_EQ(f.minimum_height, c.minimum_height) << c.client_height;
    }
}

// Types `typed` (CR as a line end) while transmitting, with its first `encoded` entries taken by
// the transmit step.
void type_while_transmitting(Station& s, const char* typed, std::size_t encoded)
{
    s.En_emission = 1;
    for (const char* p = typed; *p; ++p) Ajoute_caractere(s, static_cast<uint8_t>(*p));
    for (std::size_t i = 0; i < encoded; ++i) Prochaine_entree(s);
    s.tx_queue.Position_file = static_cast<uint16_t>(queue_length(s));
}

struct BackspaceCase {
    const char* typed;        // typed while transmitting, CR as a line end
    std::size_t encoded;      // entries the transmit step has already taken
    int backspaces;
    const char* queue_after;  // entries left
    uint8_t shift_after;      // Lettres_chiffres
    bool last_removed;        // what the last Backspace answered
};

const BackspaceCase kBackspaceCases[] = {
    {"AB", 0, 1, "A", kLetters, true},
    {"A1", 0, 1, "A", kLetters, true},           // the FIGS in front of "1" goes with it
    {"A1", 0, 2, "", kLetters, true},
    {"12A", 0, 1, "%12", kFigures, true},        // the LTRS in front of "A" goes with it
    {"A\r", 0, 1, "A", kLetters, true},          // CR LF, one line break in the editor
    {"A\rB", 0, 2, "A", kLetters, true},
    {"A1", 2, 1, "", kFigures, true},            // FIGS already sent: the case stays figures
    {"AB", 2, 1, "", kLetters, false},           // everything encoded: nothing to take back
    {"", 0, 1, "", kLetters, false},
};

TEST(BackspaceWhileTransmitting, TakesBackTheLastCharacterWithItsShiftAndLineEnd)
{
    for (const BackspaceCase& c : kBackspaceCases) {
        RecordingMessages messages;
        ManualClock clock;
        Station s(messages, clock);
        type_while_transmitting(s, c.typed, c.encoded);
        bool removed = false;
        for (int i = 0; i < c.backspaces; ++i) removed = backspace_while_transmitting(s);
        EXPECT_EQ(s.tx_queue.Texte_a_emettre, c.queue_after) << c.typed << " " << c.backspaces;
        EXPECT_EQ(s.Lettres_chiffres, c.shift_after) << c.typed << " " << c.backspaces;
        EXPECT_EQ(removed, c.last_removed) << c.typed;
        EXPECT_EQ(s.tx_queue.Position_file, queue_length(s));
    }
}

TEST(BackspaceKey, TheEditorDeletesOutsideTransmissionAndASendingKeepsItsQueue)
{
    struct Case {
        uint8_t transmitting, sending;
        const char* typed;
        BackspaceAction action;
        const char* queue_after;
    };
    const Case cases[] = {
        {0, 0, "", BackspaceAction::EditorDeletes, ""},
        {1, 0, "AB", BackspaceAction::TakeBack, "A"},
        {1, 1, "AB", BackspaceAction::Nothing, "AB"},  // a sending in progress: the queue stays
        {1, 0, "", BackspaceAction::Nothing, ""},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        ManualClock clock;
        Station s(messages, clock);
        type_while_transmitting(s, c.typed, 0);
        s.En_emission = c.transmitting;
        s.Envoi_en_cours = c.sending;
        EXPECT_EQ(backspace_key(s), c.action) << c.typed << " " << int(c.transmitting) << int(c.sending);
        EXPECT_EQ(s.tx_queue.Texte_a_emettre, c.queue_after) << c.typed;
    }
}

TEST(BackspaceWhileTransmitting, TheEditorDeletesTheBracketsThatWereNeverQueuedWithTheCharacter)
{
    EXPECT_EQ(unqueued_tail("CQ <TAG>"), 1u);  // '>' never queued; the G with it
    EXPECT_EQ(unqueued_tail("AB"), 0u);
    EXPECT_EQ(unqueued_tail("A\n<>"), 2u);
    EXPECT_EQ(unqueued_tail("<<"), 2u);
}

TEST(EditorKey, FiltersWhileReceivingAndStopsAtTheEditorsLimit)
{
    RecordingMessages messages;
    ManualClock clock;
    Station s(messages, clock);
    s.En_reception = 1;
    EXPECT_EQ(editor_key(s, 'q', 0), 'Q');
    EXPECT_EQ(editor_key(s, '<', 0), '<');
    EXPECT_EQ(editor_key(s, '%', 0), 0);
    EXPECT_EQ(editor_key(s, '@', 0), 0);
    EXPECT_EQ(editor_key(s, 'A', kEditorLimit - 1), 'A');
    EXPECT_EQ(editor_key(s, 'A', kEditorLimit), 0);
    s.En_reception = 0;
    s.En_emission = 1;
    EXPECT_EQ(editor_key(s, '<', 0), 0);
    EXPECT_EQ(editor_key(s, 'a', 0), 'A');
    s.Envoi_en_cours = 1;
    EXPECT_EQ(editor_key(s, 'B', 0), 0);
}

class QsoEntryTest : public DataDirTest {
protected:
    void SetUp() override
    {
        s.Langue = 1;
        ASSERT_TRUE(Check_log_file(s));
        messages.shown.clear();
        clock.utc = std::chrono::sys_days{std::chrono::year{2002} / 2 / 14} + std::chrono::hours{11} +
                    std::chrono::minutes{30} + std::chrono::seconds{4};
    }
};

TEST_F(QsoEntryTest, APickIsCutToTheWidthOfTheFieldItGoesTo)
{
    const std::string word(20, 'W');
    const int widths[] = {15, 18, 12, 10, 7, 7, 3, 140};
    for (int n = 1; n <= 8; ++n) {
        s.log_fields.Target_field = static_cast<uint8_t>(n);
        EXPECT_EQ(Pick_word(s, word), n);
        EXPECT_EQ(log_area_field(s.log_fields, n), word.substr(0, static_cast<std::size_t>(widths[n - 1])));
    }
    EXPECT_EQ(Pick_word(s, std::string(200, 'Q')), 8);
    EXPECT_EQ(s.log_fields.QTH_note_edit.size(), kPickLimit);
    Pick_word(s, "");
    EXPECT_EQ(s.log_fields.QTH_note_edit, "");
}

TEST_F(QsoEntryTest, ASaveRightAfterAClearRecordsTheTimeRttyAndY)
{
    s.log_fields.Call_edit = "F6XYZ";
    s.log_fields.Target_field = 8;
    Clear_QSO_fields(s);
    EXPECT_EQ(s.log_fields.Target_field, 8);
    ASSERT_TRUE(Record_QSO(s));
    const QsoFields saved = Split_record(s.log.record(1));
    EXPECT_EQ(saved[UTC], "14/02/02 11:30:04");
    EXPECT_EQ(saved[CALL], "");
    EXPECT_EQ(saved[MODE], "RTTY");
    EXPECT_EQ(saved[QSL], "Y");
}

TEST_F(QsoEntryTest, AFullLogKeepsTheFieldsForAnotherTry)
{
    s.log_fields.Call_edit = "F6XYZ";
    s.log.Log_table.resize(kLogCapacity, std::string(kRecordLength, ' '));
    EXPECT_FALSE(Record_QSO(s));
    EXPECT_EQ(s.log_fields.Call_edit, "F6XYZ");
    s.log.Log_table.clear();
    s.log.Present_list.clear();
    EXPECT_TRUE(Record_QSO(s));
    EXPECT_EQ(s.log_fields.Call_edit, "");
}

}  // namespace
}  // namespace kavolin::test
