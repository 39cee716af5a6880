/*
 * Appends the text through the view, then focuses and refreshes, setting the caret last.
 */
#include "console/editor_append.h"

#include "console/rxtx_view.h"

namespace kavolin {

void Ajoute_editeur(RxTxView& view, const std::string& text)
{
    view.append_to_editor(text);
    view.focus(Control::Editor);
    view.refresh();
    view.editor_caret_to_end();
}

}  // namespace kavolin
