#include "widgets/callsign_highlighter_qt.h"

#include <QPalette>

#include "station/callsign.h"

namespace kavolin {

std::string ascii_positions(const QString& text)
{
    std::string out(static_cast<std::size_t>(text.size()), ' ');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) out[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return out;
}

QTextCharFormat callsign_format(const QPalette& palette)
{
    QTextCharFormat f;
    f.setFontUnderline(true);
    f.setForeground(palette.color(QPalette::Link));
    return f;
}

CallsignHighlighter::CallsignHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document), format_(callsign_format(palette))
{
}

void CallsignHighlighter::highlightBlock(const QString& text)
{
    // A block is one line of the pane: calls never run across a line end.
    for (const TextSpan& span : callsign_spans(ascii_positions(text)))
        setFormat(static_cast<int>(span.begin), static_cast<int>(span.end - span.begin), format_);
}

}  // namespace kavolin
