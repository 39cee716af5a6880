#include "console/editor_append.h"

#include "station/station.h"

namespace kavolin {

void Ajoute_editeur(Station& s, const std::string& text)
{
    s.view->append_to_editor(text);
    s.view->focus(Control::Editor);
    s.view->refresh();
    s.view->editor_caret_to_end();
}

}  // namespace kavolin
