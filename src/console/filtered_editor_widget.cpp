#include "console/filtered_editor_widget.h"

#include <QMimeData>

#include "widgets/pane_text_qt.h"

namespace kavolin {

bool FilteredEditor::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void FilteredEditor::insertFromMimeData(const QMimeData* source)
{
    if (!type_character || !source->hasText()) return;
    // Whatever its line ends, each is one CR, as the Enter key gives.
    std::string text = data_text(pane_text(utf8_to_cp1252(source->text().toStdString())));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
        type_character(static_cast<uint8_t>(text[i]));
    }
}

}  // namespace kavolin
