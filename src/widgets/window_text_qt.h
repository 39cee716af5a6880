#pragma once
// What every window does with its texts and controls: the English or French form of a text,
// and a widget named as the control it stands for, so that tests find it.
#include <QString>
#include <cstdint>

#include "station/language.h"

namespace kavolin {

inline QString in_language(uint8_t langue, const char* english, const char* french)
{
    return QString::fromUtf8(choose(langue, english, french));
}

template <typename Widget>
Widget* named(Widget* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace kavolin
