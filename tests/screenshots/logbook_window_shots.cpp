// The log book and the modification dialog, filled from a small log.
#include "logbook/log_file.h"
#include "logbook/logbook_window.h"
#include "logbook/modification_dialog.h"
#include "screenshots/screenshot.h"
#include "support/file_bytes.h"

namespace kavolin::shots {
namespace {

// Twelve contacts, accents and a long note among them, so that the page is full and scrolls.
void small_log(ShotContext& c)
{
    // The accents are single Latin-1 bytes, such as \xE7 for the c with a cedilla. A hex escape
    // takes in every hex digit that follows, so these end properly only because the next letters
    // (o, t, r) are not among a to f. Frequencies come in several forms on purpose: 14085, 14.087
    // and 20m.
    const QsoFields contacts[] = {
        {"12/02/02 18:02:11", "DL1ABC", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"},
        {"12/02/02 19:40:55", "F6XYZ", "Fran\xE7ois", "14.087", "RTTY", "579", "599", "Y", "Saint-\xC9tienne"},
        {"13/02/02 07:15:00", "G4ABC", "Peter", "3580", "RTTY", "569", "589", "Y", "London"},
        {"13/02/02 21:02:45", "ON4XYZ", "Luc", "7040", "RTTY", "599", "599", "N", "QSL via bureau"},
        {"14/02/02 11:30:04", "N0CALL", "Hans", "14085", "RTTY", "599", "579", "Y", "Berlin"},
        {"14/02/02 12:01:00", "PA3ABC", "Jan", "20m", "RTTY", "599", "599", "Y", "JO22"},
        {"15/02/02 09:12:30", "JA1XYZ", "Taro", "21085", "RTTY", "559", "579", "Y", "Tokyo"},
        {"15/02/02 09:40:10", "VK2ABC", "Bruce", "14.083", "RTTY", "449", "559", "Y", "Sydney"},
        {"16/02/02 17:05:00", "K1ABC", "Bob", "14080", "RTTY", "599", "599", "Y", "Boston"},
        {"16/02/02 18:22:18", "DL2XYZ", "J\xFCrgen", "14085", "RTTY", "599", "599", "Y",
         "Rig 100 W, dipole; very nice contact, first RTTY QSO with the new sound card interface"},
        {"17/02/02 08:00:00", "EA3ABC", "Jordi", "28085", "RTTY", "599", "579", "Y", "Barcelona"},
        {"17/02/02 08:30:59", "I2XYZ", "Marco", "14086", "RTTY", "579", "569", "Y", "Milano"},
    };
    // A log file is the header followed by the records, each closed by CR LF. It must be on disk
    // before Load_log runs, under the name the station already holds.
    std::string bytes(kLogHeader);
    for (const QsoFields& f : contacts) bytes += Make_record(f) + "\r\n";
    test::put_file(c.data_dir / c.station.log.Log_name, bytes);
    Load_log(c.station);
}

KAVOLIN_SHOT("logbook_window", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    small_log(c);
    auto w = std::make_unique<TForm8>(c.station);
    w->activate();
    return w;
});

KAVOLIN_SHOT("modification_dialog", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    small_log(c);
    // The dialog is given only the station, so the contact it shows has to be in Current_QSO
    // before it is built and activated.
    c.station.log.Current_QSO = Split_record(c.station.log.record(2));
    auto w = std::make_unique<TForm6>(c.station);
    w->activate();
    return w;
});

}  // namespace
}  // namespace kavolin::shots
