#pragma once
// Data texts (Windows-1252, CR LF line ends) as the windows' text panes hold them, and back.
#include <QString>
#include <string>

#include "station/cp1252.h"

namespace kavolin {

inline QString pane_text(const std::string& cp1252)
{
    QString t = QString::fromStdString(cp1252_to_utf8(cp1252));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

inline std::string data_text(QString pane)
{
    pane.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return utf8_to_cp1252(pane.toStdString());
}

// A pane's selection ends its lines with U+2029 rather than '\n'.
inline std::string selection_data_text(QString selection)
{
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return data_text(selection);
}

}  // namespace kavolin
