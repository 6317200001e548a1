/*
 * Lets the user pick one product from a table and hands it over by signal. The constructor builds
 * the window and loads the active products; each change of the search text then replaces the rows
 * through remplir(). A double-click and the select button both end in choisir_ligne(), which reads
 * the product again from its code, emits it and closes the dialog as accepted. Cancelling closes
 * it without emitting.
 */
#include "ui/widgets/produits/selection_dialog.h"

#include "core/db/models/formats.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/search_input.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

ProduitSelectionDialog::ProduitSelectionDialog(QWidget* parent) : QDialog(parent)
{
    // Created first, because refresh() at the end of the constructor already reads through it.
    controller = std::make_unique<produit_controller::ProduitController>();
    setWindowTitle(QStringLiteral("Sélectionner un produit"));
    setMinimumSize(700, 500);

    auto* layout = new QVBoxLayout(this);
    auto* recherche = new QHBoxLayout;
    recherche->addWidget(new QLabel(QStringLiteral("🔍"), this));
    search_input = new SearchInput;
    search_input->setPlaceholderText(QStringLiteral("Rechercher produit..."));
    connect(search_input, &SearchInput::textChanged, this, &ProduitSelectionDialog::rechercher);
    recherche->addWidget(search_input);
    layout->addLayout(recherche);

    table = new QTableWidget(0, 5, this);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Produit"), QStringLiteral("Catégorie"),
                                      QStringLiteral("Prix"), QStringLiteral("Stock")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    connect(table, &QTableWidget::itemDoubleClicked, this, &ProduitSelectionDialog::on_select);
    layout->addWidget(table);

    auto* boutons = new QHBoxLayout;
    auto* choisir = new PrimaryButton(QStringLiteral("Sélectionner"), this);
    connect(choisir, &QPushButton::clicked, this, &ProduitSelectionDialog::on_select_current);
    auto* annuler = new DangerButton(QStringLiteral("Annuler"), this);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(choisir);
    boutons->addWidget(annuler);
    layout->addLayout(boutons);

    refresh();
}

QString ProduitSelectionDialog::code_de(const Produit& p)
{
    // Uses the controller's own rule, so the text written in column 0 is the one its get_by_code()
    // is asked for later.
    return produit_controller::ProduitController::code_de(p);
}

void ProduitSelectionDialog::refresh()
{
    remplir(controller->get_actifs());
}

void ProduitSelectionDialog::rechercher(const QString& texte)
{
    remplir(controller->rechercher(lire_texte(texte)));
}

void ProduitSelectionDialog::remplir(const std::vector<Produit>& produits)
{
    table->setRowCount(int(produits.size()));
    for (int i = 0; i < int(produits.size()); ++i) {
        const Produit& p = produits[size_t(i)];
        table->setItem(i, 0, new QTableWidgetItem(code_de(p)));
        table->setItem(i, 1, new QTableWidgetItem(p.nom));
        table->setItem(i, 2, new QTableWidgetItem(p.categorie));
        table->setItem(i, 3, new QTableWidgetItem(grouped_comma(p.prix_unitaire)));
        auto* stock = new QTableWidgetItem(float_text(p.quantite_base));
        // The threshold itself counts as low: 3 in stock with a minimum of 3 is shown in red.
        if (p.quantite_base <= p.stock_min)
            stock->setForeground(Qt::red);
        table->setItem(i, 4, stock);
    }
    table->resizeColumnsToContents();
}

void ProduitSelectionDialog::on_select(QTableWidgetItem* item)
{
    if (item)
        choisir_ligne(item->row());
}

void ProduitSelectionDialog::on_select_current()
{
    // Without a current cell the row is -1; the user is told and the dialog stays open.
    const int row = table->currentRow();
    if (row < 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Veuillez sélectionner un produit"));
        return;
    }
    choisir_ligne(row);
}

void ProduitSelectionDialog::choisir_ligne(int row)
{
    const QTableWidgetItem* code = table->item(row, 0);
    if (!code)
        return;
    // The product is read afresh rather than rebuilt from the cells, which hold formatted text
    // only. If the code no longer leads to a product, nothing is emitted and the dialog stays open
    // for another choice.
    const auto produit = controller->get_by_code(code->text());
    if (!produit)
        return;
    // Emitted before accept(), so a directly connected receiver has the product by the time the
    // dialog closes. The reference points to a local, so a receiver that needs it longer must copy
    // it.
    emit produit_selected(*produit);
    accept();
}
