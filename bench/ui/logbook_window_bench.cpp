// The log book window on a full-size log (99,999 records): what the operator waits for when
// opening it, turning a page and filtering by call or by date.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "bench_log.h"
#include "logbook/logbook_window.h"

namespace kavolin {
namespace {

using bench::LoadedStation;

struct OpenWindow {
    OpenWindow()
    {
        window.activate();
        window.show();
        QApplication::processEvents();
    }
    template <typename W = QPushButton>
    W* find(const char* name)
    {
        W* w = window.findChild<W*>(name);
        if (!w) std::abort();
        return w;
    }
    // A click and the repaint it causes.
    void click(const char* name)
    {
        QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton);
        QApplication::processEvents();
    }
    LoadedStation l;
    TForm8 window{l.s};
};

void BM_WindowOpening(benchmark::State& state)
{
    OpenWindow w;
    for (auto _ : state) {
        w.window.activate();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowOpening)->Unit(benchmark::kMillisecond);

// Back and forth through the middle of the log.
void BM_WindowPaging(benchmark::State& state)
{
    OpenWindow w;
    w.l.s.log.Last_displayed = 50000;
    bool down = true;
    for (auto _ : state) {
        w.click(down ? "NAVIGATEUR_page_down" : "NAVIGATEUR_page_up");
        down = !down;
    }
}
BENCHMARK(BM_WindowPaging)->Unit(benchmark::kMillisecond);

template <typename Setup>
void filter_click(benchmark::State& state, const char* button, Setup setup)
{
    OpenWindow w;
    setup(w);
    const auto all = w.l.s.log.Present_list;
    for (auto _ : state) {
        state.PauseTiming();
        w.l.s.log.Present_list = all;
        state.ResumeTiming();
        w.click(button);
    }
    state.counters["kept"] = w.l.s.log.Present_count();
}

void BM_WindowCallFilter(benchmark::State& state)
{
    filter_click(state, "Filtrage_call", [](OpenWindow& w) { w.find<QLineEdit>("Edit1")->setText("DL*"); });
}
BENCHMARK(BM_WindowCallFilter)->Unit(benchmark::kMillisecond);

void BM_WindowDateFilter(benchmark::State& state)
{
    filter_click(state, "Superieur", [](OpenWindow& w) {
        w.find<QLineEdit>("Jour")->setText("01");
        w.find<QLineEdit>("Mois")->setText("06");
        w.find<QLineEdit>("annee")->setText("50");
    });
}
BENCHMARK(BM_WindowDateFilter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
