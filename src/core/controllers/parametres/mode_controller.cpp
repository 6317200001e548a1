/*
 * Keeps the display mode in a single settings row and answers "standard" whenever that row is
 * missing, unreadable or holds an unknown word. Reading and writing find the row through the same
 * lookup, so set_mode changes the row get_mode will read. est_mode guards both directions, and
 * database errors are printed rather than passed on to the caller.
 */
#include "core/controllers/parametres/mode_controller.h"

#include "core/platform/console.h"

#include "core/db/models/parametre.h"
#include "core/db/session.h"

#include <cstdio>
#include <exception>

const QString ModeController::MODE_STANDARD = QStringLiteral("standard");
const QString ModeController::MODE_EXPERT = QStringLiteral("expert");
const QString ModeController::CATEGORIE = QStringLiteral("app");

namespace {

using platform::console;

// The record of the key in any category; the oldest when several exist, so
// that the answer does not change from one call to the next.
std::optional<Parametre> trouver_par_cle(Session& s, const QString& cle)
{
    return Parametre::mapper().first(s, QStringLiteral("cle = ?"), {cle}, QStringLiteral("id"));
}

} // namespace

const QList<QPair<QString, QString>>& ModeController::MODES()
{
    // Built at the first call from the two constants above, so MODES() must not be called from
    // another file's static initialiser, which may run before they are set.
    static const QList<QPair<QString, QString>> modes = {
        {MODE_STANDARD, QStringLiteral("👨💼 Mode Standard")},
        {MODE_EXPERT, QStringLiteral("🧠 Mode Expert")},
    };
    return modes;
}

bool ModeController::est_mode(const QString& mode)
{
    for (const auto& m : MODES())
        if (m.first == mode)
            return true;
    return false;
}

ModeController::ModeController() : m_param_key(QStringLiteral("app_mode")) {}

QString ModeController::get_mode() const
{
    try {
        return session_scope(
            [&](Session& s) {
                const auto p = trouver_par_cle(s, m_param_key);
                // The match is exact: a stored "Expert" reads as "standard", and the row itself is
                // not corrected.
                if (p && est_mode(p->valeur))
                    return p->valeur;
                return MODE_STANDARD;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur lecture mode: ") + QString::fromUtf8(e.what()));
        return MODE_STANDARD;
    }
}

bool ModeController::set_mode(const QString& mode) const
{
    // Checked before a unit of work is opened, so a refused word costs no database access.
    if (!est_mode(mode))
        return false;
    try {
        session_scope([&](Session& s) {
            auto p = trouver_par_cle(s, m_param_key);
            Parametre record;
            if (p) {
                // Starting from the found record keeps its category and type; only the value
                // changes, even when the row sits outside CATEGORIE.
                record = *p;
            } else {
                record.categorie = CATEGORIE;
                record.cle = m_param_key;
                record.type_donnee = QStringLiteral("string");
            }
            record.valeur = mode;
            Parametre::enregistrer(s, record);
        });
        return true;
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur sauvegarde mode: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString ModeController::get_mode_nom(const std::optional<QString>& mode) const
{
    // An empty text counts as given: it is looked up as it is, not replaced by the stored mode,
    // and ends at the plain label below. With a mode given, the database is not read.
    const QString m = mode ? *mode : get_mode();
    for (const auto& entry : MODES())
        if (entry.first == m)
            return entry.second;
    return QStringLiteral("Mode Standard");
}
