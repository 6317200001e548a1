/*
 * Describes the payment modes in three static tables keyed by code: labels, display list and
 * effect flags. The lookups scan them for an exact match and fall back to a fixed answer when
 * nothing fits. The tables are separate, so a new mode needs an entry in each, and refus_mode
 * accepts only what LISTE_COMPLETE holds.
 */
#include "core/config/paiement_config.h"

const QList<QPair<QString, QString>>& ModesPaiement::LABELS()
{
    // Emoji without variation selector: labels are compared as whole texts.
    static const QList<QPair<QString, QString>> labels = {
        {ESPECES, QString::fromUtf8("\U0001F4B5 Esp\u00E8ces")},
        {BANQUE, QString::fromUtf8("\U0001F3E6 Banque")},
        {MOBILE_MONEY, QString::fromUtf8("\U0001F4F1 Mobile Money")},
        {CREDIT, QString::fromUtf8("\U0001F4DD Cr\u00E9dit")},
        {CREDIT_PARTIEL, QString::fromUtf8("\U0001F504 Cr\u00E9dit partiel")},
    };
    return labels;
}

const QStringList& ModesPaiement::LISTE_COMPLETE()
{
    static const QStringList liste = {ESPECES, BANQUE, MOBILE_MONEY, CREDIT, CREDIT_PARTIEL};
    return liste;
}

const QList<QPair<QString, ComportementPaiement>>& ModesPaiement::COMPORTEMENT()
{
    // Flags are positional: caisse, dette_fournisseur, dette_client. CREDIT_PARTIEL sets all
    // three, BANQUE none.
    static const QList<QPair<QString, ComportementPaiement>> table = {
        {ESPECES, {true, false, false}},
        {BANQUE, {false, false, false}},
        {MOBILE_MONEY, {false, false, false}},
        {CREDIT, {false, true, true}},
        {CREDIT_PARTIEL, {true, true, true}},
    };
    return table;
}

QString ModesPaiement::get_label(const QString& mode)
{
    for (const auto& [code, label] : LABELS())
        if (code == mode)
            return label;
    return mode;
}

ComportementPaiement ModesPaiement::get_comportement(const QString& mode)
{
    for (const auto& [code, comportement] : COMPORTEMENT())
        if (code == mode)
            return comportement;
    return {};
}

bool ModesPaiement::impacte_caisse(const QString& mode) { return get_comportement(mode).caisse; }
bool ModesPaiement::impacte_dette_fournisseur(const QString& mode) { return get_comportement(mode).dette_fournisseur; }
bool ModesPaiement::impacte_dette_client(const QString& mode) { return get_comportement(mode).dette_client; }

QStringList ModesPaiement::get_liste_pour_combo()
{
    QStringList labels;
    // Order comes from LISTE_COMPLETE; a code missing from LABELS would appear as its raw code.
    for (const QString& code : LISTE_COMPLETE())
        labels.append(get_label(code));
    return labels;
}

QString ModesPaiement::mode_from_label(const QString& label)
{
    for (const auto& [code, text] : LABELS())
        if (text == label)
            return code;
    // The full label with its emoji is needed: "Banque" alone does not match and gives ESPECES.
    return ESPECES;
}

QString ModesPaiement::refus_mode(const QString& mode, bool argent_verse)
{
    // Tested first, so an unknown code gets this message whatever argent_verse is.
    if (!LISTE_COMPLETE().contains(mode))
        return QStringLiteral("Mode de paiement inconnu : %1").arg(mode);
    // CREDIT is accepted with argent_verse false and refused with it true.
    if (argent_verse && (mode == CREDIT || mode == CREDIT_PARTIEL))
        return QStringLiteral("Un paiement à crédit n'existe pas : choisissez Espèces, Banque ou Mobile Money.");
    return QString();
}
