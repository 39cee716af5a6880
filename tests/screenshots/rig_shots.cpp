// The station setup, on the devices of a typical modern station.
#include "rig/station_setup_window.h"
#include "screenshots/screenshot.h"
#include "support/listed_catalog.h"

namespace kavolin::shots {
namespace {

KAVOLIN_SHOT("station_setup", [](ShotContext& c) -> std::unique_ptr<QWidget> {
    // Static because the window is returned and still uses the catalog after this function has
    // ended.
    static test::ListedCatalog catalog;
    StationSettings& f = c.station.station_file;
    f.capture = "plughw:CARD=CODEC,DEV=0";
    f.playback = "plughw:CARD=CODEC,DEV=0";
    f.ptt = PttMethod::Cat;
    f.rig_model = 3073;
    f.rig_port = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge-if00-port0";
    f.rig_speed = 19200;
    // Comes after all the fields are set and before the window is filled, so that the settings in
    // force agree with the file's choices in the picture.
    apply_station_settings(c.station);
    auto window = std::make_unique<StationSetupWindow>(c.station, catalog);
    window->fill();
    return window;
});

}  // namespace
}  // namespace kavolin::shots
