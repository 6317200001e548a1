// The sales journal's invoice on paper, written and printed: its FACTURE /
// CLIENT block on one page, each item row whole on one page under the
// header that page repeats, every figure with its "FCFA" on one line, the
// printer given the same pages as the file, and the details window's view
// saying what the paper says.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/utils/devise_utils.h"
#include "support/captures.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/widgets/components/vente_table.h"

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>

using namespace test_support;

namespace {

// Words of the shops' names and addresses, cycled to `longueur` characters.
QString mots_de(int longueur, const QString& debut = QString())
{
    static const QStringList mots{"Quincaillerie", "du", "Grand", "Marché", "de", "Treichville", "avenue", "rue",
                                  "douze", "porte", "bleue", "face", "pharmacie", "lot", "quarante", "sept"};
    QString t = debut;
    for (int i = 0; t.size() < longueur; ++i)
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + mots.at(i % mots.size());
    return t.left(longueur);
}

void boutique(const QString& nom, const QString& adresse)
{
    session_scope([&](Session& s) {
        Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), nom);
        Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("adresse"), adresse);
        Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("telephone"), QStringLiteral("70 00 11 22"));
    });
}

FicheVente vente_de(int lignes, int longueur_nom)
{
    FicheVente v;
    v.id = 7;
    v.invoice = QStringLiteral("FAC-0007");
    v.date = QStringLiteral("2026-12-26 10:15:00");
    v.client = QStringLiteral("Awa Koné");
    v.client_phone = QStringLiteral("07 00 00 00");
    v.client_address = QStringLiteral("Cocody, Abidjan");
    v.status = QStringLiteral("partial");
    for (int i = 1; i <= lignes; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString nom = longueur_nom <= 20 ? QStringLiteral("Article ") + n
                                               : QStringLiteral("deb") + n + QLatin1Char(' ')
                                                     + mots_de(longueur_nom - 14) + QStringLiteral(" fin") + n;
        const double prix = 1000000.0 * i + 7;
        v.items.push_back({nom, 2.0, prix, 2 * prix});
    }
    v.total = 72000299310.0;
    v.paid = 1500.0;
    v.remaining = v.total - v.paid;
    return v;
}

// The invoice written by the sales journal's "PDF" road, or printed on a
// printer that writes a file.
QString sortie(const FicheVente& v, bool imprimee, const QString& dossier)
{
    QString f = QDir(dossier).filePath(QStringLiteral("imprimee_%1_%2.pdf").arg(v.items.size()).arg(v.client_address.size()));
    if (!imprimee) {
        const SortieFacture s = exporter_facture_pdf(v);
        f = s.ok ? QDir(dossier).filePath(QStringLiteral("enregistree_%1_%2.pdf").arg(v.items.size()).arg(v.client_address.size())) : QString();
        QFile::remove(f);
        if (s.ok && (!QFile::copy(s.chemin, f) || !QFile::remove(s.chemin)))
            f.clear();
    } else {
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(f);
        if (!imprimer_facture(v, imprimante).ok)
            f.clear();
    }
    if (!f.isEmpty())
        garder_fichier(f);
    return f;
}

// A figure with its currency on one line of a laid-out page, not the tail
// of a longer one.
bool sur_une_ligne(const QString& page, const QString& figure)
{
    return page.contains(QRegularExpression(QStringLiteral("(?<!\\d)(?<!\\d )") + QRegularExpression::escape(figure)
                                            + QStringLiteral(" FCFA")));
}

} // namespace

class TstFactureDuJournal : public QObject {
    Q_OBJECT

    TempShopDatabase m_dossier;

private slots:
    // A shop of 500 characters of name and address pushes the block down
    // the first page; customer addresses of growing length walk it over
    // the page's foot: its two halves, its number and its date stay on one
    // page, the items table after it.
    void bloc_sur_une_page_data()
    {
        QTest::addColumn<int>("adresse");
        QTest::addColumn<bool>("bloc_en_page_2");
        for (int n : {300, 1200, 1300, 1400, 1500})
            QTest::addRow("adresse de %d", n) << n << (n >= 1400);
    }
    void bloc_sur_une_page()
    {
        QFETCH(int, adresse);
        QFETCH(bool, bloc_en_page_2);
        boutique(mots_de(500), mots_de(500, QStringLiteral("Lot")));
        FicheVente v = vente_de(3, 20);
        v.client_address = mots_de(adresse, QStringLiteral("Villa"));
        const QString f = sortie(v, false, m_dossier.folder());
        QVERIFY(!f.isEmpty());
        const std::vector<MotPdf> mots = mots_pdf(f);
        const auto pages = [&](const QString& mot) { return pages_ou(mots, [&](const QString& t) { return t == mot; }); };
        const std::vector<int> facture = pages(QStringLiteral("FACTURE"));
        QCOMPARE(facture.size(), std::size_t(1));
        QCOMPARE(pages(QStringLiteral("N°:")), facture);
        QCOMPARE(pages(QStringLiteral("Date:")), facture);
        QCOMPARE(pages(QStringLiteral("CLIENT")), facture);
        QCOMPARE(pages(QStringLiteral("FAC-0007")), facture);
        QCOMPARE(pages(QStringLiteral("Partiel")), facture);
        QCOMPARE(facture.front(), bloc_en_page_2 ? 2 : 1);
        QCOMPARE(pages(QStringLiteral("PRODUIT")).front() >= facture.front(), true);
    }

    // 200 lines named with 500 characters, written and printed: each
    // row's name, quantity and figures on one page, its figures whole on
    // one line, nothing over the header a page repeats or at the sheet's
    // edge, and the sale's total of eleven digits on one line.
    void lignes_entieres_data()
    {
        QTest::addColumn<bool>("imprimee");
        QTest::newRow("enregistrée") << false;
        QTest::newRow("imprimée") << true;
    }
    void lignes_entieres()
    {
        QFETCH(bool, imprimee);
        boutique(QStringLiteral("Quincaillerie Awa"), QStringLiteral("Rue 12, Plateau"));
        const FicheVente v = vente_de(200, 500);
        const QString f = sortie(v, imprimee, m_dossier.folder());
        QVERIFY(!f.isEmpty());
        const std::vector<MotPdf> mots = mots_pdf(f);
        const int nombre = pages_pdf(f);
        QVERIFY(nombre > 20);
        std::vector<QString> pages(std::size_t(nombre) + 1);
        for (int p = 1; p <= nombre; ++p)
            pages[std::size_t(p)] = texte_pdf(f, p);
        QStringList coupees;
        for (int i = 1; i <= 200; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            const auto debut = pages_ou(mots, [&](const QString& m) { return m == QStringLiteral("deb") + n; });
            const auto fin = pages_ou(mots, [&](const QString& m) { return m == QStringLiteral("fin") + n; });
            const QString prix = texte_montant(v.items[std::size_t(i - 1)].price);
            const QString total = texte_montant(v.items[std::size_t(i - 1)].total);
            const bool entiere = debut.size() == 1 && fin == debut && sur_une_ligne(pages[std::size_t(debut.front())], prix)
                                 && sur_une_ligne(pages[std::size_t(debut.front())], total);
            if (!entiere)
                coupees << QStringLiteral("ligne %1").arg(i);
        }
        QVERIFY2(coupees.isEmpty(), qPrintable(coupees.join(QStringLiteral(", "))));
        QVERIFY(sur_une_ligne(pages[std::size_t(nombre)], QStringLiteral("72 000 299 310")));
        QVERIFY(sur_une_ligne(pages[std::size_t(nombre)], QStringLiteral("72 000 297 810")));
        const QStringList defauts = mots_mal_places(mots, {"PRODUIT", "QUANTITÉ", "PRIX", "UNIT.", "TOTAL"});
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.mid(0, 10).join(QLatin1Char('\n'))));
        // Every page numbered at its foot, on the right.
        QStringList sans_numero;
        for (int p = 1; p <= nombre; ++p) {
            const bool numerotee = std::any_of(mots.begin(), mots.end(), [&](const MotPdf& m) {
                return m.page == p && m.texte == QString::number(p) && m.cadre.top() > m.taille_page.height() - 1.5 * 28.35
                       && m.cadre.left() > m.taille_page.width() / 2;
            });
            if (!numerotee)
                sans_numero << QString::number(p);
        }
        QVERIFY2(sans_numero.isEmpty(), qPrintable(QStringLiteral("pages sans numéro : ") + sans_numero.join(QLatin1Char(' '))));
    }

    // The two closing lines on one page, whatever the length of the
    // invoice above them.
    void fin_sur_une_page()
    {
        boutique(QStringLiteral("Quincaillerie Awa"), QStringLiteral("Rue 12, Plateau"));
        QStringList separees;
        for (int lignes = 20; lignes <= 40; ++lignes)
            for (int longueur : {20, 60}) {
                const QString f = sortie(vente_de(lignes, longueur), false, m_dossier.folder());
                QVERIFY(!f.isEmpty());
                const std::vector<MotPdf> mots = mots_pdf(f);
                const auto merci = pages_ou(mots, [](const QString& t) { return t == QStringLiteral("Merci"); });
                const auto slogan = pages_ou(mots, [](const QString& t) { return t == QStringLiteral("partenaire"); });
                if (merci.size() != 1 || slogan != merci)
                    separees << QStringLiteral("%1 lignes de %2").arg(lignes).arg(longueur);
            }
        QVERIFY2(separees.isEmpty(), qPrintable(separees.join(QStringLiteral(", "))));
    }

    // The printer takes the pages the file has: the same words on each.
    void imprimee_comme_enregistree()
    {
        boutique(mots_de(500), mots_de(500, QStringLiteral("Lot")));
        const FicheVente v = vente_de(60, 500);
        const QString enregistree = sortie(v, false, m_dossier.folder());
        const QString imprimee = sortie(v, true, m_dossier.folder());
        QVERIFY(!enregistree.isEmpty() && !imprimee.isEmpty());
        QCOMPARE(pages_pdf(imprimee), pages_pdf(enregistree));
        QVERIFY(pages_pdf(enregistree) > 5);
        for (int p = 1; p <= pages_pdf(enregistree); ++p)
            QCOMPARE(texte_pdf(imprimee, p, false).simplified(), texte_pdf(enregistree, p, false).simplified());
    }

    // The details window shows the invoice as rich text: it says what the
    // paper says, figures and badge included (the paper leaves out the
    // pictograms its font has no glyph for).
    void vue_comme_papier_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("paye");
        QTest::newRow("payée") << "paid" << 45000.0;
        QTest::newRow("en attente") << "pending" << 0.0;
        QTest::newRow("partielle") << "partial" << 20000.0;
        QTest::newRow("sans badge") << "autre" << 45000.0;
    }
    void vue_comme_papier()
    {
        QFETCH(QString, status);
        QFETCH(double, paye);
        boutique(QStringLiteral("Quincaillerie Awa"), QStringLiteral("Rue 12, Plateau"));
        FicheVente v = vente_de(3, 20);
        v.status = status;
        v.total = 45000;
        v.paid = paye;
        v.remaining = v.total - paye;
        const auto mots = [](const QString& texte) {
            QStringList l;
            for (QString m : texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                m.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
                if (m.contains(QRegularExpression(QStringLiteral("[\\w°]"))))
                    l << m;
            }
            std::sort(l.begin(), l.end());
            return l;
        };
        QTextDocument vue;
        vue.setHtml(generer_facture_html(v));
        const QString f = sortie(v, false, m_dossier.folder());
        QVERIFY(!f.isEmpty());
        QCOMPARE(pages_pdf(f), 1);
        // The paper also numbers its page, at its foot.
        QStringList papier = mots(texte_pdf(f, 0, false));
        QVERIFY(papier.removeOne(QStringLiteral("1")));
        QCOMPARE(papier, mots(vue.toPlainText()));
    }
};

QTEST_MAIN(TstFactureDuJournal)
#include "tst_facture_du_journal.moc"
