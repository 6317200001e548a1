/*
 * Fills a table of products from the controller and leads the user from a row to the product
 * window. Rows arrive by two paths, the active list in refresh() and the search results in
 * _rechercher(), and both end in remplir(), which rewrites the table. The way back goes through
 * the text of column 0, which get_by_code() turns into a product again, so code_de() and that
 * lookup must agree. Hub announcements reach the page through AnnoncesProduits, which holds them
 * back until the event loop turns and then triggers refresh().
 */
#include "ui/widgets/produits/produit_widget.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/signals/global_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/produits/produit_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace produits {

AnnoncesProduits::AnnoncesProduits(QObject* parent) : QObject(parent)
{
    // Tested before global_signals() is reached: when no hub exists, nothing is connected and
    // data_changed() is not emitted.
    if (!ProcessSignals::exists())
        return;
    ProduitSignals& hub = global_signals().produits;
    connect(&hub, &ProduitSignals::produit_ajoute, this, &AnnoncesProduits::signaler);
    connect(&hub, &ProduitSignals::produit_modifie, this, &AnnoncesProduits::signaler);
    connect(&hub, &ProduitSignals::produit_supprime, this, &AnnoncesProduits::signaler);
    connect(&hub, &ProduitSignals::stock_modifie, this, &AnnoncesProduits::signaler);
}

void AnnoncesProduits::signaler()
{
    // One shot is already pending, so it covers this announcement too: three calls in a row start
    // one timer and end in one data_changed().
    if (m_en_attente)
        return;
    m_en_attente = true;
    // With `this` as context, the pending shot is dropped if the object is destroyed before it
    // fires.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the signal goes out, so an announcement made while the receivers run
        // starts a new shot instead of being swallowed.
        m_en_attente = false;
        emit data_changed();
    });
}

ProduitWidget::ProduitWidget(QWidget* parent) : BaseWidget(parent)
{
    executer_dialogue = [](ProduitDialog& d) { return d.exec(); };
    annonces = new AnnoncesProduits(this);
    // The table must exist before refresh() fills it, and refresh() fills it once here without
    // waiting for an announcement.
    _setup_ui();
    refresh();
    connect(annonces, &AnnoncesProduits::data_changed, this, &ProduitWidget::refresh);
}

QString ProduitWidget::code_de(const Produit& p)
{
    return p.code_barre.isEmpty() ? QString::number(p.id) : p.code_barre;
}

void ProduitWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* barre = new QHBoxLayout;
    search_input = new SearchInput;
    search_input->setPlaceholderText(QStringLiteral("Rechercher produit..."));
    connect(search_input, &SearchInput::textChanged, this, &ProduitWidget::_rechercher);
    barre->addWidget(search_input);
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, &ProduitWidget::refresh);
    barre->addWidget(btn_refresh);
    btn_add = new AddIconButton(nullptr, 24, QStringLiteral("Ajouter produit"));
    connect(btn_add, &QPushButton::clicked, this, &ProduitWidget::_ajouter_produit);
    barre->addWidget(btn_add);
    barre->addStretch();
    layout->addLayout(barre);

    table = new QTableWidget;
    table->setColumnCount(7);
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Produit"), QStringLiteral("Catégorie"),
                                      QStringLiteral("Prix Achat"), QStringLiteral("Prix Vente"),
                                      QStringLiteral("Stock"), QStringLiteral("Stock Min")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    connect(table, &QTableWidget::itemDoubleClicked, this, &ProduitWidget::_on_item_double_clicked);
    layout->addWidget(table);
}

void ProduitWidget::remplir(const std::vector<Produit>& produits)
{
    // Shrinking the count removes the surplus rows, and setItem() deletes the item it replaces, so
    // no clearing is needed. An empty list leaves the headers alone on screen.
    table->setRowCount(int(produits.size()));
    int ligne = 0;
    for (const Produit& p : produits) {
        table->setItem(ligne, 0, new QTableWidgetItem(code_de(p)));
        table->setItem(ligne, 1, new QTableWidgetItem(p.nom));
        table->setItem(ligne, 2, new QTableWidgetItem(p.categorie));
        table->setItem(ligne, 3, new QTableWidgetItem(grouped_comma(p.prix_achat)));
        table->setItem(ligne, 4, new QTableWidgetItem(grouped_comma(p.prix_unitaire)));
        auto* stock = new QTableWidgetItem(float_text(p.quantite_base));
        // At the threshold counts as low.
        if (p.quantite_base <= p.stock_min) {
            // A stock of 5 with a threshold of 5 turns red on yellow, a stock of 6 stays plain. A
            // product with 0 in both is marked as well.
            stock->setForeground(QColor(Qt::red));
            stock->setBackground(QColor(Qt::yellow));
        }
        table->setItem(ligne, 5, stock);
        table->setItem(ligne, 6, new QTableWidgetItem(float_text(p.stock_min)));
        ++ligne;
    }
    table->resizeColumnsToContents();
}

void ProduitWidget::refresh()
{
    // The rows are gathered here first and the table is touched only after the loop, so an
    // exception midway cannot leave it half filled.
    std::vector<Produit> actifs;
    try {
        for (Produit& p : controller.get_all())
            if (p.actif)
                actifs.push_back(std::move(p));
    } catch (const std::exception& e) {
        // The rows already shown stay.
        show_error(traduire_erreur_db(e, QStringLiteral("la liste des produits n'a pas été chargée"),
                                      QStringLiteral("ProduitWidget.refresh")));
        return;
    }
    remplir(actifs);
}

void ProduitWidget::_rechercher(const QString& text)
{
    std::vector<Produit> trouves;
    try {
        trouves = controller.rechercher(lire_texte(text));
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, QStringLiteral("la recherche n'a pas abouti"),
                                      QStringLiteral("ProduitWidget._rechercher")));
        return;
    }
    remplir(trouves);
}

void ProduitWidget::_ajouter_produit()
{
    ProduitDialog dialogue(this);
    // The dialog lives in this stack frame, so executer_dialogue must not return before the window
    // has closed. Any result other than Accepted leaves the table as it was.
    if (executer_dialogue(dialogue) == QDialog::Accepted) {
        refresh();
        show_success(QStringLiteral("Produit ajouté avec succès"));
    }
}

void ProduitWidget::_on_item_double_clicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    // The double-click may land on any column; the code is read from column 0 of the same row.
    const QTableWidgetItem* code = table->item(item->row(), 0);
    if (!code)
        return;
    std::optional<Produit> p;
    try {
        p = controller.get_by_code(code->text());
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, {}, QStringLiteral("ProduitWidget.get_by_code")));
        return;
    }
    // The product may have gone since the table was filled; the double-click then does nothing.
    if (!p)
        return;
    ProduitDialog dialogue(this);
    dialogue.modifier_a_l_ouverture(p->id);
    if (executer_dialogue(dialogue) == QDialog::Accepted) {
        refresh();
        show_success(QStringLiteral("Produit modifié avec succès"));
    }
}

std::optional<Produit> ProduitWidget::get_produit_selectionne()
{
    // currentRow() is -1 when no cell is current.
    const int ligne = table->currentRow();
    if (ligne < 0)
        return std::nullopt;
    const QTableWidgetItem* code = table->item(ligne, 0);
    if (!code)
        return std::nullopt;
    try {
        return controller.get_by_code(code->text());
    } catch (const std::exception& e) {
        // After showing the error this gives the same empty result as no selection, so a caller
        // cannot tell the two apart.
        show_error(traduire_erreur_db(e, {}, QStringLiteral("ProduitWidget.get_produit_selectionne")));
        return std::nullopt;
    }
}

} // namespace produits
