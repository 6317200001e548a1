/*
 * Records stock entries and exits and lists the movements. The form supplies a product, a
 * direction, a quantity and a reason; _valider_mouvement() checks them, changes the stock through
 * the product controller, then adds the movement to the list kept by the stock controller.
 * refresh() rereads that list and the product choices afterwards. Each choice carries both a code
 * and an id, and the two must still point to the same product before any stock moves.
 */
#include "ui/widgets/produits/stock_widget.h"

#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/choix_coupe.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// These keys serve as the combo's item data, as the type handed to the controllers and as the test
// in refresh(), so the visible labels can change without touching the logic.
const QString kEntree = QStringLiteral("entree");
const QString kSortie = QStringLiteral("sortie");

QString texte(const QVariantMap& m, const char* cle)
{
    // A missing key gives an empty string, so an incomplete movement shows a blank cell.
    return m.value(QLatin1String(cle)).toString();
}

} // namespace

// A name that is empty or only spaces becomes "Système"; any other name is kept as given,
// surrounding spaces included. The name is later passed along with each stock change and movement.
StockWidget::StockWidget(QWidget* parent, const QString& nom_utilisateur)
    : BaseWidget(parent),
      utilisateur(nom_utilisateur.trimmed().isEmpty() ? QStringLiteral("Système") : nom_utilisateur),
      stock_controller(new stock_controller::StockController(this))
{
    _setup_ui();
    refresh();
}

void StockWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("Produit:"), this));
    produit_combo = new QComboBox(this);
    inputs::couper_le_choix(*produit_combo);
    produit_combo->setMinimumWidth(200);
    _charger_produits();
    form->addWidget(produit_combo);

    form->addWidget(new QLabel(QStringLiteral("Type:"), this));
    type_combo = new QComboBox(this);
    type_combo->addItem(QStringLiteral("Entrée"), kEntree);
    type_combo->addItem(QStringLiteral("Sortie"), kSortie);
    form->addWidget(type_combo);

    form->addWidget(new QLabel(QStringLiteral("Quantité:"), this));
    quantite_spin = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, this);
    // Whole units only, from 1 to 99999, which lets _valider_mouvement() convert the value to int
    // without losing a fraction.
    quantite_spin->setDecimals(0);
    quantite_spin->setMaximum(99999);
    quantite_spin->setMinimum(1);
    form->addWidget(quantite_spin);

    form->addWidget(new QLabel(QStringLiteral("Motif:"), this));
    motif_edit = new QLineEdit(this);
    motif_edit->setPlaceholderText(QStringLiteral("Motif"));
    motif_edit->setMinimumWidth(200);
    form->addWidget(motif_edit);

    btn_valider = new PrimaryButton(QStringLiteral("Valider mouvement"), this);
    connect(btn_valider, &QPushButton::clicked, this, &StockWidget::_valider_mouvement);
    form->addWidget(btn_valider);
    form->addStretch();
    layout->addLayout(form);

    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Produit"), QStringLiteral("Type"),
                                      QStringLiteral("Quantité"), QStringLiteral("Motif")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    // An edited cell would be stored nowhere and gone at the next refresh.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    layout->addWidget(table);
}

void StockWidget::_charger_produits()
{
    // Cleared before the read, so a failure leaves no outdated product to choose; the empty combo
    // then shows the error as its placeholder.
    produit_combo->clear();
    try {
        for (const Produit& p : produit_controller.get_actifs()) {
            const QString code = produit_controller::ProduitController::code_de(p);
            produit_combo->addItem(code + QStringLiteral(" - ") + isole(p.nom), code);
            // The id goes under its own role, next to the code in the default one, so that
            // _valider_mouvement() can compare it with the product the code finds.
            produit_combo->setItemData(produit_combo->count() - 1, p.id, ROLE_ID);
        }
        // A successful read wipes the message an earlier failure may have left.
        produit_combo->setPlaceholderText(QString());
    } catch (const std::exception& e) {
        // Not a box: this runs while the page is being built.
        const QString message =
            traduire_erreur_db(e, QStringLiteral("la liste des produits n'a pas pu être lue"),
                               QStringLiteral("StockWidget::_charger_produits"));
        produit_combo->setPlaceholderText(message);
        emit error_occurred(message);
    }
}

void StockWidget::refresh()
{
    const QList<QVariantMap> mouvements = stock_controller->get_mouvements();
    table->setRowCount(int(mouvements.size()));
    for (int i = 0; i < mouvements.size(); ++i) {
        const QVariantMap& m = mouvements.at(i);
        // The cells follow the order of the column headers. Any type other than kEntree is shown
        // as an exit.
        const QString cellules[] = {
            m.value(QStringLiteral("date")).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
            texte(m, "produit_code") + QStringLiteral(" - ") + isole(texte(m, "produit_nom")),
            texte(m, "type") == kEntree ? QStringLiteral("📥 Entrée") : QStringLiteral("📤 Sortie"),
            texte(m, "quantite"),
            texte(m, "motif"),
        };
        // The 5 is both the size of cellules and the number of columns; a new column has to change
        // all three places.
        for (int c = 0; c < 5; ++c)
            table->setItem(i, c, new QTableWidgetItem(cellules[c]));
    }
    table->resizeColumnsToContents();
    // This rebuilds the combo, so a caller that still needs the chosen code or id must read it
    // before calling refresh().
    _charger_produits();
}

void StockWidget::_valider_mouvement()
{
    // With nothing chosen the code is empty; an empty code and "0" are both refused before any
    // read or write.
    const QString code = produit_combo->currentIndex() < 0 ? QString() : produit_combo->currentData().toString();
    if (code.isEmpty() || code == QLatin1String("0")) {
        show_error(QStringLiteral("Sélectionnez un produit"));
        return;
    }
    const qint64 produit_id = produit_combo->currentData(ROLE_ID).toLongLong();
    const QString type = type_combo->currentData().toString() == kEntree ? kEntree : kSortie;
    // The quantity is taken from the box only once this check has passed.
    if (!inputs::champs_lisibles(this, {quantite_spin}))
        return;
    const int quantite = int(quantite_spin->value());
    QString motif = lire_texte(motif_edit->text());
    // A blank reason gets a default that follows the direction: "Achat" for an entry, "Vente" for
    // an exit.
    if (motif.isEmpty())
        motif = type == kEntree ? QStringLiteral("Achat") : QStringLiteral("Vente");
    if (quantite <= 0) {
        show_error(QStringLiteral("La quantité doit être supérieure à 0"));
        return;
    }

    const QString consequence = QStringLiteral("le mouvement n'a pas été enregistré");
    // Declared outside the try block because the result and the product's name are needed after
    // it.
    ResultatStock r;
    std::optional<Produit> produit;
    try {
        // The code must still lead to the product chosen, or the stock of
        // another one would move.
        produit = produit_controller.get_by_code(code);
        if (!produit) {
            show_error(QStringLiteral("Produit non trouvé"));
            return;
        }
        // Suppose the chosen product has id 12 and the code "12", while another product has "12"
        // as its barcode. If the lookup returns that other one, the ids differ and the movement
        // stops before its stock is touched.
        if (produit->id != produit_id) {
            show_error({QStringLiteral("Le code « %1 » est aussi le code-barres du produit « %2 » : %3."
                                       " Donnez un code-barres au produit choisi."),
                        boite::Nom{code}, boite::Nom{produit->nom}, consequence});
            return;
        }
        // The stock changes here. The reason is not part of this call; it travels only with the
        // movement recorded below.
        r = produit_controller.modifier_stock(code, quantite, type, utilisateur);
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, consequence, QStringLiteral("StockWidget::_valider_mouvement")));
        return;
    }
    // A refusal comes back as a result rather than an exception. Returning here keeps the form's
    // entries, so the user can correct them and try again.
    if (!r.succes) {
        show_error(r.message);
        return;
    }

    // Built only once the stock has changed, so a refused or failed change leaves no line in the
    // list. The name comes from the product just read, not from the combo's label.
    QVariantMap mouvement;
    mouvement.insert(QStringLiteral("produit_code"), code);
    mouvement.insert(QStringLiteral("produit_nom"), produit->nom);
    mouvement.insert(QStringLiteral("type"), type);
    mouvement.insert(QStringLiteral("quantite"), quantite);
    mouvement.insert(QStringLiteral("motif"), motif);
    mouvement.insert(QStringLiteral("utilisateur"), utilisateur);
    // This is a second step after the stock change, and its failure does not undo the first; hence
    // the separate message saying that the stock is modified all the same.
    const bool liste = stock_controller->enregistrer_mouvement(mouvement);
    refresh();
    if (liste)
        show_success((type == kEntree ? QStringLiteral("Entrée") : QStringLiteral("Sortie"))
                     + QStringLiteral(" de stock effectuée"));
    else
        show_error(QStringLiteral("Le stock est modifié, mais le mouvement n'a pas pu être ajouté à la liste"));
    // Quantity and reason are reset in both outcomes, since the stock has moved either way and a
    // second click would move it again.
    quantite_spin->setValue(1);
    motif_edit->clear();
}
