// The input level window after its first refresh: a strong signal on the left line, nothing
// on the right, a weak one on the microphone.
#include <QLabel>
#include <QTest>
#include <cmath>
#include <numbers>

#include "screenshots/screenshot.h"
#include "sound/input_level_window.h"
#include "support/scripted_wave.h"

namespace {

void fill(kavolin::test::ScriptedCapture& card)
{
    card.source.clear();
    card.delivered = 0;
    for (double amplitude : {110.0, 0.0, 15.0})
        for (int i = 0; i < kavolin::kLevelBlock; ++i)
            card.source.push_back(static_cast<uint8_t>(
                std::lround(127.5 + amplitude * std::sin(2 * std::numbers::pi * 700 * i / kavolin::kLevelRate))));
}

KAVOLIN_SHOT("input_level_window", [](kavolin::shots::ShotContext& c) -> std::unique_ptr<QWidget> {
    static kavolin::test::ScriptedCapture card;  // outlives the window, which closes it
    fill(card);
    c.station.capture = &card;
    auto window = std::make_unique<kavolin::TForm9>(c.station);
    window->show();
    auto* micro = window->findChild<QLabel*>("affichage_entree_micro");
    if (!QTest::qWaitFor([&] { return !micro->text().isEmpty(); }, 2000)) return nullptr;
    return window;
});

}  // namespace
