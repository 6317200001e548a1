#pragma once
// The company page: name, address, telephone, e-mail, NIF, STAT, RC and the
// logo, which invoices, receipts and tickets print. The page never touches
// the store itself: its host fills it (set_parametres), takes its values
// (get_parametres) and binds the saver its own "Sauvegarder" stores through.
#include "ui/widgets/parametres/page_parametres.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class EntrepriseWidget : public QWidget, public parametres_ui::RecoitParametres, public parametres_ui::DonneParametres {
    Q_OBJECT
public:
    explicit EntrepriseWidget(QWidget* parent = nullptr);

    void set_parametres(const QVariantMap& params) override;
    QVariantMap get_parametres() const override;
    void set_enregistreur(parametres_ui::Enregistreur e) { m_enregistreur = std::move(e); }

    // Shows the image at `chemin` (absolute, or relative to the shop's
    // folder) and records `chemin` as given; a missing or unreadable file
    // changes nothing.
    void set_logo(const QString& chemin);
    void _update_logo_display();

    QString logo_path;

    QLineEdit* nom_entreprise = nullptr;
    QLineEdit* adresse_entreprise = nullptr;
    QLineEdit* telephone_entreprise = nullptr;
    QLineEdit* email_entreprise = nullptr;
    QLineEdit* nif_entreprise = nullptr;
    QLineEdit* stat_entreprise = nullptr;
    QLineEdit* rc_entreprise = nullptr;
    QFrame* logo_frame = nullptr;
    QLabel* logo_vide = nullptr;     // "Aucun logo" while the frame shows none
    QPushButton* btn_choisir_logo = nullptr;
    QPushButton* btn_supprimer_logo = nullptr;
    QPushButton* btn_reinitialiser = nullptr;
    QPushButton* btn_sauvegarder = nullptr;

    // The file dialog (tests replace it): (parent, title, folder, filter) -> path.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> demander_fichier;

public slots:
    void sauvegarder();
    void reinitialiser();
    void choisir_logo();
    void supprimer_logo();

signals:
    void parametres_sauvegardes(const QVariantMap& parametres);
    void logo_choisi(const QString& chemin);

private:
    void init_ui();
    // The text fields set from `params` (a load, or what was just stored).
    void montrer_textes(const QVariantMap& params);
    parametres_ui::Enregistreur m_enregistreur;
};
