/*
 * Turns shopping-list entries into priced lines, then lays them out as an order. The work runs in
 * two stages: lignes_commande() reads the entries and fills missing prices from the database, then
 * generate() sums the lines and adds the blocks to the story in reading order. Nothing in the
 * layout reads the JSON again, so the summary, the rows and the grand total all rest on the same
 * lines. A failed price read doesn't stop the document: the prices it should have given stay at 0.
 */
#include "core/services/pdf_export/shopping_list_exporter.h"

#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"
#include "core/utils/stock_texte.h"

#include <QHash>

using namespace docs;

namespace {

// Reads a number without converting other types: a missing key, or a text such as "12", gives 0.0.
// The caller can't tell that 0 from a real one, so it has to test for the key itself where the
// difference matters.
double nombre(const config::JsonValue& entree, const char* cle)
{
    const config::JsonValue* v = entree.member(QLatin1String(cle));
    if (!v || (v->type() != config::JsonValue::Type::Integer && v->type() != config::JsonValue::Type::Double))
        return 0.0;
    return v->to_variant().toDouble();
}

// Purchase prices of the products `ids`, by id; the unknown ones are absent.
QHash<qint64, double> prix_achat(const QList<qint64>& ids)
{
    QHash<qint64, double> prix;
    // With nothing to price, no session is opened.
    if (ids.isEmpty())
        return prix;
    try {
        session_scope(
            [&](Session& s) {
                // Prepared once, then bound and run again for each id. An id listed twice is read
                // twice and simply overwrites its own entry.
                QSqlQuery q = s.prepare(QStringLiteral("SELECT prix_achat FROM produit WHERE id = ?"));
                for (qint64 id : ids) {
                    q.bindValue(0, id);
                    Session::exec(q);
                    if (q.next())
                        prix.insert(id, q.value(0).toDouble());
                }
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        get_logger(QStringLiteral("core.services.pdf_export.shopping_list_exporter"))
            ->error(to_log(QStringLiteral("Prix d'achat illisibles, estimés à 0: ") + QString::fromUtf8(e.what())));
        // Drops the prices read before the failure, so an order never mixes purchase prices with
        // zeros left by an interrupted read.
        prix.clear();
    }
    return prix;
}

} // namespace

std::vector<LigneCommande> lignes_commande(const std::vector<config::JsonValue>& items)
{
    std::vector<LigneCommande> lignes;
    lignes.reserve(items.size());
    QList<qint64> a_chiffrer;
    for (const config::JsonValue& entree : items) {
        LigneCommande l;
        if (const auto* id = entree.member(QStringLiteral("id")); id && id->type() == config::JsonValue::Type::Integer)
            l.id = id->as_integer();
        if (const auto* nom = entree.member(QStringLiteral("nom")); nom && nom->is_string())
            l.nom = nom->as_string();
        l.stock_actuel = nombre(entree, "stock_actuel");
        l.quantite = nombre(entree, "quantite");
        // The test is on the key, not its value: a `prix_estime` of 0, or one that isn't a number,
        // counts as given and is not replaced by the purchase price. An entry with neither price
        // nor integer id stays at 0.
        if (entree.member(QStringLiteral("prix_estime")))
            l.prix_estime = nombre(entree, "prix_estime");
        else if (l.id)
            a_chiffrer << *l.id;
        lignes.push_back(std::move(l));
    }
    const QHash<qint64, double> prix = prix_achat(a_chiffrer);
    // Each entry made exactly one line, so index i names the same product in both lists; skipping
    // an entry above would break this. For example, quantity 3 without `prix_estime`, for a
    // product bought at 500, gets 500 here and a total of 1500.
    for (std::size_t i = 0; i < lignes.size(); ++i)
        if (!items[i].member(QStringLiteral("prix_estime")) && lignes[i].id)
            lignes[i].prix_estime = prix.value(*lignes[i].id, 0.0);
    return lignes;
}

ShoppingListExporter::ShoppingListExporter(QString f, std::vector<config::JsonValue> i)
    : PDFExportBase(std::move(f)), items(std::move(i))
{
}

StyleParagraphe ShoppingListExporter::_get_observation_style()
{
    StyleParagraphe s = style_normal().derive(QStringLiteral("Observations"));
    s.taille = 8;
    s.couleur = QColor(QStringLiteral("#808080"));
    s.retrait_gauche = 0;
    s.alignement = Qt::AlignLeft;
    s.italique = true;
    return s;
}

Resultat ShoppingListExporter::generate()
{
    const std::vector<LigneCommande> lignes = lignes_commande(items);
    // Summed before any layout because the summary, which shows the quantity, comes ahead of the
    // table. The sums use the raw numbers, not the formatted texts.
    double total_quantite = 0;
    double total_global = 0;
    for (const LigneCommande& l : lignes) {
        total_quantite += l.quantite;
        total_global += l.total();
    }
    const QColor texte(TEXT_COLOR);
    using C = CommandeStyle;

    add_title(QStringLiteral("BON DE COMMANDE"), QStringLiteral("Liste prévisionnelle des achats"));
    add_header();
    add_spacer(10);

    Paragraphe references{style_normal()};
    references.gras(QStringLiteral("Nombre de références :"));
    Paragraphe volume{style_normal()};
    volume.gras(QStringLiteral("Volume total :"));
    Tableau resume({{references, QString::number(lignes.size())},
                    {volume, texte_quantite(total_quantite) + QStringLiteral(" unités")}},
                   {5 * CM, 5 * CM});
    resume.style({C::couleur_texte({0, 0}, {-1, -1}, texte), C::taille_texte({0, 0}, {-1, -1}, 10),
                  C::aligner({0, 0}, {0, -1}, Qt::AlignLeft),
                  C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter)});
    story.emplace_back(std::move(resume));
    add_spacer(20);

    if (!lignes.empty()) {
        std::vector<std::vector<Cellule>> rangees;
        rangees.push_back({QStringLiteral("Désignation"), QStringLiteral("Stock"), QStringLiteral("Quantité"),
                           QStringLiteral("Prix Unit."), QStringLiteral("Total")});
        for (const LigneCommande& l : lignes)
            rangees.push_back({l.nom.toUpper(), texte_quantite(l.stock_actuel), texte_quantite(l.quantite),
                               texte_montant(l.prix_estime), texte_fcfa(l.total())});
        // The label spans the two columns before the amount, so it stays on one line.
        rangees.push_back({QString(), QString(), QStringLiteral("TOTAL GÉNÉRAL"), QString(), texte_fcfa(total_global)});
        // The header comes back on every page: a long order stays readable.
        Tableau t(std::move(rangees), {7.5 * CM, 2 * CM, 2 * CM, 3 * CM, 3.5 * CM}, 1);
        // Ranges are {column, row} from first to last corner, and negative values count from the
        // end: row 0 is the header and row -1 the grand total. With one product there are three
        // rows, so {0, 1} to {-1, -2} rules under row 1 alone. The merge joins columns 2 and 3 of
        // the last row, which is why that row has an empty text after its label. Adding or moving
        // a column means changing these indexes and the widths above.
        t.style({C::fond({0, 0}, {-1, 0}, QColor(HEADER_BG)), C::couleur_texte({0, 0}, {-1, 0}, texte),
                 C::police({0, 0}, {-1, 0}, true, 9), C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 10),
                 C::taille_texte({0, 1}, {-1, -1}, 9), C::couleur_texte({0, 1}, {-1, -1}, texte),
                 C::aligner({1, 0}, {-1, -1}, Qt::AlignRight), C::aligner({0, 0}, {0, -1}, Qt::AlignLeft),
                 C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter),
                 C::ligne(C::Type::LigneDessous, {0, 0}, {-1, 0}, 1, texte),
                 C::ligne(C::Type::LigneDessous, {0, 1}, {-1, -2}, 0.5, QColor(LINE_COLOR)),
                 C::fusion({2, -1}, {3, -1}), C::police({2, -1}, {4, -1}, true),
                 C::ligne(C::Type::LigneDessus, {2, -1}, {4, -1}, 1, texte)});
        story.emplace_back(std::move(t));
        add_spacer(30);
    }

    Paragraphe note{_get_observation_style()};
    note.gras(QStringLiteral("Note :"));
    note.texte(QStringLiteral(" Ce document est une liste de besoins interne. Les prix sont donnés à titre indicatif et"
                              " doivent être validés auprès des fournisseurs agréés avant toute transaction."));
    story.emplace_back(std::move(note));
    add_spacer(30);

    Tableau signatures({{QStringLiteral("L'Acheteur / Demandeur"), QStringLiteral("La Direction")},
                        {QStringLiteral("[Signature & Date]"), QStringLiteral("[Cachet & Signature]")}},
                       {9 * CM, 9 * CM});
    // The large bottom margin applies to the first row only, and sets the titles apart from the
    // bracketed texts.
    signatures.style({C::police({0, 0}, {-1, 0}, true), C::taille_texte({0, 0}, {-1, -1}, 10),
                      C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter),
                      C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 40)});
    story.emplace_back(std::move(signatures));
    add_footer();
    return save();
}
