#pragma once
// The settings window: a side menu of ten pages, a header with the page's
// title, and a footer whose button (or Ctrl+S) saves every data page. Each
// data page is filled from its controller when the window opens and again
// whenever it is shown; pages without settings of their own (backup, users,
// chart of accounts, installation) are skipped by the load and the save.
//
// Save-all tells the truth: a page that refuses (a wrong field) stops the
// whole save before anything is stored; each controller that fails gives
// its French reason; the success box is shown only when every page was
// stored, and parametres_modifies follows whenever at least one was.
#include "core/controllers/parametres/parametres.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPushButton>

#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;
class EntrepriseWidget;
class BoutiqueWidget;
class FacturationWidget;
class ImprimanteWidget;
class ModeWidget;
class SauvegardeWidget;
class InstallationWidget;
class UtilisateurWidget;
class ProduitWidget;
class PlanComptableParamWidget;

class MenuItem : public QPushButton {
    Q_OBJECT
public:
    MenuItem(const QString& icon_name, const QString& text, int page_index, QWidget* parent = nullptr);
    const int page_index;
};

class ParametreDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParametreDialog(QWidget* parent = nullptr);
    ~ParametreDialog() override;

    std::unique_ptr<EntrepriseController> entreprise_controller;
    std::unique_ptr<BoutiqueController> boutique_controller;
    std::unique_ptr<FacturationController> facturation_controller;
    std::unique_ptr<ImprimanteController> imprimante_controller;
    std::unique_ptr<SauvegardeController> sauvegarde_controller;
    std::unique_ptr<InstallationController> installation_controller;
    std::unique_ptr<ProduitParamController> produit_controller;
    std::unique_ptr<parametres::UtilisateurController> utilisateur_controller;

    QList<MenuItem*> menu_items;
    QStackedWidget* stacked_pages = nullptr;
    QLabel* page_title = nullptr;
    QPushButton* btn_fermer = nullptr;
    QPushButton* btn_sauvegarder = nullptr;

    EntrepriseWidget* entreprise_widget = nullptr;
    BoutiqueWidget* boutique_widget = nullptr;
    FacturationWidget* facturation_widget = nullptr;
    ImprimanteWidget* imprimante_widget = nullptr;
    ModeWidget* mode_widget = nullptr;
    SauvegardeWidget* sauvegarde_widget = nullptr;
    InstallationWidget* installation_widget = nullptr;
    UtilisateurWidget* utilisateurs_widget = nullptr;
    ProduitWidget* produit_widget = nullptr;
    PlanComptableParamWidget* plan_comptable_widget = nullptr;
    // The widget shown at each position (a page, or the placeholder label).
    QList<QWidget*> pages;

    // The data pages and their controllers, in load and save order:
    // company, shop, invoicing, printer, backup, products.
    struct PageDonnees {
        int position;
        BaseParametreController* controleur;
    };
    QList<PageDonnees> pages_donnees() const;

    void charger_donnees();
    void changer_page(int index);
    void sauvegarder_tout();
    void afficher_erreur(const QString& message);
    // Refused while a restore runs (the page says so): Esc, ✕ or "Fermer"
    // then leave the window open.
    void done(int r) override;

public slots:
    void on_mode_changed(const QString& mode);
    void on_installation_complete();

signals:
    void parametres_modifies();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setup_ui();
    QWidget* setup_header();
    QWidget* setup_footer();
    void setup_pages();
    // The place a page is made in (inside a scroll area when `defilee`),
    // already in the stack; then the page goes into it.
    QWidget* hote_de_page(bool defilee, bool transparente = false);
    void placer_page(QWidget* hote, QWidget* widget);
    void placer_page_montree(int index);
    // Scrolled pages made but not yet given to their scroll area.
    QHash<QScrollArea*, QWidget*> m_pages_a_placer;
    void remplir(int position, BaseParametreController* controleur);
    // Once `p` is stored: its page filled again from what was stored.
    void montrer_stockes(const PageDonnees& p);
};
