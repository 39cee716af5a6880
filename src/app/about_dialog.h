#pragma once
// The About box: the product and its version, the authors, and whose station this is.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kavolin {

struct Station;

class TForm2 final : public QDialog {
public:
    explicit TForm2(Station& station, QWidget* parent = nullptr);
    void retranslate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Station& s_;
    QLabel* Nom_du_produit;
    QLabel* Auteur;
    QLabel* Utilisateur;
    QLabel* Label4;
    QPushButton* OKBoutton;
};

// The three texts, UTF-8; the user text names the call sign of the personal data.
std::string about_product_text(const Station& s);
std::string about_author_text();
std::string about_user_text(const Station& s);

}  // namespace kavolin
