/*
 * Keeps the set-up state as text rows of the parametres table, found by category and key, and
 * works out the next set-up action from those rows and the login accounts.
 * demarrer_processus_installation reads the state, seeds the rows when the est_installe marker is
 * not set, and otherwise returns the first step still lacking. The helpers work on a session they
 * are given, so the reads and writes of one operation share one unit of work. Exceptions stop at
 * the method that opened the session and become false, an empty result or the default state.
 */
#include "core/installation_manager.h"

#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QSqlQuery>

#include <spdlog/logger.h>

#include <iostream>

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.installation_manager"));
}

// Shared by the flag writes and the flag tests, so that both keep the same spelling.
const QString VRAI = QStringLiteral("true");

// Local time, ISO 8601 with microseconds, the fraction left out when zero.
QString maintenant_iso()
{
    const QDateTime t = QDateTime::currentDateTime();
    QString texte = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Qt gives milliseconds, so they are scaled by 1000 and padded to six digits: 7 ms becomes
    // ".007000".
    if (const int ms = t.time().msec(); ms != 0)
        texte += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    return texte;
}

std::optional<Parametre> trouver(Session& s, const QString& categorie, const QString& cle)
{
    return Parametre::trouver(s, categorie, cle);
}

// Sets the row's text, creating the row when it is missing.
void ecrire(Session& s, const QString& categorie, const QString& cle, const QString& valeur)
{
    Parametre p = trouver(s, categorie, cle).value_or(Parametre{});
    // An id of 0 means no row was found. Only then are the keys and the type set: an existing row
    // keeps its type_donnee and changes its text alone.
    if (p.id == 0) {
        p.categorie = categorie;
        p.cle = cle;
        p.type_donnee = QStringLiteral("string");
    }
    p.valeur = valeur;
    Parametre::enregistrer(s, p);
}

// A missing row, a null text and an empty text all count as not filled in.
bool rempli(Session& s, const QString& categorie, const QString& cle)
{
    const std::optional<Parametre> p = trouver(s, categorie, cle);
    return p && !p->valeur.isEmpty();
}

// A value of the shop step worth writing: a non-empty text, a number not
// zero, true; null, empty, zero and false are skipped.
std::optional<QString> texte_si_vrai(const QVariant& v)
{
    // A key absent from the step's data arrives here as an invalid variant.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? std::optional<QString>(QStringLiteral("True")) : std::nullopt;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0 ? std::optional<QString>(QString::number(v.toLongLong())) : std::nullopt;
    case QMetaType::Double:
        return v.toDouble() != 0.0 ? std::optional<QString>(QString::number(v.toDouble())) : std::nullopt;
    default: {
        // Text is judged by length alone: the text "0" is kept, while the number 0 is skipped
        // above.
        const QString t = v.toString();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    }
    }
}

} // namespace

InstallationManager::InstallationManager(LecteurComptes comptes)
    : m_comptes(std::move(comptes))
{
    // An empty function would throw when called. The default reader builds its AuthService at each
    // call, so constructing the manager reads no account and each state check sees the current
    // ones.
    if (!m_comptes)
        m_comptes = [] { return AuthService().lister_comptes_connexion(); };
}

std::optional<QString> InstallationManager::get_param(const QString& categorie, const QString& cle) const
{
    try {
        return session_scope([&](Session& s) -> std::optional<QString> {
            const std::optional<Parametre> p = trouver(s, categorie, cle);
            // A null value reads like a missing row, whereas an empty text is returned as a value.
            if (!p || p->valeur.isNull())
                return std::nullopt;
            return p->valeur;
        }, Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur get_param {}.{}: {}", categorie.toStdString(), cle.toStdString(), e.what());
        return std::nullopt;
    }
}

bool InstallationManager::set_param(const QString& categorie, const QString& cle, const QString& valeur) const
{
    try {
        session_scope([&](Session& s) { ecrire(s, categorie, cle, valeur); });
        return true;
    } catch (const std::exception& e) {
        journal()->error("Erreur set_param {}.{}: {}", categorie.toStdString(), cle.toStdString(), e.what());
        return false;
    }
}

// Combines two sources: the parametres rows, read in one session, then the accounts, read after
// it. One account with the role "admin" is enough, and an account without an "actif" value counts
// as active. If either read throws, the whole default state is returned, which says first
// installation.
InstallationManager::Etat InstallationManager::verifier_etat_installation() const
{
    try {
        Etat etat = session_scope([&](Session& s) {
            Etat e;
            // Tested first because the queries below would fail on a base without the table. This
            // return leaves the lambda only: the accounts are still read.
            QSqlQuery q = s.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='parametres'"));
            if (!q.next())
                return e;
            const std::optional<Parametre> marque = trouver(s, QStringLiteral("installation"), QStringLiteral("est_installe"));
            // A missing marker or any text other than "true", such as "1", means a first
            // installation.
            e.premiere_installation = !(marque && marque->valeur == VRAI);
            e.boutique_configuree = rempli(s, QStringLiteral("boutique"), QStringLiteral("nom_boutique")) &&
                                    rempli(s, QStringLiteral("boutique"), QStringLiteral("telephone"));
            int complets = 0;
            complets += rempli(s, QStringLiteral("boutique"), QStringLiteral("nom_boutique")) ? 1 : 0;
            complets += rempli(s, QStringLiteral("boutique"), QStringLiteral("telephone")) ? 1 : 0;
            complets += rempli(s, QStringLiteral("caisse"), QStringLiteral("devise")) ? 1 : 0;
            // Two of the three are enough, so this can be true while boutique_configuree is false:
            // a name and a currency without a telephone give 2.
            e.parametres_complets = complets >= 2;
            return e;
        }, Verrou::Lecture);
        // The administrators live in the login file, not in the shop's.
        for (const QVariantMap& compte : m_comptes())
            if (compte.value(QStringLiteral("role")).toString() == QStringLiteral("admin") &&
                compte.value(QStringLiteral("actif"), true).toBool())
                etat.admin_configure = true;
        return etat;
    } catch (const std::exception& e) {
        journal()->error("Erreur vérification état: {}", e.what());
        return Etat{};
    }
}

bool InstallationManager::initialiser_parametres_installation() const
{
    try {
        // The marker and the other rows are written in one unit of work, so a failure part way
        // does not leave an installation marked without its settings.
        const bool seme = session_scope([&](Session& s) {
            const std::optional<Parametre> marque = trouver(s, QStringLiteral("installation"), QStringLiteral("est_installe"));
            if (marque && marque->valeur == VRAI)
                return false;
            const struct {
                const char* categorie;
                const char* cle;
                QString valeur;
            } lignes[] = {
                {"installation", "est_installe", VRAI},
                {"installation", "date_installation", maintenant_iso()},
                {"installation", "version", QStringLiteral("1.0.0")},
                {"boutique", "nom_boutique", QString(QLatin1String(""))},
                {"boutique", "telephone", QString(QLatin1String(""))},
                {"boutique", "adresse", QString(QLatin1String(""))},
                {"boutique", "ville", QString(QLatin1String(""))},
                {"caisse", "devise", QStringLiteral("FCFA")},
                {"caisse", "seuil_alerte", QStringLiteral("100000")},
                {"caisse", "prefixe_facture", QStringLiteral("FAC")},
                {"affichage", "theme", QStringLiteral("bleu")},
                {"affichage", "langue", QStringLiteral("fr")},
                {"stock", "seuil_alerte_defaut", QStringLiteral("5")},
            };
            for (const auto& l : lignes) {
                const QString categorie = QString::fromLatin1(l.categorie);
                const QString cle = QString::fromLatin1(l.cle);
                // The marker is written in any case; any other row only when
                // missing, so what the shop already typed stays.
                const std::optional<Parametre> p = trouver(s, categorie, cle);
                // A marker row holding "false" exists but must still become "true"; an existing
                // date_installation or devise row is left as it is.
                if (!p || (categorie == QStringLiteral("installation") && cle == QStringLiteral("est_installe")))
                    ecrire(s, categorie, cle, l.valeur);
            }
            return true;
        });
        // Said once committed: a refused commit logs its error alone.
        if (seme)
            journal()->info("✅ Paramètres d'installation initialisés");
        return seme;
    } catch (const std::exception& e) {
        journal()->error("Erreur initialisation paramètres: {}", e.what());
        return false;
    }
}

InstallationManager::Action InstallationManager::demarrer_processus_installation() const
{
    // The state is taken before seeding, and the seeding result does not change the answer. A
    // state read that failed also leads into the first branch, where the seeding tests the marker
    // again and leaves a marked installation alone. Once marked, later calls go on to the shop
    // details, then the administrator.
    const Etat etat = verifier_etat_installation();
    if (etat.premiere_installation) {
        initialiser_parametres_installation();
        return {QStringLiteral("assistant"), true};
    }
    if (!etat.boutique_configuree)
        return {QStringLiteral("config_boutique"), true};
    if (!etat.admin_configure)
        return {QStringLiteral("config_admin"), true};
    return {QStringLiteral("normal"), false};
}

bool InstallationManager::completer_etape_configuration(const QString& etape, const QVariantMap& donnees) const
{
    // An unknown step is refused before a session is opened.
    if (etape != QStringLiteral("boutique") && etape != QStringLiteral("admin"))
        return false;
    try {
        session_scope([&](Session& s) {
            if (etape == QStringLiteral("boutique")) {
                const std::pair<const char*, const char*> correspondance[] = {
                    {"nom", "nom_boutique"}, {"telephone", "telephone"}, {"adresse", "adresse"}, {"ville", "ville"}};
                // Skipped values leave the stored row untouched, so a blank field does not erase
                // an earlier answer: a "nom" given with an empty "ville" writes nom_boutique only,
                // and the step still succeeds.
                for (const auto& [donnee, cle] : correspondance)
                    if (const std::optional<QString> v = texte_si_vrai(donnees.value(QString::fromLatin1(donnee))))
                        ecrire(s, QStringLiteral("boutique"), QString::fromLatin1(cle), *v);
                return;
            }
            // The admin step takes nothing from donnees. verifier_etat_installation looks for an
            // administrator in the accounts, not in this flag.
            ecrire(s, QStringLiteral("installation"), QStringLiteral("admin_configure"), VRAI);
            ecrire(s, QStringLiteral("installation"), QStringLiteral("installation_complete"), VRAI);
        });
        return true;
    } catch (const std::exception& e) {
        std::cout << "❌ Erreur complétion étape " << etape.toStdString() << ": " << e.what() << std::endl;
        return false;
    }
}

QMap<QString, QMap<QString, QVariant>> InstallationManager::get_all_params() const
{
    try {
        return session_scope([&](Session& s) {
            QMap<QString, QMap<QString, QVariant>> tous;
            QSqlQuery q = s.exec(QStringLiteral("SELECT categorie, cle, valeur FROM parametres"));
            // A NULL value becomes an invalid QVariant, distinct from an empty text. If a category
            // and key came up twice, the later row would win.
            while (q.next())
                tous[q.value(0).toString()][q.value(1).toString()] =
                    q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toString());
            return tous;
        }, Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur get_all_params: {}", e.what());
        return {};
    }
}

bool InstallationManager::reset_installation() const
{
    try {
        // Both deletions stand or fall together. With the marker gone, the next state check
        // reports a first installation; the caisse, affichage and stock rows remain, and seeding
        // will keep them.
        session_scope([&](Session& s) {
            s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie = ?"), {QStringLiteral("installation")});
            s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie = ?"), {QStringLiteral("boutique")});
        });
        return true;
    } catch (const std::exception& e) {
        journal()->error("Erreur reset_installation: {}", e.what());
        return false;
    }
}
