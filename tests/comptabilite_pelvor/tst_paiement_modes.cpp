// Cash, card and mobile-money modes, the factory that makes them from a name and
// the mixed payment, over the shipped chart. Entries are dated today, so the
// books' year is the current one.

#include "livres_test.h"

#include "comptabilite_pelvor/paiement/mixte.h"

#include <QtTest>
#include <functional>

using namespace comptabilite_pelvor;
using namespace livres_test;
using paiement::OptionsMode;
using paiement::OptionsPaiement;
using paiement::PaiementInterface;
using paiement::PaiementMixte;
using paiement::PaiementResultat;

namespace {
// A mode over the given engine (null: none), made by name through the factory.
std::unique_ptr<PaiementInterface> mode(const QString &nom, MoteurComptable *m, const OptionsMode &o = {}) {
    // The engine is passed as a bare pointer, so each test declares its Livres before the mode and
    // the books outlive it.
    return PaiementFactory::creer(nom, m, o);
}
// Only the name "Awa" shows up in the expected labels. A client's account 411 does not enter the
// lines: the mixed payment below is made with this client and still debits the mode's account
// against 7011.
const Tiers client("C1", "Awa", "CLIENT", "411");
}  // namespace

// QtTest runs the slots in declaration order and calls a slot once per row of the _data slot that
// bears its name. Tests that post build new Livres in their own body, so no row sees the entries
// of another.
class TestPaiementModes : public QObject {
    Q_OBJECT
private slots:
    void paiement_et_remboursement_data();
    void paiement_et_remboursement();
    void refus_data();
    void refus();
    void libelles_data();
    void libelles();
    void fabrique_data();
    void fabrique();
    void fabrique_liste();
    void mixte_paye_chaque_part();
    void mixte_refus_ne_paye_rien_data();
    void mixte_refus_ne_paye_rien();
    void mixte_somme_differente();
};

// OptionsMode is filled by position: bank account, operator, account. The column compte is the
// account the mode must report and debit, and mode_resultat the name its results carry, which
// differs from the requested name for mobile money.
void TestPaiementModes::paiement_et_remboursement_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<OptionsMode>("options");
    QTest::addColumn<QString>("compte");
    QTest::addColumn<QString>("mode_resultat");
    QTest::addColumn<QString>("message");
    QTest::newRow("espèces") << "especes" << OptionsMode{} << "5711" << "especes" << "Paiement en espèces effectué";
    QTest::newRow("carte") << "carte" << OptionsMode{} << "5211" << "carte" << "Paiement par carte effectué";
    QTest::newRow("carte sur 5212") << "carte" << OptionsMode{"5212", {}, {}} << "5212" << "carte"
                                    << "Paiement par carte effectué";
    QTest::newRow("orange money") << "orange_money" << OptionsMode{} << "5712" << "mobile_money_orange_money"
                                  << "Paiement par orange_money effectué";
    // The capital letter is deliberate: the name is matched without regard to case, and the result
    // and the message use the lower-case operator.
    QTest::newRow("wave") << "Wave" << OptionsMode{} << "5713" << "mobile_money_wave" << "Paiement par wave effectué";
    QTest::newRow("moov") << "moov_money" << OptionsMode{} << "5714" << "mobile_money_moov_money"
                          << "Paiement par moov_money effectué";
    // The generic name takes its operator from the second option, so wave here leads to the same
    // account 5713 and the same result name as asking for wave directly.
    QTest::newRow("mobile money générique") << "mobile_money" << OptionsMode{{}, "wave", {}} << "5713"
                                            << "mobile_money_wave" << "Paiement par wave effectué";
    // A given account replaces the operator's own one without changing the operator: the money
    // goes to 5712, which is Orange Money's default, while the mode still calls itself
    // mobile_money_wave.
    QTest::newRow("compte donné") << "wave" << OptionsMode{{}, {}, "5712"} << "5712" << "mobile_money_wave"
                                  << "Paiement par wave effectué";
}

void TestPaiementModes::paiement_et_remboursement() {
    QFETCH(QString, nom);
    QFETCH(OptionsMode, options);
    QFETCH(QString, compte);
    QFETCH(QString, mode_resultat);
    QFETCH(QString, message);
    Livres livres;
    const auto m = mode(nom, &livres.moteur, options);
    QCOMPARE(m->compte_comptable(), compte);

    const PaiementResultat r = m->payer(1000, QStringLiteral("T-1"));
    // The message is optional, hence value_or: on failure the test prints the reason for the
    // refusal instead of a bare false.
    QVERIFY2(r.success, qPrintable(r.message.value_or("")));
    QCOMPARE(r.montant, std::optional<qint64>(1000));
    QCOMPARE(r.mode, mode_resultat);
    QCOMPARE(r.reference, std::optional<QString>("T-1"));
    QCOMPARE(r.message, std::optional<QString>(message));
    QVERIFY(r.ecriture);
    // The text form keeps side, account, amount and line order. For cash it reads "D:5711:1000
    // C:7011:1000": money comes in on the mode's account, the sale is credited.
    QCOMPARE(lignes_texte(r.ecriture->lignes), QStringLiteral("D:%1:1000 C:7011:1000").arg(compte));
    QCOMPARE(r.ecriture->journal, QStringLiteral("BQ"));
    QCOMPARE(r.ecriture->date, QDate::currentDate());
    // Both sides are dereferenced, so contents are compared: the entry handed back must match the
    // last one the engine recorded.
    QCOMPARE(*r.ecriture, *livres.moteur.ecritures.back());

    // The arguments are in the opposite order to payer: reference first, then amount. The refund
    // swaps the sides but keeps the mode's account as the first line, and goes to journal OD
    // instead of BQ.
    const PaiementResultat rb = m->rembourser(QStringLiteral("T-1"), 1000);
    QVERIFY(rb.success);
    QCOMPARE(rb.mode, mode_resultat);
    QCOMPARE(rb.message, std::optional<QString>("Remboursement effectué"));
    QCOMPARE(lignes_texte(rb.ecriture->lignes), QStringLiteral("C:%1:1000 D:7011:1000").arg(compte));
    QCOMPARE(rb.ecriture->journal, QStringLiteral("OD"));
    // A refund adds a second entry; the payment's entry stays in the books.
    QCOMPARE(livres.moteur.ecritures.size(), size_t(2));
}

void TestPaiementModes::refus_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    const char *noms[] = {"especes", "carte", "wave"};
    const char *comptes[] = {"5711", "5211", "5713"};
    // Three modes times seven cases give 21 rows. The two arrays are read with the same index, so
    // a mode and its default account must keep the same position in both.
    for (int i = 0; i < 3; ++i) {
        const QString n = noms[i];
        QTest::addRow("%s zéro", noms[i]) << n << "zero"
                                          << QStringLiteral("La ligne pour le compte %1 n'a ni débit ni crédit").arg(comptes[i]);
        QTest::addRow("%s négatif", noms[i]) << n << "negatif" << "Les montants doivent être positifs";
        QTest::addRow("%s exercice clôturé", noms[i]) << n << "cloture"
                                                      << QStringLiteral("L'exercice %1 est clôturé. Impossible d'enregistrer de nouvelles écritures.")
                                                             .arg(QDate::currentDate().year());
        // Only the start of the message is given, which is enough because refus() compares with
        // startsWith.
        QTest::addRow("%s hors exercice", noms[i]) << n << "hors_exercice" << "Date ";
        QTest::addRow("%s sans moteur", noms[i]) << n << "sans_moteur" << "Aucun moteur comptable : rien n'a été enregistré";
        QTest::addRow("%s remboursement sans montant", noms[i]) << n << "remboursement_sans_montant"
                                                                << "Montant du remboursement manquant : rien n'a été enregistré";
        // This case leaves out the amount as well, so it also settles precedence: the missing
        // engine is reported before the missing amount.
        QTest::addRow("%s remboursement sans moteur", noms[i]) << n << "remboursement_sans_moteur"
                                                               << "Aucun moteur comptable : rien n'a été enregistré";
    }
}

void TestPaiementModes::refus() {
    QFETCH(QString, nom);
    QFETCH(QString, cas);
    QFETCH(QString, message);
    // Books opened for last year make a payment dated today fall outside them; the other cases get
    // the current year, so that only their own fault can cause the refusal.
    Livres livres(cas == "hors_exercice" ? QDate::currentDate().year() - 1 : QDate::currentDate().year());
    if (cas == "cloture") livres.exercice->cloturer();
    // The suffix covers both the payment and the refund without an engine.
    const bool sans_moteur = cas.endsWith("sans_moteur");
    const auto m = mode(nom, sans_moteur ? nullptr : &livres.moteur);
    PaiementResultat r;
    // The cases not named in this chain (closed year, wrong year, no engine) pay an ordinary 1000,
    // so the amount cannot be what is refused.
    if (cas == "zero") r = m->payer(0, "R");
    else if (cas == "negatif") r = m->payer(-500, "R");
    else if (cas == "remboursement_sans_montant" || cas == "remboursement_sans_moteur") r = m->rembourser("R");
    else r = m->payer(1000, "R");
    QVERIFY(!r.success);
    // The message is tested for presence before it is read, since startsWith on an empty optional
    // would be undefined.
    QVERIFY2(r.message && r.message->startsWith(message), qPrintable(r.message.value_or("(aucun)")));
    QVERIFY(!r.ecriture);
    // A refusal is still traceable: it carries the mode's name and the caller's reference, just
    // without an entry.
    QCOMPARE(r.mode, m->nom_mode());
    QCOMPARE(r.reference, std::optional<QString>("R"));
    QVERIFY(livres.moteur.ecritures.empty());
}

// An empty reference or telephone in a row stands for "not given"; libelles() turns it into an
// absent value before paying.
void TestPaiementModes::libelles_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<bool>("avec_client");
    QTest::addColumn<QString>("libelle");
    // The double space is expected: the absent reference leaves an empty place between the fixed
    // parts, and "Client" replaces the missing name.
    QTest::newRow("espèces sans rien") << "especes" << "" << "" << false << "Paiement  - Client";
    QTest::newRow("espèces avec client") << "especes" << "V-12" << "" << true << "Paiement V-12 - Awa";
    // The telephone is supplied on purpose and must not appear, because a card label has no place
    // for it.
    QTest::newRow("carte") << "carte" << "V-12" << "77 000 00 00" << true << "Paiement carte V-12 - Awa";
    QTest::newRow("wave sans rien") << "wave" << "" << "" << false << "Paiement wave ";
    QTest::newRow("wave complet") << "wave" << "R" << "770000000" << true << "Paiement wave R - 770000000 - Awa";
    QTest::newRow("wave téléphone seul") << "wave" << "R" << "770000000" << false << "Paiement wave R - 770000000";
    QTest::newRow("wave client seul") << "wave" << "R" << "" << true << "Paiement wave R - Awa";
}

void TestPaiementModes::libelles() {
    QFETCH(QString, nom);
    QFETCH(QString, reference);
    QFETCH(QString, telephone);
    QFETCH(bool, avec_client);
    QFETCH(QString, libelle);
    Livres livres;
    OptionsPaiement o;
    if (avec_client) o.client = client;
    if (!telephone.isEmpty()) o.telephone = telephone;
    // The mode is a temporary destroyed at the end of this statement, yet the entry is read on the
    // next line, so a result must stay usable after its mode is gone.
    const auto r = mode(nom, &livres.moteur)->payer(100, reference.isEmpty() ? std::nullopt : std::optional(reference), o);
    QCOMPARE(r.ecriture->libelle, libelle);

    // Long labels keep 255 code points, never half of a character beyond the BMP.
    const QString longue = QString(250, 'x') + QStringLiteral("😀😀😀😀😀😀😀😀😀😀");
    // The reference counts 260 code points but 270 UTF-16 units, as each emoji takes a surrogate
    // pair. That is why the limit is measured on toUcs4() and not on size().
    const auto r2 = mode(nom, &livres.moteur)->payer(100, longue, o);
    const QString garde = r2.ecriture->libelle;
    QCOMPARE(garde.toUcs4().size(), 255);
    QVERIFY(!garde.back().isHighSurrogate());
    // No fixed part of a label contains an x, so the text from the first x on is what was kept of
    // the reference. Being a prefix of it shows that the end was cut and that no telephone or
    // client follows.
    QVERIFY(longue.startsWith(garde.mid(garde.indexOf('x'))));
    // So is a refund's, which the store keeps in the same 255 characters.
    const auto r3 = mode(nom, &livres.moteur)->rembourser(longue, 100);
    QCOMPARE(r3.ecriture->libelle.toUcs4().size(), 255);
    // Only the label is shortened; the result returns the reference whole, so a caller can still
    // match it.
    QCOMPARE(r3.reference, std::optional<QString>(longue));
}

void TestPaiementModes::fabrique_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<OptionsMode>("options");
    QTest::addColumn<QString>("erreur");  // empty: created
    QTest::newRow("majuscules") << "ESPECES" << OptionsMode{} << "";
    QTest::newRow("cash") << "Cash" << OptionsMode{} << "";
    QTest::newRow("virement client") << "virement" << OptionsMode{} << "";
    // Names are lower-cased but not trimmed: the leading blank makes the name unknown, and it
    // survives in the message as a second space after the colon.
    QTest::newRow("blanc devant") << " especes" << OptionsMode{} << "Mode de paiement inconnu:  especes";
    QTest::newRow("inconnu") << "CHEQUE" << OptionsMode{} << "Mode de paiement inconnu: cheque";
    // An option the mode has no use for is refused, not silently ignored, and the message names
    // the offending field.
    QTest::newRow("espèces avec option") << "especes" << OptionsMode{"5212", {}, {}}
                                         << "Le mode de paiement especes ne prend pas l'option compte_banque";
    QTest::newRow("carte avec compte") << "carte" << OptionsMode{{}, {}, "5712"}
                                       << "Le mode de paiement carte ne prend pas l'option compte";
    // The name wave already settles the operator, so a second one is an error, whereas
    // mobile_money accepts it.
    QTest::newRow("opérateur donné deux fois") << "wave" << OptionsMode{{}, "moov_money", {}}
                                               << "L'opérateur est déjà fixé par le mode de paiement wave";
    QTest::newRow("mobile money par défaut") << "mobile_money" << OptionsMode{} << "";
}

void TestPaiementModes::fabrique() {
    QFETCH(QString, nom);
    QFETCH(OptionsMode, options);
    QFETCH(QString, erreur);
    if (!erreur.isEmpty()) {
        // The exception is caught by hand because its text matters, not just its type.
        try {
            PaiementFactory::creer(nom, nullptr, options);
            QFAIL("le mode aurait dû être refusé");
        } catch (const ErreurValeur &e) {
            QCOMPARE(e.message(), erreur);
        }
        return;
    }
    // Creation works without an engine; the lack of one is only reported when paying or refunding.
    // Two calls with the same arguments must give two separate objects.
    const auto a = PaiementFactory::creer(nom, nullptr, options);
    const auto b = PaiementFactory::creer(nom, nullptr, options);
    QVERIFY(a && b && a.get() != b.get());
    QVERIFY(!a->moteur_comptable());
    if (nom == "mobile_money") QCOMPARE(a->nom_mode(), QStringLiteral("mobile_money_orange_money"));
}

void TestPaiementModes::fabrique_liste() {
    QStringList modes = PaiementFactory::get_modes_disponibles();
    QCOMPARE(modes, (QStringList{"especes", "caisse", "cash", "carte", "virement", "banque", "orange_money",
                                 "wave", "moov_money", "mobile_money"}));
    // Emptying the caller's list must not reach the factory's own, which still returns its ten
    // names.
    modes.clear();
    QCOMPARE(PaiementFactory::get_modes_disponibles().size(), 10);
}

void TestPaiementModes::mixte_paye_chaque_part() {
    Livres livres;
    PaiementMixte mixte(&livres.moteur);
    // Shares are only queued here; payer() checks their sum (5000 + 3000 + 2000 = 10000) and then
    // posts one entry per share. Options given to a share concern that share, while those given to
    // payer() serve the whole payment.
    mixte.ajouter_paiement("especes", 5000);
    mixte.ajouter_paiement("orange_money", 3000);
    mixte.ajouter_paiement("CARTE", 2000, {"5212", {}, {}});
    OptionsPaiement o;
    o.client = client;
    o.telephone = "770000000";
    const auto r = mixte.payer(10000, QStringLiteral("V-9"), o);
    QCOMPARE(r.size(), size_t(3));
    // Results follow the order in which the shares were added. Each reference is the common one
    // plus the mode's name as typed, so "CARTE" keeps its capitals.
    QCOMPARE(r[0].reference, std::optional<QString>("V-9_especes"));
    QCOMPARE(r[1].reference, std::optional<QString>("V-9_orange_money"));
    QCOMPARE(r[2].reference, std::optional<QString>("V-9_CARTE"));
    for (const auto &p : r) QVERIFY(p.success);
    QCOMPARE(lignes_texte(r[2].ecriture->lignes), QStringLiteral("D:5212:2000 C:7011:2000"));
    QCOMPARE(r[1].ecriture->libelle, QStringLiteral("Paiement orange_money V-9_orange_money - 770000000 - Awa"));
    QCOMPARE(livres.moteur.ecritures.size(), size_t(3));

    // The shares were paid once: they are gone, a second call pays nothing.
    QVERIFY(mixte.paiements.empty());
    // With no share left the sum is 0: a total of 0 matches and returns an empty list, a total of
    // 10000 does not and throws. Repeating the same call therefore cannot post the sale twice.
    QVERIFY(mixte.payer(0).empty());
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, mixte.payer(10000, QStringLiteral("V-9")));
    QCOMPARE(livres.moteur.ecritures.size(), size_t(3));

    mixte.ajouter_paiement("wave", 700);
    mixte.ajouter_paiement("especes", 300);
    // With an empty reference the mode's name stands alone, without a leading underscore.
    const auto sans_ref = mixte.payer(1000, QString());
    QCOMPARE(sans_ref[0].reference, std::optional<QString>("wave"));
    QCOMPARE(sans_ref[1].reference, std::optional<QString>("especes"));
}

void TestPaiementModes::mixte_refus_ne_paye_rien_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");  // of the refused share (the second)
    QTest::newRow("part nulle") << "zero" << "La ligne pour le compte 5713 n'a ni débit ni crédit";
    QTest::newRow("part négative") << "negatif" << "Les montants doivent être positifs";
    // The factory accepts an account without looking it up, so this refusal arrives as a result at
    // payment time and not as an exception.
    QTest::newRow("compte hors plan") << "compte" << "Le compte 5799 n'existe pas dans le plan comptable SYSCOHADA";
    QTest::newRow("sans moteur") << "sans_moteur" << "Aucun moteur comptable : rien n'a été enregistré";
    QTest::newRow("exercice clôturé") << "cloture" << "L'exercice";
}

void TestPaiementModes::mixte_refus_ne_paye_rien() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    Livres livres;
    if (cas == "cloture") livres.exercice->cloturer();
    PaiementMixte mixte(cas == "sans_moteur" ? nullptr : &livres.moteur);
    // The first share makes up the difference so that the sum stays 6000: 6000 + 0, 7000 - 1000 or
    // 5000 + 1000. The check of the total thus passes and the refusal comes from the share itself.
    const qint64 seconde = cas == "zero" ? 0 : cas == "negatif" ? -1000 : 1000;
    mixte.ajouter_paiement("especes", 6000 - seconde);
    mixte.ajouter_paiement("wave", seconde, cas == "compte" ? OptionsMode{{}, {}, "5799"} : OptionsMode{});
    const auto r = mixte.payer(6000, QStringLiteral("V"));
    QCOMPARE(r.size(), size_t(2));
    QVERIFY(!r[0].success && !r[1].success);
    QVERIFY2(r[1].message->startsWith(message), qPrintable(*r[1].message));
    // A missing engine or a closed year strikes the first share too; in the other cases it would
    // have been accepted alone, and it must say that another share stopped it.
    if (cas != "sans_moteur" && cas != "cloture")
        QCOMPARE(r[0].message, std::optional<QString>("Paiement non effectué : une autre part du paiement est refusée"));
    QCOMPARE(r[1].mode, QStringLiteral("mobile_money_wave"));
    QVERIFY(livres.moteur.ecritures.empty());
    QCOMPARE(mixte.paiements.size(), size_t(2));  // kept: nothing was paid

    // An unknown mode is refused before anything is paid.
    PaiementMixte inconnu(&livres.moteur);
    // ajouter_paiement() takes any name; the unknown one surfaces in payer(), as an exception and
    // not as a refused result, and the valid cash share before it must not have been posted.
    inconnu.ajouter_paiement("especes", 500);
    inconnu.ajouter_paiement("cheque", 500);
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, inconnu.payer(1000));
    QVERIFY(livres.moteur.ecritures.empty());
}

void TestPaiementModes::mixte_somme_differente() {
    Livres livres;
    PaiementMixte mixte(&livres.moteur);
    try {
        mixte.payer(10000);
        QFAIL("somme différente");
    } catch (const ErreurValeur &e) {
        QCOMPARE(e.message(), QStringLiteral("Somme des paiements (0) différente du total (10000)"));
    }
    // One unit short is enough to be refused: the comparison has no tolerance. The share stays
    // queued, so the caller can add what is missing and try again.
    mixte.ajouter_paiement("especes", 9999);
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, mixte.payer(10000));
    QVERIFY(livres.moteur.ecritures.empty());
    QCOMPARE(mixte.paiements.size(), size_t(1));
}

// No application object is created, so these tests cannot rely on an event loop. The moc include
// that follows is needed because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestPaiementModes)
#include "tst_paiement_modes.moc"
