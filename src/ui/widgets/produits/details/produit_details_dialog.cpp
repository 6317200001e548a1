/*
 * Builds a modal window of four tabs around one product and keeps them in step after a change. The
 * constructor copies the product, then setup_ui stacks the header over the tabs; the information
 * page is given the product itself, the other three its id. An edit of the information reloads
 * those three pages and renames the window and its header, while a stock change reloads the
 * history and the analysis. Both slots pass the id on through produit_mise_a_jour first, so a
 * directly connected listener has run before the tabs read again.
 */
#include "ui/widgets/produits/details/produit_details_dialog.h"

#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/produits/details/analyse_widget.h"
#include "ui/widgets/produits/details/historique_widget.h"
#include "ui/widgets/produits/details/info_widget.h"
#include "ui/widgets/produits/details/inventaire_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


ProduitDetailsDialog::ProduitDetailsDialog(const Produit& p, const QString& nom_utilisateur, QWidget* parent)
    : QDialog(parent), produit(p), produit_id(p.id), utilisateur(nom_utilisateur)
{
    setWindowTitle(QStringLiteral("Détails - ") + isole(produit.nom));
    setMinimumSize(1100, 680);
    setModal(true);
    // A Return typed in a tab's field presses nothing, neither the "✕" that
    // has the keyboard at the opening nor a tab's button: none is a default
    // one (ui/widgets/buttons/garde_entree.h).
    setup_ui();
}

// The header reads `produit` and the pages read `produit_id` and `utilisateur`, so the constructor
// must have set all three before this runs.
void ProduitDetailsDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(create_header());

    tabs = new QTabWidget(this);
    tabs->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: none; background-color: #f8fafc; }"
        "QTabBar::tab { background-color: #f1f5f9; color: #475569; padding: 10px 25px; margin-right: 2px;"
        " border-top-left-radius: 6px; border-top-right-radius: 6px; font-weight: 600; font-size: 13px; }"
        "QTabBar::tab:selected { background-color: white; color: #1E5AA8; }"
        "QTabBar::tab:hover { background-color: #e2e8f0; }"));

    // The pages are created without a parent: addTab gives each one to the tab widget, which then
    // deletes it along with the dialog.
    info_widget = new InfoWidget(produit);
    connect(info_widget, &InfoWidget::produit_modifie, this, &ProduitDetailsDialog::on_produit_modifie);
    tabs->addTab(info_widget, QStringLiteral("📄 Infos produit"));
    historique_widget = new HistoriqueWidget(produit_id);
    tabs->addTab(historique_widget, QStringLiteral("📋 Mouvements de stock"));
    inventaire_widget = new InventaireWidget(produit_id, utilisateur);
    connect(inventaire_widget, &InventaireWidget::stock_modifie, this, &ProduitDetailsDialog::on_stock_modifie);
    tabs->addTab(inventaire_widget, QStringLiteral("📦 Inventaire"));
    analyse_widget = new AnalyseWidget(produit_id);
    tabs->addTab(analyse_widget, QStringLiteral("📈 Analyse"));
    layout->addWidget(tabs, 1);
}

QFrame* ProduitDetailsDialog::create_header()
{
    auto* header = new QFrame(this);
    header->setFixedHeight(50);
    header->setStyleSheet(QStringLiteral(
        "QFrame { background-color: #1E5AA8; border-top-left-radius: 10px; border-top-right-radius: 10px; }"));
    auto* l = new QHBoxLayout(header);
    l->setContentsMargins(15, 0, 15, 0);
    auto* icone = new QLabel(header);
    icone->setPixmap(theme::icone(QStringLiteral("fa5s.box"), QStringLiteral("white")).pixmap(22, 22));
    l->addWidget(icone);
    auto* titre = new EtiquetteElidee(QStringLiteral("📦 ") + produit.nom, header);
    titre->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    titre->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 16px; font-weight: bold; }"));
    l->addWidget(titre);
    // Kept so that on_produit_modifie can rename the header in place.
    m_titre = titre;
    l->addStretch();
    btn_close = new QPushButton(header);
    btn_close->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_close->setFixedSize(32, 32);
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgba(255,255,255,0.2); border: none; border-radius: 6px; }"
        "QPushButton:hover { background-color: rgba(255,255,255,0.3); }"));
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(btn_close);
    return header;
}

void ProduitDetailsDialog::on_produit_modifie(qint64 id)
{
    emit produit_mise_a_jour(id);
    // The other tabs show the product as the Info tab stored it: its name,
    // its packagings in every stock text, its price in the stock's value.
    if (historique_widget)
        historique_widget->charger_donnees();
    if (inventaire_widget)
        inventaire_widget->charger_donnees();
    if (analyse_widget)
        analyse_widget->charger_donnees();
    // The page's copy is optional. Without one the dialog keeps the product, the title and the
    // header it already has.
    if (info_widget && info_widget->produit) {
        produit = *info_widget->produit;
        setWindowTitle(QStringLiteral("Détails - ") + isole(produit.nom));
        if (m_titre)
            m_titre->setText(QStringLiteral("📦 ") + produit.nom);
    }
}

// The inventory page sends this signal, so it is left out of the reload. The name cannot have
// changed through a stock movement, so the title and header stay too. `produit` is not read again
// here: the dialog's copy still has the figures from before the movement.
void ProduitDetailsDialog::on_stock_modifie(qint64 id)
{
    emit produit_mise_a_jour(id);
    if (historique_widget)
        historique_widget->charger_donnees();
    if (analyse_widget)
        analyse_widget->charger_donnees();
}
