// Which station of a signal's text is calling: the CQ contexts operators use, a call that must
// be heard twice there, and the texts of contacts and of noise that name calls but call no one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "skim/calling_station.h"

namespace kavolin::test {
namespace {

TEST(CallingStations, FindsTheCallerInEachWayOfCalling)
{
    struct Case {
        const char* text;
        std::vector<std::string> calling;
    };
    const Case cases[] = {
        {"CQ CQ DE F6ABC F6ABC PSE K", {"F6ABC"}},
        {"RYRYRY CQ CQ CQ de dl1xyz dl1xyz dl1xyz k", {"DL1XYZ"}},
        {"CQ TEST OH2BH OH2BH", {"OH2BH"}},
        {"OH2BH OH2BH TEST", {"OH2BH"}},
        {"TU EA8/DL1ABC TEST\rTU EA8/DL1ABC TEST", {"EA8/DL1ABC"}},
        {"QRZ? DE G4KLM G4KLM K", {"G4KLM"}},
        {"CQ DX DE JA1QRP/P JA1QRP/P K", {"JA1QRP/P"}},
        // Heard once in each of two calls.
        {"CQ DE F6ABC K ... CQ DE F6ABC K", {"F6ABC"}},
        // Heard once only, or not in a call's context at all.
        {"CQ CQ DE F6ABC PSE K", {}},
        {"DL1XYZ DE F6ABC F6ABC UR 599 599 NAME JEAN QTH LYON K", {}},
        {"F6ABC DE DL1XYZ DL1XYZ TNX FER CALL UR RST 599 5NN", {}},
        {"TU 599 014 014 DL1XYZ", {}},
        // The caller's CQ, then the station answering on the same frequency: only the caller.
        {"CQ CQ DE F6ABC F6ABC K F6ABC DE DL1XYZ DL1XYZ K", {"F6ABC"}},
        // Two copies disagree: nothing until one is heard twice.
        {"CQ DE F6ABC F6ABF K", {}},
        // Words that look like calls only loosely: locators, reports, plain words.
        {"CQ DE JN18 JN18 599 599 CQ TEST TEST", {}},
        {"CQ CQ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calling_stations(c.text), c.calling);
    }
}

TEST(CallingStations, FindsNothingInTheGarbageOfNoise)
{
    // What a decoder prints on noise now and then: stray letters, figures and CQ-like words.
    const char* garbage[] = {
        "E T TIE EEE 3 T QCQ R5T E4 T EA3 AE IET CQ E E3TA ET",
        "CQ 4E3 T'E Q-) 8R CQ TI3E ET5A EAT3T 3AA 5T3E CQ",
        "TEST T3E TEST E5T TEST A3 CQ A3 CQ",
    };
    for (const char* text : garbage) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(calling_stations(text).empty());
    }
}

TEST(CallingStations, FindsNoCallerInTheDecodeCorpus)
{
    // Decoded texts, clean and noisy, each naming a call once after its CQ: none is spotted but
    // the shipped sample's CQ, which names it twice.
    const std::filesystem::path corpus = std::filesystem::path(KAVOLIN_TEST_SOURCE_DIR) / "tests/cli/decode_corpus";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        const bool sample = entry.path().filename() == "sample_cq_45_baud.txt";
        EXPECT_EQ(calling_stations(text.str()), sample ? std::vector<std::string>{"F6XYZ"} : std::vector<std::string>{});
        ++read;
    }
    EXPECT_GT(read, 10);
}

}  // namespace
}  // namespace kavolin::test
