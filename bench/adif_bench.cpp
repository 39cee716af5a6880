// The standard ADIF exports and the import on a full-size log: 99,999 records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "bench_log.h"
#include "logbook/adif3_export.h"
#include "logbook/adif_import.h"
#include "logbook/adif_reader.h"
#include "logbook/adx_export.h"
#include "station/cp1252_transliteration.h"

namespace kavolin {
namespace {

using bench::bench_log;
using bench::LoadedStation;

void BM_ExportADIF3(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Export_ADIF3(l.s, "BENCH"));
}
BENCHMARK(BM_ExportADIF3)->Unit(benchmark::kMillisecond);

void BM_ExportADX(benchmark::State& state)
{
    LoadedStation l;
    for (auto _ : state) benchmark::DoNotOptimize(Export_ADX(l.s, "BENCH"));
}
BENCHMARK(BM_ExportADX)->Unit(benchmark::kMillisecond);

// The whole log exported in one form, as the file an import reads.
std::string exported(bool xml)
{
    LoadedStation l;
    if (!(xml ? Export_ADX(l.s, "BENCH") : Export_ADIF3(l.s, "BENCH"))) std::abort();
    std::ifstream in(bench_log().directory / (xml ? "BENCH.adx" : "BENCH.adi"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reading the file and making the log's fields of every contact: the import's work before the
// log's lock is taken. Arg 0 is ADI, 1 ADX.
void BM_ReadAndMapContacts(benchmark::State& state)
{
    const std::string file = exported(state.range(0) == 1);
    for (auto _ : state) {
        const AdifContent content = Read_adif(file);
        Cp1252Transliteration text;
        if (content.records.size() != bench::kRecords - 1) std::abort();
        for (const AdifRecord& r : content.records) benchmark::DoNotOptimize(Log_fields_of(r, text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadAndMapContacts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole import of 99,999 contacts, each a new one, into an empty log: reading, the log's
// lock, the check against what it holds, the new log written, made durable and renamed into place.
void BM_ImportIntoAnEmptyLog(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kavolin-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path folder = pattern;
    {
        std::ofstream adi(folder / "ALL.adi", std::ios::binary);
        for (int32_t i = 0; i < bench::kRecords - 1; ++i) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "<CALL:7>K%06d<QSO_DATE:8>2024%02d%02d<TIME_ON:4>%02d%02d<FREQ:6>14.085<MODE:4>RTTY"
                          "<RST_SENT:3>599<RST_RCVD:3>579<NAME:8>Operator<QTH:6>Berlin<EOR>\r\n",
                          i, 1 + i % 12, 1 + i % 28, i % 24, i % 60);
            adi << line;
        }
    }
    bench::QuietMessages messages;
    SystemClock clock;
    Station s{messages, clock};
    s.directory = folder;
    s.Langue = 1;
    ImportSummary summary;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder / kOwnLogName);
        std::ofstream(folder / kOwnLogName, std::ios::binary) << kLogHeader;
        if (!Load_log(s)) std::abort();
        state.ResumeTiming();
        if (!Import_ADIF(s, (folder / "ALL.adi").string(), summary) || summary.added != bench::kRecords - 1)
            std::abort();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ImportIntoAnEmptyLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavolin
