#pragma once
// The chooser of the A4 invoice model: three cards, the choice stored at
// once (facturation/modele_facture), and a preview of a sample invoice in
// the chosen model. A refused store says so and puts the cards back on the
// stored choice. Each model's preview is one file,
// "apercus/apercu_<id>.pdf" below the shop's folder, rewritten each time.
#include "core/models/facture_modeles.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QPushButton;
class QRadioButton;

class ModeleCard : public QFrame {
    Q_OBJECT
public:
    ModeleCard(const QString& modele_id, const QString& nom, const QString& description, const QString& couleur,
               QWidget* parent = nullptr);

    const QString modele_id;
    bool is_selected = false;
    QRadioButton* radio = nullptr;

    void set_selected(bool selected);

signals:
    void selected(const QString& modele_id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

namespace apercus {
// "apercus/apercu_<id>.pdf" below the shop's folder (the folder is made).
QString chemin_apercu(const QString& modele_id);
// Writes `donnees` in the model `modele_id` (the classic one for an unknown
// id) to its preview file; the path, or empty when nothing was written.
QString generer(const QString& modele_id, const DonneesModele& donnees);
} // namespace apercus

class ChoixModeleReportLabWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChoixModeleReportLabWidget(QWidget* parent = nullptr);

    QString modele_actuel = QStringLiteral("classique");
    ModeleCard* card_classique = nullptr;
    ModeleCard* card_moderne = nullptr;
    ModeleCard* card_professionnel = nullptr;
    QPushButton* btn_apercu = nullptr;

    // Opens a written preview (tests replace it): the desktop's viewer.
    std::function<bool(const QString&)> ouvrir_fichier;

    QString get_modele() const { return modele_actuel; }
    void set_modele(const QString& modele_id) { on_modele_selected(modele_id); }
    // The sample invoice of the chooser's preview.
    static DonneesModele facture_exemple();

public slots:
    void on_modele_selected(const QString& modele_id);
    void afficher_apercu();

signals:
    void modele_change(const QString& modele_id);

private:
    void init_ui();
    void charger_modele_sauvegarde();
    void marquer(const QString& modele_id);
    QString m_stocke = QStringLiteral("classique");   // the last choice known stored
};
