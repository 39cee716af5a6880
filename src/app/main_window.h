#pragma once
// The main window: the menu bar with every setting and action, the short-cut buttons, the
// shared-log choice, the change history and the status line. Every other window opens from here.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kavolin {

struct Station;
class HelpWindow;
class MenuBarFitter;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;

class TForm1 final : public QMainWindow {
public:
    // The station has been through the start-up sequence.
    explicit TForm1(Station& station, QWidget* parent = nullptr);
    ~TForm1() override;

    // Every caption, hint and menu text of this window and of every other window, in the
    // station's language.
    void retranslate();
    void retranslate_all();

    // Another window's retranslate(), run by the language switch.
    void add_retranslation(std::function<void()> retranslate);
    // A menu of another module, placed before the Exit entry.
    void add_menu(QMenu* menu);

    // The windows this one opens, created once in the program's order.
    TForm4& baudot_chart() { return *form4_; }
    TForm5& sequence_editor() { return *form5_; }
    TForm7& transcript_reader() { return *form7_; }
    TForm2& about_box() { return *form2_; }
    TForm11& personal_data() { return *form11_; }
    TForm10& macro_library() { return *form10_; }
    HelpWindow& help_window() { return *help_; }

    // The status line Label1.
    void show_status(const QString& text);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build_menus();
    void build_central();
    void refresh_menus();
    void arrange();
    // Runs a handler, then shows what it left in the configuration's status line.
    void run_and_show_status(const std::function<void()>& handler);
    void choose_entry(const char* entry_name);
    void on_activation();

    // The actions, each shared by its Actions entry and its button.
    void Traducteur_Editeur();
    void Lecture_fichier_QSO();
    void Verification_port_serie();
    void Niveau_sur_les_entrees_son();
    void Controle_mixage();
    void Carnet_de_trafic();
    void Donnees_personnelles();
    void Creation_sequence(int slot);
    void A_propos_de();
    void Help();
    void Correspondance();

    Station& s_;
    bool shut_down_ = false;
    MenuBarFitter* menu_bar_fitter_ = nullptr;

    QMenu* Language1 = nullptr;
    QMenu* Aide = nullptr;
    QMenu* Sequence = nullptr;
    QMenu* Actions = nullptr;
    std::vector<QMenu*> setting_menus_;      // in the order of menu_definitions()
    std::vector<QAction*> setting_entries_;  // every entry of every setting menu
    std::vector<QAction*> sequence_entries_;
    QAction* Abandon = nullptr;
    QAction* A_propos_de_ = nullptr;
    QAction* Help_ = nullptr;
    QAction* Correspondance_ = nullptr;
    QAction* Traducteur_Editeur_ = nullptr;
    QAction* Lecture_fichier_QSO_ = nullptr;
    QAction* Verification_port_serie_ = nullptr;
    QAction* Niveau_sur_les_entrees_son_ = nullptr;
    QAction* Controle_mixage_ = nullptr;
    QAction* Carnet_de_trafic_ = nullptr;
    QAction* Donnees_personnelles_ = nullptr;

    QLabel* Raccourcis = nullptr;
    QPushButton* RTTY_RX_TX = nullptr;
    QPushButton* QSO = nullptr;
    QPushButton* Verifs_port_serie = nullptr;
    QPushButton* Niveaux = nullptr;
    QPushButton* Controle_mixer = nullptr;
    QPushButton* Donnees_perso = nullptr;
    QPushButton* LE_carnet_de_trafic = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* ZEP_non = nullptr;
    QRadioButton* ZEP_Oui = nullptr;
    QLabel* LOG_ZEP = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;

    // In the program's order of creation; the log book owns its modification dialog TForm6.
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TForm7> form7_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm9> form9_;
    std::unique_ptr<TForm8> form8_;
    std::unique_ptr<TForm11> form11_;
    std::unique_ptr<TForm10> form10_;
    std::unique_ptr<HelpWindow> help_;
    std::vector<std::function<void()>> retranslations_;
};

}  // namespace kavolin
