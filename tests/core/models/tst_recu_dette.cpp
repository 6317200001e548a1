// The debt-payment receipt: its amount in words, its identity fallbacks and
// what the written receipt says (pdftotext).
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/models/exemples_identite.h"
#include "core/models/recu_dette_dorvik.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"

#include <QDir>
#include <QtTest>

#include <memory>

// Checks the debt receipt from three sides: the amount in words, the company identity as the
// settings change, and the text extracted from a PDF that was really written. Each test and each
// data row gets a new temporary database, because one test drops the settings table. Settings are
// stored through session_scope before the code that reads them is called.
class TestRecuDette : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_base;

private slots:
    void init() { m_base = std::make_unique<test_support::TempShopDatabase>(); }
    // Without this, the assignment in init would build the next database while the previous one
    // still exists.
    void cleanup() { m_base.reset(); }

    void lettres_data()
    {
        // The values below are cast to qint64 because a streamed value must have exactly the
        // column's type.
        QTest::addColumn<qint64>("montant");
        QTest::addColumn<QString>("mots");
        QTest::newRow("0") << qint64(0) << "ZÉRO FRANCS CFA";
        QTest::newRow("1") << qint64(1) << "UN FRANC CFA";
        QTest::newRow("21") << qint64(21) << "VINGT ET UN FRANCS CFA";
        QTest::newRow("71") << qint64(71) << "SOIXANTE ET ONZE FRANCS CFA";
        // VINGT and CENT take their S when they end the number, but not before another numeral:
        // compare 80 with 999.
        QTest::newRow("80") << qint64(80) << "QUATRE-VINGTS FRANCS CFA";
        QTest::newRow("999") << qint64(999) << "NEUF CENT QUATRE-VINGT-DIX-NEUF FRANCS CFA";
        QTest::newRow("1 250 000") << qint64(1250000) << "UN MILLION DEUX CENT CINQUANTE MILLE FRANCS CFA";
        // Round millions take DE before FRANCS; 1 250 000 has thousands after the million and does
        // not.
        QTest::newRow("2 000 000") << qint64(2000000) << "DEUX MILLIONS DE FRANCS CFA";
        QTest::newRow("200 000 000") << qint64(200000000) << "DEUX CENTS MILLIONS DE FRANCS CFA";
        QTest::newRow("-2 500") << qint64(-2500) << "MOINS DEUX MILLE CINQ CENTS FRANCS CFA";
    }
    void lettres()
    {
        QFETCH(qint64, montant);
        QFETCH(QString, mots);
        QCOMPARE(RecuSimple::_montant_en_lettres(montant), mots);
    }

    // Three states in a fixed order: no settings, some settings, no table. The drop comes last
    // because no setting can be stored after it.
    void identite()
    {
        namespace ex = exemples_identite;
        EntrepriseRecu e = RecuSimple::_load_entreprise_info();
        QCOMPARE(e.nom, ex::nom_moyen());
        QCOMPARE(e.ville, ex::ville());
        QCOMPARE(e.logo, ex::logo());
        session_scope([](Session& s) {
            // No nom_entreprise is set, so the shop's name is used instead.
            Parametre::set(s, QStringLiteral("boutique"), QStringLiteral("nom_boutique"), QStringLiteral("Chez Fatou"));
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("ville"), QStringLiteral("Korhogo"));
        });
        e = RecuSimple::_load_entreprise_info();
        QCOMPARE(e.nom, QStringLiteral("Chez Fatou"));
        QCOMPARE(e.ville, QStringLiteral("Korhogo"));
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        e = RecuSimple::_load_entreprise_info();
        // A missing table does not throw. It gives a second set of defaults: the short name, the
        // town as address and no logo.
        QCOMPARE(e.nom, ex::nom_court());
        QCOMPARE(e.adresse, ex::ville());
        QVERIFY(e.logo.isEmpty());
    }

    // One amount in words and in figures; an overpayment's negative balance prints.
    void recu()
    {
        session_scope([](Session& s) {
            // The ampersand and the tag must print as typed, which fails if the name is read as
            // markup.
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Dupont & Fils <b>"));
        });
        QImage logo(600, 100, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        logo.fill(Qt::darkBlue);
        const QString chemin_logo = QDir(m_base->folder()).filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(chemin_logo));
        session_scope([&](Session& s) { Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("logo_path"), chemin_logo); });
        RecuSimple r;
        // The last two figures are the old debt and what remains, 100 000 - 150 000 = -50 000; the
        // test supplies both.
        PaiementRecu p{QStringLiteral("12"), QStringLiteral("15/03/2025"), QStringLiteral("Awa Koné"), 150000,
                       QStringLiteral("Règlement dette"), QStringLiteral("Espèces"), 100000, -50000};
        const QString f = QDir(m_base->folder()).filePath(QStringLiteral("recu.pdf"));
        const docs::Resultat res = r.generer(f, p);
        QVERIFY2(res.ok, qPrintable(res.message));
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase
        // matches even where the layout splits it.
        const QString t = test_support::texte_pdf(f).simplified();
        for (const char* attendu : {"Dupont & Fils <b>", "REÇU DE PAIEMENT N° 12", "Date : 15/03/2025", "Client : Awa Koné",
                                    "Reçu la somme de : CENT CINQUANTE MILLE FRANCS CFA", "Soit un montant de : 150,000 FCFA",
                                    "Pour motif : Règlement dette", "Mode de règlement : Espèces", "Ancienne Dette 100,000 FCFA",
                                    "Versement - 150,000 FCFA", "RESTE À PAYER -50,000 FCFA", "Signature du Client",
                                    "Le Caissier / Cachet"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), qPrintable(QString::fromUtf8(attendu) + QStringLiteral(" dans ") + t));
        QCOMPARE(test_support::pages_pdf(f), 1);
        // A second receipt from the same object holds only its own pieces.
        p.numero = QStringLiteral("13");
        // The same file is written again, so a number 12 in it could only come from content kept
        // in r.
        QVERIFY(r.generer(f, p).ok);
        QVERIFY(!test_support::texte_pdf(f).contains(QStringLiteral("N° 12")));
    }
};

QTEST_MAIN(TestRecuDette)
#include "tst_recu_dette.moc"
