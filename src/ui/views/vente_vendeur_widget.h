#pragma once
// The seller's counter-sales screen: a blue banner over the product grid (two
// thirds of the width) and the cart (one third). It owns the sales
// controller of the sales made on it, recorded under the logged-in seller.
// Whenever it comes back to the front (opened, a sale validated or a ticket
// cancelled, the payment dialog or the till page closed) and after every
// mouse action on it (a card, a button, a customer, a unit or a quantity
// chosen, a click anywhere outside the search and the quantity) the keyboard
// is in the product search. Its buttons are reached by a deliberate Tab
// only, and a Return presses none of them.
//
// Start-up (seller role) shows it as the program's window; the main window
// puts it in a modal dialog. Both build it with the logged-in user's id and
// role:
//     VenteVendeurWidget ecran(id_utilisateur, QStringLiteral("Caisse Principale"), 50000, nom_affiche, role);
#include "ui/views/main_window_acces.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <memory>

class PanierPanel;
class QLabel;
class QPushButton;
class QShowEvent;
class ProduitsPanel;
class VenteController;

namespace vente_vendeur {

// The seller screen's banner: brand, seller and till.
class HeaderWidget : public QFrame {
    Q_OBJECT

public:
    explicit HeaderWidget(const QString& vendeur = QString(), const QString& guichet = QStringLiteral("Caisse principale"),
                          QWidget* parent = nullptr);

    QString texte_vendeur() const;
    QString texte_guichet() const;

    // Opens the cash register page (beside the till's name).
    QPushButton* btn_caisse = nullptr;

private:
    void setup_ui(const QString& vendeur, const QString& guichet);

    QLabel* m_vendeur = nullptr;
    QLabel* m_guichet = nullptr;
};

} // namespace vente_vendeur

class VenteVendeurWidget : public QWidget {
    Q_OBJECT

public:
    // `nom_vendeur` empty: the name is read from the user's record
    // (its name, else its login). `role` bounds what the windows reached
    // from the counter allow (an empty one grants nothing there).
    explicit VenteVendeurWidget(qint64 id_utilisateur = 1, const QString& guichet = QStringLiteral("Caisse principale"),
                                qint64 fonds_initial = 50000, const QString& nom_vendeur = QString(),
                                const QString& role = QString(), QWidget* parent = nullptr);
    ~VenteVendeurWidget() override;

    std::unique_ptr<VenteController> controller;
    const qint64 id_utilisateur;
    const QString guichet;
    const qint64 fonds_initial;
    const GestionnaireAccesSimple acces;

    vente_vendeur::HeaderWidget* header = nullptr;
    PanierPanel* panier_panel = nullptr;
    ProduitsPanel* produits_panel = nullptr;

    // The name the banner shows for the seller.
    static QString nom_du_vendeur(qint64 id_utilisateur);

    // The cash register page in a modal window, under the logged-in user.
    void ouvrir_caisse();

signals:
    void vente_validee(qint64 facture_id);

protected:
    void showEvent(QShowEvent* event) override;
    // Every mouse release in the program: one on the counter outside the
    // fields a cashier types in or chooses from gives the keyboard back to
    // the search.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void setup_ui(const QString& nom_vendeur);
    // `cible` is the search, the quantity or a customer or unit list, or
    // part of one: the fields a cashier types in or chooses from.
    bool dans_un_champ(const QWidget* cible) const;
    QString m_nom_vendeur;
};
