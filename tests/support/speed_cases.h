#pragma once
// The program's four speeds with their bit lengths and normal-sense tones, for tests that walk
// every speed.
#include <ostream>

namespace kavolin::test {

struct SpeedCase {
    const char* speed;
    double bit_seconds;
    double mark, space;  // Hz, normal sense
};

inline void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.speed << " baud"; }

inline constexpr SpeedCase kSpeeds[] = {
    {"45", 0.022, 1275, 1445},
    {"50", 0.020, 1275, 1700},
    {"75", 1.0 / 75, 1275, 1700},
    {"100", 0.010, 1275, 1700},
};

}  // namespace kavolin::test
