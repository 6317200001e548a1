// The document layer: what it writes reads back as typed, tables repeat
// their header rows, pages are the size of a printed page, callbacks reach
// every page, and a failed write keeps the old file.
#include "docs/chiffres.h"
#include "docs/document.h"
#include "docs/police.h"
#include "support/pdf_texte.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace docs;

namespace {

Tableau tableau_articles(int lignes)
{
    std::vector<std::vector<Cellule>> data{{"Désignation", "Qté", "Total"}};
    for (int i = 1; i <= lignes; ++i)
        data.push_back({QStringLiteral("Article %1").arg(i), QString::number(i), QStringLiteral("%1 FCFA").arg(i * 100)});
    Tableau t(std::move(data), {9 * CM, 3 * CM, 4 * CM}, 1);
    t.style(CommandeStyle::fond({0, 0}, {-1, 0}, QColor("#004a8d")));
    t.style(CommandeStyle::couleur_texte({0, 0}, {-1, 0}, Qt::white));
    t.style(CommandeStyle::grille({0, 0}, {-1, -1}, 0.5, QColor("#d3d3d3")));
    return t;
}

} // namespace

class TestDocument : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

private slots:
    void initTestCase()
    {
        QVERIFY(enregistrer_polices());
        QCOMPARE(QFontInfo(police(10)).family(), famille_police());
    }

    // Record values are text runs: mark-up characters print as typed,
    // ligatures do not split words, glyphs the font lacks are left out.
    void texte_tel_que_saisi()
    {
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("É N° ◄ ► confiance &<b>Sel & Sucre</b>"), style_normal()));
        d.ajouter(Paragraphe(style_titre1()).texte(QStringLiteral("Merci ")).gras(QStringLiteral("fidèle 🙂 client")));
        const QString f = chemin(QStringLiteral("texte.pdf"));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.pages, 1);
        const QString t = test_support::texte_pdf(f);
        QVERIFY2(t.contains(QStringLiteral("É N° ◄ ► confiance &<b>Sel & Sucre</b>")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("Merci fidèle client")), qPrintable(t));
    }

    void imprimable_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("accents") << QStringLiteral("Arrêtée à : É° ◄ ►") << QStringLiteral("Arrêtée à : É° ◄ ►");
        QTest::newRow("emoji") << QStringLiteral("Payé 💰 ok") << QStringLiteral("Payé  ok");
        QTest::newRow("sélecteur") << QStringLiteral("Suite ►\uFE0F") << QStringLiteral("Suite ►");
        QTest::newRow("retour") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b c");
        // The direction marks stay for the layout (the face draws none).
        const QString marques = QStringLiteral("\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069");
        QTest::newRow("marques de direction") << QStringLiteral("x") + marques + QStringLiteral("y")
                                            << QStringLiteral("x") + marques + QStringLiteral("y");
    }

    // A stored text isolated on paper turns only itself: what follows it
    // on its line keeps its order, and its marks draw nothing.
    void direction_isolee()
    {
        Document d;
        const QString adresse = QStringLiteral("\u202EBamako");
        d.ajouter(Paragraphe(QStringLiteral("\u2068%1\u2069 · Tél: \u206870 70 70 70\u2069 · \u2068awa@exemple.ci\u2069")
                                 .arg(adresse),
                             style_normal()));
        const QString f = chemin(QStringLiteral("isole.pdf"));
        QVERIFY(d.enregistrer(f).ok);
        const QString t = test_support::texte_pdf(f).trimmed();
        QVERIFY2(t.endsWith(QStringLiteral("· Tél: 70 70 70 70 · awa@exemple.ci")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("okamaB")), qPrintable(t));   // the override turns its own text
        for (const QChar c : t)
            QVERIFY2(c.unicode() < 0x2066 || c.unicode() > 0x2069, qPrintable(t));
    }
    void imprimable()
    {
        QFETCH(QString, entree);
        QFETCH(QString, attendu);
        QCOMPARE(texte_imprimable(entree, police(10)), attendu);
        QCOMPARE(texte_imprimable(entree, police(9, true, true)), attendu);
    }

    // 10 pt on 12 pt in the default frame (A4, 2 cm top and bottom, 6 pt
    // padding: 716.5 pt) gives 59 lines a page: the layout uses the PDF's
    // 72 dpi metrics, not the screen's.
    void lignes_par_page()
    {
        Document d;
        for (int i = 1; i <= 130; ++i)
            d.ajouter(Paragraphe(QStringLiteral("Ligne %1").arg(i), style_normal()));
        const QString f = chemin(QStringLiteral("lignes.pdf"));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.pages, 3);
        QCOMPARE(d.compter_pages(), 3);
        QCOMPARE(test_support::pages_pdf(f), 3);
        const QString p1 = test_support::texte_pdf(f, 1);
        QVERIFY(p1.contains(QStringLiteral("Ligne 59\n")));
        QVERIFY(!p1.contains(QStringLiteral("Ligne 60\n")));
        QVERIFY(test_support::texte_pdf(f, 2).contains(QStringLiteral("Ligne 60\n")));
    }

    void tableaux_data()
    {
        QTest::addColumn<int>("articles");
        QTest::addColumn<int>("pages");
        QTest::newRow("en-tête seul") << 0 << 1;
        QTest::newRow("1 ligne") << 1 << 1;
        QTest::newRow("4 lignes") << 4 << 1;
        // 18 pt rows (12 pt leading, 3 pt above and below): 39 a page.
        QTest::newRow("120 lignes") << 120 << 4;
    }
    // Every page a table runs over starts with its header row; every row
    // is printed once.
    void tableaux()
    {
        QFETCH(int, articles);
        QFETCH(int, pages);
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("Avant"), style_normal()));
        d.ajouter(tableau_articles(articles));
        d.ajouter(Paragraphe(QStringLiteral("Après le tableau"), style_normal()));
        const QString f = chemin(QStringLiteral("tableau_%1.pdf").arg(articles));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.pages, pages);
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(test_support::texte_pdf(f, p).contains(QStringLiteral("Désignation")), qPrintable(QString::number(p)));
        const QString tout = test_support::texte_pdf(f);
        QCOMPARE(tout.count(QStringLiteral("Désignation")), pages);
        for (int i = 1; i <= articles; ++i)
            QCOMPARE(tout.count(QRegularExpression(QStringLiteral("\\bArticle %1\\b").arg(i))), 1);
        QVERIFY(test_support::texte_pdf(f, pages).contains(QStringLiteral("Après le tableau")));
    }

    // Long tables: every row once and whole on one page (both lines of a
    // two-line cell together), the header on top of every page, what
    // follows after the last row, a page break or another long table before.
    // Painted tables one after the other, each with its space above and
    // below: every row drawn once, inside the page's margins.
    void tableaux_peints_de_suite()
    {
        Document d;
        Paragraphe titre(QStringLiteral("Rapport de caisse"), style_titre());
        titre.style.espace_apres = 8;
        d.ajouter(titre);
        const auto tableau = [](int lignes, double avant, double apres) {
            Tableau t = tableau_articles(lignes);
            t.espace_avant = avant;
            t.espace_apres = apres;
            return t;
        };
        d.ajouter(tableau(130, 5, 7));
        d.ajouter(Paragraphe(QStringLiteral("Sorties"), style_normal()));
        d.ajouter(tableau(45, 0, 0));
        d.ajouter(tableau(41, 12, 3));
        const QString f = chemin(QStringLiteral("de_suite.pdf"));
        QVERIFY(d.enregistrer(f).ok);
        const std::vector<test_support::MotPdf> mots = test_support::mots_pdf(f);
        const QStringList defauts = test_support::mots_mal_places(mots, {"Désignation", "Qté", "Total"});
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.mid(0, 5).join(QLatin1Char('\n'))));
        const QString tout = test_support::texte_pdf(f, 0, false);
        QCOMPARE(tout.count(QRegularExpression(QStringLiteral("\\bArticle \\d+\\b"))), 130 + 45 + 41);
    }

    // A long document's pages all start where its second does: Qt lays a
    // page out in 64ths of a point, and a page painted at the sheet's own
    // height would climb a hundredth of a point a page (78 pt down on page
    // 1, into the top margin by page 950). Three thousand pages of one
    // line each, and a painted table of some three hundred.
    void premiere_ligne_de_chaque_page_data()
    {
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<bool>("tableau");
        QTest::newRow("portrait") << false << false;
        QTest::newRow("paysage") << true << false;
        QTest::newRow("tableau peint, paysage") << true << true;
    }
    void premiere_ligne_de_chaque_page()
    {
        QFETCH(bool, paysage);
        QFETCH(bool, tableau);
        Document d(MiseEnPage::a4(paysage));
        if (tableau) {
            d.ajouter(tableau_articles(9000));
        } else {
            for (int i = 1; i <= 3000; ++i) {
                d.ajouter(Paragraphe(QStringLiteral("Page %1").arg(i), style_normal()));
                if (i < 3000)
                    d.ajouter(SautPage{});
            }
        }
        const QString f = chemin(QStringLiteral("pages_%1.pdf").arg(QTest::currentDataTag()));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.pages > (tableau ? 250 : 2999));
        std::map<int, double> haut;   // by page, its highest word's top
        for (const test_support::MotPdf& m : test_support::mots_pdf(f))
            haut[m.page] = haut.count(m.page) ? std::min(haut[m.page], m.cadre.top()) : m.cadre.top();
        QCOMPARE(int(haut.size()), r.pages);
        QStringList ailleurs;
        for (const auto& [page, y] : haut)
            if (page > 1 && std::abs(y - haut[2]) > 0.5)
                ailleurs << QStringLiteral("page %1 : %2 pt (page 2 : %3 pt)").arg(page).arg(y).arg(haut[2]);
        QVERIFY2(ailleurs.isEmpty(), qPrintable(ailleurs.mid(0, 5).join(QLatin1Char('\n'))));
    }

    void tableaux_longs_data()
    {
        QTest::addColumn<int>("articles");
        QTest::addColumn<bool>("deux_lignes");
        QTest::addColumn<bool>("saut_avant");
        QTest::addColumn<int>("tableaux");
        QTest::newRow("une ligne") << 200 << false << false << 1;
        QTest::newRow("deux lignes") << 150 << true << false << 1;
        QTest::newRow("après un saut de page") << 80 << true << true << 1;
        QTest::newRow("deux tableaux") << 70 << false << false << 2;
    }
    void tableaux_longs()
    {
        QFETCH(int, articles);
        QFETCH(bool, deux_lignes);
        QFETCH(bool, saut_avant);
        QFETCH(int, tableaux);
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("Avant"), style_normal()));
        if (saut_avant)
            d.ajouter(SautPage{});
        for (int n = 0; n < tableaux; ++n) {
            Tableau t = tableau_articles(articles);
            for (int i = 1; i <= articles; ++i) {
                const QString nom = QStringLiteral("T%1 Article %2").arg(n).arg(i);
                t.lignes[std::size_t(i)][0] = deux_lignes ? nom + QStringLiteral("\nsuite %1 & <B>").arg(i) : nom;
            }
            d.ajouter(t);
        }
        d.ajouter(Paragraphe(QStringLiteral("Après le tableau"), style_normal()));
        const QString f = chemin(QStringLiteral("long_%1.pdf").arg(QTest::currentDataTag()));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(test_support::pages_pdf(f), r.pages);
        QCOMPARE(d.compter_pages(), r.pages);
        if (saut_avant)
            QVERIFY(!test_support::texte_pdf(f, 1).contains(QStringLiteral("Désignation")));
        int entetes = 0;
        std::map<QString, int> vus;
        for (int p = 1; p <= r.pages; ++p) {
            const QString page = test_support::texte_pdf(f, p);
            const int ici = int(page.count(QStringLiteral("Désignation")));
            entetes += ici;
            const bool suite_de_tableau = page.contains(QStringLiteral("Article")) && p > (saut_avant ? 2 : 1);
            if (suite_de_tableau)
                QVERIFY2(page.trimmed().startsWith(QStringLiteral("Désignation")), qPrintable(QString::number(p)));
            const QRegularExpression rang(QStringLiteral("(T\\d Article (\\d+))\\b"));
            for (auto it = rang.globalMatch(page); it.hasNext();) {
                const auto m = it.next();
                ++vus[m.captured(1)];
                if (deux_lignes)
                    QVERIFY2(page.contains(QStringLiteral("suite %1 & <B>").arg(m.captured(2))), qPrintable(m.captured(1)));
            }
        }
        QCOMPARE(int(vus.size()), articles * tableaux);
        for (const auto& [nom, fois] : vus)
            QVERIFY2(fois == 1, qPrintable(nom));
        QVERIFY(entetes >= tableaux);
        QVERIFY(test_support::texte_pdf(f, r.pages).contains(QStringLiteral("Après le tableau")));
        const QString tout = test_support::texte_pdf(f, 0, false);
        QVERIFY(tout.indexOf(QStringLiteral("T0 Article %1").arg(articles)) < tout.indexOf(QStringLiteral("Après le tableau")));
        if (tableaux == 2)
            QVERIFY(tout.indexOf(QStringLiteral("T0 Article %1").arg(articles)) < tout.indexOf(QStringLiteral("T1 Article 1\n")));
    }

    // A figure keeps one line, at the size its column holds inside its
    // paddings and border bands; still too wide at the smallest size, it
    // stays one line at that size and runs over.
    void chiffre_dans_sa_colonne_data()
    {
        QTest::addColumn<QString>("chiffre");
        QTest::addColumn<double>("largeur");   // its column; 0: its width at 10 pt, the paddings and half a point
        QTest::addColumn<QString>("taille");   // "pleine", "réduite" or "minimale"
        QTest::newRow("à sa taille") << QStringLiteral("1 500 FCFA") << 4 * CM << QStringLiteral("pleine");
        QTest::newRow("en F, colonne étroite") << QStringLiteral("1 250 000 F") << 2 * CM << QStringLiteral("réduite");
        QTest::newRow("à un demi-point de ses bords") << QStringLiteral("72,000,299,310") << 0.0 << QStringLiteral("réduite");
        QTest::newRow("trop large à la plus petite taille")
            << QStringLiteral("9,223,372,036,854,775,807") << 1.5 * CM << QStringLiteral("minimale");
    }
    void chiffre_dans_sa_colonne()
    {
        QFETCH(QString, chiffre);
        QFETCH(double, largeur);
        QFETCH(QString, taille);
        constexpr double REMBOURRAGE = 6.0;
        if (largeur == 0) {
            largeur = largeur_en_points(chiffre, police(10)) + 2 * REMBOURRAGE + 0.5;
        }
        Tableau t({{"Avant", Cellule(chiffre), "Après"}}, {3 * CM, largeur, 2 * CM});
        t.alignement = Qt::AlignLeft;
        t.style(CommandeStyle::aligner({1, 0}, {1, 0}, Qt::AlignRight));
        t.style(CommandeStyle::grille({0, 0}, {-1, -1}, 1, Qt::black));   // a band of half a point each side
        Document d;
        d.ajouter(t);
        const QString f = chemin(QStringLiteral("chiffre_%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(d.enregistrer(f).ok);

        // The table placed where its first word, left-aligned after its
        // padding and half a point of line, shows it.
        const auto mots = test_support::mots_pdf(f);
        const auto avant = std::find_if(mots.begin(), mots.end(), [](const auto& m) { return m.texte == QStringLiteral("Avant"); });
        QVERIFY(avant != mots.end());
        const auto cols = test_support::colonnes(avant->cadre.left() - REMBOURRAGE - 0.5, t.largeurs, REMBOURRAGE);
        std::vector<test_support::MotPdf> du_chiffre;
        for (const auto& mot : mots)
            if (mot.texte != QStringLiteral("Avant") && mot.texte != QStringLiteral("Après"))
                du_chiffre.push_back(mot);
        QVERIFY(!du_chiffre.empty());
        QStringList lu;
        for (const auto& mot : du_chiffre) {
            lu << mot.texte;
            QVERIFY2(qAbs(mot.cadre.bottom() - du_chiffre.front().cadre.bottom()) < 0.5,
                     qPrintable(QStringLiteral("« %1 » sous « %2 »").arg(mot.texte, du_chiffre.front().texte)));
        }
        QCOMPARE(lu.join(QLatin1Char(' ')), chiffre);
        const double rapport = du_chiffre.front().cadre.height() / avant->cadre.height();
        const double large = du_chiffre.back().cadre.right() - du_chiffre.front().cadre.left();
        if (taille == QStringLiteral("pleine"))
            QVERIFY2(qAbs(rapport - 1) < 0.01, qPrintable(QString::number(rapport)));
        else if (taille == QStringLiteral("réduite"))
            QVERIFY2(rapport < 0.99, qPrintable(QString::number(rapport)));
        else
            QVERIFY2(qAbs(rapport - TAILLE_MINIMALE_CHIFFRE / 10) < 0.01 && large > cols[1].droite - cols[1].gauche,
                     qPrintable(QStringLiteral("%1, %2 pt").arg(rapport).arg(large)));
        if (taille != QStringLiteral("minimale")) {
            const QStringList hors = test_support::mots_hors_colonne(mots, {cols[1]}, 0.25, REMBOURRAGE);
            QVERIFY2(hors.isEmpty(), qPrintable(hors.join(QLatin1Char('\n'))));
        }
    }

    // A row taller than a page is split, its cells set to the top: its
    // figures stand on its first page, beside its name's first line, never
    // pages below where the cells' bottom alignment would put them.
    void ligne_plus_haute_qu_une_page()
    {
        QStringList nom;
        for (int i = 1; i <= 75; ++i)
            nom << QStringLiteral("Ligne%1 du nom").arg(i);
        Tableau t = tableau_articles(2);
        t.lignes[2] = {Cellule(nom.join(QLatin1Char('\n'))), "3", "1 500 FCFA"};
        Document d;
        d.ajouter(t);
        const QString f = chemin(QStringLiteral("ligne_haute.pdf"));
        QVERIFY(d.enregistrer(f).ok);
        const auto mots = test_support::mots_pdf(f);
        const auto premier = std::find_if(mots.begin(), mots.end(), [](const auto& m) { return m.texte == QStringLiteral("Ligne1"); });
        const auto dernier = std::find_if(mots.begin(), mots.end(), [](const auto& m) { return m.texte == QStringLiteral("Ligne75"); });
        const auto chiffre = std::find_if(mots.begin(), mots.end(), [](const auto& m) { return m.texte == QStringLiteral("500"); });
        QVERIFY(premier != mots.end() && dernier != mots.end() && chiffre != mots.end());
        QVERIFY2(dernier->page > premier->page, "la ligne tient sur une page");
        QCOMPARE(chiffre->page, premier->page);
        QVERIFY2(qAbs(chiffre->cadre.bottom() - premier->cadre.bottom()) < 1.0,
                 qPrintable(QStringLiteral("%1 et %2").arg(chiffre->cadre.bottom()).arg(premier->cadre.bottom())));
    }

    // Cells: a paragraph, an image, a nested table and plain text side by
    // side; a span; a table wider than the page is narrowed to fit it.
    void cellules_mixtes()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        Tableau interne({{"A1", "B1"}, {"A2", "B2"}}, {2 * CM, 2 * CM});
        Tableau t({{Paragraphe(QStringLiteral("Paragraphe & <i>"), style_normal()), Image{img, {2 * CM, 1 * CM}},
                    Cellule(interne), "simple"},
                   {"fusion", "", "", "fin"}},
                  {10 * CM, 5 * CM, 5 * CM, 5 * CM});
        t.style(CommandeStyle::fusion({0, 1}, {2, 1}));
        t.style(CommandeStyle::cadre({0, 0}, {-1, -1}, 1, Qt::black));
        Document d;
        d.ajouter(t);
        const QString f = chemin(QStringLiteral("mixte.pdf"));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        const QString txt = test_support::texte_pdf(f);
        for (const auto* mot : {"Paragraphe & <i>", "A1", "B2", "simple", "fusion", "fin"})
            QVERIFY2(txt.contains(QString::fromUtf8(mot)), mot);
    }

    // A paragraph that wraps inside a nested table keeps one line under
    // the other, and the nested table keeps its own widths.
    void tableau_imbrique()
    {
        StyleParagraphe s = style_normal();
        s.taille = 11;
        s.interligne = 15;
        Tableau interne({{Paragraphe(s).gras(QStringLiteral("SITUATION COMPTABLE")), ""}, {"Ancienne Dette", "100"}},
                        {4 * CM, 3 * CM});
        interne.style(CommandeStyle::grille({0, 0}, {-1, -1}, 0.5, Qt::gray));
        Document d;
        d.ajouter(Tableau({{Cellule(), Cellule(interne)}}, {9 * CM, 9 * CM}));
        const QString f = chemin(QStringLiteral("imbrique.pdf"));
        QVERIFY(d.enregistrer(f).ok);
        const QStringList lignes = test_support::texte_pdf(f).split(QLatin1Char('\n'));
        int situation = -1, comptable = -1;
        for (int i = 0; i < lignes.size(); ++i) {
            if (lignes[i].contains(QStringLiteral("SITUATION")))
                situation = i;
            if (lignes[i].contains(QStringLiteral("COMPTABLE")))
                comptable = i;
        }
        QVERIFY(situation >= 0);
        QCOMPARE(comptable, situation + 1);
    }

    void image_ajustee_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("boite");
        QTest::addColumn<QSizeF>("attendu");
        QTest::newRow("600x300 dans 4 cm") << QSize(600, 300) << QSizeF(4 * CM, 4 * CM) << QSizeF(4 * CM, 2 * CM);
        QTest::newRow("1x20, trop haut") << QSize(1, 20) << QSizeF(4 * CM, 2 * CM) << QSizeF(2 * CM / 20, 2 * CM);
        QTest::newRow("largeur seule") << QSize(100, 300) << QSizeF(4 * CM, 0) << QSizeF(4 * CM, 12 * CM);
    }
    void image_ajustee()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, boite);
        QFETCH(QSizeF, attendu);
        QImage img(pixels, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QSizeF t = Image{img, boite}.taille();
        QVERIFY(qAbs(t.width() - attendu.width()) < 0.01);
        QVERIFY(qAbs(t.height() - attendu.height()) < 0.01);
    }

    void image_fichier()
    {
        QVERIFY(!Image::depuis_fichier(chemin(QStringLiteral("absent.png")), {10, 10}));
        QVERIFY(!Image::depuis_fichier(m_dir.path(), {10, 10}));
        const QString faux = chemin(QStringLiteral("faux.png"));
        QFile ff(faux);
        QVERIFY(ff.open(QIODevice::WriteOnly));
        ff.write("pas une image");
        ff.close();
        QVERIFY(!Image::depuis_fichier(faux, {10, 10}));
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QString vrai = chemin(QStringLiteral("logo.png"));
        QVERIFY(img.save(vrai));
        const auto i = Image::depuis_fichier(vrai, {4 * CM, 4 * CM});
        QVERIFY(i);
        QVERIFY(qAbs(i->taille().height() - 2 * CM) < 0.01);
    }

    // Callbacks: the first-page one on page 1 only, the later one on every
    // other page, each told the page count.
    void rappels_de_page()
    {
        Document d;
        for (int i = 0; i < 3; ++i) {
            if (i)
                d.ajouter(SautPage{});
            d.ajouter(Paragraphe(QStringLiteral("Contenu %1").arg(i + 1), style_normal()));
        }
        auto pied = [](QPainter& p, const InfoPage& page) {
            StyleParagraphe s = style_normal().derive(QStringLiteral("Footer"));
            s.alignement = Qt::AlignHCenter;
            s.taille = 8;
            dessiner_paragraphe(p, Paragraphe(QStringLiteral("Pied %1/%2").arg(page.numero).arg(page.total), s),
                                page.mise_en_page.marges.left(), page.depuis_bas(1 * CM), page.mise_en_page.largeur_cadre());
        };
        d.sur_premiere_page = [&](QPainter& p, const InfoPage& page) {
            pied(p, page);
            p.setFont(police(12, true));
            p.drawText(QPointF(60, 40), QStringLiteral("Première page seulement"));
        };
        d.sur_pages_suivantes = pied;
        const QString f = chemin(QStringLiteral("rappels.pdf"));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.pages, 3);
        for (int p = 1; p <= 3; ++p) {
            const QString t = test_support::texte_pdf(f, p);
            QVERIFY2(t.contains(QStringLiteral("Pied %1/3").arg(p)), qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("Contenu %1").arg(p)));
            QCOMPARE(t.contains(QStringLiteral("Première page seulement")), p == 1);
        }
    }

    // A failed write keeps what was there; the user reads why.
    void ecriture_refusee()
    {
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("Nouveau"), style_normal()));

        // A folder in place of the file.
        const QString dossier = chemin(QStringLiteral("un_dossier.pdf"));
        QVERIFY(QDir().mkpath(dossier));
        Resultat r = d.enregistrer(dossier);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("est un dossier")), qPrintable(r.message));

        // A file where the folder should be.
        const QString bloque = chemin(QStringLiteral("fichier"));
        QFile fb(bloque);
        QVERIFY(fb.open(QIODevice::WriteOnly));
        fb.close();
        r = d.enregistrer(bloque + QStringLiteral("/sous/doc.pdf"));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Impossible de créer le dossier")), qPrintable(r.message));

        // A layout that fails half-way: the old file stays as it was.
        const QString existant = chemin(QStringLiteral("existant.pdf"));
        QFile fe(existant);
        QVERIFY(fe.open(QIODevice::WriteOnly));
        fe.write("ancien contenu");
        fe.close();
        Document casse = d;
        casse.sur_premiere_page = [](QPainter&, const InfoPage&) { throw std::runtime_error("plus de place"); };
        r = casse.enregistrer(existant);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Erreur génération PDF")), qPrintable(r.message));
        QVERIFY(fe.open(QIODevice::ReadOnly));
        QCOMPARE(fe.readAll(), QByteArray("ancien contenu"));
        fe.close();
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("existant*")}, QDir::Files | QDir::Hidden).size(), 1);

        // A read-only folder: the old file stays as it was.
        const QString ro = chemin(QStringLiteral("lecture_seule"));
        QVERIFY(QDir().mkpath(ro));
        const QString ancien = ro + QStringLiteral("/facture.pdf");
        QFile fa(ancien);
        QVERIFY(fa.open(QIODevice::WriteOnly));
        fa.write("ancien contenu");
        fa.close();
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(ro).isWritable())
            QSKIP("running as a user who writes everywhere");
        r = d.enregistrer(ancien);
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("facture.pdf")), qPrintable(r.message));
        QVERIFY(fa.open(QIODevice::ReadOnly));
        QCOMPARE(fa.readAll(), QByteArray("ancien contenu"));
    }

    void nouveau_dossier()
    {
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("x"), style_normal()));
        const QString f = chemin(QStringLiteral("a/b/c.pdf"));
        const Resultat r = d.enregistrer(f);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.chemin, f);
        QVERIFY(QFileInfo(f).isFile());
    }

    // Built and written away from the GUI thread.
    void hors_du_fil_principal()
    {
        auto futur = QtConcurrent::run([] {
            Document d(MiseEnPage::a4(true));
            QImage img(50, 50, QImage::Format_ARGB32);
            img.fill(Qt::darkGreen);
            d.ajouter(Image{img, {2 * CM, 2 * CM}});
            d.ajouter(Filet{});
            d.ajouter(tableau_articles(3));
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            const Resultat r = d.ecrire(b);
            return r.ok && b.data().startsWith("%PDF");
        });
        QVERIFY(futur.result());
    }

    // A printer gets the pages the PDF has; a printer nobody named, or one
    // that cannot start, is refused in French, never left to the default.
    void imprimer()
    {
        Document d;
        d.ajouter(Paragraphe(QStringLiteral("Bon de livraison"), style_titre()));
        d.ajouter(tableau_articles(120));
        const QString pdf = chemin(QStringLiteral("ecrit.pdf"));
        QVERIFY(d.enregistrer(pdf).ok);

        // A printer of its own resolution (600 dpi, a file here): the pages
        // are the PDF's, drawn alike, not only holding its words.
        QPrinter fichier(QPrinter::HighResolution);
        fichier.setOutputFormat(QPrinter::PdfFormat);
        fichier.setResolution(600);
        fichier.setOutputFileName(chemin(QStringLiteral("imprime.pdf")));
        const Resultat r = d.imprimer(fichier, QStringLiteral("Bon"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.chemin, fichier.outputFileName());
        QCOMPARE(r.pages, test_support::pages_pdf(pdf));
        for (int p = 1; p <= r.pages; ++p) {
            QCOMPARE(test_support::texte_pdf(fichier.outputFileName(), p), test_support::texte_pdf(pdf, p));
            const double ecart = test_support::part_des_pixels_differents(
                test_support::image_pdf(fichier.outputFileName(), p, 100), test_support::image_pdf(pdf, p, 100));
            QVERIFY2(ecart < 0.002, qPrintable(QStringLiteral("page %1 : %2 % des points diffèrent").arg(p).arg(ecart * 100)));
        }

        QPrinter sans_nom;
        sans_nom.setOutputFormat(QPrinter::NativeFormat);
        sans_nom.setPrinterName(QString());
        QCOMPARE(d.imprimer(sans_nom, QStringLiteral("Bon")).message,
                 QStringLiteral("Aucune imprimante n'est choisie : le document n'a pas été imprimé."));

        // A missing folder is made, as a PDF's is; one that cannot be is said.
        QPrinter dossier_absent;
        dossier_absent.setOutputFormat(QPrinter::PdfFormat);
        dossier_absent.setOutputFileName(chemin(QStringLiteral("absent/imprime.pdf")));
        QVERIFY(d.imprimer(dossier_absent, QStringLiteral("Bon")).ok);
        QVERIFY(test_support::pages_pdf(dossier_absent.outputFileName()) > 0);
        QPrinter sous_un_fichier;
        sous_un_fichier.setOutputFormat(QPrinter::PdfFormat);
        sous_un_fichier.setOutputFileName(pdf + QStringLiteral("/imprime.pdf"));
        const Resultat rate = d.imprimer(sous_un_fichier, QStringLiteral("Bon"));
        QVERIFY(!rate.ok);
        QVERIFY2(rate.message.startsWith(QStringLiteral("Impossible de créer le dossier « ")), qPrintable(rate.message));

        // What the print system answers: asked before a page is painted
        // (nothing is sent then), and right after the job.
        int apres = 0;
        ControleImpression refuse_avant{[] { return QStringLiteral("l'imprimante est arrêtée"); }, [&] {
                                            ++apres;
                                            return QString();
                                        }};
        QCOMPARE(d.imprimer(fichier, QStringLiteral("Bon"), refuse_avant).message,
                 QStringLiteral("L'impression sur « %1 » a échoué : l'imprimante est arrêtée.")
                     .arg(QDir::toNativeSeparators(fichier.outputFileName())));
        QCOMPARE(apres, 0);
        ControleImpression refuse_apres{{}, [] { return QStringLiteral("l'imprimante refuse les travaux"); }};
        const Resultat refus = d.imprimer(fichier, QStringLiteral("Bon"), refuse_apres);
        QVERIFY(!refus.ok);
        QVERIFY(refus.message.endsWith(QStringLiteral("a échoué : l'imprimante refuse les travaux.")));
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
