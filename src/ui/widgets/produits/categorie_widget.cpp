/*
 * Runs the category page: the controller's list of names is the source of the rows, and the
 * product count of a row is taken from the products table at fill time. Every fill passes through
 * remplir(), called by refresh() for the whole list and by _rechercher() for a filtered one. The
 * name list and the products are separate stores joined by the category's text alone, so a rename
 * or a deletion has to change both; deplacer() does the products' half. Those two actions read the
 * concerned products first and stop or undo when the read or a move fails, then end with a refresh
 * and a message.
 */
#include "ui/widgets/produits/categorie_widget.h"

#include "core/controllers/produit_controller.h"
#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/inputs/search_input.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Handed to traduire_erreur_db() with the database failures caught on this page, so they share one
// context.
const QString kContexte = QStringLiteral("CategorieWidget");

} // namespace

// The order matters: refresh() writes to the table and the info label, which _setup_ui() creates,
// and it reads from the controller, so both must exist before the first fill.
CategorieWidget::CategorieWidget(QWidget* parent) : BaseWidget(parent)
{
    // A child of the page: Qt deletes it with the page, and no destructor has to.
    controller = new CategorieController(this);
    _setup_ui();
    refresh();
    connect(controller, &CategorieController::data_changed, this, &CategorieWidget::refresh);
    // The page says each refusal itself, its name cut in its box: the
    // controller's own sentence would be a second box for the same refusal.
}

// The widgets are created without a parent; the layouts hang from the page, and joining them makes
// the page their owner.
void CategorieWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* barre = new QHBoxLayout;
    search_input = new SearchInput;
    search_input->setPlaceholderText(QStringLiteral("Rechercher catégorie..."));
    // Each change of text filters the controller's list again and, through remplir(), reads the
    // active products again.
    connect(search_input, &SearchInput::textChanged, this, &CategorieWidget::_rechercher);
    barre->addWidget(search_input);
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, &CategorieWidget::refresh);
    barre->addWidget(btn_refresh);
    btn_add = new AddIconButton(nullptr, 24, QStringLiteral("Ajouter catégorie"));
    connect(btn_add, &QPushButton::clicked, this, &CategorieWidget::_ajouter_categorie);
    barre->addWidget(btn_add);
    barre->addStretch();
    layout->addLayout(barre);

    auto* rapide = new QHBoxLayout;
    nouvelle_categorie = new QLineEdit;
    nouvelle_categorie->setPlaceholderText(QStringLiteral("Nouvelle catégorie..."));
    // Enter in the field and the button beside it lead to the same slot, so both follow the same
    // checks.
    connect(nouvelle_categorie, &QLineEdit::returnPressed, this, &CategorieWidget::_ajouter_rapide);
    rapide->addWidget(nouvelle_categorie);
    btn_ajouter_rapide = new QPushButton(QStringLiteral("➕ Ajouter"));
    connect(btn_ajouter_rapide, &QPushButton::clicked, this, &CategorieWidget::_ajouter_rapide);
    rapide->addWidget(btn_ajouter_rapide);
    layout->addLayout(rapide);

    table = new QTableWidget;
    // Column 0 is read back as the category's key by get_categorie_selectionnee(); column 2 holds
    // cell widgets and no item. A change of column order must follow in remplir() and there.
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Nom"), QStringLiteral("Nombre de produits"), QStringLiteral("Actions")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    layout->addWidget(table);

    info_label = new QLabel;
    info_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; padding: 5px; }"));
    layout->addWidget(info_label);
}

// Counts by exact category text. Active products in "Boissons", "Boissons" and "Thé" give 2 and 1;
// a listed "Café" that no product carries gets 0, the default of QHash::value(). A product whose
// category is missing from the list is counted but has no row to show it.
void CategorieWidget::remplir(const QStringList& categories)
{
    // One read of the active products per fill; a failed read leaves the
    // counts unknown ("—") rather than showing zeros that are not true.
    QHash<QString, int> nombres;
    bool compte = true;
    try {
        produit_controller::ProduitController produits;
        for (const Produit& p : produits.get_actifs())
            ++nombres[p.categorie];
    } catch (const std::exception& e) {
        // The flag drops whatever was counted before the failure, and the names are still listed
        // below, so the page stays usable without its counts.
        compte = false;
        show_error(traduire_erreur_db(e, QStringLiteral("le nombre de produits n'a pas pu être compté"), kContexte));
    }
    // Setting the row count drops surplus rows; in the rows that stay, setItem() and
    // setCellWidget() replace the former content, which the table owned.
    table->setRowCount(int(categories.size()));
    for (int i = 0; i < categories.size(); ++i) {
        const QString cat = categories.at(i);
        table->setItem(i, 0, new QTableWidgetItem(cat));
        table->setItem(i, 1, new QTableWidgetItem(compte ? QString::number(nombres.value(cat)) : QStringLiteral("—")));
        auto* actions = new QWidget;
        auto* l = new QHBoxLayout(actions);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(4);
        auto* modifier = new EditIconButton(nullptr, 24, QStringLiteral("Modifier"));
        // The name is captured by value: the click comes long after this loop's `cat` is gone. The
        // buttons therefore act on the name the row was filled with, whatever row is current.
        connect(modifier, &QPushButton::clicked, this, [this, cat] { _modifier_categorie(cat); });
        l->addWidget(modifier);
        auto* supprimer = new DeleteIconButton(nullptr, 24, QStringLiteral("Supprimer"));
        connect(supprimer, &QPushButton::clicked, this, [this, cat] { _supprimer_categorie(cat); });
        l->addWidget(supprimer);
        l->addStretch();
        table->setCellWidget(i, 2, actions);
    }
    table->resizeColumnsToContents();
}

// Shows the full list; the total counts names, those without products included.
void CategorieWidget::refresh()
{
    const QStringList categories = controller->get_all();
    remplir(categories);
    info_label->setText(QStringLiteral("📊 Total: %1 catégories").arg(categories.size()));
}

void CategorieWidget::_rechercher(const QString& text)
{
    // Both sides are put in lower case, so "THÉ" finds "Thé". Accents still count: "the" does not
    // find it. The match is anywhere in the name.
    const QString cherche = lire_texte(text).toLower();
    if (cherche.isEmpty()) {
        refresh();
        return;
    }
    QStringList filtrees;
    for (const QString& cat : controller->get_all())
        if (cat.toLower().contains(cherche))
            filtrees << cat;
    remplir(filtrees);
    info_label->setText(QStringLiteral("📊 Résultat: %1 catégories trouvées").arg(filtrees.size()));
}

std::optional<QString> CategorieWidget::get_categorie_selectionnee() const
{
    // The current row is -1 while no cell is current, and a row may lack its item; both give no
    // selection rather than an empty name.
    const int ligne = table->currentRow();
    if (ligne < 0 || !table->item(ligne, 0))
        return std::nullopt;
    return table->item(ligne, 0)->text();
}

// ---- editing --------------------------------------------------------------------------

void CategorieWidget::_ajouter_rapide()
{
    const QString nom = lire_texte(nouvelle_categorie->text());
    if (nom.isEmpty()) {
        show_warning(QStringLiteral("Veuillez saisir un nom"));
        return;
    }
    // A false from the controller is told as a duplicate name. The field is emptied on success
    // only, so a refused name stays there to be corrected.
    if (controller->ajouter(nom)) {
        nouvelle_categorie->clear();
        refresh();
        show_success({QStringLiteral("Catégorie '%1' ajoutée"), boite::Nom{nom}});
    } else {
        show_error({QStringLiteral("La catégorie '%1' existe déjà"), boite::Nom{nom}});
    }
}

void CategorieWidget::_ajouter_categorie()
{
    bool ok = false;
    const QString saisi = QInputDialog::getText(this, QStringLiteral("Ajouter une catégorie"),
                                                QStringLiteral("Nom de la catégorie:"), QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog or an empty entry ends silently; a text that lire_texte() reduces to
    // nothing gets the warning below.
    if (!ok || saisi.isEmpty())
        return;
    const QString nom = lire_texte(saisi);
    if (nom.isEmpty()) {
        show_warning(QStringLiteral("Le nom ne peut pas être vide"));
        return;
    }
    if (controller->ajouter(nom)) {
        nouvelle_categorie->clear();
        refresh();
        show_success({QStringLiteral("Catégorie '%1' ajoutée"), boite::Nom{nom}});
    } else {
        show_error({QStringLiteral("La catégorie '%1' existe déjà"), boite::Nom{nom}});
    }
}

// Stores the new category product by product, with no transaction around the batch: a refused
// product does not stop the next ones. The ids returned keep the input's order, and a result
// shorter than the input tells the caller that the move was partial.
std::vector<qint64> CategorieWidget::deplacer(const std::vector<Produit>& produits, const QString& vers)
{
    produit_controller::ProduitController ctrl;
    std::vector<qint64> faits;
    for (const Produit& p : produits)
        if (ctrl.modifier(p.id, {{QStringLiteral("categorie"), vers}}))
            faits.push_back(p.id);
    return faits;
}

// Renames in two stages, the name list first and the products after, with the list put back when
// the second stage fails. With 5 products of which 3 could be moved, those 3 are sent back to the
// old name and the message speaks of 2.
void CategorieWidget::_modifier_categorie(const QString& ancien_nom)
{
    bool ok = false;
    const QString saisi = QInputDialog::getText(this, QStringLiteral("Modifier la catégorie"),
                                                QStringLiteral("Nouveau nom:"), QLineEdit::Normal, ancien_nom, &ok);
    if (!ok || saisi.isEmpty())
        return;
    const QString nouveau = lire_texte(saisi);
    if (nouveau.isEmpty()) {
        show_warning(QStringLiteral("Le nom ne peut pas être vide"));
        return;
    }
    if (nouveau == ancien_nom) {
        show_info(QStringLiteral("Aucune modification"));
        return;
    }
    // The comparison is exact, so changing "thé" to "Thé" passes this check. It must come before
    // the removal below: adding a name already listed would merge two categories.
    if (controller->get_all().contains(nouveau)) {
        show_error({QStringLiteral("La catégorie '%1' existe déjà"), boite::Nom{nouveau}});
        return;
    }
    controller->supprimer(ancien_nom);
    controller->ajouter(nouveau);

    // The products follow the new name; when one of them cannot, those
    // already moved go back and the list gets its old name again, so the
    // products and the list never disagree after a failed rename.
    QString echec;
    // Copies are gathered before anything moves, because after the move the old name no longer
    // tells which products belonged here. Inactive products are not filtered out, so they follow
    // the rename too.
    std::vector<Produit> a_deplacer;
    try {
        produit_controller::ProduitController produits;
        for (Produit& p : produits.get_all())
            if (p.categorie == ancien_nom)
                a_deplacer.push_back(std::move(p));
    } catch (const std::exception& e) {
        echec = traduire_erreur_db(e, {}, kContexte);
    }
    if (echec.isEmpty()) {
        const std::vector<qint64> faits = deplacer(a_deplacer, nouveau);
        if (faits.size() != a_deplacer.size()) {
            // Only the products whose id is among those stored go back; the refused ones still
            // carry the old name.
            std::vector<Produit> retour;
            for (const Produit& p : a_deplacer)
                if (std::find(faits.begin(), faits.end(), p.id) != faits.end())
                    retour.push_back(p);
            deplacer(retour, ancien_nom);
            echec = QStringLiteral("%1 produit(s) n'ont pas pu être reclassés.")
                        .arg(qsizetype(a_deplacer.size() - faits.size()));
        }
    }
    // Reached by a failed read, where no product was moved, and by a partial move. Both have
    // already changed the name list, so both need it restored before the refresh.
    if (!echec.isEmpty()) {
        controller->supprimer(nouveau);
        controller->ajouter(ancien_nom);
        refresh();
        show_error({QStringLiteral("La catégorie n'a pas été renommée : %1\nElle garde son nom '%2'."), echec,
                    boite::Nom{ancien_nom}});
        return;
    }
    refresh();
    show_success({QStringLiteral("Catégorie renommée en '%1'"), boite::Nom{nouveau}});
}

// Works on the active products, the same ones the row's count shows. They are read before the
// question, since their number decides which question is put; a failed read ends here with nothing
// changed.
void CategorieWidget::_supprimer_categorie(const QString& nom)
{
    std::vector<Produit> concernes;
    try {
        produit_controller::ProduitController produits;
        for (Produit& p : produits.get_all())
            if (p.categorie == nom && p.actif)
                concernes.push_back(std::move(p));
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, QStringLiteral("la catégorie n'a pas été supprimée"), kContexte));
        return;
    }

    // Without a concerned product the name alone has to go. No is the default button, so a hasty
    // Enter keeps the category.
    if (concernes.empty()) {
        const auto reponse = boite::question(
            this, QStringLiteral("Confirmation de suppression"),
            {QStringLiteral("Voulez-vous vraiment supprimer la catégorie '%1' ?"), boite::Nom{nom}},
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (reponse != QMessageBox::Yes)
            return;
        controller->supprimer(nom);
        refresh();
        show_success({QStringLiteral("Catégorie '%1' supprimée"), boite::Nom{nom}});
        return;
    }

    const boite::Phrase texte(QStringLiteral("La catégorie '%1' contient %2 produit(s).\n\n"
                                             "Que voulez-vous faire ?\n"
                                             "- Cliquez sur Oui pour supprimer la catégorie (les produits deviendront "
                                             "'Sans catégorie')\n"
                                             "- Cliquez sur Non pour annuler"),
                              boite::Nom{nom}, QString::number(concernes.size()));
    const auto reponse = boite::question(this, QStringLiteral("Confirmation de suppression"), texte,
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (reponse != QMessageBox::Yes)
        return;
    // The fallback category joins the list only once a product has really gone there, and only if
    // it is not listed yet.
    const std::vector<qint64> faits = deplacer(concernes, sans_categorie());
    if (!faits.empty() && !controller->get_all().contains(sans_categorie()))
        controller->ajouter(sans_categorie());
    // A product that kept the category still names it: the category stays.
    if (faits.size() != concernes.size()) {
        // Unlike a rename, nothing is sent back: with 4 products and 3 moved, the 3 stay in the
        // fallback category and the message counts 1.
        refresh();
        show_error({QStringLiteral("La catégorie '%1' n'a pas été supprimée : %2 produit(s) n'ont pas pu être reclassés."),
                    boite::Nom{nom}, QString::number(concernes.size() - faits.size())});
        return;
    }
    // The name goes last, once every concerned product has been stored elsewhere.
    controller->supprimer(nom);
    refresh();
    show_success({QStringLiteral("Catégorie '%1' supprimée, produits reclassés"), boite::Nom{nom}});
}
