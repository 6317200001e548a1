#pragma once
// "À propos" dialog: the product, its version and the maker's contact links.
#include <QDialog>

class QPushButton;

// The maker's contact details shown and opened by the dialog.
struct CoordonneesEditeur {
    QString site_affiche;
    QString site_url;
    QString email_affiche;
    QString email_lien;     // address of the mailto: link (differs from the one shown)
    QString telephone;
    QString whatsapp_url;
    QString localisation;   // "ville, pays"
};

const CoordonneesEditeur& coordonnees_editeur();

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QPushButton* web_btn = nullptr;
    QPushButton* mail_btn = nullptr;
    QPushButton* tel_btn = nullptr;

    // Where the logo is looked for: pelvor.png in the program's assets folder.
    static QString logo_path();

private:
    void setup_ui();
};
