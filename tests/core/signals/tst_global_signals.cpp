// The signal hub and the module instances: who owns them, that every group
// carries its payloads intact, and that objects of one name never hear each
// other.
#include "core/signals/global_signals.h"

#include <QHash>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>

namespace {

// Every object a test may emit on or listen to, by name: the hub's groups
// ("ventes"), the module instances ("achat_signals"), the groups of a second,
// hand-built hub ("autre.ventes") and an application object's own AppSignals
// ("propre.app").
class Objets {
public:
    // Every name is registered here, once per object. The map stores plain pointers to members of
    // this same object, so a pointer taken from it is good only while the Objets that gave it is
    // alive; tests keep theirs as a local until their last check.
    Objets()
    {
        // The process hub gets an empty prefix, so its keys stay bare: "ventes" is the process
        // hub's group and "autre.ventes" the same group of the second hub.
        ajouter_hub(QString(), m_process.hub);
        ajouter_hub(QStringLiteral("autre."), m_autre);
        m_objets.insert(QStringLiteral("achat_signals"), &m_process.achats);
        m_objets.insert(QStringLiteral("client_signals"), &m_process.clients);
        m_objets.insert(QStringLiteral("fournisseur_signals"), &m_process.fournisseurs);
        m_objets.insert(QStringLiteral("notification_signals"), &m_process.notifications);
        m_objets.insert(QStringLiteral("propre.app"), &m_app_propre);
    }

    // An unknown name gives a null pointer, not an error, so a test checks the result before using
    // it.
    QObject* objet(const QString& nom) const { return m_objets.value(nom); }

private:
    // Registers the groups of one hub as prefix plus group name. QHash::insert replaces the value
    // of a key that is already there, so two hubs added under one prefix would leave only the
    // second reachable, and the isolation rows would then compare an object with itself.
    void ajouter_hub(const QString& prefixe, GlobalSignals& h)
    {
        // These strings are the names that the data rows use. A group added to the hub can be
        // named in a row only once it is listed here too.
        const QList<std::pair<const char*, QObject*>> groupes = {
            {"app", &h.app}, {"initialisation", &h.initialisation},
            {"comptes_init", &h.comptes_init}, {"wizard", &h.wizard},
            {"produits", &h.produits}, {"categories", &h.categories}, {"stock", &h.stock},
            {"ventes", &h.ventes}, {"clients", &h.clients}, {"fournisseurs", &h.fournisseurs},
            {"tiers", &h.tiers}, {"parametres", &h.parametres}, {"entreprise", &h.entreprise},
            {"utilisateurs", &h.utilisateurs}, {"backup", &h.backup}, {"achats", &h.achats},
            {"depenses", &h.depenses}, {"paiements", &h.paiements}};
        for (const auto& [nom, objet] : groupes)
            m_objets.insert(prefixe + QLatin1String(nom), objet);
    }

    // Holds the single ProcessSignals that a process may have, so two Objets cannot be alive at
    // once, nor one Objets beside a test's own ProcessSignals: the second construction throws.
    ProcessSignals m_process;
    GlobalSignals m_autre;
    AppSignals m_app_propre;
    // Declared last, so it is destroyed first and never outlives the objects it points to.
    QHash<QString, QObject*> m_objets;
};

// Looks a signal up by its bare name, without its parameters. The scan starts at 0 and so covers
// inherited methods as well. The first match wins, which for a signal with default arguments is
// the full form, since moc lists the shortened ones after it. With no match the returned method is
// invalid, and callers find out through isValid().
QMetaMethod signal_nomme(const QObject* objet, const QByteArray& nom)
{
    const QMetaObject* mo = objet->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == nom)
            return m;
    }
    return {};
}

// True when the values have exactly the signal's parameter types, so a row
// states the argument types its signal must declare.
bool memes_types(const QMetaMethod& signal, const QVariantList& valeurs)
{
    // Comparing the counts first keeps the loop below within both the parameter list and the
    // values.
    if (signal.parameterCount() != valeurs.size())
        return false;
    for (int i = 0; i < valeurs.size(); ++i) {
        const QMetaType type = signal.parameterMetaType(i);
        // A QVariant parameter takes any value. Any other type must match exactly, with no
        // conversion: a plain 5 is an int and is refused where the signal declares qint64, which
        // is why rows write id(5).
        if (type != QMetaType::fromType<QVariant>() && valeurs[i].metaType() != type)
            return false;
    }
    return true;
}

// Emits `signal` on `objet` with the values, directly.
bool emettre(QObject* objet, const QMetaMethod& signal, QVariantList valeurs)
{
    // QMetaMethod::invoke takes at most ten arguments, and those left default-constructed count as
    // absent. A signal with two parameters fills args[0] and args[1] and leaves eight empty. The
    // array has no room for an eleventh value.
    std::array<QGenericArgument, 10> args;
    for (int i = 0; i < valeurs.size(); ++i) {
        // For a QVariant parameter the variant itself is the argument; otherwise it is the value
        // inside, under its own type name. Unwrapping in both cases would break the absent user
        // row, whose empty variant has no type name to give. The pointers lead into `valeurs`,
        // this function's own copy, which must not be changed before the call below.
        const bool variant = signal.parameterMetaType(i) == QMetaType::fromType<QVariant>();
        args[i] = variant ? QGenericArgument("QVariant", &valeurs[i])
                          : QGenericArgument(valeurs[i].metaType().name(), valeurs[i].constData());
    }
    // A direct connection emits before invoke returns, so callers can read their spies at once,
    // without an event loop. The result is false when the call could not be made, for instance
    // when the type names do not fit the signature.
    return signal.invoke(objet, Qt::DirectConnection, args[0], args[1], args[2], args[3],
                         args[4], args[5], args[6], args[7], args[8], args[9]);
}

// A whole number as the signals declare their ids and francs.
QVariant id(qint64 valeur) { return QVariant::fromValue(valeur); }

// A fixed instant, so runs do not depend on the clock. The 125 ms are there on purpose: a payload
// that kept only whole seconds would no longer compare equal.
QDateTime moment() { return QDateTime(QDate(2024, 3, 15), QTime(18, 42, 7, 125)); }

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data. Each test
// builds its owner as a local and drops it on return, which lets the next one build its own.
class TestGlobalSignals : public QObject {
    Q_OBJECT

private slots:
    void accessors_follow_the_owner();
    void emission_data();
    void emission();
    void instances_are_isolated_data();
    void instances_are_isolated();
    void same_named_classes_stay_apart();
};

// Walks through the whole life of the owner: before it, the accessors throw; during it, they
// return its members by address; after it, they throw again. The inner block exists to end that
// life in the middle of the test.
void TestGlobalSignals::accessors_follow_the_owner()
{
    // Holds only if no earlier test left a ProcessSignals alive, so an instance kept in a static
    // or in the test class would make this line fail.
    QVERIFY(!ProcessSignals::exists());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, global_signals());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, notification_signals());
    {
        ProcessSignals process;
        // Addresses are compared, not contents: an accessor that returned another object of the
        // same type would not pass.
        QCOMPARE(&global_signals(), &process.hub);
        QCOMPARE(&global_signals().ventes, &process.hub.ventes);
        QCOMPARE(&achat_signals(), &process.achats);
        QCOMPARE(&client_signals(), &process.clients);
        QCOMPARE(&fournisseur_signals(), &process.fournisseurs);
        QCOMPARE(&notification_signals(), &process.notifications);

        // One per process: a second is refused and the first stays in place.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, std::make_unique<ProcessSignals>());
        // The refused construction must neither replace the registered instance nor clear it while
        // unwinding.
        QCOMPARE(&global_signals(), &process.hub);
    }
    QVERIFY(!ProcessSignals::exists());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, achat_signals());
}

// Each row names an object known to Objets, a signal and its arguments in declared order. The C++
// type of each value matters as much as its content, because memes_types compares the types before
// anything is emitted.
void TestGlobalSignals::emission_data()
{
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("valeurs");

    QTest::newRow("app status") << "app" << QByteArray("status_message")
                                << QVariantList{QStringLiteral("Vente enregistrée"), 3000};
    // An empty variant stands for no user. The row passes only if the parameter is declared as
    // QVariant, since an empty variant has no type that could match another one.
    QTest::newRow("app absent user") << "app" << QByteArray("user_logged_in") << QVariantList{QVariant()};

    // Covers a payload with nested data: a struct holding balances, which hold a list of structs.
    // The figures are only carried and compared, not computed by the test.
    ResultatInitialisation resultat;
    resultat.date = QDate(2024, 1, 1);
    resultat.soldes.capital = 100000;
    resultat.soldes.caisse = 100000;
    resultat.soldes.autres = {CompteOuverture{QStringLiteral("2441"), QString(), 50000, QStringLiteral("CREDIT")}};
    resultat.exercice = QStringLiteral("2024");
    resultat.nb_lignes = 2;
    resultat.total_debit = resultat.total_credit = 100000;
    QTest::newRow("initialisation result") << "initialisation" << QByteArray("initialisation_terminee")
                                           << QVariantList{QVariant::fromValue(resultat)};
    QTest::newRow("opening line")
        << "initialisation" << QByteArray("compte_ajoute")
        << QVariantList{QVariant::fromValue(CompteOuverture{QStringLiteral("1011"), QStringLiteral("Capital social"), 100000, QStringLiteral("CREDIT")})};
    QTest::newRow("opening balance") << "comptes_init" << QByteArray("solde_modifie")
                                     << QVariantList{QStringLiteral("5711"), id(250000)};
    QTest::newRow("wizard page") << "wizard" << QByteArray("page_changed") << QVariantList{1, 2};

    // The two numbers differ, so arguments delivered in the wrong order would show.
    QTest::newRow("stock level") << "produits" << QByteArray("stock_modifie") << QVariantList{id(5), id(12)};
    QTest::newRow("category renamed") << "categories" << QByteArray("categorie_modifiee")
                                      << QVariantList{QStringLiteral("Boissons"), QStringLiteral("Boissons fraîches")};
    QTest::newRow("inventory") << "stock" << QByteArray("inventaire_termine")
                               << QVariantList{QVariantMap{{QStringLiteral("ecarts"), 2}}};

    // A sale paid in part: 15000 due and 10000 paid leave 5000 owed by client 3. Its facture_id
    // repeats the 42 sent as first argument.
    DonneesVente vente;
    vente.facture_id = 42;
    vente.montant = 15000;
    vente.montant_paye = 10000;
    vente.mode_paiement = QStringLiteral("CREDIT_PARTIEL");
    vente.client_id = 3;
    vente.utilisateur_id = 1;
    vente.date = moment();
    QTest::newRow("sale validated") << "ventes" << QByteArray("vente_validee")
                                    << QVariantList{id(42), QVariant::fromValue(vente)};
    // Signals are found by string at run time, so the spelling here must equal the declared name
    // letter for letter; the compiler does not check it.
    QTest::newRow("quantity converted") << "ventes" << QByteArray("quantite_converie") << QVariantList{2.5};

    // This group sends the client's id as text and the balance as a whole number, while the
    // "tiers" row below sends a whole id and a floating-point amount. The rows pin down these
    // differences, so the values cannot be swapped between them.
    QTest::newRow("customer balance") << "clients" << QByteArray("solde_client_modifie")
                                      << QVariantList{QStringLiteral("3"), id(2500)};
    QTest::newRow("supplier record") << "fournisseurs" << QByteArray("fournisseur_ajoute")
                                     << QVariantList{QVariantMap{{QStringLiteral("Nom_Fournisseur"), QStringLiteral("SOCOCIM")}}};
    QTest::newRow("customer debt") << "tiers" << QByteArray("dette_client_modifiee") << QVariantList{id(3), 0.0};

    QTest::newRow("setting written") << "parametres" << QByteArray("parametre_modifie")
                                     << QVariantList{QStringLiteral("entreprise.nom_entreprise"), QStringLiteral("Boutique Awa")};
    QTest::newRow("logo") << "entreprise" << QByteArray("logo_modifie") << QVariantList{QStringLiteral("logo.png")};
    QTest::newRow("user connected") << "utilisateurs" << QByteArray("utilisateur_connecte")
                                    << QVariantList{QVariantMap{{QStringLiteral("login"), QStringLiteral("awa")}, {QStringLiteral("role"), QStringLiteral("vendeur")}}};
    QTest::newRow("backup progress") << "backup" << QByteArray("backup_progression") << QVariantList{50};

    // One object serves two rows. QVariant::fromValue copies it, so the changes made after the
    // first row do not reach back into it. This first state is fully paid, 80000 of 80000, with
    // fournisseur_id left untouched.
    DonneesAchat achat;
    achat.id = 7;
    achat.total_montant = 80000;
    achat.montant_paye = 80000;
    achat.date_facture = QDateTime(QDate(2024, 3, 15), QTime(9, 5, 0));
    QTest::newRow("purchase without supplier") << "achats" << QByteArray("achat_cree")
                                               << QVariantList{id(7), QVariant::fromValue(achat)};
    // The second state has a supplier and 30000 paid out of 80000, leaving 50000 due.
    achat.fournisseur_id = 2;
    achat.montant_paye = 30000;
    achat.numero_facture_fournisseur = QStringLiteral("F-2024-118");
    QTest::newRow("module purchase") << "achat_signals" << QByteArray("achat_cree")
                                     << QVariantList{id(7), QVariant::fromValue(achat)};
    // A signal without parameters needs an empty list; memes_types then compares 0 with 0.
    QTest::newRow("purchase history") << "achat_signals" << QByteArray("refresh_historique") << QVariantList{};

    DonneesDepense depense{9, 12500, QStringLiteral("Transport"), QStringLiteral("MOBILE_MONEY"),
                           QDate(2024, 3, 15), QStringLiteral("Livraison"), QString()};
    QTest::newRow("expense") << "depenses" << QByteArray("depense_ajoutee")
                             << QVariantList{id(9), QVariant::fromValue(depense)};

    DonneesPaiementClient dette;   // a debt payment, without invoice, description or reference
    dette.paiement_id = 11;
    dette.client_id = 3;
    dette.client_nom = QStringLiteral("Awa Diallo");
    dette.montant = 10000;
    dette.mode_label = QStringLiteral("Espèces");
    dette.date = moment();
    dette.date_paiement = moment().date();
    dette.nouveau_solde = 0.0;
    QTest::newRow("customer debt payment") << "paiements" << QByteArray("paiement_client_effectue")
                                           << QVariantList{id(11), QVariant::fromValue(dette)};
    // The counterpart of the debt payment above, with an invoice and a reference.
    // numero_facture(7) pads to four digits and gives "FAC-0007".
    DonneesPaiementClient facture;
    facture.paiement_id = 12;
    facture.client_id = 3;
    facture.facture_id = 7;
    facture.facture_numero = DonneesPaiementClient::numero_facture(7);
    facture.montant = 2500.5;
    facture.reference = QStringLiteral("OM-778812");
    facture.date = moment();
    QTest::newRow("customer invoice payment") << "paiements" << QByteArray("paiement_client_effectue")
                                              << QVariantList{id(12), QVariant::fromValue(facture)};
    // Aggregate initialisation follows the order in which the struct declares its fields, so
    // reordering them there changes what this line means.
    DonneesPaiementFournisseur fournisseur{13, 2, QStringLiteral("SOCOCIM"), 7, 50000,
                                           QStringLiteral("BANQUE"), moment()};
    QTest::newRow("supplier payment") << "paiements" << QByteArray("paiement_fournisseur_effectue")
                                      << QVariantList{id(13), QVariant::fromValue(fournisseur)};

    QTest::newRow("module customer debt") << "client_signals" << QByteArray("dette_modifiee") << QVariantList{id(3), 7500.0};
    QTest::newRow("module customer added") << "client_signals" << QByteArray("client_ajoute")
                                           << QVariantList{id(3), QStringLiteral("Awa Diallo")};
    QTest::newRow("module supplier error") << "fournisseur_signals" << QByteArray("erreur")
                                           << QVariantList{QStringLiteral("Fournisseur non trouvé")};
    QTest::newRow("pop-up") << "notification_signals" << QByteArray("show_popup")
                            << QVariantList{QStringLiteral("⚠️ RUPTURE : Riz 25 kg"), QStringLiteral("danger")};
}

// Each signal exists under its name with the declared arguments, and what the
// emitter passes reaches the listener unchanged (custom payloads included).
void TestGlobalSignals::emission()
{
    QFETCH(QString, objet);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, valeurs);

    // A fresh set of objects for each row, so no connection is carried over from the previous one.
    Objets objets;
    QObject* cible = objets.objet(objet);
    // Has to come before signal_nomme, which dereferences the pointer.
    QVERIFY(cible);
    const QMetaMethod methode = signal_nomme(cible, signal);
    QVERIFY2(methode.isValid(), signal.constData());
    // On failure the message is the real signature, which shows which type the row should have
    // used.
    QVERIFY2(memes_types(methode, valeurs), methode.methodSignature().constData());

    // The spy records only what is emitted after it connects, so it must exist before emettre is
    // called.
    QSignalSpy spy(cible, methode);
    QVERIFY(spy.isValid());
    QVERIFY(emettre(cible, methode, valeurs));
    QCOMPARE(spy.size(), 1);
    // Custom payloads are compared through the equality operator of their type. A type without one
    // makes two variants unequal even when they hold the same data, so a new payload needs
    // operator== to pass here.
    QCOMPARE(spy.first(), valeurs);
}

// Each row gives an emitter with its arguments, then a listener with a signal of the same name.
// The arguments fit the emitter only: "client_ajoute" takes a map on the hub but an id and a name
// on the module.
void TestGlobalSignals::instances_are_isolated_data()
{
    QTest::addColumn<QString>("emetteur");
    QTest::addColumn<QByteArray>("signal_emis");
    QTest::addColumn<QVariantList>("valeurs");
    QTest::addColumn<QString>("ecouteur");
    QTest::addColumn<QByteArray>("signal_ecoute");

    const QVariantMap client{{QStringLiteral("Nom"), QStringLiteral("Awa")}};
    const QVariantMap fournisseur{{QStringLiteral("Nom_Fournisseur"), QStringLiteral("SOCOCIM")}};
    // Default payloads are enough, because this test counts emissions and does not look at their
    // content.
    const QVariant achat = QVariant::fromValue(DonneesAchat{});
    const QVariant vente = QVariant::fromValue(DonneesVente{});

    QTest::newRow("hub customers -> module") << "clients" << QByteArray("client_ajoute") << QVariantList{client}
                                             << "client_signals" << QByteArray("client_ajoute");
    QTest::newRow("module customers -> hub") << "client_signals" << QByteArray("client_ajoute") << QVariantList{id(3), QStringLiteral("Awa")}
                                             << "clients" << QByteArray("client_ajoute");
    QTest::newRow("hub suppliers -> module") << "fournisseurs" << QByteArray("fournisseur_ajoute") << QVariantList{fournisseur}
                                             << "fournisseur_signals" << QByteArray("fournisseur_ajoute");
    QTest::newRow("module suppliers -> hub") << "fournisseur_signals" << QByteArray("fournisseur_supprime") << QVariantList{id(2)}
                                             << "fournisseurs" << QByteArray("fournisseur_supprime");
    QTest::newRow("hub purchases -> module") << "achats" << QByteArray("achat_cree") << QVariantList{id(7), achat}
                                             << "achat_signals" << QByteArray("achat_cree");
    QTest::newRow("module purchases -> hub") << "achat_signals" << QByteArray("achat_cree") << QVariantList{id(7), achat}
                                             << "achats" << QByteArray("achat_cree");
    // Here both sides are of the same class and differ only as instances, as in the two AppSignals
    // rows below.
    QTest::newRow("hand-built hub -> hub") << "autre.ventes" << QByteArray("vente_validee") << QVariantList{id(42), vente}
                                           << "ventes" << QByteArray("vente_validee");
    QTest::newRow("own app -> hub app") << "propre.app" << QByteArray("app_started") << QVariantList{}
                                        << "app" << QByteArray("app_started");
    QTest::newRow("hub app -> own app") << "app" << QByteArray("app_closing") << QVariantList{}
                                        << "propre.app" << QByteArray("app_closing");
}

// A listener hears only the very object it connected to.
void TestGlobalSignals::instances_are_isolated()
{
    QFETCH(QString, emetteur);
    QFETCH(QByteArray, signal_emis);
    QFETCH(QVariantList, valeurs);
    QFETCH(QString, ecouteur);
    QFETCH(QByteArray, signal_ecoute);

    Objets objets;
    QObject* source = objets.objet(emetteur);
    QObject* cible = objets.objet(ecouteur);
    QVERIFY(source && cible);
    // Guards the table itself: a row naming one object twice would say nothing about isolation.
    QVERIFY(source != cible);
    const QMetaMethod emis = signal_nomme(source, signal_emis);
    const QMetaMethod ecoute = signal_nomme(cible, signal_ecoute);
    QVERIFY(memes_types(emis, valeurs));

    // The spy on the source is the control. A zero on the listener means something only if the
    // emission is known to have taken place.
    QSignalSpy sur_source(source, emis);
    QSignalSpy sur_cible(cible, ecoute);
    QVERIFY(sur_source.isValid() && sur_cible.isValid());
    QVERIFY(emettre(source, emis, valeurs));
    QCOMPARE(sur_source.size(), 1);
    // Needs no waiting: the emission was direct, so a connected listener would already have been
    // called.
    QCOMPARE(sur_cible.size(), 0);
}

// The two classes of each name are distinct types with distinct meta-objects,
// so neither can pass for the other.
void TestGlobalSignals::same_named_classes_stay_apart()
{
    // The accessors used below throw without a living owner.
    ProcessSignals process;
    // Held as QObject pointers, so that the checks rely on the run-time meta-object and not on the
    // static type.
    QObject* dettes_clients = &client_signals();
    QObject* fiches_clients = &global_signals().clients;
    // className() includes the namespace, which is all that separates the two names. QCOMPARE
    // compares these C strings by content.
    QCOMPARE(dettes_clients->metaObject()->className(), "client::ClientSignals");
    QCOMPARE(fiches_clients->metaObject()->className(), "tiers::ClientSignals");
    // qobject_cast follows the chain of meta-objects and does not compare names, so it yields null
    // between two unrelated classes even when their short names are equal.
    QVERIFY(!qobject_cast<tiers::ClientSignals*>(dettes_clients));
    QVERIFY(!qobject_cast<client::ClientSignals*>(fiches_clients));

    QObject* dettes_fournisseurs = &fournisseur_signals();
    QObject* fiches_fournisseurs = &global_signals().fournisseurs;
    QCOMPARE(dettes_fournisseurs->metaObject()->className(), "fournisseur::FournisseurSignals");
    QCOMPARE(fiches_fournisseurs->metaObject()->className(), "tiers::FournisseurSignals");
    QVERIFY(!qobject_cast<tiers::FournisseurSignals*>(dettes_fournisseurs));
    QVERIFY(!qobject_cast<fournisseur::FournisseurSignals*>(fiches_fournisseurs));
}

// Runs under a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGlobalSignals)
#include "tst_global_signals.moc"
