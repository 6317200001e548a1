/*
 * Answers whether a role may open a page and translates the main window's dialog types into page
 * names. One mapping table serves both the translation and the test for known modules, while the
 * decision itself is left to the role table held by GestionnaireAccesSimple.
 */
#include "ui/views/main_window_acces.h"

#include "ui/widgets/boite_texte.h"

#include <QList>
#include <QMessageBox>
#include <QPair>

#include <utility>

GestionnaireAccesSimple::GestionnaireAccesSimple(QString role) : m_role(std::move(role)) {}

bool GestionnaireAccesSimple::peut_acceder(const QString& page_name) const
{
    // Reads this instance's table at each call, so a change made through autorisation() counts
    // from the next check.
    return m_autorisation.est_autorise(m_role, page_name);
}

namespace main_window {

namespace {

const QList<QPair<QString, QString>>& page_mapping()
{
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("vente"), QStringLiteral("ventes")},
        {QStringLiteral("achat"), QStringLiteral("achats")},
        {QStringLiteral("stock"), QStringLiteral("stock")},
        {QStringLiteral("compta"), QStringLiteral("comptabilite")},
        {QStringLiteral("client"), QStringLiteral("clients")},
        {QStringLiteral("fournisseur"), QStringLiteral("fournisseurs")},
        {QStringLiteral("depense"), QStringLiteral("depenses")},
        {QStringLiteral("dashboard"), QStringLiteral("dashboard")},
    };
    return map;
}

} // namespace

QString page_pour(const QString& dialog_type)
{
    for (const auto& [type, page] : page_mapping())
        if (type == dialog_type)
            return page;
    // "parametres" comes back unchanged and still has to pass the role check.
    return dialog_type;
}

bool est_module_connu(const QString& dialog_type)
{
    for (const auto& entry : page_mapping())
        if (entry.first == dialog_type)
            return true;
    return false;
}

void refuser_acces(QWidget* parent)
{
    boite::warning(parent, QStringLiteral("Accès refusé"), QStringLiteral("Vous n'avez pas les droits"));
}

bool verifier_acces(QWidget* parent, const GestionnaireAccesSimple* acces, const QStringList& pages)
{
    // One granted page is enough. A null `acces` or an empty list falls through to the refusal.
    if (acces)
        for (const QString& page : pages)
            if (acces->peut_acceder(page))
                return true;
    refuser_acces(parent);
    return false;
}

} // namespace main_window
