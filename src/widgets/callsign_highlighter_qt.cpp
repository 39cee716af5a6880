/*
 * Finds callsigns in received text and draws them underlined in the link colour, in a text pane
 * through the highlighter and in a list through the delegate. Both turn the line into single bytes
 * first, so the spans that callsign_spans returns index the QString directly. Hit testing with
 * character_at counts the same left margin as paint.
 */
#include "widgets/callsign_highlighter_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include "station/callsign.h"

namespace kavolin {

std::string ascii_positions(const QString& text)
{
    // One byte for each UTF-16 unit keeps the indexes aligned: in "é F6ABC" the call starts at 2,
    // while in UTF-8 it would start at 3.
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

void CallsignLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString line = o.text;
    // With the text emptied, the style draws only the rest of the item, such as its selection, and
    // the line is not drawn twice.
    o.text.clear();
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);

    QTextLayout layout(line, o.font);
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& span : callsign_spans(ascii_positions(line)))
        formats.append({static_cast<int>(span.begin), static_cast<int>(span.end - span.begin), callsign_format(o.palette)});
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine text_line = layout.createLine();
    layout.endLayout();
    if (!text_line.isValid()) return;
    const QFontMetrics metrics(o.font);
    const QPointF at(o.rect.left() + kMargin, o.rect.top() + (o.rect.height() - metrics.height()) / 2.0);
    painter->save();
    painter->setPen(o.palette.color(QPalette::Text));
    painter->setClipRect(o.rect);
    layout.draw(painter, at);
    painter->restore();
}

// With characters 8 pixels wide and rect.left() at 10, x = 25 gives from = 12: the first prefix is
// 8 wide, the second 16, so the answer is 1. A point left of the text or past its end gives -1.
int CallsignLineDelegate::character_at(const QFont& font, const QRect& rect, const QString& line, int x)
{
    const QFontMetrics metrics(font);
    const int from = x - rect.left() - kMargin;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (from < metrics.horizontalAdvance(line.left(i + 1))) return from < 0 ? -1 : static_cast<int>(i);
    return -1;
}

void CallsignHighlighter::highlightBlock(const QString& text)
{
    // A block is one line of the pane: calls never run across a line end.
    for (const TextSpan& span : callsign_spans(ascii_positions(text)))
        setFormat(static_cast<int>(span.begin), static_cast<int>(span.end - span.begin), format_);
}

}  // namespace kavolin
