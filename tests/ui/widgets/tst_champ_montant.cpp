// An amount field reads a text the same way under every system locale, and
// a text it cannot read is refused visibly, never taken for another number.
#include "core/utils/devise_utils.h"
#include "support/test_support.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

class TestChampMontant : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;

    static void ajouter_lignes(const char* locale)
    {
        const auto aucun = std::optional<double>();
        struct Cas { const char* texte; std::optional<double> valeur; };
        const Cas cas[] = {
            {"2000,75", 2000.75}, {"1500.5", 1500.5}, {"1 500", 1500.0}, {"15000", 15000.0}, {"abc", aucun},
            {"15,000", 15000.0},  {"1.500.000", 1500000.0}, {"1.500,25", 1500.25}, {"1 5000", aucun},
            {"1e5", aucun},       {"", aucun},         {"2000,", aucun},
        };
        for (const Cas& c : cas)
            QTest::addRow("%s « %s »", locale, c.texte) << QString::fromLatin1(locale) << QString::fromUtf8(c.texte)
                                                          << c.valeur;
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void champ_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("valeur");
        ajouter_lignes("C");
        ajouter_lignes("fr_FR");
    }
    // Typed, then left (where a locale validator used to rewrite it).
    void champ()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, valeur);
        QLocale::setDefault(QLocale(locale));

        QWidget fenetre;
        auto* edit = new QLineEdit(&fenetre);
        auto* autre = new QLineEdit(&fenetre);
        inputs::preparer_champ_montant(edit);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        edit->setFocus();
        QTest::keyClicks(edit, texte);
        autre->setFocus();
        QCOMPARE(edit->text(), texte);

        const MontantLu lu = inputs::lire_montant_champ(edit);
        QCOMPARE(lu.valeur, valeur);
        QCOMPARE(lu.erreur.isEmpty(), valeur.has_value());
        QCOMPARE(edit->property(inputs::INVALID).toBool(), !valeur.has_value());
        QCOMPARE(edit->toolTip(), lu.erreur);
    }

    void paiement_data() { champ_data(); }
    // The counter's payment step: what it reads, and whether it lets the
    // sale go on.
    void paiement()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, valeur);
        QLocale::setDefault(QLocale(locale));

        ValidationDialog d(1290.0);
        d.paye_input->setText(texte);
        QCOMPARE(d.montant_paye(), valeur.value_or(0.0));
        const bool couvre = valeur && *valeur >= 1290.0;
        QCOMPARE(d.btn_valider->isEnabled(), couvre);
        QCOMPARE(d.monnaie_frame->isVisibleTo(&d), couvre);
        if (couvre)
            QCOMPARE(d.monnaie_value->text(), texte_montant(*valeur - 1290.0) + QStringLiteral(" FCFA"));
        // An unreadable text says why beside the field.
        QCOMPARE(d.paye_input->toolTip().isEmpty(), valeur.has_value());
    }

    // The whole-franc field follows the same rule and refuses decimals.
    void money_input_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("valeur");
        QTest::newRow("groupes par virgule") << "15,000" << std::optional<double>(15000);
        QTest::newRow("décimales refusées") << "2000,75" << std::optional<double>();
        QTest::newRow("décimales nulles") << "1.500,00" << std::optional<double>(1500);
        QTest::newRow("au-delà du maximum") << "1 000 000 000 000 000" << std::optional<double>();
    }
    void money_input()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, valeur);
        const auto lu = MoneyInput::parse_amount(texte);
        QCOMPARE(lu.has_value(), valeur.has_value());
        if (valeur)
            QCOMPARE(double(*lu), *valeur);
    }
};

QTEST_MAIN(TestChampMontant)
#include "tst_champ_montant.moc"
