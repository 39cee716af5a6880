#pragma once
// Pictures of the windows for a reviewer: each *_shots.cpp registers the windows it shows, and
// the screenshots program renders each of them offscreen in English and in French.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "station/station.h"

namespace kavolin::shots {

// What a shot gets: a fresh station in a fresh data folder with the start-up files already
// created, its language set (1 English, 2 French), and no message box ever shown.
struct ShotContext {
    Station& station;
    std::filesystem::path data_dir;
};

// Builds the window, filled as a user would see it; the program shows it, lets it settle and
// saves DIR/NAME-en.png and DIR/NAME-fr.png.
using ShotMaker = std::function<std::unique_ptr<QWidget>(ShotContext&)>;

struct Shot {
    std::string name;
    ShotMaker make;
};

std::vector<Shot>& registry();
bool register_shot(std::string name, ShotMaker make);

}  // namespace kavolin::shots

#define KAVOLIN_SHOT_CONCAT2(a, b) a##b
#define KAVOLIN_SHOT_CONCAT(a, b) KAVOLIN_SHOT_CONCAT2(a, b)
// KAVOLIN_SHOT("main_window", [](ShotContext& c) { return std::make_unique<TForm1>(...); });
#define KAVOLIN_SHOT(name, ...)                                                                \
    static const bool KAVOLIN_SHOT_CONCAT(kavolin_shot_, __LINE__) =                           \
        ::kavolin::shots::register_shot(name, __VA_ARGS__)
