// An amount field reads a text the same way under every system locale, and
// a text it cannot read is refused visibly, never taken for another number.
#include "core/utils/devise_utils.h"
#include "support/boite_lue.h"
#include "support/test_support.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/stock/stock_initial_widget.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// One row: a text as typed, what a decimal field (a quantity, a price)
// and a whole-FCFA field read from it (none: refused), and what the field
// shows once left when it took the text.
struct Cas {
    const char* texte;
    std::optional<double> decimal;
    std::optional<double> entier;
    const char* vu;
};

const std::optional<double> refuse;

const Cas CAS[] = {
    {"12,5", 12.5, refuse, "12,5"},          // the comma is the decimal mark
    {"10,000", 10000.0, 10000.0, "10 000"},  // a group of three
    {"1 500", 1500.0, 1500.0, "1 500"},
    {"15000", 15000.0, 15000.0, "15 000"},
    {"0,500", 0.5, refuse, "0,5"},           // a lone 0 starts no group
    {"2000,75", 2000.75, refuse, "2 000,75"},
    {"1.500,25", 1500.25, refuse, "1 500,25"},
    {"1.500.000", 1500000.0, 1500000.0, "1 500 000"},
    {"-5", refuse, refuse, ""},              // no sign where none makes sense
    {"1e20", refuse, refuse, ""},            // no exponent
    {"abc", refuse, refuse, ""},
    {"1 5000", refuse, refuse, ""},
    {"2000,", refuse, refuse, ""},
    {"<b>12</b>", refuse, refuse, ""},       // pasted mark-up, named as typed in the refusal
    {"\u202E12", refuse, refuse, ""},        // a pasted right-to-left override turns nothing of the refusal
};

} // namespace

class TestChampMontant : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;

    // Every row under the C and the French locale: the program's default
    // locale is the one Qt's own parsing would follow.
    static void table_des_cas()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("decimal");
        QTest::addColumn<std::optional<double>>("entier");
        QTest::addColumn<QString>("vu");
        for (const char* locale : {"C", "fr_FR"})
            for (const Cas& c : CAS)
                QTest::addRow("%s « %s »", locale, c.texte)
                    << QString::fromLatin1(locale) << QString::fromUtf8(c.texte) << c.decimal << c.entier
                    << QString::fromUtf8(c.vu);
    }

    // A refusal's tooltip as Qt draws it: the text typed as typed, the
    // program's words after it in their order.
    static void bulle_en_ordre(const QString& bulle, const QString& texte)
    {
        // A refusal that does not quote it (a sign) has nothing to keep in order.
        if (!test_support::sans_isolats(test_support::bulle_lue(bulle)).contains(texte))
            return;
        const QStringList fautes = test_support::fautes_de_la_bulle(bulle, {texte});
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1String(" ; "))));
    }

    // `texte` into `edit` as a cashier puts it there: typed, or pasted
    // where no key types it (a direction mark).
    static void saisir(QLineEdit* edit, const QString& texte)
    {
        bool au_clavier = true;
        for (const QChar c : texte)
            au_clavier = au_clavier && c.unicode() < 0x80;
        if (au_clavier) {
            QTest::keyClicks(edit, texte);
            return;
        }
        QGuiApplication::clipboard()->setText(texte);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // Types `texte` into `champ` after a first field took the focus, then
    // leaves it for `autre`.
    static void taper_puis_quitter(QWidget* champ, QLineEdit* edit, QWidget* autre, const QString& texte)
    {
        champ->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        saisir(edit, texte);
        autre->setFocus();
        QCoreApplication::processEvents();
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void champ_data() { table_des_cas(); }
    // A line edit: typed, then left (where a locale validator used to
    // rewrite it). It shows what it read, or keeps a refused text, marked.
    void champ()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, decimal);
        QFETCH(QString, vu);
        QLocale::setDefault(QLocale(locale));

        QWidget fenetre;
        auto* edit = new QLineEdit(&fenetre);
        auto* autre = new QLineEdit(&fenetre);
        autre->move(0, 40);
        inputs::preparer_champ_montant(edit);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        taper_puis_quitter(edit, edit, autre, texte);

        const MontantLu lu = inputs::lire_montant_champ(edit);
        QCOMPARE(lu.valeur, decimal);
        QCOMPARE(edit->text(), decimal ? vu : texte);
        QCOMPARE(lu.erreur.isEmpty(), decimal.has_value());
        QCOMPARE(edit->property(inputs::INVALID).toBool(), !decimal.has_value());
        QCOMPARE(test_support::bulle_lue(edit->toolTip()), lu.erreur);
        if (!decimal)
            bulle_en_ordre(edit->toolTip(), texte);
    }

    void spin_data() { table_des_cas(); }
    // Spin boxes of quantities and of whole FCFA: Qt's own parsing read
    // "12,5" as 125 and "1e20" as 120, and put the last value back on a
    // text it refused. Here the box takes what lire_montant() reads, or
    // keeps the text marked, and lu() (what a dialog asks before it acts)
    // refuses it.
    void spin()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, decimal);
        QFETCH(std::optional<double>, entier);
        QFETCH(QString, vu);
        QLocale::setDefault(QLocale(locale));

        using Genre = inputs::SpinNombre::Genre;
        for (const Genre genre : {Genre::Quantite, Genre::Montant}) {
            const std::optional<double> attendu = genre == Genre::Quantite ? decimal : entier;
            QWidget fenetre;
            auto* spin = new inputs::SpinNombre(genre, &fenetre);
            spin->setRange(0, 1e9);
            spin->setValue(7);
            auto* autre = new QLineEdit(&fenetre);
            autre->move(0, 40);
            fenetre.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
            taper_puis_quitter(spin, spin->findChild<QLineEdit*>(), autre, texte);

            const MontantLu lu = spin->lu();
            QCOMPARE(lu.valeur, attendu);
            if (attendu)
                QCOMPARE(spin->value(), *attendu);
            QCOMPARE(spin->text(), attendu ? vu : texte);
            QCOMPARE(spin->property(inputs::INVALID).toBool(), !attendu.has_value());
            QCOMPARE(spin->toolTip().isEmpty(), attendu.has_value());
            if (!attendu) {
                QCOMPARE(test_support::bulle_lue(spin->toolTip()), lu.erreur);
                bulle_en_ordre(spin->toolTip(), texte);
            }
        }
    }

    // A refused text is named after what the box holds: a quantity box once
    // spoke of "Montant illisible" with the example "1500,50".
    void refus_nomme_ce_qui_est_saisi_data()
    {
        QTest::addColumn<bool>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("raison");
        QTest::newRow("quantité illisible") << true << "2,5 l"
                                            << "Quantité illisible : « \u20682,5 l\u2069 ». Saisissez un nombre, par exemple 3 ou 12,5.";
        QTest::newRow("quantité à exposant") << true << "1e3"
                                             << "Quantité illisible : « \u20681e3\u2069 ». Saisissez un nombre, par exemple 3 ou 12,5.";
        QTest::newRow("quantité vide") << true << "" << "Saisissez une quantité.";
        QTest::newRow("quantité démesurée") << true << "12345678901234567"
                                            << "Quantité trop grande : au plus 999 999 999 999 999.";
        QTest::newRow("montant illisible") << false << "2,5 l"
                                           << "Montant illisible : « \u20682,5 l\u2069 ». Saisissez un nombre, par exemple 15000, "
                                              "15 000 ou 1500,50.";
        QTest::newRow("montant vide") << false << "" << "Saisissez un montant.";
        QTest::newRow("montant démesuré") << false << "12345678901234567"
                                          << "Montant trop grand : au plus 999 999 999 999 999 FCFA.";
    }
    void refus_nomme_ce_qui_est_saisi()
    {
        QFETCH(bool, quantite);
        QFETCH(QString, texte);
        QFETCH(QString, raison);
        using Genre = inputs::SpinNombre::Genre;
        inputs::SpinNombre spin(quantite ? Genre::Quantite : Genre::Montant);
        spin.setRange(0, 1e18);
        spin.findChild<QLineEdit*>()->setText(texte);
        QCOMPARE(spin.lu().erreur, raison);
        if (!texte.isEmpty())
            QCOMPARE(test_support::bulle_lue(spin.toolTip()), raison);   // what the cashier reads beside the box
    }

    void cellule_data() { table_des_cas(); }
    // A table cell edited through the table's own editor.
    void cellule()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texte);
        QFETCH(std::optional<double>, decimal);
        QFETCH(QString, vu);
        QLocale::setDefault(QLocale(locale));

        QTableWidget table(1, 2);
        inputs::preparer_cellules_nombre(&table, {1});
        table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("1")));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.setCurrentCell(0, 1);
        table.editItem(table.item(0, 1));
        auto* editeur = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editeur);
        editeur->selectAll();
        saisir(editeur, texte);
        QTest::keyClick(editeur, Qt::Key_Return);
        QCoreApplication::processEvents();   // the delegate commits on a queued call

        const QTableWidgetItem* item = table.item(0, 1);
        QCOMPARE(inputs::lire_cellule(item->text()).valeur, decimal);
        QCOMPARE(item->text(), decimal ? vu : texte);
        QCOMPARE(item->toolTip().isEmpty(), decimal.has_value());
        QCOMPARE(test_support::bulle_lue(item->toolTip()), inputs::lire_cellule(item->text()).erreur);
        if (!decimal)
            bulle_en_ordre(item->toolTip(), texte);
    }

    void paiement_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<double>>("valeur");
        for (const char* locale : {"C", "fr_FR"})
            for (const Cas& c : CAS)
                QTest::addRow("%s « %s »", locale, c.texte)
                    << QString::fromLatin1(locale) << QString::fromUtf8(c.texte) << c.entier;
    }
    // The counter's payment step, a whole-franc line edit: what it reads,
    // and whether it lets the sale go on.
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
        if (!valeur && !texte.isEmpty())
            bulle_en_ordre(d.paye_input->toolTip(), texte);
    }

    // What is computed from a box follows what its text reads now, at each
    // keystroke: while it cannot be read (letters after digits, a down
    // payment above the total, an emptied box) every figure shows "—",
    // never one computed from the last number the box took. Where Qt writes
    // the text itself (the last value back into an emptied box the keyboard
    // leaves, or over "12abc" stepped up), the figures follow the number it
    // then reads, announced once; a box hidden and shown keeps what was
    // typed, and announces nothing.
    void figures_d_une_saisie_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("geste");   // after the text: "quitter", "monter", "cacher"
        QTest::addColumn<QStringList>("figures");
        const QStringList cloture_illisible{"—"};
        QTest::newRow("clôture, illisible") << "cloture" << "12abc" << "" << cloture_illisible;
        QTest::newRow("clôture, vidée") << "cloture" << "" << "" << cloture_illisible;
        QTest::newRow("clôture, lisible") << "cloture" << "12000" << "" << QStringList{"-300 FCFA"};
        QTest::newRow("clôture, vidée puis quittée") << "cloture" << "" << "quitter" << QStringList{"-11,300 FCFA"};
        QTest::newRow("clôture, illisible puis montée") << "cloture" << "12abc" << "monter" << QStringList{"-12,288 FCFA"};
        const QStringList comptoir_illisible{"—", "Acompte: —", "Reste à payer: —", "💰 — seront ajoutés à la dette"};
        QTest::newRow("comptoir, au-delà du total") << "comptoir" << "20000" << "" << comptoir_illisible;
        QTest::newRow("comptoir, vidé") << "comptoir" << "" << "" << comptoir_illisible;
        QTest::newRow("comptoir, lisible")
            << "comptoir" << "2000" << ""
            << QStringList{"14,500 FCFA", "Acompte: 2,000 FCFA", "Reste à payer: 14,500 FCFA",
                           "💰 14,500 FCFA seront ajoutés à la dette"};
        QTest::newRow("comptoir, vidé puis quitté")
            << "comptoir" << "" << "quitter"
            << QStringList{"15,500 FCFA", "Acompte: 1,000 FCFA", "Reste à payer: 15,500 FCFA",
                           "💰 15,500 FCFA seront ajoutés à la dette"};
        QTest::newRow("comptoir, illisible puis monté")
            << "comptoir" << "12abc" << "monter"
            << QStringList{"16,488 FCFA", "Acompte: 12 FCFA", "Reste à payer: 16,488 FCFA",
                           "💰 16,488 FCFA seront ajoutés à la dette"};
        QTest::newRow("fournisseur, illisible") << "fournisseur" << "2OOO" << "" << QStringList{"—"};
        QTest::newRow("fournisseur, vidé") << "fournisseur" << "" << "" << QStringList{"—"};
        QTest::newRow("fournisseur, lisible") << "fournisseur" << "2000" << "" << QStringList{"14,500 FCFA"};
        QTest::newRow("fournisseur, vidé puis quitté") << "fournisseur" << "" << "quitter" << QStringList{"15,500 FCFA"};
        QTest::newRow("fournisseur, illisible puis monté")
            << "fournisseur" << "12abc" << "monter" << QStringList{"16,488 FCFA"};
        QTest::newRow("stock initial, illisible") << "stock" << "9OO" << "" << QStringList{"—", "—"};
        QTest::newRow("stock initial, vidé") << "stock" << "" << "" << QStringList{"—", "—"};
        QTest::newRow("stock initial, lisible") << "stock" << "1 250,5" << "" << QStringList{"3,752 FCFA", "3,752 FCFA"};
        QTest::newRow("stock initial, vidé puis quitté")
            << "stock" << "" << "quitter" << QStringList{"3,000 FCFA", "3,000 FCFA"};
        QTest::newRow("stock initial, illisible puis monté")
            << "stock" << "12abc" << "monter" << QStringList{"36 FCFA", "36 FCFA"};
        QTest::newRow("stock initial, illisible, caché puis montré") << "stock" << "12abc" << "cacher" << QStringList{"—", "—"};
        QTest::newRow("stock initial, vidé, caché puis montré") << "stock" << "" << "cacher" << QStringList{"—", "—"};
        // The box closed by itself: a window's close only hides its boxes.
        QTest::newRow("stock initial, illisible, fermé puis montré") << "stock" << "12abc" << "fermer" << QStringList{"—", "—"};
        QTest::newRow("stock initial, vidé, fermé puis montré") << "stock" << "" << "fermer" << QStringList{"—", "—"};
    }
    void figures_d_une_saisie()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, texte);
        QFETCH(QString, geste);
        QFETCH(QStringList, figures);
        constexpr double TOTAL = 16500;
        std::unique_ptr<QWidget> w;
        inputs::SpinNombre* champ = nullptr;
        std::function<QStringList()> lues;
        if (fenetre == QStringLiteral("cloture")) {
            auto* d = new ClotureCaisseDialog(nullptr, QDate(2025, 3, 14), 12300, 15000, 2700, 3);
            w.reset(d);
            champ = d->solde_reel_input;
            lues = [d] { return QStringList{d->lbl_ecart->text()}; };
        } else if (fenetre == QStringLiteral("comptoir")) {
            auto* d = new ValidationDialog(TOTAL);
            w.reset(d);
            d->mode_combo->setCurrentIndex(d->mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            champ = d->acompte_input;
            lues = [d] {
                return QStringList{d->reste_value->text(), d->recap_acompte->text(), d->recap_reste->text(),
                                   d->recap_dette->text()};
            };
        } else if (fenetre == QStringLiteral("fournisseur")) {
            auto* d = new achats::PaiementDialog(TOTAL);
            w.reset(d);
            d->combo_mode->setCurrentIndex(d->combo_mode->findData(QStringLiteral("CREDIT_PARTIEL")));
            champ = d->acompte_input;
            lues = [d] { return QStringList{d->reste_value->text()}; };
        } else {
            auto* s = new StockInitialWidget;
            w.reset(s);
            s->set_unites_disponibles({UniteChoix{QStringLiteral("Unité"), std::nullopt}});
            s->lignes.first().quantite->setValue(3);
            champ = s->lignes.first().prix;
            lues = [s] { return QStringList{s->lignes.first().total->text(), s->total_value->text()}; };
        }
        w->show();
        // Active, so that the keyboard can leave the box.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        champ->setFocus();
        QLineEdit* edit = champ->findChild<QLineEdit*>();
        // A number first, then the text typed over it key by key.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1000"));
        QVERIFY(!lues().contains(inputs::FIGURE_ILLISIBLE));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texte);
        const QString tape = edit->text();
        QSignalSpy annonces(champ, &inputs::SpinNombre::saisie_changee);
        if (geste == QStringLiteral("quitter")) {
            QTest::keyClick(champ, Qt::Key_Tab);
            QVERIFY(!champ->hasFocus());
        } else if (geste == QStringLiteral("monter")) {
            QTest::keyClick(champ, Qt::Key_Up);
        } else if (geste == QStringLiteral("cacher")) {
            w->hide();
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QCOMPARE(edit->text(), tape);
        } else if (geste == QStringLiteral("fermer")) {
            champ->close();
            champ->show();
            QCOMPARE(edit->text(), tape);
        }
        QCOMPARE(lues(), figures);
        const bool muet = geste.isEmpty() || geste == QStringLiteral("cacher") || geste == QStringLiteral("fermer");
        QCOMPARE(annonces.count(), muet ? 0 : 1);
    }

    // A unit price keeps its decimals, and says it is an amount when it
    // cannot be read (the purchase line's price, the opening stock's).
    void prix_unitaire()
    {
        inputs::SpinNombre prix(inputs::SpinNombre::Genre::Prix);
        prix.setRange(0, 1e7);
        prix.findChild<QLineEdit*>()->setText(QStringLiteral("1500,50"));
        QCOMPARE(prix.lu().valeur, std::optional<double>(1500.5));
        prix.findChild<QLineEdit*>()->setText(QStringLiteral("9OO"));
        QCOMPARE(prix.lu().erreur, QStringLiteral("Montant illisible : « \u20689OO\u2069 ». Saisissez un nombre, par exemple 15000, "
                                                  "15 000 ou 1500,50."));
    }

    // Once left, a price box shows its cents whole, or none.
    void prix_unitaire_affiche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("vu");
        QTest::newRow("des centimes") << "1500,50" << "1 500,50 FCFA";
        QTest::newRow("un dixième") << "1500,5" << "1 500,50 FCFA";
        QTest::newRow("entier") << "1500" << "1 500 FCFA";
        QTest::newRow("centimes nuls") << "1500,00" << "1 500 FCFA";
    }
    void prix_unitaire_affiche()
    {
        QFETCH(QString, texte);
        QFETCH(QString, vu);
        QWidget fenetre;
        auto* prix = new inputs::SpinNombre(inputs::SpinNombre::Genre::Prix, &fenetre);
        prix->setRange(0, 1e7);
        prix->setSuffix(QStringLiteral(" FCFA"));
        auto* autre = new QLineEdit(&fenetre);
        autre->move(0, 40);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        taper_puis_quitter(prix, prix->findChild<QLineEdit*>(), autre, texte);
        QCOMPARE(prix->text(), vu);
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
