/*
 * Collects titles, tables and spacers into a story and writes them as one A4 PDF when save() is
 * called. The add_ methods append at the end, so the caller's order is the page order, and the
 * header and footer lines are ordinary content placed where they are called, not repeated on each
 * page. The story is not cleared by saving: a later save() writes the earlier content again with
 * whatever was added since.
 */
#include "core/printing/pdf/generator.h"

#include "core/services/logger_service.h"

#include <QDateTime>

using namespace docs;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.printing.pdf.generator"));
}

} // namespace

BasePDFGenerator::BasePDFGenerator(QString f, bool paysage)
    : filename(std::move(f)), doc(MiseEnPage::a4(paysage))
{
    // The page size is a copy taken from the layout, so changing it later does not resize the
    // document.
    pagesize = doc.mise_en_page.page;
    m_erreur_dossier = preparer_dossier(filename);
}

void BasePDFGenerator::add_title(const QString& title, const QString& subtitle)
{
    StyleParagraphe t = style_titre1().derive(QStringLiteral("CustomTitle"));
    t.taille = 22;
    t.couleur = QColor(PELVOR_BLUE);
    t.alignement = Qt::AlignHCenter;
    t.espace_apres = 10;
    story.emplace_back(Paragraphe(title, t));
    // An empty subtitle adds no paragraph, and the 20 points of space below it go too.
    if (!subtitle.isEmpty()) {
        StyleParagraphe s = style_normal().derive(QStringLiteral("Subtitle"));
        s.taille = 11;
        s.couleur = QColor(GRAY_DARK);
        s.alignement = Qt::AlignHCenter;
        s.espace_apres = 20;
        story.emplace_back(Paragraphe(subtitle, s));
    }
}

void BasePDFGenerator::add_header()
{
    StyleParagraphe h = style_normal().derive(QStringLiteral("Header"));
    h.taille = 8;
    h.couleur = QColor(GRAY_DARK);
    h.alignement = Qt::AlignHCenter;
    // The inner quotes mark à as literal text in the date format. The time is that of this call,
    // not of save().
    const QString quand = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    story.emplace_back(Paragraphe(QStringLiteral("Généré le ") + quand, h));
    story.emplace_back(Espace{15.0});
}

void BasePDFGenerator::add_footer()
{
    StyleParagraphe f = style_normal().derive(QStringLiteral("Footer"));
    f.taille = 8;
    f.couleur = QColor(GRAY_DARK);
    f.alignement = Qt::AlignHCenter;
    story.emplace_back(Paragraphe(QStringLiteral("PelvorPOS 360 - Document généré automatiquement"), f));
}

void BasePDFGenerator::add_spacer(double height)
{
    story.emplace_back(Espace{height});
}

void BasePDFGenerator::add_table(const std::vector<std::vector<Cellule>>& data, const std::vector<double>& col_widths)
{
    if (data.empty()) {
        journal()->warn("Tableau sans ligne : rien n'est ajouté au document");
        return;
    }
    std::vector<double> largeurs = col_widths;
    // Default widths give 4 cm to each cell of the first row; reading that row is possible because
    // empty data has already returned.
    if (largeurs.empty())
        largeurs.assign(data.front().size(), 4 * CM);
    Tableau t(data, largeurs, 1);
    const QColor blanc(QStringLiteral("#ffffff"));
    using C = CommandeStyle;
    t.style(C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter));
    t.style(C::police({0, 0}, {-1, 0}, true, 11));
    t.style(C::fond({0, 0}, {-1, 0}, QColor(PELVOR_BLUE)));
    t.style(C::couleur_texte({0, 0}, {-1, 0}, blanc));
    t.style(C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 10));
    t.style(C::marge(C::Type::MargeHaut, {0, 0}, {-1, 0}, 10));
    t.style(C::grille({0, 0}, {-1, -2}, 1, QColor(GRAY_LIGHT)));
    // The body runs from row 1 to the last but one. With 2 rows, -2 would mean row 0, before the
    // start, so the fill needs at least 3.
    if (data.size() > 2)
        t.style(C::fond({0, 1}, {-1, -2}, QColor(QStringLiteral("#f5f5dc"))));
    // The last row is styled as a total. In a table of one row it is also the header, and this
    // test keeps it blue.
    if (data.size() > 1) {
        t.style(C::fond({0, -1}, {-1, -1}, QColor(PELVOR_GREEN)));
        t.style(C::couleur_texte({0, -1}, {-1, -1}, blanc));
        t.style(C::police({0, -1}, {-1, -1}, true));
    }
    story.emplace_back(std::move(t));
}

Resultat BasePDFGenerator::save()
{
    Resultat r;
    if (!m_erreur_dossier.isEmpty()) {
        // Only the message is set here: a fresh Resultat is expected not to be ok, so this case
        // reaches the same error log as a failed write.
        r.message = m_erreur_dossier;
    } else {
        doc.histoire = story;
        r = doc.enregistrer(filename);
    }
    if (!r.ok)
        journal()->error(to_log(QStringLiteral("Erreur génération PDF: ") + r.message));
    return r;
}
