#pragma once
// The log book window: the page of the present list with its moves and filters, and the buttons
// that change, compress, archive and export the log. Every decision is the engine's
// (log_view.h, log_maintenance.h, log_export.h, adif3_export.h, adx_export.h,
// adif_import.h); the window shows the results.
#include <QDialog>
#include <QDir>
#include <QString>
#include <cstdint>
#include <functional>
#include "logbook/log_export.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace kavolin {

struct Station;
class TForm6;
struct LogBook;
enum class LogMove : uint8_t;
enum class DateTest : uint8_t;
enum class LogProgress : uint8_t;
struct ImportedFile;

class TForm8 : public QDialog {
public:
    explicit TForm8(Station& station, QWidget* parent = nullptr);

    // Opens the window modally over the caller, as the main window's and the
    // reception/transmission window's log book buttons do.
    void open_log_book();
    // The opening without the modal loop: sizes, name boxes, captions, page and counters.
    void activate();
    void retranslate();

    TForm6& modification_dialog() { return *Form6; }

protected:
    bool event(QEvent* e) override;
    // A double click on a page line opens that contact's modification.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    QPushButton* button(const char* name);
    QToolButton* arrow(const char* name, Qt::ArrowType type);

    void show_page();
    void show_counters();
    int caret_line() const;
    void put_caret_on_line(int line);
    void focus_page();
    // After a write that failed or was refused: the page as the file on disk has it.
    void show_log_as_on_disk();
    // Label6 with the text, repainted at once; hidden again after `ms` when given.
    void show_progress(LogProgress p, int hide_after_ms = 0);
    void hide_progress();

    void move(LogMove m);
    // Shows the page and counters that a filter of the present list leaves.
    void filter(const std::function<void(LogBook&)>& apply);
    void date_filter(DateTest t);
    void FiltrageClick();
    void ToutClick();
    void ModificationClick();
    void Suppression_QSOClick();
    void SuppressionClick();
    void CompressionClick();
    void ArchivageClick();
    // Asks for another logger's ADIF file and imports it.
    void Import_ADIFClick();
    ImportedFile read_import(const std::string& path);
    // Shows the archive and the earlier ones kept beside it, to read.
    void ArchivesClick();
    using ExportKind = ExportFormat;
    void export_present(ExportKind kind);

    Station& station_;
    TForm6* Form6 = nullptr;
    bool first_opening_ = true;
    QString import_folder_ = QDir::homePath();  // where the file dialog opens: the last import's folder

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Nombre_enr = nullptr;
    QLabel* Num_dernier_QSO = nullptr;
    QLabel* page = nullptr;
    QLabel* unite = nullptr;
    QToolButton* unite_up = nullptr;
    QToolButton* unite_down = nullptr;
    QToolButton* page_up = nullptr;
    QToolButton* page_down = nullptr;
    QPushButton* Debut = nullptr;
    QPushButton* Fin = nullptr;
    QLineEdit* Jour = nullptr;
    QLineEdit* Mois = nullptr;
    QLineEdit* annee = nullptr;
    QPushButton* Superieur = nullptr;
    QPushButton* egal = nullptr;
    QPushButton* Inferieur = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Filtrage_call = nullptr;
    QPushButton* Tout = nullptr;
    QPushButton* Suppression = nullptr;
    QPushButton* Suppression_QSO = nullptr;
    QPushButton* Modification = nullptr;
    QPushButton* Compression = nullptr;
    QPushButton* Archivage = nullptr;
    QPushButton* Import_ADIF = nullptr;
    QPushButton* Archives = nullptr;
    QLineEdit* Editeur_nom_de_fichier_texte = nullptr;
    QLineEdit* Editeur_nom_de_fichier_ADIF = nullptr;
    QPushButton* Export_TXT = nullptr;
    QPushButton* EXPORT_ADI = nullptr;
    QPushButton* EXPORT_ADIF3 = nullptr;
    QPushButton* EXPORT_ADX = nullptr;
    QPushButton* EXPORT_CABRILLO = nullptr;  // under a contest only
    QPushButton* Abandon = nullptr;
    QTimer* progress_timer_ = nullptr;
};

}  // namespace kavolin
