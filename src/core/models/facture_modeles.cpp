/*
 * Lays out an invoice in one of three looks and remembers which one the shop chose. A model takes
 * the shop's identity when it is built; its generer turns the invoice data into a list of elements
 * and passes it to the shared ecrire, which saves it and returns whether that worked. Amounts,
 * quantities and designations are formatted in the base class, so the looks differ in layout but
 * not in how such a value is written. The factory maps an identifier to a model and falls back to
 * the classic one.
 */
#include "core/models/facture_modeles.h"

#include "core/db/models/formats.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/printing/pdf/facture_pdf.h"
#include "core/printing/pdf/identite.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"

#include <QDate>
#include <QFileInfo>

using namespace docs;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.models.facture_modeles"));
}

// Derives from the parent, so whatever is not set here keeps the parent's value. The space after
// is set in every case: leaving apres out gives 0, not the parent's spacing.
StyleParagraphe style(const StyleParagraphe& parent, const QString& nom, double taille, double interligne, bool gras,
                      const QColor& couleur, Qt::Alignment alignement, double apres = 0)
{
    StyleParagraphe s = parent.derive(nom);
    s.taille = taille;
    s.interligne = interligne;
    s.gras = gras;
    s.couleur = couleur;
    s.alignement = alignement;
    s.espace_apres = apres;
    return s;
}

using C = CommandeStyle;

// The cell order must match the heading row Désignation, Qté, Prix U., Total that each of the
// three models writes for itself; a column added here has to be added there too, with a width.
std::vector<Cellule> rang_article(const LigneModele& l)
{
    return {ModeleFacture::designation(l), ModeleFacture::quantite(l.quantite), ModeleFacture::_format_prix(l.prix),
            ModeleFacture::_format_prix(l.total)};
}

} // namespace

ModeleFacture::ModeleFacture() : entreprise(_load_entreprise_info()) {}

// A failed read does not return early. p stays empty and the same lookups then yield their
// fallbacks, so both paths share one list of fields. The tax identifiers and the logo have no
// fallback; the code that prints them leaves them out when they are empty.
EntrepriseModele ModeleFacture::_load_entreprise_info()
{
    EntrepriseModele e;
    identite::Parametres p;
    try {
        p = identite::lire_parametres();
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur chargement infos entreprise: ") + QString::fromUtf8(ex.what())));
    }
    using identite::premiere_valeur;
    e.nom = premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")}, QStringLiteral("Ma Boutique"));
    e.adresse = premiere_valeur(p, {QStringLiteral("adresse")}, QStringLiteral("123 Rue du Commerce"));
    e.telephone = premiere_valeur(p, {QStringLiteral("telephone")}, QStringLiteral("00 00 00 00 00"));
    e.email = premiere_valeur(p, {QStringLiteral("email")}, QStringLiteral("contact@exemple.com"));
    e.nif = premiere_valeur(p, {QStringLiteral("nif")});
    e.stat = premiere_valeur(p, {QStringLiteral("stat")});
    e.rc = premiere_valeur(p, {QStringLiteral("rc")});
    e.logo = premiere_valeur(p, {QStringLiteral("logo_path")});
    return e;
}

// The group commas become spaces before the unit is added: 1250000 gives 1 250 000 F.
QString ModeleFacture::_format_prix(double montant)
{
    return grouped_comma(montant).replace(QLatin1Char(','), QLatin1Char(' ')) + QStringLiteral(" F");
}

// The parts are collected first and joined afterwards, so the separator stands only between
// identifiers that are set: with STAT empty the result is NIF: 1 | RC: 3.
QString ModeleFacture::_get_fiscal_info() const
{
    QStringList parts;
    if (!entreprise.nif.isEmpty())
        parts << QStringLiteral("NIF: ") + isole(entreprise.nif);
    if (!entreprise.stat.isEmpty())
        parts << QStringLiteral("STAT: ") + isole(entreprise.stat);
    if (!entreprise.rc.isEmpty())
        parts << QStringLiteral("RC: ") + isole(entreprise.rc);
    return parts.join(QStringLiteral(" | "));
}

// Three ways to end without a logo are told apart in the log: an empty setting stays silent, a
// missing file is a warning, an unreadable picture an error. The caller just gets none and can
// print the invoice without it.
std::optional<Image> ModeleFacture::_get_logo() const
{
    if (entreprise.logo.isEmpty())
        return std::nullopt;
    const QString chemin = identite::chemin_logo(entreprise.logo);
    if (!QFileInfo::exists(chemin)) {
        journal()->warn(to_log(QStringLiteral("⚠️ Logo non trouvé: ") + chemin));
        return std::nullopt;
    }
    auto image = Image::depuis_fichier(chemin, {50 * MM, 20 * MM}, Qt::AlignHCenter);
    if (!image)
        journal()->error(to_log(QStringLiteral("❌ Erreur chargement logo: image illisible ") + chemin));
    return image;
}

QString ModeleFacture::designation(const LigneModele& l)
{
    // value_or replaces an absent designation only; an empty one stays empty. Composing to form C
    // has to come before the counting, since an e followed by a combining accent would otherwise
    // count as two.
    const QString d = l.designation.value_or(QStringLiteral("Article")).normalized(QString::NormalizationForm_C);
    // Counted in characters: an accented letter is one.
    const QList<uint> points = d.toUcs4();
    // A text of 30 characters passes uncut; one of 31 becomes 27 plus three dots, so the result is
    // at most 30 long.
    if (points.size() <= 30)
        return d;
    // Cutting code points rather than the QString keeps a character outside the basic plane whole;
    // in UTF-16 it takes two units, which a cut could separate. The cast relies on uint and
    // char32_t both being 32 bits wide.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 27) + QStringLiteral("...");
}

QString ModeleFacture::quantite(double q)
{
    return facture_pdf::texte_quantite(q);
}

QString ModeleFacture::date_ou_aujourdhui(const DonneesModele& d)
{
    return d.date.value_or(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

bool ModeleFacture::ecrire(std::vector<Element> histoire, const QString& chemin, const QString& nom_modele)
{
    Document doc(MiseEnPage::a4().avec_marges(20 * MM, 20 * MM, 20 * MM, 20 * MM));
    doc.histoire = std::move(histoire);
    doc.titre = QStringLiteral("Facture");
    const Resultat r = doc.enregistrer(chemin);
    // Both values go into one arg call, which replaces them in a single pass; with chained calls a
    // place marker inside the first value would be replaced too.
    if (!r.ok)
        journal()->error(to_log(QStringLiteral("❌ Erreur génération modèle %1: %2").arg(nom_modele, r.message)));
    return r.ok;
}

// The order of the emplace_back calls is the order on the page. A standard exception thrown while
// building becomes a log entry and false, the same answer as a failed save in ecrire.
bool ModeleClassique::generer(const DonneesModele& d, const QString& chemin)
{
    try {
        const StyleParagraphe titre = style(style_titre1(), QStringLiteral("Titre"), 24, 22, true, QColor("#2c3e50"), Qt::AlignHCenter, 20);
        const StyleParagraphe entete = style(style_normal(), QStringLiteral("Entete"), 10, 14, false, QColor("#34495e"), Qt::AlignLeft);
        const StyleParagraphe fiscal = style(style_normal(), QStringLiteral("Fiscal"), 8, 12, false, QColor("#7f8c8d"), Qt::AlignHCenter);
        const StyleParagraphe pied = style(style_normal(), QStringLiteral("Footer"), 11, 12, false, QColor("#7f8c8d"), Qt::AlignHCenter);
        std::vector<Element> e;
        // The gap belongs to the logo: without one, the name starts the page with no space above
        // it.
        if (auto logo = _get_logo()) {
            e.emplace_back(*logo);
            e.emplace_back(Espace{10 * MM});
        }
        e.emplace_back(Paragraphe(entreprise.nom.toUpper(), titre));
        e.emplace_back(Paragraphe(entreprise.adresse, entete));
        e.emplace_back(Paragraphe(QStringLiteral("Tél: ") + isole(entreprise.telephone), entete));
        e.emplace_back(Paragraphe(QStringLiteral("Email: ") + isole(entreprise.email), entete));
        if (const QString f = _get_fiscal_info(); !f.isEmpty())
            e.emplace_back(Paragraphe(f, fiscal));
        e.emplace_back(Espace{5 * MM});
        // An empty one-cell table serves as a horizontal rule: only its upper edge is drawn, 160
        // mm wide.
        Tableau filet({{""}}, {160 * MM});
        filet.style(C::ligne(C::Type::LigneDessus, {0, 0}, {-1, -1}, 2, QColor("#34495e")));
        filet.style(C::marge(C::Type::MargeHaut, {0, 0}, {-1, -1}, 5));
        e.emplace_back(std::move(filet));
        e.emplace_back(Espace{10 * MM});
        e.emplace_back(Paragraphe(QStringLiteral("FACTURE"), titre));
        e.emplace_back(Espace{10 * MM});
        Tableau info({{"CLIENT", "FACTURE"},
                      {isole(d.client_nom.value_or(QStringLiteral("Client Standard"))) + QStringLiteral("\nTél: ")
                           + isole(d.client_tel.value_or(QStringLiteral("-"))),
                       QStringLiteral("N°: ") + d.numero.value_or(QStringLiteral("N/A")) + QStringLiteral("\nDate: ")
                           + date_ou_aujourdhui(d)}},
                     {80 * MM, 80 * MM}, 1);   // the labels head their block: on one page with it
        info.style(C::police({0, 0}, {-1, 0}, true, 12));
        info.style(C::couleur_texte({0, 0}, {-1, 0}, QColor("#2c3e50")));
        info.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignTop));
        info.style(C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 10));
        e.emplace_back(std::move(info));
        e.emplace_back(Espace{15 * MM});
        std::vector<std::vector<Cellule>> rangs{{"Désignation", "Qté", "Prix U.", "Total"}};
        for (const auto& l : d.lignes)
            rangs.push_back(rang_article(l));
        // The total must stay the last row, because the styles below find it as row -1.
        rangs.push_back({"", "", "TOTAL", _format_prix(d.total)});
        Tableau articles(std::move(rangs), {90 * MM, 30 * MM, 40 * MM, 40 * MM});
        // Rows are counted from both ends. With three lines the table has rows 0 to 4: {0, 1} to
        // {-1, -2} covers the lines in rows 1 to 3, and {0, -1} starts at the total in row 4. The
        // right alignment runs from row 1 to the end, so the total lines up with the amounts above
        // it.
        articles.style({C::fond({0, 0}, {-1, 0}, QColor("#ecf0f1")), C::couleur_texte({0, 0}, {-1, 0}, QColor("#2c3e50")),
                        C::police({0, 0}, {-1, 0}, true, 11), C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 12),
                        C::aligner({1, 1}, {-1, -1}, Qt::AlignRight), C::police({0, 1}, {-1, -2}, false, 10),
                        C::ligne(C::Type::LigneDessus, {0, -1}, {-1, -1}, 2, QColor("#34495e")),
                        C::police({0, -1}, {-1, -1}, true, 12)});
        e.emplace_back(std::move(articles));
        e.emplace_back(Espace{20 * MM});
        e.emplace_back(Paragraphe(QStringLiteral("Merci de votre visite !"), pied));
        return ecrire(std::move(e), chemin, QStringLiteral("classique"));
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur génération modèle classique: ") + QString::fromUtf8(ex.what())));
        return false;
    }
}

// Unlike the classic model, this one prints no logo: the shop's name fills a coloured band
// instead. The total is a box of its own below the items, not their last row.
bool ModeleModerne::generer(const DonneesModele& d, const QString& chemin)
{
    try {
        const QColor primaire(primary_color);
        const QColor secondaire(secondary_color);
        const StyleParagraphe titre = style(style_titre1(), QStringLiteral("Titre"), 28, 22, true, primaire, Qt::AlignHCenter, 20);
        const StyleParagraphe fiscal = style(style_normal(), QStringLiteral("Fiscal"), 8, 12, false, QColor("#666666"), Qt::AlignHCenter);
        std::vector<Element> e;
        Tableau bandeau({{entreprise.nom}}, {160 * MM});
        bandeau.hauteurs_lignes = {30 * MM};
        bandeau.style({C::fond({0, 0}, {-1, -1}, primaire), C::couleur_texte({0, 0}, {-1, -1}, Qt::white),
                       C::police({0, 0}, {-1, -1}, true, 18), C::interligne({0, 0}, {-1, -1}, 22),
                       C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter), C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter)});
        e.emplace_back(std::move(bandeau));
        e.emplace_back(Espace{5 * MM});
        e.emplace_back(Paragraphe(isole(entreprise.adresse) + QStringLiteral(" | Tél: ") + isole(entreprise.telephone)
                                      + QStringLiteral(" | Email: ") + isole(entreprise.email),
                                  fiscal));
        if (const QString f = _get_fiscal_info(); !f.isEmpty())
            e.emplace_back(Paragraphe(f, fiscal));
        e.emplace_back(Espace{10 * MM});
        e.emplace_back(Paragraphe(QStringLiteral("FACTURE"), titre));
        e.emplace_back(Espace{10 * MM});
        Tableau carte({{"CLIENT", "FACTURE"},
                       {d.client_nom.value_or(QStringLiteral("Client Standard")), QStringLiteral("N°: ") + d.numero.value_or(QStringLiteral("N/A"))},
                       {QStringLiteral("Tél: ") + isole(d.client_tel.value_or(QStringLiteral("-"))), QStringLiteral("Date: ") + date_ou_aujourdhui(d)}},
                      {80 * MM, 80 * MM});
        carte.style({C::fond({0, 0}, {-1, -1}, QColor("#f8f9fa")), C::cadre({0, 0}, {-1, -1}, 1, QColor("#e2e8f0")),
                     C::police({0, 0}, {-1, 0}, true), C::couleur_texte({0, 0}, {-1, 0}, primaire),
                     C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter), C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter)});
        carte.rayon_coins = 10;
        e.emplace_back(std::move(carte));
        e.emplace_back(Espace{15 * MM});
        std::vector<std::vector<Cellule>> rangs{{"Désignation", "Qté", "Prix U.", "Total"}};
        for (const auto& l : d.lignes)
            rangs.push_back(rang_article(l));
        Tableau articles(std::move(rangs), {90 * MM, 30 * MM, 40 * MM, 40 * MM});
        articles.style({C::fond({0, 0}, {-1, 0}, primaire), C::couleur_texte({0, 0}, {-1, 0}, Qt::white),
                        C::police({0, 0}, {-1, 0}, true, 11), C::aligner({1, 1}, {-1, -1}, Qt::AlignRight),
                        C::fonds_lignes({0, 1}, {-1, -2}, {Qt::white, QColor("#f8fafc")}),
                        C::cadre({0, 0}, {-1, -1}, 1, QColor("#e2e8f0"))});
        e.emplace_back(std::move(articles));
        e.emplace_back(Espace{15 * MM});
        Tableau total({{"TOTAL TTC", _format_prix(d.total)}}, {120 * MM, 40 * MM});
        total.style({C::fond({0, 0}, {-1, -1}, secondaire), C::couleur_texte({0, 0}, {-1, -1}, Qt::white),
                     C::police({0, 0}, {-1, -1}, true, 14), C::aligner({1, 0}, {1, 0}, Qt::AlignRight)});
        total.rayon_coins = 10;
        e.emplace_back(std::move(total));
        return ecrire(std::move(e), chemin, QStringLiteral("moderne"));
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur génération modèle moderne: ") + QString::fromUtf8(ex.what())));
        return false;
    }
}

// The four tables are filled first and moved into the story at the end, so the page order is set
// by that last block and not by the order in which they are built.
bool ModeleProfessionnel::generer(const DonneesModele& d, const QString& chemin)
{
    try {
        const QColor primaire(primary_color);
        const QColor accent(accent_color);
        const QString fiscal = _get_fiscal_info();
        std::vector<std::vector<Cellule>> entete{
            {entreprise.nom, QStringLiteral("Facture N°: ") + d.numero.value_or(QStringLiteral("N/A"))},
            {entreprise.adresse, QStringLiteral("Date: ") + date_ou_aujourdhui(d)},
            {QStringLiteral("Tél: ") + isole(entreprise.telephone), ""},
            {QStringLiteral("Email: ") + isole(entreprise.email), ""}};
        // The styles below reach the last row as -1. With the tax line that is row 4; without it,
        // row 3, the e-mail.
        if (!fiscal.isEmpty())
            entete.push_back({fiscal, ""});
        Tableau t1(std::move(entete), {100 * MM, 60 * MM});
        t1.style({C::police({0, 0}, {0, 0}, true, 16), C::couleur_texte({0, 0}, {0, 0}, primaire),
                  C::police({1, 0}, {1, 0}, true), C::aligner({1, 0}, {1, -1}, Qt::AlignRight),
                  C::ligne(C::Type::LigneDessous, {0, 0}, {-1, 0}, 2, accent), C::taille_texte({0, -1}, {-1, -1}, 8),
                  C::couleur_texte({0, -1}, {-1, -1}, QColor("#666666"))});
        Tableau t2({{"CLIENT"}, {d.client_nom.value_or(QStringLiteral("Client Standard"))},
                    {QStringLiteral("Tél: ") + isole(d.client_tel.value_or(QStringLiteral("-")))}},
                   {160 * MM});
        t2.style({C::police({0, 0}, {-1, 0}, true), C::couleur_texte({0, 0}, {-1, 0}, accent),
                  C::marge(C::Type::MargeGauche, {0, 0}, {-1, -1}, 10), C::fond({0, 0}, {-1, -1}, QColor("#f8fafc"))});
        std::vector<std::vector<Cellule>> rangs{{"Désignation", "Qté", "Prix U.", "Total"}};
        for (const auto& l : d.lignes)
            rangs.push_back(rang_article(l));
        Tableau t3(std::move(rangs), {90 * MM, 25 * MM, 35 * MM, 40 * MM});
        t3.style({C::fond({0, 0}, {-1, 0}, primaire), C::couleur_texte({0, 0}, {-1, 0}, Qt::white),
                  C::police({0, 0}, {-1, 0}, true, 11), C::aligner({1, 1}, {-1, -1}, Qt::AlignRight),
                  C::grille({0, 0}, {-1, -1}, 1, QColor("#e2e8f0"))});
        // The 18% is fixed label text, and the tax is printed as handed over. The subtotal falls
        // back to the total, so a caller with tax to show has to pass it: for 10000 + 1800 =
        // 11800, leaving sous_total out makes the first row read 11 800 F.
        Tableau t4({{"Sous-total", _format_prix(d.sous_total.value_or(d.total))},
                    {"TVA (18%)", _format_prix(d.tva)},
                    {"TOTAL TTC", _format_prix(d.total)}},
                   {120 * MM, 40 * MM});
        t4.style({C::police({0, 0}, {-1, -2}, false), C::police({0, -1}, {-1, -1}, true),
                  C::ligne(C::Type::LigneDessus, {0, -1}, {-1, -1}, 2, accent), C::aligner({1, 0}, {1, -1}, Qt::AlignRight)});
        std::vector<Element> e;
        e.emplace_back(std::move(t1));
        e.emplace_back(Espace{15 * MM});
        e.emplace_back(std::move(t2));
        e.emplace_back(Espace{10 * MM});
        e.emplace_back(std::move(t3));
        e.emplace_back(Espace{15 * MM});
        e.emplace_back(std::move(t4));
        return ecrire(std::move(e), chemin, QStringLiteral("professionnel"));
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur génération modèle professionnel: ") + QString::fromUtf8(ex.what())));
        return false;
    }
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The identifiers must match those tested in get_modele and returned by each identifiant().
const QStringList& FactureFactory::MODELES()
{
    static const QStringList ids{QStringLiteral("classique"), QStringLiteral("moderne"), QStringLiteral("professionnel")};
    return ids;
}

// The comparison is exact, case included: Moderne with a capital gives the classic model. That
// model has no test of its own, so an identifier added to MODELES without a branch here also ends
// there. Each call makes a new model, whose constructor reads the shop's identity afresh.
std::unique_ptr<ModeleFacture> FactureFactory::get_modele(const QString& modele_id)
{
    if (modele_id == QLatin1String("moderne"))
        return std::make_unique<ModeleModerne>();
    if (modele_id == QLatin1String("professionnel"))
        return std::make_unique<ModeleProfessionnel>();
    return std::make_unique<ModeleClassique>();
}

std::unique_ptr<ModeleFacture> FactureFactory::get_modele_from_db()
{
    try {
        QString id;
        // The identifier is carried out of the session through id. The model is made only after
        // session_scope has returned, so its constructor's own read of the settings happens
        // outside this session.
        session_scope(
            [&](Session& s) {
                if (const auto p = Parametre::trouver(s, QStringLiteral("facturation"), QStringLiteral("modele_facture")))
                    id = p->valeur;
            },
            Verrou::Lecture);
        if (!id.isEmpty())
            return get_modele(id);
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur récupération modèle: ") + QString::fromUtf8(ex.what())));
    }
    return get_modele(QStringLiteral("classique"));
}

// The identifier is stored as given, without comparing it to MODELES; an unknown one reads back as
// the classic model through get_modele. Models already built are not affected.
bool FactureFactory::sauvegarder_modele(const QString& modele_id)
{
    try {
        session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("facturation"), QStringLiteral("modele_facture"), modele_id);
        });
        return true;
    } catch (const std::exception& ex) {
        journal()->error(to_log(QStringLiteral("❌ Erreur sauvegarde modèle: ") + QString::fromUtf8(ex.what())));
        return false;
    }
}
