/*
 * Turns a workbook's rows into product creation records, previews them with a verdict for each,
 * and stores the accepted ones on request. lire_lignes leaves in each LigneImport either a record
 * or a refusal; the constructor then adds the barcode refusals, which need the controller and the
 * earlier rows, and fills the table. From there an empty `refus` marks a row as ready: the count,
 * the colours, the row heights and importer() all rely on it. importer() hands the ready rows over
 * one by one, gathers the refusals into the summary and emits import_finished last.
 */
#include "ui/widgets/produits/excel_import_widget.h"

#include "core/controllers/produit_controllers.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/utils/devise_utils.h"
#include "core/utils/saisie_produit.h"
#include "core/utils/texte_saisi.h"
#include "core/utils/xlsx_lecteur.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The preview's last column: the row's state, a refusal's sentence.
constexpr int COLONNE_ETAT = 6;

// A cell's number read by a field's rule: a number cell in the C form the
// sheet stores it in, a text cell as the field reads what is typed.
FormeNombre forme_de(const xlsx::Cellule& cellule)
{
    return cellule.nombre ? FormeNombre::C : FormeNombre::Saisie;
}

// A cell as a French sheet shows it: a number cell's "250.5" is 250,5.
QString texte_affiche(const xlsx::Cellule& cellule)
{
    // A text cell, or a number cell that lire_nombre cannot read, is shown with its own text.
    const std::optional<double> valeur = cellule.nombre ? lire_nombre(cellule.texte) : std::nullopt;
    return valeur ? texte_saisie(*valeur, 9) : cellule.texte;
}

// The controller's creation record of a row taken: its starting stock, in
// the base unit, as one initial-stock line.
QVariantMap fiche_de_creation(const LigneImport& li)
{
    // No column is read for a picture or for sub-units, so both go out empty.
    QVariantMap fiche{{QStringLiteral("nom"), li.nom},
                      {QStringLiteral("categorie"), li.categorie},
                      {QStringLiteral("unite_base"), li.unite},
                      {QStringLiteral("prix_unitaire"), li.prix},
                      {QStringLiteral("code_bar"), li.code_barre},
                      {QStringLiteral("chemin_image"), QString()},
                      {QStringLiteral("sous_unites"), QVariantList()}};
    // A quantity of 0, which is also what an empty cell gives, leaves the "stock_data" key out
    // altogether. Otherwise "quantite" and "quantite_base" carry the same number, since the sheet
    // counts in the base unit: 12 in the cell gives 12 in both.
    if (li.quantite > 0)
        fiche.insert(QStringLiteral("stock_data"),
                     QVariantMap{{QStringLiteral("lignes_stock"),
                                  QVariantList{QVariantMap{{QStringLiteral("quantite"), li.quantite},
                                                           {QStringLiteral("quantite_base"), li.quantite},
                                                           {QStringLiteral("unite"), li.unite},
                                                           {QStringLiteral("prix_unitaire"), li.prix}}}}});
    return fiche;
}

} // namespace

// Returns one entry for each row after the header, refused ones included, so that the caller can
// show them all. `erreur` may be null. A failure of the whole sheet returns an empty list with the
// message set; a sheet that has a header and nothing under it also returns an empty list, but with
// the message cleared.
std::vector<LigneImport> ExcelImporter::lire_lignes(const QString& chemin, QString* erreur)
{
    QString raison;
    const auto feuille = xlsx::lire_premiere_feuille(chemin, &raison);
    if (!feuille) {
        // The detailed reason goes to the console; the caller receives the short sentence.
        platform::console(QStringLiteral("❌ Fichier Excel illisible: ") + raison);
        if (erreur)
            *erreur = QStringLiteral("Fichier Excel illisible");
        return {};
    }
    // The header is taken with front() below, which needs at least one row.
    if (feuille->lignes.empty()) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier ne contient aucune ligne");
        return {};
    }
    // Header row: column names, case and spaces ignored.
    QHash<QString, int> index;
    const xlsx::Ligne& entete = feuille->lignes.front();
    // Maps each column name to its cell key, so the columns may come in any order. Only outer
    // spaces are dropped: " Prix_Unitaire " matches "prix_unitaire", "prix unitaire" does not.
    // When two columns share a name, the one visited last replaces the other.
    for (auto it = entete.cellules.cbegin(); it != entete.cellules.cend(); ++it)
        index.insert(it.value().texte.trimmed().toLower(), it.key());
    // These two columns are the only ones required. Another column that is absent reads as empty
    // cells through `cellule`, which gives the unit "Unité" and the quantity 0.
    for (const QString& requise : {QStringLiteral("nom"), QStringLiteral("prix_unitaire")})
        if (!index.contains(requise)) {
            if (erreur)
                *erreur = QStringLiteral("Colonne « %1 » absente de la première ligne").arg(requise);
            return {};
        }
    const auto cellule = [&](const xlsx::Ligne& l, const QString& col) {
        // The contains() test comes first because value() answers 0 for an unknown name, which
        // says nothing of its absence.
        xlsx::Cellule c = index.contains(col) ? l.cellule(index.value(col)) : xlsx::Cellule{};
        c.texte = c.texte.trimmed();
        return c;
    };
    // A name, a category, a unit or a barcode is stored as a form stores it.
    const auto texte = [&](const xlsx::Ligne& l, const QString& col) { return lire_texte(cellule(l, col).texte); };

    std::vector<LigneImport> out;
    // Index 0 is the header, already read.
    for (size_t i = 1; i < feuille->lignes.size(); ++i) {
        const xlsx::Ligne& l = feuille->lignes[i];
        LigneImport li;
        // The number comes from the sheet row and not from `i`, so that messages and preview name
        // the row by its own number.
        li.numero = l.numero;
        li.nom = texte(l, QStringLiteral("nom"));
        li.categorie = texte(l, QStringLiteral("categorie"));
        li.unite = texte(l, QStringLiteral("unite_base"));
        if (li.unite.isEmpty())
            li.unite = QStringLiteral("Unité");
        li.code_barre = texte(l, QStringLiteral("code_bar"));
        const xlsx::Cellule cellule_prix = cellule(l, QStringLiteral("prix_unitaire"));
        const xlsx::Cellule cellule_quantite = cellule(l, QStringLiteral("quantite"));
        // Both texts are kept before the figures are checked, because a refused row is previewed
        // with them.
        li.prix_lu = texte_affiche(cellule_prix);
        li.quantite_lue = texte_affiche(cellule_quantite);
        // Each figure by the rule of the form's field it stands for, refused
        // with that field's sentence.
        const MontantLu prix = saisie_produit::lire_prix(cellule_prix.texte, forme_de(cellule_prix));
        // An empty quantity counts as 0 without going through the field's rule. The price has no
        // such default: an empty price cell goes to lire_prix like any other text.
        const MontantLu quantite = cellule_quantite.texte.isEmpty()
                                       ? MontantLu{0.0, {}}
                                       : saisie_produit::lire_stock_initial(cellule_quantite.texte, forme_de(cellule_quantite));
        const QString ligne = QStringLiteral("Ligne %1 : ").arg(l.numero);
        // A row carries one reason, the first found in the order name, price, quantity. Row 7 with
        // neither a name nor a valid price reads "Ligne 7 : nom manquant".
        if (li.nom.isEmpty())
            li.refus = ligne + QStringLiteral("nom manquant");
        else if (!prix.ok())
            li.refus = ligne + prix.erreur;
        else if (!quantite.ok())
            li.refus = ligne + QStringLiteral("Quantité invalide : ") + quantite.erreur;
        // The refused row stays in the list with prix and quantite at 0 and an empty record.
        // Leaving here also guarantees that both figures hold a value when they are dereferenced
        // below.
        if (!li.refus.isEmpty()) {
            out.push_back(li);
            continue;
        }
        li.prix = *prix.valeur;
        li.quantite = *quantite.valeur;
        // Built last, because the record copies the price and quantity assigned just above.
        li.produit = fiche_de_creation(li);
        out.push_back(li);
    }
    if (erreur)
        erreur->clear();
    return out;
}

// Earlier rows are looked up before the controller's products, so a clash within the sheet names
// the row to correct. With "A1" held by row 2, row 5 gets "Ligne 5 : le code-barres « A1 » est
// déjà celui de la ligne 2". An empty barcode is never a clash, so several rows may go without
// one. A null controller skips the product lookup.
QString ExcelImporter::refus_du_code_barre(const LigneImport& ligne, const QHash<QString, int>& lignes_avant,
                                           produit_controllers::ProduitController* controller)
{
    if (ligne.code_barre.isEmpty())
        return {};
    const QString debut =
        QStringLiteral("Ligne %1 : le code-barres « %2 » est déjà ").arg(ligne.numero).arg(isole(ligne.code_barre));
    if (const auto avant = lignes_avant.constFind(ligne.code_barre); avant != lignes_avant.cend())
        return debut + QStringLiteral("celui de la ligne %1").arg(*avant);
    if (controller)
        if (const std::optional<Produit> detenteur = controller->par_code_barre(ligne.code_barre))
            return debut + QStringLiteral("celui du produit « %1 »").arg(isole(detenteur->nom));
    return {};
}

ExcelImporter::ExcelImporter(QWidget* parent, produit_controllers::ProduitController* controller,
                             const QString& chemin)
    : QWidget(parent), m_controller(controller), m_chemin(chemin)
{
    m_lignes = lire_lignes(chemin, &m_erreur);
    // A barcode is one product's: one another product or an earlier row
    // holds is refused before the import, said as such.
    QHash<QString, int> codes_pris;
    for (LigneImport& li : m_lignes) {
        // A row already refused does not reserve its barcode: if row 2 has an invalid price and
        // row 3 the same code, row 3 can still be taken.
        if (!li.refus.isEmpty())
            continue;
        // A row refused here keeps the record lire_lignes built for it, so `refus`, and not an
        // empty `produit`, tells whether a row may be stored.
        li.refus = refus_du_code_barre(li, codes_pris, m_controller);
        if (li.refus.isEmpty() && !li.code_barre.isEmpty())
            codes_pris.insert(li.code_barre, li.numero);
    }

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 16);
    auto* titre = new QLabel(QStringLiteral("📥 Import de produits : ") + QFileInfo(chemin).fileName(), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: 600; color: #1e293b; }"));
    l->addWidget(titre);

    // Counted after the barcode pass, so that the label and the button announce what importer()
    // will try to store.
    int valides = 0;
    for (const auto& li : m_lignes)
        if (li.refus.isEmpty())
            ++valides;
    auto* info = new QLabel(this);
    if (!m_erreur.isEmpty()) {
        info->setText(m_erreur);
        info->setStyleSheet(QStringLiteral("QWidget { color: #dc2626; font-size: 13px; font-weight: 600; }"));
    } else {
        info->setText(QStringLiteral("%1 ligne(s) lue(s), %2 prête(s) à importer").arg(m_lignes.size()).arg(valides));
        info->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 13px; }"));
    }
    l->addWidget(info);

    apercu = new QTableWidget(int(m_lignes.size()), 7, this);
    apercu->setHorizontalHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Nom"), QStringLiteral("Catégorie"),
                                       QStringLiteral("Unité"), QStringLiteral("Prix"), QStringLiteral("Quantité"),
                                       QStringLiteral("État")});
    apercu->verticalHeader()->setVisible(false);
    apercu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    apercu->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    apercu->horizontalHeader()->setSectionResizeMode(COLONNE_ETAT, QHeaderView::Stretch);
    int r = 0;
    for (const auto& li : m_lignes) {
        const bool pret = li.refus.isEmpty();
        // A row taken shows what it stores; a refused one its cells as the sheet has them.
        const QStringList cellules{QString::number(li.numero),
                                   li.nom,
                                   li.categorie,
                                   li.unite,
                                   pret ? grouped_comma(li.prix) : li.prix_lu,
                                   pret ? texte_saisie(li.quantite, saisie_produit::STOCK_INITIAL_DECIMALES) : li.quantite_lue,
                                   pret ? QStringLiteral("✅ Prêt") : QStringLiteral("❌ ") + li.refus};
        for (int c = 0; c < int(cellules.size()); ++c)
            apercu->setItem(r, c, new QTableWidgetItem(cellules[c]));
        // The item exists only once the loop above has filled the row.
        QTableWidgetItem* etat = apercu->item(r, COLONNE_ETAT);
        etat->setToolTip(texte_en_bulle(etat->text()));
        etat->setForeground(QColor(pret ? QStringLiteral("#059669") : QStringLiteral("#dc2626")));
        ++r;
    }
    // A refusal's sentence is read whole: its row grows to the lines its
    // column wraps it on, once the column has its width. Refused rows only,
    // and once a resize has settled: every row at every step of a drag cost
    // a second a step for 5 000 rows.
    apercu->setWordWrap(true);
    auto* hauteurs = new QTimer(this);
    hauteurs->setSingleShot(true);
    hauteurs->setInterval(50);
    // Each step of a drag restarts the single-shot timer, so the heights are computed once, 50 ms
    // after the last step.
    connect(apercu->horizontalHeader(), &QHeaderView::sectionResized, hauteurs, [hauteurs](int colonne) {
        if (colonne == COLONNE_ETAT)
            hauteurs->start();
    });
    // A table row and its entry in m_lignes share one index, because the table is filled in order
    // and sorting is not turned on. Sorting the table would make this loop resize the wrong rows.
    connect(hauteurs, &QTimer::timeout, this, [this] {
        for (int ligne = 0; ligne < int(m_lignes.size()); ++ligne)
            if (!m_lignes[size_t(ligne)].refus.isEmpty())
                apercu->resizeRowToContents(ligne);
    });
    l->addWidget(apercu, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    btn_importer = new QPushButton(QStringLiteral("Importer %1 produit(s)").arg(valides), this);
    // A sheet that could not be read has no rows, so the button is disabled in that case too.
    btn_importer->setEnabled(valides > 0);
    btn_importer->setStyleSheet(QStringLiteral("QPushButton { background-color: #004a8d; color: white; border: none; "
                                               "border-radius: 4px; padding: 8px 16px; font-weight: 600; } "
                                               "QPushButton:disabled { background-color: #94a3b8; }"));
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_importer);
    l->addLayout(boutons);
    // Cancelling emits the same signal as a finished import; after a cancel resume() is still
    // empty.
    connect(btn_annuler, &QPushButton::clicked, this, &ExcelImporter::import_finished);
    connect(btn_importer, &QPushButton::clicked, this, &ExcelImporter::importer);
}

void ExcelImporter::importer()
{
    // The button is disabled when there is an error, so this answers a direct call of the method.
    if (!m_erreur.isEmpty()) {
        boite::critical(this, QStringLiteral("Erreur"), m_erreur);
        emit import_finished();
        return;
    }
    // Not enabled again afterwards: a second click would hand the same rows to the controller once
    // more.
    btn_importer->setEnabled(false);
    int crees = 0;
    QStringList refus;
    for (const auto& li : m_lignes) {
        if (!li.refus.isEmpty()) {
            refus << li.refus;
            continue;
        }
        // Each row is a separate call, so one that fails does not stop those after it or undo
        // those before it.
        if (m_controller && m_controller->ajouter(li.produit)) {
            ++crees;
            continue;
        }
        // Another program may have given the barcode since the preview.
        const QString code = refus_du_code_barre(li, {}, m_controller);
        refus << (code.isEmpty() ? QStringLiteral("Ligne %1 : le produit n'a pas été enregistré").arg(li.numero) : code);
    }
    // With 5 rows of which 3 are stored, the summary opens with 3 imported, then announces 2
    // refused and gives one sentence per line for them.
    m_resume = QStringLiteral("✅ %1 produit(s) importé(s)").arg(crees);
    if (!refus.isEmpty())
        m_resume += QStringLiteral("\n\n❌ %1 ligne(s) refusée(s) :\n").arg(refus.size()) + refus.join(QLatin1Char('\n'));
    platform::console(m_resume);
    boite::information(this, QStringLiteral("Import terminé"), m_resume);
    // Last, after the box is closed: nothing here touches the widget once its listeners have been
    // told.
    emit import_finished();
}
