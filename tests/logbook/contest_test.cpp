// Contests: the table, the tags, the journal's serials and dupes, and the Cabrillo log read back
// by a parser of the sponsors' column layout that knows nothing of the writer.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "console/macro_tags.h"
#include "log_fixture.h"
#include "logbook/adif3_export.h"
#include "logbook/adif_reader.h"
#include "logbook/cabrillo_export.h"
#include "logbook/contest_entry.h"
#include "logbook/contest_journal.h"
#include "logbook/contests.h"
#include "logbook/qso_entry.h"
#include "settings/own_settings.h"

namespace kavolin::test {
namespace {

using namespace std::chrono;

class Contests : public LogFixture {
protected:
    Contests()
    {
        // A log with a header and no record, so the record counts in the tests start from 0.
        write(kOwnLogName, std::string(kLogHeader));
        // EXPECT and not ASSERT, since gtest's ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(Load_log(s));
        clock.utc = sys_days{year{2027} / 1 / 9} + hours{12};
    }
    void use(const char* id, const char* exchange = "")
    {
        // The id has to be set before the journal is read, as each contest has a journal file of
        // its own. A contest without a file yet is no error: it starts with an empty journal.
        s.contest.id = id;
        s.contest.my_exchange = exchange;
        ASSERT_TRUE(Read_contest_journal(s));
    }
    // A contact typed into the log area and recorded, a minute after the last.
    bool record(const std::string& call, const std::string& freq, const std::string& exchange)
    {
        // The clock moves on even when the contact is then refused. The first contact of a test is
        // at 12:01:00, which is the 120100 or 1201 expected further down.
        clock.utc += minutes{1};
        s.log_fields.Call_edit = call;
        s.log_fields.Freq_Edit = freq;
        s.log_fields.Rcvd_exch_edit = exchange;
        return Record_QSO(s);
    }
    // Reads the file from disk and not the station's memory, so it shows what a restart would
    // find.
    AdifContent journal(const char* id) { return Read_adi(read(std::string("contest-") + id + ".adi")); }
};

TEST_F(Contests, TheTableHoldsTheContestsBySponsorNameInAnyCase)
{
    for (const char* id : {"CQ-WW-RTTY", "CQ-WPX-RTTY", "ARRL-RTTY", "DX-SERIAL"}) {
        const Contest* c = find_contest(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->id, id);
    }
    // Spaces around the name and the case of its letters do not matter; the id that comes back is
    // in the table's own spelling.
    EXPECT_EQ(find_contest(" cq-wpx-rtty ")->id, "CQ-WPX-RTTY");
    EXPECT_EQ(find_contest("CQ-WW-SSB"), nullptr);
    EXPECT_EQ(find_contest(""), nullptr);
}

TEST_F(Contests, EachContestSendsItsOwnExchange)
{
    const struct {
        const char* id;
        const char* my_exchange;
        int32_t serial;
        const char* sent;
    } kCases[] = {
        {"CQ-WPX-RTTY", "14", 7, "007"},      // a serial contest sends the serial whatever is typed
        {"DX-SERIAL", "", 1234, "1234"},      // three digits at least, more when needed
        {"CQ-WW-RTTY", "05 PA", 3, "05 PA"},  // the zone and state, never a serial
        {"ARRL-RTTY", "ON", 9, "ON"},         // W/VE: the province
        {"ARRL-RTTY", "  ", 9, "009"},        // DX: the serial
    };
    // The contest is passed in, so none has to be in force. In the last row the exchange is two
    // spaces, which count as nothing typed.
    for (const auto& c : kCases) {
        s.contest.my_exchange = c.my_exchange;
        EXPECT_EQ(sent_exchange(*find_contest(c.id), s.contest, c.serial), c.sent) << c.id << " " << c.my_exchange;
    }
}

TEST_F(Contests, TagsSendTheNextSerialAndTheExchangeOnlyUnderAContest)
{
    s.contest.my_exchange = "14";
    // Both tags vanish without a contest, but the spaces around them stay, which is why three are
    // left before TU.
    EXPECT_EQ(Developpe_balises(tag_sources(s), "599 <NR> <MY EXCH> TU"), "599   TU");
    use("CQ-WPX-RTTY", "14");
    // <MY EXCH> is the text as typed, even in a contest whose sent exchange is the serial.
    // Expanding <NR> does not use the number up; recording a contact does.
    EXPECT_EQ(Developpe_balises(tag_sources(s), "599 <NR> <MY EXCH> TU"), "599 001 14 TU");
    ASSERT_TRUE(record("DL1ABC", "14085", "017"));
    EXPECT_EQ(Developpe_balises(tag_sources(s), "<NR>"), "002");
}

TEST_F(Contests, RecordWritesTheJournalWithEveryContestField)
{
    use("CQ-WW-RTTY", "14");
    s.log_fields.Ur_rst_edit = "599";
    s.log_fields.My_rst_edit = "579";
    ASSERT_TRUE(record("w1aw", "14085.5", "05 ct"));
    const AdifContent j = journal("CQ-WW-RTTY");
    ASSERT_EQ(j.records.size(), 1u);
    const AdifRecord& r = j.records[0];
    // The frequency typed in kHz is stored in MHz, 14085.5 as 14.0855. The call is put in upper
    // case while the received exchange stays as typed, and STX is the bare number without the
    // zeros that are sent.
    const std::map<std::string, std::string> expected = {
        {"CALL", "W1AW"},     {"QSO_DATE", "20270109"},     {"TIME_ON", "120100"}, {"BAND", "20m"},
        {"FREQ", "14.0855"},  {"MODE", "RTTY"},             {"RST_SENT", "599"},   {"RST_RCVD", "579"},
        {"CONTEST_ID", "CQ-WW-RTTY"}, {"STX", "1"},         {"STX_STRING", "14"},  {"SRX_STRING", "05 ct"},
    };
    for (const auto& [name, data] : expected) EXPECT_EQ(r[name], data) << name;
    EXPECT_EQ(r["SRX"], "");  // not a number
    // The log book's record keeps its layout: nothing of the contest in it.
    ASSERT_EQ(s.log.Record_count(), 1);
    EXPECT_EQ(Split_record(s.log.record(1))[CALL], "W1AW");
    // Log records have a fixed length, so a contest field added to one would show up here or move
    // the fields after it.
    EXPECT_EQ(s.log.record(1).size(), static_cast<size_t>(kRecordLength));
    // A recorded contact empties the field, so the next one cannot inherit its exchange.
    EXPECT_TRUE(s.log_fields.Rcvd_exch_edit.empty());
}

TEST_F(Contests, ADupeOnTheSameBandIsAskedAboutAndTakesNoSerialWhenRefused)
{
    use("CQ-WPX-RTTY");
    ASSERT_TRUE(record("DL1ABC", "14085", "001"));
    // 14085 and 14090 are both on 20 m. The band decides, not the exact frequency, and the case of
    // the call makes no difference.
    EXPECT_EQ(Dupe_mark(s, "dl1abc", "14090"), "DUPE");
    EXPECT_EQ(Dupe_mark(s, "DL1ABC", "7030"), "");  // another band is a new contact
    s.Langue = kFrench;
    // 14.09 is taken as MHz and lands on the same band; the language changes nothing but the word.
    EXPECT_EQ(Dupe_mark(s, "DL1ABC", "14.09"), "DOUBLON");
    s.Langue = kEnglish;

    // The operator answers no. The record call must then fail and leave the log, the journal, the
    // next serial and the typed call as they were.
    messages.confirm_answer = false;
    EXPECT_FALSE(record("DL1ABC", "14090", "002"));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().kind, "confirm");
    EXPECT_NE(messages.shown.back().text.find("DL1ABC"), std::string::npos);
    EXPECT_EQ(s.log_fields.Call_edit, "DL1ABC");  // kept for the operator
    EXPECT_EQ(s.log.Record_count(), 1);
    EXPECT_EQ(journal("CQ-WPX-RTTY").records.size(), 1u);
    EXPECT_EQ(next_serial(s.contest), 2);

    messages.confirm_answer = true;
    ASSERT_TRUE(record("DL1ABC", "14090", "002"));
    // The same contact with the answer yes is recorded, and it gets the 2 that the refusal did not
    // use.
    EXPECT_EQ(s.contest.journal.back().serial, 2);
}

TEST_F(Contests, AWeekendInMiniatureNeverRepeatsOrSkipsASerialAcrossARestart)
{
    // The id is in lower case here, and the settings reader must bring it to the table's spelling,
    // as the journal's file name is built from it.
    write(kOwnSettingsFile, "contest = cq-wpx-rtty\n");
    ASSERT_EQ(read_own_settings(s), "");
    ASSERT_TRUE(Read_contest_journal(s));
    const char* kBands[] = {"7035", "14085", "21085"};
    // With this answer any contact taken for a dupe is refused, so a false alarm would show in the
    // counts.
    messages.confirm_answer = false;
    int recorded = 0, refused = 0;
    const auto work = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            // Calls repeat every 15 contacts and the band changes at the same step: 2 is K2AB on
            // 7035 and 17 is K2AB on 14085. For 0 to 39 no pair of call and band comes twice, so
            // none may be refused.
            const std::string call = "K" + std::to_string(n % 15) + "AB";  // calls come back on other bands
            if (record(call, kBands[n / 15], std::to_string(n))) ++recorded;
            else ++refused;
        }
    };
    work(0, 20);
    {
        // The program ends and starts again: a new station reads the settings and the journal.
        RecordingMessages later_messages;
        // It shares the directory and the clock with the first station but none of its memory, so
        // what it knows comes from the files.
        Station later(later_messages, clock);
        later.directory = dir.path();
        later.Langue = kEnglish;
        ASSERT_EQ(read_own_settings(later), "");
        ASSERT_TRUE(Read_contest_journal(later));
        EXPECT_EQ(later.contest.id, "CQ-WPX-RTTY");
        // After 20 contacts the next serial must be 21, worked out from the journal alone.
        EXPECT_EQ(next_serial(later.contest), recorded + 1);
    }
    // The first station carries on; the second one has read the files and recorded nothing.
    work(20, 40);
    // Two stations heard again on a band they were worked on.
    EXPECT_FALSE(record("K3AB", "21090", "99"));
    // K7AB was contact 22, on 14085, and 14070 is the same band. These two calls bypass the
    // counting lambda, so they are added by hand below.
    EXPECT_FALSE(record("K7AB", "14070", "99"));
    refused += 2;
    EXPECT_EQ(recorded, 40);
    EXPECT_EQ(refused, 2);
    const AdifContent j = journal("CQ-WPX-RTTY");
    ASSERT_EQ(j.records.size(), 40u);
    // The serials must be 1 to 40 in file order, with no gap where the restart was.
    for (std::size_t i = 0; i < j.records.size(); ++i) EXPECT_EQ(j.records[i]["STX"], std::to_string(i + 1));
    EXPECT_EQ(s.log.Record_count(), 40);
}

TEST_F(Contests, AJournalCutOffByACrashIsRewrittenWholeBeforeTheNextContact)
{
    use("DX-SERIAL");
    ASSERT_TRUE(record("G3ABC", "14085", "001"));
    const std::string whole = read("contest-DX-SERIAL.adi");
    write("contest-DX-SERIAL.adi", whole + "<CALL:5>F5XYZ <QSO_DA");  // a kill in the middle of an append
    // Reading accepts the torn file and keeps the one complete record. The half record is dropped,
    // so its serial is free again.
    ASSERT_TRUE(Read_contest_journal(s));
    EXPECT_EQ(s.contest.journal.size(), 1u);
    // Appended right behind "<QSO_DA", this record would run into the torn tag and be lost to a
    // reader. The file therefore has to be written anew without the fragment.
    ASSERT_TRUE(record("F5XYZ", "14085", "002"));
    const AdifContent j = journal("DX-SERIAL");
    EXPECT_FALSE(j.unfinished);
    ASSERT_EQ(j.records.size(), 2u);
    EXPECT_EQ(j.records[1]["CALL"], "F5XYZ");
    EXPECT_EQ(j.records[1]["STX"], "2");
    // The rewrite goes through a file of this name, and it must not be left behind.
    EXPECT_FALSE(exists("contest-DX-SERIAL.adi.NEW"));
}

TEST_F(Contests, AJournalThatCannotBeWrittenRecordsNothing)
{
    use("DX-SERIAL");
    // Refuses to create any file. It is set after the contest's journal has been read, so it is
    // the recording that meets it.
    s.files.create_allowed = [](const std::filesystem::path&) { return false; };
    EXPECT_FALSE(record("G3ABC", "14085", "001"));
    // The log stays empty because the journal comes first: a contact that cannot get into it goes
    // no further.
    EXPECT_EQ(s.log.Record_count(), 0);
    EXPECT_EQ(s.log_fields.Call_edit, "G3ABC");
    // Stops the test here if there are fewer than two messages, as the index size() - 2 below
    // would otherwise wrap around.
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[messages.shown.size() - 2].text, "Problem to write file");
    EXPECT_NE(messages.shown.back().text.find("contest-DX-SERIAL.adi"), std::string::npos);
}

TEST_F(Contests, AContactTheLogBookRefusesIsTakenBackFromTheJournal)
{
    use("DX-SERIAL");
    ASSERT_TRUE(record("G3ABC", "14085", "001"));
    const std::string before = read("contest-DX-SERIAL.adi");
    // Everything may be written except the log book. The journal has therefore taken the contact
    // by the time the log refuses it, and the entry has to be undone.
    s.files.write_allowed = [](const std::filesystem::path& p) { return p.filename() != kOwnLogName; };
    EXPECT_FALSE(record("F5XYZ", "14085", "002"));
    // The file must be the same byte for byte, and the list in memory must shrink with it, or the
    // next serial would skip one.
    EXPECT_EQ(read("contest-DX-SERIAL.adi"), before);
    EXPECT_EQ(s.contest.journal.size(), 1u);
    // Without a hook every write goes through again, so the same contact can be tried a second
    // time.
    s.files.write_allowed = nullptr;
    ASSERT_TRUE(record("F5XYZ", "14085", "002"));
    EXPECT_EQ(s.contest.journal.back().serial, 2);  // the refused contact took no serial
    EXPECT_EQ(s.log.Record_count(), 2);
}

TEST_F(Contests, ANewEventSetsTheJournalAsideAndStartsTheSerialAgain)
{
    use("DX-SERIAL");
    std::string aside;
    // Starting again on an empty journal succeeds, and the empty name tells the caller that no
    // file was moved.
    ASSERT_TRUE(Start_new_journal(s, aside));
    EXPECT_EQ(aside, "");  // nothing to set aside yet
    ASSERT_TRUE(record("G3ABC", "14085", "001"));
    ASSERT_TRUE(record("F5XYZ", "14085", "002"));
    ASSERT_TRUE(Start_new_journal(s, aside));
    EXPECT_EQ(aside, "contest-DX-SERIAL-20270109.adi");
    EXPECT_FALSE(exists("contest-DX-SERIAL.adi"));
    // The helper puts the whole string into the file name, so the dated suffix reaches the journal
    // set aside.
    EXPECT_EQ(journal("DX-SERIAL-20270109").records.size(), 2u);
    EXPECT_EQ(Developpe_balises(tag_sources(s), "<NR>"), "001");
    ASSERT_TRUE(record("G3ABC", "14085", "001"));  // no dupe in the new event
    EXPECT_EQ(s.contest.journal.back().serial, 1);
    ASSERT_TRUE(Start_new_journal(s, aside));
    // The clock is still on the same day, so the plain dated name is taken and a number is added
    // instead of overwriting the first event.
    EXPECT_EQ(aside, "contest-DX-SERIAL-20270109-2.adi");  // the same day's earlier event is kept

    // The exports still know the contacts of the events set aside.
    ASSERT_TRUE(Export_ADIF3(s, "out"));
    const AdifContent out = Read_adi(read("out.adi"));
    // Two contacts of the first event and one of the second. G3ABC is in both, on the same band,
    // and each of its contacts must find its contest fields.
    ASSERT_EQ(out.records.size(), 3u);
    for (const AdifRecord& r : out.records) EXPECT_EQ(r["CONTEST_ID"], "DX-SERIAL");
    EXPECT_EQ(out.records[1]["STX"], "2");
}

TEST_F(Contests, TheAdifExportOfContestContactsCarriesTheirContestFields)
{
    use("CQ-WPX-RTTY");
    ASSERT_TRUE(record("DL1ABC", "14085", "017"));
    // The second contact is therefore an ordinary one, in the log but in no journal, and must come
    // out without contest fields.
    s.contest.id.clear();  // the export needs no contest in force
    ASSERT_TRUE(record("F5XYZ", "7035", ""));
    ASSERT_TRUE(Export_ADIF3(s, "out"));
    const AdifContent out = Read_adi(read("out.adi"));
    ASSERT_EQ(out.records.size(), 2u);
    EXPECT_EQ(out.records[0]["CONTEST_ID"], "CQ-WPX-RTTY");
    EXPECT_EQ(out.records[0]["STX"], "1");
    // SRX is the number and SRX_STRING the text as received, so the leading zero is lost in one
    // and kept in the other.
    EXPECT_EQ(out.records[0]["SRX"], "17");
    EXPECT_EQ(out.records[0]["SRX_STRING"], "017");
    EXPECT_EQ(out.records[1]["CONTEST_ID"], "");
}

TEST_F(Contests, AClickedNumberOrRegionBecomesTheReceivedExchange)
{
    const std::string text = "DL1ABC 599 017 017 05 PA";
    const auto click = [&](const char* word) {
        // Takes the position of the last occurrence, so "017" stands for the second of the two in
        // the text.
        return Pick_clicked_word(s, text, text.rfind(word));
    };
    EXPECT_EQ(click("017"), 0);  // no contest: the log's own picks only
    EXPECT_EQ(s.log_fields.Rcvd_exch_edit, "");
    const struct {
        const char* contest;
        std::vector<const char*> clicks;
        const char* exchange;
    } kCases[] = {
        {"CQ-WPX-RTTY", {"017"}, "017"},
        {"CQ-WPX-RTTY", {"017", "PA"}, "017"},  // letters are no serial
        {"CQ-WW-RTTY", {"05", "PA"}, "05 PA"},  // the zone, then the state joins it
        {"CQ-WW-RTTY", {"PA"}, ""},             // a state without its zone is not taken
        {"ARRL-RTTY", {"PA"}, "PA"},            // a W/VE station's exchange
    };
    for (const auto& c : kCases) {
        // Setting the id is enough here, since a click looks at the kind of contest and records
        // nothing.
        s.contest.id = c.contest;
        s.log_fields.Rcvd_exch_edit.clear();
        // The return values are ignored; what counts is the field after the whole series of
        // clicks, where "05" and then "PA" must give "05 PA".
        for (const char* word : c.clicks) click(word);
        EXPECT_EQ(s.log_fields.Rcvd_exch_edit, c.exchange) << c.contest << " " << c.clicks.back();
    }
    // The contest from the last row is still in force, and it must not claim words that the log
    // area already knows how to place. 5 and 1 are the fields that took them.
    EXPECT_EQ(click("599"), 5);     // a report stays a report
    EXPECT_EQ(click("DL1ABC"), 1);  // a call stays a call
    // A double click with the exchange field last pressed fills it as any field.
    s.log_fields.Target_field = kExchangeField;
    // 24 digits are typed and 20 are kept, the most the field takes.
    EXPECT_EQ(Pick_word(s, "123456789012345678901234"), kExchangeField);
    EXPECT_EQ(s.log_fields.Rcvd_exch_edit, "12345678901234567890");
}

// A QSO: line cut at the columns the sponsors' template gives (Cabrillo 3.0):
// QSO: freq  mo date       time call          rst exch   call          rst exch
// QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ******
struct QsoColumns {
    std::string freq, mode, date, time, sent_call, sent_rst, sent_exch, rcvd_call, rcvd_rst, rcvd_exch;
};
QsoColumns cut_qso(std::string line)
{
    // Padded so that a line ending early, after a short exchange, can still be cut; the last
    // column read is 79.
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    const auto col = [&](std::size_t first, std::size_t width) {  // 1-based, as the template counts
        std::string t = line.substr(first - 1, width);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        return t;
    };
    EXPECT_EQ(line.substr(0, 5), "QSO: ");
    // These are the gaps between the fields. A value too wide for its column would reach into one:
    // a frequency of six digits, for example, would put its last digit in column 11.
    for (std::size_t blank : {11, 14, 25, 30, 44, 48, 55, 69, 73}) EXPECT_EQ(line[blank - 1], ' ') << blank;
    return {col(6, 5),  col(12, 2),  col(15, 10), col(26, 4),  col(31, 13),
            col(45, 3), col(49, 6),  col(56, 13), col(70, 3),  col(74, 6)};
}

struct CabrilloFile {
    std::map<std::string, std::string> header;
    std::vector<std::string> qso;
    bool ended = false;
};
CabrilloFile parse_cabrillo(const std::string& text)
{
    CabrilloFile f;
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << "not ASCII";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        // Needed for the loop to end: npos + 2 wraps around to 1, and the scan would start over
        // near the top of the text.
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        at = end + 2;
        EXPECT_FALSE(f.ended) << "after END-OF-LOG: " << line;
        const std::size_t colon = line.find(':');
        const std::string tag = line.substr(0, colon);
        // QSO lines are kept whole, because their meaning lies in the columns, which splitting at
        // the colon would shift.
        if (tag == "QSO") f.qso.push_back(line);
        else if (tag == "END-OF-LOG") f.ended = true;
        else f.header[tag] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    }
    return f;
}

TEST_F(Contests, TheCabrilloLogOfCqWwRttyHasTheSponsorsColumns)
{
    use("CQ-WW-RTTY", "14");
    // One contact for each way of finding a frequency: two with their own, one with a band alone,
    // and one with neither, which cannot be placed in the log.
    const std::vector<ContestEntry> contacts = {
        {"W1AW", "20m", "14.0855", "20270109", "120130", "599", "579", 1, "14", "5 CT"},
        {"JA1ABC", "15m", "21.08", "20270109", "235959", "599", "599", 2, "14", "25"},  // DX: no region
        {"VE3XYZ", "40m", "", "20270110", "000500", "599", "599", 3, "14", "04 ON"},     // band only
        {"K1ABC", "", "", "20270110", "010000", "599", "599", 4, "14", "05 MA"},       // neither
    };
    CabrilloSummary summary;
    // The call and the locator are passed in lower case, and the header must show them in upper
    // case.
    const CabrilloFile f = parse_cabrillo(Cabrillo_text(*find_contest("CQ-WW-RTTY"), contacts, "dl1xyz", "jo62", summary));
    EXPECT_EQ(f.header.at("START-OF-LOG"), "3.0");
    EXPECT_EQ(f.header.at("CREATED-BY"), "KAVOLIN " KAVOLIN_VERSION);
    EXPECT_EQ(f.header.at("CONTEST"), "CQ-WW-RTTY");
    EXPECT_EQ(f.header.at("CALLSIGN"), "DL1XYZ");
    EXPECT_EQ(f.header.at("GRID-LOCATOR"), "JO62");
    EXPECT_EQ(f.header.at("CATEGORY-MODE"), "RTTY");
    EXPECT_TRUE(f.ended);
    // Three of the four contacts, as K1ABC has neither a frequency nor a band.
    ASSERT_EQ(f.qso.size(), 3u);
    const struct {
        const char* freq;
        const char* date;
        const char* time;
        const char* call;
        const char* exch;
    } kExpected[] = {
        {"14086", "2027-01-09", "1201", "W1AW", "05 CT"},
        {"21080", "2027-01-09", "2359", "JA1ABC", "25 DX"},
        {"7000", "2027-01-10", "0005", "VE3XYZ", "04 ON"},
    };
    // Frequencies are whole kHz, so 14.0855 MHz rounds up from 14085.5 to 14086, and 40m alone
    // becomes its lower edge, 7000. Times lose their seconds without rounding, 235959 giving 2359.
    // A zone of one digit is filled to two, and a station without a region gets DX.
    for (std::size_t i = 0; i < f.qso.size(); ++i) {
        const QsoColumns q = cut_qso(f.qso[i]);
        EXPECT_EQ(q.freq, kExpected[i].freq);
        EXPECT_EQ(q.mode, "RY");
        EXPECT_EQ(q.date, kExpected[i].date);
        EXPECT_EQ(q.time, kExpected[i].time);
        EXPECT_EQ(q.sent_call, "DL1XYZ");
        EXPECT_EQ(q.sent_rst, "599");
        // The own exchange follows the same rule as a received one: "14" has no region, so DX is
        // added.
        EXPECT_EQ(q.sent_exch, "14 DX");
        EXPECT_EQ(q.rcvd_call, kExpected[i].call);
        EXPECT_EQ(q.rcvd_rst, i == 0 ? "579" : "599");
        EXPECT_EQ(q.rcvd_exch, kExpected[i].exch);
    }
    EXPECT_EQ(summary.written, 3);
    // The contact written at a band edge is counted as well, since its frequency is an assumption
    // and not what was logged.
    EXPECT_EQ(summary.band_edge, 1);
    ASSERT_EQ(summary.left_out.size(), 1u);
    // A contact left out is named with its call, date and time, and the text for the operator must
    // repeat it so that it can be found in the log.
    EXPECT_EQ(summary.left_out[0], "K1ABC 2027-01-10 0100");
    const std::string closing = Cabrillo_summary_text(kEnglish, summary);
    EXPECT_NE(closing.find("K1ABC 2027-01-10 0100"), std::string::npos) << closing;
}

TEST_F(Contests, TheCabrilloLogOfCqWpxRttyIsWrittenFromTheJournal)
{
    // The file goes by line position: the call is on the first line, and the locator comes after a
    // run of empty ones.
    write(kPersonalDataFile, "F6ABC\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nJN18\r\n");
    ASSERT_EQ(Charge_donnees_perso(s), 0);
    use("CQ-WPX-RTTY");
    ASSERT_TRUE(record("DL1ABC", "14085", "17"));
    ASSERT_TRUE(record("OH2XYZ/P", "3580", "1234"));
    CabrilloSummary summary;
    ASSERT_TRUE(Export_cabrillo(s, "wpx", summary));
    const CabrilloFile f = parse_cabrillo(read("wpx.log"));
    EXPECT_EQ(f.header.at("CONTEST"), "CQ-WPX-RTTY");
    EXPECT_EQ(f.header.at("CALLSIGN"), "F6ABC");
    EXPECT_EQ(f.header.at("GRID-LOCATOR"), "JN18");
    ASSERT_EQ(f.qso.size(), 2u);
    const QsoColumns a = cut_qso(f.qso[0]), b = cut_qso(f.qso[1]);
    EXPECT_EQ(a.freq, "14085");
    EXPECT_EQ(a.date, "2027-01-09");
    EXPECT_EQ(a.time, "1201");
    EXPECT_EQ(a.sent_call, "F6ABC");
    // Serials sent are filled to three digits, while the received "17" stays as it was typed.
    EXPECT_EQ(a.sent_exch, "001");
    EXPECT_EQ(a.rcvd_call, "DL1ABC");
    EXPECT_EQ(a.rcvd_exch, "17");
    EXPECT_EQ(b.freq, "3580");
    EXPECT_EQ(b.sent_exch, "002");
    EXPECT_EQ(b.rcvd_call, "OH2XYZ/P");
    EXPECT_EQ(b.rcvd_exch, "1234");
    EXPECT_TRUE(summary.left_out.empty());
}

}  // namespace
}  // namespace kavolin::test
