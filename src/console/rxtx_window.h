#pragma once
// TForm3, the reception/transmission window: the panes, the editor, the spectrum, the receive
// and mode controls, the sequences and the log area, over the station's engine. The 1 ms timer
// drives the receive and transmit steps.
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <functional>

#include "console/rxtx_view.h"

class QButtonGroup;
class QEventLoop;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kavolin {

struct Station;
class FilteredEditor;
class GainControls;
class BandPane;
class LogArea;
class SpectrumPlace;

class TForm3 final : public QWidget, public RxTxView {
public:
    explicit TForm3(Station& station, QWidget* parent = nullptr);
    ~TForm3() override;

    // The launch from the main window: port, sound check, screen saver, the main window hidden
    // while this one is shown; returns when it has closed.
    void launch(QWidget* main_window);
    // The same without waiting: false when the window could not open (the message shown).
    // `client` lays it out in a client area of that size instead of opening maximized.
    bool open_window(QWidget* main_window = nullptr, QSize client = {});

    void retranslate();

    // Set by whoever wires the windows together.
    std::function<void()> open_log_book;          // Edite
    std::function<void()> open_macro_library;     // MACROS, before the chosen macro is used
    std::function<void(int n)> open_sequence_editor;  // right click on Sequence n
    // The file dialog of the File button; empty when the operator cancelled. Tests replace it.
    std::function<QString()> choose_text_file;

    // RxTxView
    void paint_lamp(Lamp, Colour) override;
    void show_transmit_indicator(bool visible) override;
    void set_mode_captions(const ModeCaptions&) override;
    void focus(Control) override;
    void set_spectrum_enabled(bool) override;
    void show_frequencies(const std::string&) override;
    void show_gain_controls(bool software_mixer) override;
    void show_level(LevelLabel, const std::string&) override;
    void show_utc_time(const std::string&) override;
    void received_character(uint8_t) override;
    void received_pane_replaced(const std::string&) override;
    void spectrum_changed() override;
    void band_changed() override;
    void transmitted_character(uint8_t) override;
    void transmitted_pane_replaced(const std::string&) override;
    void editor_show_sent(uint8_t) override;
    std::string editor_text() override;
    void clear_editor() override;
    void append_to_editor(const std::string&) override;
    void editor_caret_to_end() override;
    void set_editor_drag_mode(bool) override;
    void set_stop_sending_visible(bool) override;
    void refresh() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void build();
    // The panes for a client area of this size, the other controls kept in sight.
    void fit_to_client(QSize client);
    // The client area a maximized window gets on the main window's screen.
    QSize room_on_screen() const;
    void build_left_column(QWidget* column);
    void build_right_column(QWidget* column);
    void connect_controls();
    void activate();
    void tick();
    bool editor_key_event(QKeyEvent* e);
    // A character typed, pasted or dropped into the editor, through the editor's filter.
    void type_character(uint8_t c);
    void insert_in_editor(uint8_t key);
    void pick_from_receive_pane();
    // A plain click in the receive pane: the word's own pick once no double click follows, else
    // the specified pick.
    void released_in_receive_pane(int position);
    void pick_clicked_word();
    // The character of the receive pane under a point of its viewport.
    int character_at(QPoint point) const;
    // Keys the window takes before the editor sees them: access keys, F6, Ctrl+Enter.
    static bool window_key(const QKeyEvent* e);
    void connect_keys();
    void show_access_keys();
    void sequence_pressed(int n, Qt::MouseButton button);
    std::size_t editor_length() const;
    static void append_character(QPlainTextEdit* pane, uint8_t ch);

    Station& s_;
    RxTxView* previous_view_ = nullptr;
    QWidget* main_window_ = nullptr;
    QTimer* timer_ = nullptr;
    bool launched_ = false;
    bool drag_mode_ = false;
    bool picking_ = false;
    QTimer* click_pick_ = nullptr;  // waits out a double click
    int click_position_ = -1;       // character of the receive pane clicked
    QEventLoop* modal_loop_ = nullptr;
    int pane_width_ = 0;  // pixels, as fitted at the opening
    QRect main_window_place_;  // its client area before it was hidden

    QWidget *left_column_ = nullptr, *right_column_ = nullptr;

    QPlainTextEdit* memo1_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    FilteredEditor* editor_ = nullptr;
    QLabel *label1_ = nullptr, *label9_ = nullptr, *label12_ = nullptr, *label6_ = nullptr;
    QLabel *label2_ = nullptr, *label10_ = nullptr;
    SpectrumPlace* spectrum_ = nullptr;  // Image_spectre or the waterfall
    BandPane* band_pane_ = nullptr;

    QGroupBox* group6_ = nullptr;
    QPushButton *edition_ = nullptr, *arret_ = nullptr, *traduction_ = nullptr;
    QPushButton* retour_ = nullptr;
    QGroupBox* envoi_sequences_ = nullptr;
    std::array<QPushButton*, 8> sequences_{};
    QPushButton* arret_sequence_ = nullptr;
    QPushButton *macros_ = nullptr, *fichier_ = nullptr, *date_heure_ = nullptr;
    QPushButton *button1_ = nullptr, *nettoyage_ = nullptr, *button2_ = nullptr, *button6_ = nullptr;
    QLabel* heure_date_ = nullptr;
    QLabel* label11_ = nullptr;

    QGroupBox *group1_ = nullptr, *group3_ = nullptr, *group9_ = nullptr;
    std::array<QRadioButton*, 4> speed_{};
    QRadioButton *normal_ = nullptr, *reversed_ = nullptr;
    QLabel* f_reception_ = nullptr;

    GainControls* gain_controls_ = nullptr;

    QGroupBox *group5_ = nullptr, *group7_ = nullptr, *group8_ = nullptr, *group10_ = nullptr;
    QLabel *label3_ = nullptr, *label4_ = nullptr, *label5_ = nullptr, *label7_ = nullptr, *label8_ = nullptr;

    LogArea* log_area_ = nullptr;
};

}  // namespace kavolin
