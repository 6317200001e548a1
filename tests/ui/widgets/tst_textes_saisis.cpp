// What a form stores of a text typed or pasted: read once, the same way, by
// every form. Trimmed, control characters gone (a tab a space), the marks
// that turn a text's direction and the invisible spaces gone, the line
// breaks of a text of several lines kept, every script and the joiners as
// typed. The users page and the manual entry's account have their own rows
// in their windows' tests.
#include "core/utils/texte_saisi.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_form_dialog.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/sous_unite_container.h"
#include "ui/widgets/produits/sous_unite_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {

using Formulaire = std::function<QString(const QString& tape)>;

QString produit(const QString& tape, bool sous_unite)
{
    ProductForm f;
    f.show();
    f.nom_input->setText(sous_unite ? QStringLiteral("Riz") : tape);
    f.prix_input->setText(QStringLiteral("5000"));
    SousUniteForm* su = f.sous_unites_widget->sous_unites.first();
    su->nom->setText(sous_unite ? tape : QStringLiteral("Sac"));
    su->facteur->setValue(10);
    QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
    test_support::PiloteModal rien({});
    f.btn_submit->click();
    if (emis.isEmpty())
        return QStringLiteral("(refusé)");
    const QVariantMap d = emis[0][0].toMap();
    return sous_unite ? d.value(QStringLiteral("sous_unites")).toList().value(0).toMap().value(QStringLiteral("nom")).toString()
                      : d.value(QStringLiteral("nom")).toString();
}

} // namespace

Q_DECLARE_METATYPE(Formulaire)

class TstTextesSaisis : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;

private slots:
    void lecteur_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<bool>("lignes");
        QTest::addColumn<QString>("lu");
        QTest::newRow("collé de partout") << QStringLiteral("  \u202EAwa\x01\tTraoré  ") << false << "Awa Traoré";
        QTest::newRow("isolats et plongements") << QStringLiteral("\u2066Awa\u2069 \u202ADiallo\u202C") << false
                                                << "Awa Diallo";
        QTest::newRow("espaces invisibles") << QStringLiteral("\uFEFFadmin\u200B\u2060") << false << "admin";
        QTest::newRow("C1 et DEL") << QStringLiteral("Ets\u0085\u009B Kone\x7F") << false << "Ets Kone";
        QTest::newRow("séquence ESC") << QStringLiteral("Ets\x1B[31mKone") << false << "Ets[31mKone";
        QTest::newRow("fin de ligne sur une ligne") << QStringLiteral("Rue 12\r\nBamako\u2028ACI") << false
                                                    << "Rue 12 Bamako ACI";
        QTest::newRow("fin de ligne gardée") << QStringLiteral(" Rue 12\r\nBamako\u2029ACI\n") << true
                                             << "Rue 12\nBamako\nACI";
        // Kept as typed: another script, the joiners and the direction marks.
        QTest::newRow("arabe") << QStringLiteral("عائشة ديالو") << false << QStringLiteral("عائشة ديالو");
        QTest::newRow("liants") << QStringLiteral("👍\u200D🏽 a\u200Cb \u200Ex\u200F") << false
                                << QStringLiteral("👍\u200D🏽 a\u200Cb \u200Ex\u200F");
        QTest::newRow("vide") << QStringLiteral(" \t\u200B ") << false << "";
    }
    void lecteur()
    {
        QFETCH(QString, tape);
        QFETCH(bool, lignes);
        QFETCH(QString, lu);
        QCOMPARE(lignes ? lire_texte_long(tape) : lire_texte(tape), lu);
    }

    void formulaires_data()
    {
        QTest::addColumn<Formulaire>("formulaire");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("stocke");
        const QString colle = QStringLiteral("  \u202EAwa\x01\tTraoré  ");
        const QString adresse = QStringLiteral(" \u202ERue 12\x07\nBamako ");
        QTest::newRow("produit") << Formulaire([](const QString& t) { return produit(t, false); }) << colle
                                 << "Awa Traoré";
        QTest::newRow("sous-unité") << Formulaire([](const QString& t) { return produit(t, true); }) << colle
                                    << "Awa Traoré";
        QTest::newRow("client") << Formulaire([](const QString& t) {
            ClientFormDialog f;
            f.nom_input->setText(t);
            return f.get_client_data().value(QStringLiteral("Nom")).toString();
        }) << colle << "Awa Traoré";
        QTest::newRow("adresse du client") << Formulaire([](const QString& t) {
            ClientFormDialog f;
            f.adresse_input->setPlainText(t);
            return f.get_client_data().value(QStringLiteral("Adresse")).toString();
        }) << adresse << "Rue 12\nBamako";
        QTest::newRow("fournisseur") << Formulaire([](const QString& t) {
            fournisseur::FournisseurFormDialog f;
            f.nom_input->setText(t);
            return f.get_fournisseur_data().value(QStringLiteral("Nom_Fournisseur")).toString();
        }) << colle << "Awa Traoré";
        QTest::newRow("adresse du fournisseur") << Formulaire([](const QString& t) {
            fournisseur::FournisseurFormDialog f;
            f.adresse_input->setPlainText(t);
            return f.get_fournisseur_data().value(QStringLiteral("Adresse")).toString();
        }) << adresse << "Rue 12\nBamako";
        QTest::newRow("compte de l'assistant") << Formulaire([](const QString& t) {
            SoldesForm f;
            f._ajouter_compte();
            f.autres_fields.last().code->setText(QStringLiteral(" 4111 "));
            f.autres_fields.last().libelle->setText(t);
            f.autres_fields.last().montant->set_value(1000);
            const SoldesOuverture s = f.get_soldes();
            return s.autres.isEmpty() ? QStringLiteral("(rien)") : s.autres.first().code + QLatin1Char('|') + s.autres.first().libelle;
        }) << colle << "4111|Awa Traoré";
    }
    void formulaires()
    {
        QFETCH(Formulaire, formulaire);
        QFETCH(QString, tape);
        QFETCH(QString, stocke);
        QCOMPARE(formulaire(tape), stocke);
    }
};

QTEST_MAIN(TstTextesSaisis)
#include "tst_textes_saisis.moc"
