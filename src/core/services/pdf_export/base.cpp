/*
 * Collects paragraphs, blanks and tables in a story, then hands that story to the document layer
 * to be written as a PDF. The constructor fixes the page and margins and prepares the target
 * folder; the add_ methods append in call order, and save() does the layout and writing. A folder
 * error found at construction is held until save(), so the calls in between need no check.
 */
#include "core/services/pdf_export/base.h"

#include "core/services/logger_service.h"

#include <QDateTime>

using namespace docs;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.pdf_export.base"));
}

// Common ground of the subtitle, header and footer styles, which differ in name, size and, for the
// subtitle, the space after it.
StyleParagraphe gris_centre(const QString& nom, double taille)
{
    StyleParagraphe s = style_normal().derive(nom);
    s.taille = taille;
    s.couleur = QColor(PDFExportBase::GRAY_DARK);
    s.alignement = Qt::AlignHCenter;
    return s;
}

} // namespace

QSizeF PDFExportBase::a4()
{
    return MiseEnPage::a4().page;
}

QSizeF PDFExportBase::a4_paysage()
{
    return MiseEnPage::a4(true).page;
}

PDFExportBase::PDFExportBase(QString f, QSizeF taille) : filename(std::move(f)), pagesize(taille)
{
    MiseEnPage m = MiseEnPage::a4().avec_marges(1.5 * CM, 2.0 * CM, 1.5 * CM, 2.0 * CM);
    // Only the page size is replaced, so landscape or custom pages keep the same margins.
    m.page = pagesize;
    doc.mise_en_page = m;
    // Reads the member, because the parameter was moved from in the initialiser list.
    m_erreur_dossier = preparer_dossier(filename);
}

StyleParagraphe PDFExportBase::style_titre()
{
    StyleParagraphe t = style_titre1().derive(QStringLiteral("CustomTitle"));
    t.taille = 24;   // the leading stays Heading1's 22 pt
    t.couleur = QColor(PELVOR_BLUE);
    t.alignement = Qt::AlignHCenter;
    t.espace_apres = 10;
    return t;
}

StyleParagraphe PDFExportBase::style_sous_titre()
{
    StyleParagraphe s = gris_centre(QStringLiteral("Subtitle"), 12);
    s.espace_apres = 20;
    return s;
}

StyleParagraphe PDFExportBase::style_entete()
{
    return gris_centre(QStringLiteral("Header"), 8);
}

StyleParagraphe PDFExportBase::style_pied()
{
    return gris_centre(QStringLiteral("Footer"), 8);
}

void PDFExportBase::add_title(const QString& title, const QString& subtitle)
{
    story.emplace_back(Paragraphe(title, style_titre()));
    // An empty subtitle adds no paragraph, and so none of the 20 points of space that its style
    // puts after it.
    if (!subtitle.isEmpty())
        story.emplace_back(Paragraphe(subtitle, style_sous_titre()));
}

void PDFExportBase::add_header()
{
    // The single quotes make Qt copy the à as literal text instead of reading it as part of the
    // date format.
    const QString quand = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    story.emplace_back(Paragraphe(QStringLiteral("Généré le ") + quand, style_entete()));
    story.emplace_back(Espace{20.0});
}

void PDFExportBase::add_footer()
{
    story.emplace_back(Paragraphe(QStringLiteral("PelvorPOS 360 - Document généré automatiquement le ")
                                      + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                  style_pied()));
}

void PDFExportBase::add_spacer(double height)
{
    story.emplace_back(Espace{height});
}

void PDFExportBase::add_table(const std::vector<std::vector<Cellule>>& data, const std::vector<double>& col_widths,
                              const QColor& header_color, bool alternate_rows)
{
    // This check must come first, since data.front() below is undefined on an empty vector.
    if (data.empty()) {
        journal()->warn("Tableau sans ligne : rien n'est ajouté au document");
        return;
    }
    std::vector<double> largeurs = col_widths;
    // A first row of three cells gives three columns of 4 cm, 12 cm in all. The other rows play no
    // part in the width.
    if (largeurs.empty())
        largeurs.assign(data.front().size(), 4 * CM);
    Tableau t(data, largeurs, 1);
    const QColor blanc(Qt::white);
    using C = CommandeStyle;
    // Cells are addressed as column, then row, and negative numbers count from the end: {0, 0} to
    // {-1, -1} is the whole table, {0, 0} to {-1, 0} the header row.
    t.style(C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter));
    t.style(C::police({0, 0}, {-1, 0}, true, 11));
    t.style(C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 10));
    t.style(C::marge(C::Type::MargeHaut, {0, 0}, {-1, 0}, 10));
    t.style(C::grille({0, 0}, {-1, -2}, 1, QColor(GRAY_LIGHT)));
    // A default-constructed QColor is invalid, which is how an omitted header colour is
    // recognised.
    t.style(C::fond({0, 0}, {-1, 0}, header_color.isValid() ? header_color : QColor(PELVOR_BLUE)));
    t.style(C::couleur_texte({0, 0}, {-1, 0}, blanc));
    // With four rows this colours rows 1 and 2, in one flat shade and not in stripes. With two
    // rows, row -2 would be the header itself, hence the size test.
    if (alternate_rows && data.size() > 2)
        t.style(C::fond({0, 1}, {-1, -2}, QColor(QStringLiteral("#f5f5dc"))));
    // In a table of one row, row -1 is also row 0, and the totals look would land on the header.
    if (data.size() > 1) {
        t.style(C::fond({0, -1}, {-1, -1}, QColor(PELVOR_GREEN)));
        t.style(C::couleur_texte({0, -1}, {-1, -1}, blanc));
        t.style(C::police({0, -1}, {-1, -1}, true, 12));
        t.style(C::marge(C::Type::MargeHaut, {0, -1}, {-1, -1}, 10));
        t.style(C::marge(C::Type::MargeBas, {0, -1}, {-1, -1}, 10));
    }
    story.emplace_back(std::move(t));
}

Resultat PDFExportBase::save()
{
    Resultat r;
    // After a folder error the layout is skipped, and the kept message becomes the result that is
    // logged and returned.
    if (!m_erreur_dossier.isEmpty()) {
        r.message = m_erreur_dossier;
    } else {
        // The story is copied, so it stays readable in the exporter after saving.
        doc.histoire = story;
        r = doc.enregistrer(filename);
    }
    if (r.ok)
        journal()->info(to_log(QStringLiteral("✅ PDF exporté: ") + filename));
    else
        journal()->error(to_log(QStringLiteral("❌ Erreur export PDF: ") + r.message));
    return r;
}
