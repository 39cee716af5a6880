#pragma once
// The first start in a data folder the program has just made for itself: every data file is
// missing, which is what a first start looks like and no fault. The files are made without a
// message each, and one welcome says where they are.
#include <string>

namespace kavolin {

struct Station;

// The start-up's file steps on a station of their own in `s`'s folder, their messages kept
// back. False when one of the files could not be made: the start-up proper then meets the
// same problem and reports it as it always does.
bool make_first_start_files(const Station& s);

// The welcome, in `s`'s language: the folder and what it now holds.
std::string first_start_welcome(const Station& s);

}  // namespace kavolin
