// kavolin_screenshots DIR [NAME ...]: renders every registered window (or those named) in both
// languages into DIR/NAME-en.png and DIR/NAME-fr.png.
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <set>

#include "screenshots/screenshot.h"
#include "settings/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kavolin::shots {

// The list is a local static, built at the first call. Registrations run while the static objects
// of the other sources are initialised, in no fixed order between sources, so a plain global could
// be used before it exists.
std::vector<Shot>& registry()
{
    static std::vector<Shot> shots;
    return shots;
}

// The result is there only so that KAVOLIN_SHOT can initialise a static bool with it, which makes
// the call happen before main.
bool register_shot(std::string name, ShotMaker make)
{
    registry().push_back({std::move(name), std::move(make)});
    return true;
}

namespace {

bool render(const Shot& shot, uint8_t language, const std::filesystem::path& dir)
{
    // Declaration order matters: locals are destroyed in reverse, so the window goes first, while
    // the station, clock, messages and folder it may use still exist.
    test::TempDir data;
    test::RecordingMessages messages;
    test::ManualClock clock;
    clock.utc = std::chrono::system_clock::now();
    Station station(messages, clock);
    station.directory = data.path();
    start_up_files(station);
    // Set after start_up_files, so that the configuration made there cannot put its own language
    // back.
    station.Langue = language;
    ShotContext context{station, data.path()};
    std::unique_ptr<QWidget> window = shot.make(context);
    // A maker returns null when its window did not open or fill in time; that counts as a failure
    // and no picture is saved.
    if (!window) return false;
    window->show();
    QTest::qWait(50);
    QApplication::processEvents();
    const std::filesystem::path file = dir / (shot.name + (language == 1 ? "-en.png" : "-fr.png"));
    const bool saved = window->grab().save(QString::fromStdString(file.string()), "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.c_str());
    return saved;
}

}  // namespace
}  // namespace kavolin::shots

int main(int argc, char** argv)
{
    using namespace kavolin::shots;
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavolin_screenshots DIR [NAME ...]\n");
        return 2;
    }
    // Must come before QApplication, which chooses its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("KAVOLIN");
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // With DIR alone both ends are equal, the set is empty and every registered window is
    // rendered.
    const std::set<std::string> wanted(argv + 2, argv + argc);
    int failures = 0, rendered = 0;
    for (const Shot& shot : registry()) {
        if (!wanted.empty() && !wanted.count(shot.name)) continue;
        for (uint8_t language : {uint8_t{1}, uint8_t{2}}) {
            failures += render(shot, language, dir) ? 0 : 1;
            ++rendered;
        }
    }
    if (rendered == 0) std::fprintf(stderr, "kavolin_screenshots: no window to render\n");
    return failures == 0 ? 0 : 1;
}
