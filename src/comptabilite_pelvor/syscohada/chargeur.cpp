/*
 * Turns a JSON chart of accounts into shared account records, then answers filters, trees and a
 * text listing from them in memory. charger works in two phases: the document is decoded, parsed
 * and built into a local list, and the members change only once all of it has passed. The queries
 * read what is held at that moment, so on an empty chart they find nothing. Trees are computed
 * anew on each call from the parent codes, through an index of children, and the listing is
 * printed from those trees.
 */
#include "comptabilite_pelvor/syscohada/chargeur.h"

#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <functional>

namespace comptabilite_pelvor::syscohada {

namespace {

// Builds one account from one element of "comptes"; `rang` is its 1-based row.
// A value of another JSON type than the layout's is refused rather than guessed.
Compte creer_compte(const QJsonValue &element, qsizetype rang) {
    // Row numbers start at 1: the element at index 0 is reported as compte n° 1. This prefix is
    // all an error can cite until the code is known.
    const QString ligne = QStringLiteral("Plan comptable : compte n° %1").arg(rang);
    if (!element.isObject())
        throw ErreurValeur(ligne + QStringLiteral(" : l'élément n'est pas un objet JSON"));
    const QJsonObject obj = element.toObject();

    // A missing code and an empty one end at the same refusal below, while a code of another type,
    // such as the number 411 without quotes, gets its own message.
    QString code;
    if (obj.contains(QLatin1String("code"))) {
        const QJsonValue v = obj.value(QLatin1String("code"));
        if (!v.isString())
            throw ErreurValeur(ligne + QStringLiteral(" : la clé \"code\" doit être un texte"));
        code = v.toString();
    }
    if (code.isEmpty())
        throw ErreurValeur(ligne + QStringLiteral(" : le code du compte est vide"));
    const QString nom = ligne + QStringLiteral(" (code ") + code + QStringLiteral(")");

    // The default serves for an absent key alone: a key present with null is refused, and an empty
    // text is kept as it stands.
    auto texte = [&](const char *cle, const QString &defaut) {
        const QString k = QString::fromLatin1(cle);
        if (!obj.contains(k)) return defaut;
        const QJsonValue v = obj.value(k);
        if (!v.isString())
            throw ErreurValeur(nom + QStringLiteral(" : la clé \"") + k +
                               QStringLiteral("\" doit être un texte"));
        return v.toString();
    };
    // Only a JSON boolean passes: 0, 1 or "true" in quotes is refused, and so is null.
    auto booleen = [&](const char *cle, bool defaut) {
        const QString k = QString::fromLatin1(cle);
        if (!obj.contains(k)) return defaut;
        const QJsonValue v = obj.value(k);
        if (!v.isBool())
            throw ErreurValeur(nom + QStringLiteral(" : la clé \"") + k +
                               QStringLiteral("\" doit valoir true ou false"));
        return v.toBool();
    };

    // Absent and null both mean no parent. An empty text does not: it is stored as a parent code,
    // and the account is then indexed as a child of that code.
    std::optional<QString> parent;
    if (obj.contains(QLatin1String("parent"))) {
        const QJsonValue v = obj.value(QLatin1String("parent"));
        if (v.isString())
            parent = v.toString();
        else if (!v.isNull())
            throw ErreurValeur(nom + QStringLiteral(" : la clé \"parent\" doit être un texte ou null"));
    }

    int niveau = 1;
    if (obj.contains(QLatin1String("niveau"))) {
        const QJsonValue v = obj.value(QLatin1String("niveau"));
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || d < -1e9 || d > 1e9)
            throw ErreurValeur(nom + QStringLiteral(" : la clé \"niveau\" doit être un nombre entier"));
        niveau = static_cast<int>(d);
    }

    // The language does not fix the order in which these arguments are evaluated, so when several
    // keys are faulty, which one the error names may vary.
    return Compte(code, texte("libelle", QString()), texte("nature", QStringLiteral("MIXTE")),
                  texte("sens", QStringLiteral("MIXTE")), parent, niveau,
                  texte("type", QStringLiteral("compte")), booleen("est_mouvement", true),
                  texte("categorie", QStringLiteral("bilan")), booleen("actif", true));
}

// Children of every code, in chart order, so the tree is built in one pass.
QHash<QString, std::vector<CompteRef>> index_enfants(const ComptesOrdonnes &comptes) {
    // Keys are parent codes as written in the rows, whether or not the chart has such an account.
    // An account whose parent is missing lies under a key no node looks up, so it shows in a tree
    // only as the starting point.
    QHash<QString, std::vector<CompteRef>> enfants;
    for (const CompteRef &c : comptes)
        if (c->parent) enfants[*c->parent].push_back(c);
    return enfants;
}

// Builds the subtree depth first; chemin holds the codes from the starting account down to this
// one. If A has parent B and B has parent A, starting at A gives A with the child B, and B's own
// child A is dropped because A is on the path.
NoeudPlan construire_noeud(const Compte &compte,
                           const QHash<QString, std::vector<CompteRef>> &enfants,
                           QSet<QString> &chemin) {
    // The values fill NoeudPlan by position. Several neighbours are texts, so two of them swapped
    // would still compile.
    NoeudPlan noeud{compte.code, compte.libelle, compte.nature, compte.niveau,
                    compte.type, compte.est_mouvement, {}};
    // Parent links that loop back would walk forever; an account already on the
    // path is left out.
    chemin.insert(compte.code);
    auto it = enfants.constFind(compte.code);
    if (it != enfants.constEnd())
        for (const CompteRef &enfant : *it)
            if (!chemin.contains(enfant->code))
                noeud.enfants.push_back(construire_noeud(*enfant, enfants, chemin));
    // Undoes the insertion, so that the path again holds only ancestors when the next sibling is
    // visited.
    chemin.remove(compte.code);
    return noeud;
}

void imprimer_noeud(const NoeudPlan &noeud, int indent, int max_niveau, QString &sortie) {
    sortie += QString(QStringLiteral("  ")).repeated(indent);
    sortie += noeud.est_mouvement ? QStringLiteral("✏️") : QStringLiteral("📁");
    sortie += QLatin1Char(' ') + noeud.code + QStringLiteral(" - ") + noeud.libelle +
              QLatin1Char('\n');
    // Depth is counted from the starting node, not from the account's own niveau. With max_niveau
    // 2 the root (indent 0) prints its children (indent 1), where 1 < 1 stops the descent. The
    // node is written before this test, so a limit of 0 or less still prints each root.
    if (indent < max_niveau - 1)
        for (const NoeudPlan &enfant : noeud.enfants)
            imprimer_noeud(enfant, indent + 1, max_niveau, sortie);
}

}  // namespace

QString ChargeurPlanComptable::chemin_par_defaut() {
    return QStringLiteral(":/comptabilite_pelvor/syscohada/plan_comptable.json");
}

// Only a path not given falls back to the resource; an empty text is kept, and charger then
// reports the file as missing.
ChargeurPlanComptable::ChargeurPlanComptable(std::optional<QString> chemin)
    : chemin_json(chemin ? std::move(*chemin) : chemin_par_defaut()) {}

std::vector<CompteRef> ChargeurPlanComptable::charger() {
    if (!QFileInfo::exists(chemin_json))
        throw ErreurFichier(QStringLiteral("Fichier plan comptable introuvable : ") + chemin_json);

    QFile fichier(chemin_json);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurFichier(QStringLiteral("Impossible de lire le plan comptable ") + chemin_json +
                            QStringLiteral(" : ") + fichier.errorString());
    const QByteArray contenu = fichier.readAll();
    fichier.close();

    const QString origine = QStringLiteral("Plan comptable ") + chemin_json;
    {
        // Decoded only to detect bad bytes: the text is dropped and the parser reads the raw
        // bytes. Stateless makes a sequence cut off at the end of the file an error instead of
        // input awaiting a next call. The decoder skips a leading byte-order mark without error,
        // hence the separate test that follows.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decode = utf8.decode(contenu);
        if (utf8.hasError())
            throw ErreurValeur(origine + QStringLiteral(" : le fichier n'est pas un texte UTF-8 valide"));
    }
    // The file is plain UTF-8: a byte-order mark is a malformed document.
    if (contenu.startsWith("\xEF\xBB\xBF"))
        throw ErreurValeur(origine +
                           QStringLiteral(" : document JSON invalide (marque d'ordre des octets UTF-8 en tête)"));
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(contenu, &erreur);
    if (erreur.error != QJsonParseError::NoError)
        throw ErreurValeur(origine + QStringLiteral(" : document JSON invalide (") +
                           erreur.errorString() + QStringLiteral(", position ") +
                           QString::number(erreur.offset) + QLatin1Char(')'));
    // A list at the top level is valid JSON and gets past the parser, so it is refused here.
    if (!doc.isObject())
        throw ErreurValeur(origine + QStringLiteral(" : le document doit être un objet JSON"));
    const QJsonObject racine = doc.object();

    QJsonObject nouvelles_metadata;
    if (racine.contains(QLatin1String("metadata"))) {
        const QJsonValue v = racine.value(QLatin1String("metadata"));
        if (!v.isObject())
            throw ErreurValeur(origine + QStringLiteral(" : \"metadata\" doit être un objet JSON"));
        nouvelles_metadata = v.toObject();
    }

    // Every row is built before anything is stored, so a faulty file leaves the
    // chart as it was.
    std::vector<Compte> lus;
    // A file without this key is accepted and adds no account.
    if (racine.contains(QLatin1String("comptes"))) {
        const QJsonValue v = racine.value(QLatin1String("comptes"));
        if (!v.isArray())
            throw ErreurValeur(origine + QStringLiteral(" : \"comptes\" doit être une liste JSON"));
        const QJsonArray liste = v.toArray();
        lus.reserve(static_cast<size_t>(liste.size()));
        for (qsizetype i = 0; i < liste.size(); ++i) lus.push_back(creer_compte(liste.at(i), i + 1));
    }

    // metadata is replaced whole, by an empty object when the file has none, whereas accounts from
    // an earlier call stay beside the new ones.
    metadata = nouvelles_metadata;
    for (Compte &c : lus) comptes.inserer(std::make_shared<Compte>(std::move(c)));

    // The count is of accounts held, not rows read: three rows of which two share a code, loaded
    // into an empty chart, give 2.
    utils::ecrire_console(QStringLiteral("✅ %1 comptes chargés depuis %2\n")
                              .arg(comptes.size())
                              .arg(QFileInfo(chemin_json).fileName()));
    return comptes.valeurs();
}

// One pass in chart order; the result shares the chart's records. garder is called only during
// this pass, so the callers' lambdas may capture their parameters by reference.
std::vector<CompteRef> ChargeurPlanComptable::filtrer(
    const std::function<bool(const Compte &)> &garder) const {
    std::vector<CompteRef> resultat;
    for (const CompteRef &c : comptes)
        if (garder(*c)) resultat.push_back(c);
    return resultat;
}

std::vector<CompteRef> ChargeurPlanComptable::get_comptes_by_classe(const QString &classe) const {
    return filtrer([&](const Compte &c) { return c.classe() == classe; });
}

std::vector<CompteRef> ChargeurPlanComptable::get_comptes_by_nature(const QString &nature) const {
    return filtrer([&](const Compte &c) { return c.nature == nature; });
}

std::vector<CompteRef> ChargeurPlanComptable::get_comptes_mouvement() const {
    return filtrer([](const Compte &c) { return c.est_mouvement; });
}

// Direct children only, and the parent itself need not be in the chart. c.parent is tested before
// it is read, as it may be empty.
std::vector<CompteRef> ChargeurPlanComptable::get_enfants(const QString &code_parent) const {
    return filtrer([&](const Compte &c) { return c.parent && *c.parent == code_parent; });
}

std::vector<NoeudPlan> ChargeurPlanComptable::get_arborescence(
    const std::optional<QString> &code_racine) const {
    std::vector<CompteRef> racines;
    if (code_racine) {
        CompteRef c = get_compte(*code_racine);
        if (!c) return {};
        racines.push_back(c);
    } else {
        racines = filtrer([](const Compte &c) { return c.est_racine(); });
    }
    // Indexed once for all the roots: calling get_enfants at each node would scan the whole chart
    // every time.
    const auto enfants = index_enfants(comptes);
    std::vector<NoeudPlan> arbre;
    arbre.reserve(racines.size());
    for (const CompteRef &r : racines) {
        QSet<QString> chemin;
        arbre.push_back(construire_noeud(*r, enfants, chemin));
    }
    return arbre;
}

QString ChargeurPlanComptable::texte_plan(int max_niveau) const {
    QString sortie;
    for (const NoeudPlan &racine : get_arborescence()) {
        imprimer_noeud(racine, 0, max_niveau, sortie);
        sortie += QLatin1Char('\n');
    }
    return sortie;
}

void ChargeurPlanComptable::afficher_plan(int max_niveau) const {
    utils::ecrire_console(texte_plan(max_niveau));
}

}  // namespace comptabilite_pelvor::syscohada
