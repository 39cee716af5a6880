#pragma once
// A text editor into which text enters only as typed characters: a paste, a drop or the
// middle-button selection of X arrive one character at a time through `type_character`, and so
// through the editor's own filter, like keys.
#include <QPlainTextEdit>
#include <cstdint>
#include <functional>

namespace kavolin {

class FilteredEditor final : public QPlainTextEdit {
public:
    explicit FilteredEditor(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // One Windows-1252 character as if typed; a line end comes as CR. Unset, nothing enters.
    std::function<void(uint8_t)> type_character;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace kavolin
