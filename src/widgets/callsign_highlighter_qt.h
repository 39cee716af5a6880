#pragma once
// Callsigns in a pane of received text, underlined in the theme's link colour so that they stand
// out on light and dark themes alike; recognised by station/callsign.h as the text arrives.
#include <QStyledItemDelegate>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <string>

class QPalette;

namespace kavolin {

// The text with one byte a character, what is not ASCII a blank: the positions stay the text's,
// and a callsign is ASCII anyway.
std::string ascii_positions(const QString& text);

// How a callsign looks in received text.
QTextCharFormat callsign_format(const QPalette& palette);

class CallsignHighlighter final : public QSyntaxHighlighter {
public:
    CallsignHighlighter(QTextDocument* document, const QPalette& palette);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat format_;
};

// A list's lines of received text, their callsigns shown as in a pane.
class CallsignLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The character of a line drawn in `rect` under the point's x, or -1.
    static int character_at(const QFont& font, const QRect& rect, const QString& line, int x);

private:
    static constexpr int kMargin = 3;  // pixels before the text
};

}  // namespace kavolin
