#include "app/windowed_program_qt.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/main_window.h"
#include "app/screen_saver_qt.h"
#include "app/shutdown_signals_qt.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/live_station.h"
#include "console/sound_speaker.h"
#include "settings/data_files.h"
#include "settings/first_start.h"
#include "settings/own_settings.h"
#include "rig/station_setup.h"
#include "rig/station_setup_window.h"
#include "settings/startup.h"
#include "station/station.h"
#include "station/system_launcher.h"
#include "transmit/mode_switch.h"
#include "widgets/message_boxes_dialog.h"

namespace kavolin {

void close_program(TForm1& main_window)
{
    // Each closed dialog leaves its own event loop; a window that refuses stops the walk.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &main_window) break;
        if (!modal->close()) break;
    }
    // The reception/transmission window runs its own loop while the main window is hidden;
    // closing it releases the keying before the main window's shutdown.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main_window && w->isVisible()) w->close();
    main_window.close();
}

namespace {

// The station setup of the folder's kavolin.conf, read on a station of its own: the real one
// reads the file again at start-up, which gives its notice.
StationSettings station_setup_in(const std::filesystem::path& folder, Messages& messages, Clock& clock)
{
    Station scratch(messages, clock);
    scratch.directory = folder;
    read_own_settings(scratch);
    return settings_in_force(scratch.station_file, {});
}

QtMessageHandler qt_handler = nullptr;

// Qt ends the program with a text about its plugins when the display named cannot be reached;
// this one says what the operator can do.
void on_unreachable_display(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (qt_handler) qt_handler(type, context, text);
        return;
    }
    const auto named = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v ? std::string(" ") + name + "='" + v + "'" : std::string();
    };
    std::string displays = named("DISPLAY");
    const std::string wayland = named("WAYLAND_DISPLAY");
    if (!wayland.empty()) displays += (displays.empty() ? "" : " or") + wayland;
    std::fprintf(stderr,
                 "kavolin: the display%s cannot be reached: no display server answers there, or this user may "
                 "not use it;\nkavolin: start it from a desktop session, or use the command line: kavolin --help\n",
                 displays.c_str());
    std::_Exit(1);
}

}  // namespace

int run_windowed_program(int argc, char** argv, const CommandContext& context)
{
    const std::filesystem::path directory = context.directory_given ? context.directory : std::filesystem::path();
    // Without a display Qt aborts with a text about plugins that tells a newcomer nothing.
    const auto unset = [](const char* name) { return !std::getenv(name) || !*std::getenv(name); };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "kavolin: the windows need a display (neither DISPLAY nor WAYLAND_DISPLAY is set);\n"
                             "kavolin: start it from a desktop session, or use the command line: kavolin --help\n");
        return 1;
    }
    qt_handler = qInstallMessageHandler(on_unreachable_display);
    QApplication app(argc, argv);
    qInstallMessageHandler(qt_handler);
    QApplication::setApplicationName("KAVOLIN");
    QGuiApplication::setDesktopFileName("kavolin");
    const std::filesystem::path icon = shipped_data_directory() / "kavolin.svg";
    QApplication::setWindowIcon(QIcon(QString::fromStdString(icon.string())));

    std::filesystem::path folder = directory.empty() ? user_data_directory() : directory;
    std::error_code ec;
    // Its own folder made just now holds nothing yet, and nothing is missing from it; so does
    // one that an older run script or the user made and left empty.
    const bool new_folder = directory.empty() && (!std::filesystem::exists(folder, ec) ||
                                                   std::filesystem::is_empty(folder, ec));
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "kavolin: cannot create the data folder %s\n", folder.c_str());
        return 1;
    }

    MessageBoxes messages;
    SystemClock clock;
    LiveDevices devices = open_live_devices(CommandOptions{}, station_setup_in(folder, messages, clock));
    use_file_devices_as_sound_card(devices, clock);
    Station station(messages, clock);
    station.directory = folder;
    // A log held by another program is waited for without freezing the windows; what the user
    // types meanwhile waits too, so that no second change starts inside the first.
    station.files.locks.while_waiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    messages.hold_while([&station] { return !station.files.locks.held.empty(); });
    station.files.locks.all_released = [&messages] { messages.show_held(); };
    station.station_overrides = context.station;
    station.contest.overrides = context.contest;
    attach(station, devices);
    SoundCardSpeaker speaker(devices.playback_name);
    station.speaker = &speaker;
    station.reopen_sound_devices = [&] {
        switch_live_devices(station, devices);
        speaker.use_device(devices.playback_name);
    };
    SystemLauncher launcher;
    station.launcher = &launcher;
    DesktopScreenSaver screen_saver;
    station.screen_saver = &screen_saver;

    // A signal during the start-up's message boxes ends their loops, and the program once the
    // start-up has written its files; later ones close the windows as Exit does.
    std::unique_ptr<TForm1> main_window;
    bool stop_requested = false;
    bool ended_by_stop = false;
    ShutdownSignals on_signal(
        [&] {
            if (main_window) close_program(*main_window);
            else stop_requested = true;
            // The main window may have been hidden behind the reception window: end every loop.
            QCoreApplication::exit(0);
        },
        nullptr, [&] { ended_by_stop = end_transmission_at_once(station, true); },
        [&] {
            if (ended_by_stop) messages.information(stopped_transmission_text(station.Langue));
        });

    // A failed sound check has shown its message; the station setup is offered to choose other
    // devices, and its Cancel ends the program with no window and no file touched.
    bool welcome = false;
    const auto set_up = [&] {
        if (stop_requested) return false;
        StationSetupWindow setup(station, system_catalog());
        return setup.open_setup();
    };
    if (!start_up_or_set_up(station, new_folder, &welcome, set_up,
                            [&] { print_device_hint(devices, DeviceNaming::Environment); }))
        return 1;
    if (stop_requested) return 0;
    main_window = std::make_unique<TForm1>(station);
    main_window->show();
    if (welcome)
        QTimer::singleShot(0, main_window.get(), [&] { messages.information(first_start_welcome(station)); });
    return app.exec();
}

}  // namespace kavolin
