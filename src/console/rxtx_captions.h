#pragma once
// The reception/transmission window's fixed captions, by control name, in both languages.
#include <span>

namespace kavolin
{

struct ControlCaption {
    const char *control; // the control's object name
    const char *english;
    const char *french;
};
// Group boxes take theirs as titles. The sequence and mode buttons follow the station instead.
std::span<const ControlCaption> rxtx_captions();

} // namespace kavolin
