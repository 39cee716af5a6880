#pragma once
// How much a decoded text reads like what RTTY stations send: words, calls, numbers and the
// usual signs, against the mixture of letters and figures that a signal copied in the wrong
// sense gives. The text is Windows-1252 bytes, as received.
#include <cstddef>
#include <string_view>

namespace kavolin {

// The share, 0 to 1, of the text's printed characters that stand in plausible words; 0 for a
// text with none.
double text_plausibility(std::string_view text);

// Printed characters (not spaces or line ends) a text needs before its plausibility says much.
constexpr std::size_t kPlausibilityMinimum = 24;

// Whether the start of a copy, as its characters come, already reads so well that the other
// sense needs no try. Past its first lines it is left to the whole copy.
bool start_reads_as_text(std::string_view copy);
// Whether a copy reads so badly that the other sense is worth a try.
bool may_be_other_sense(std::string_view this_sense);
// Whether the copy in the other sense is the signal and this one is not.
bool other_sense_reads_better(std::string_view this_sense, std::string_view other_sense);

}  // namespace kavolin
