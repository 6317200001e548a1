#pragma once
// Configuration globale des modes de paiement: the five ways money is paid in
// the shop. A mode travels as its code, is shown as its label, and three
// flags tell its effect: cash register, supplier debt, customer debt.
// Nothing here fails on an unknown code or label.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ComportementPaiement {
    bool caisse = false;
    bool dette_fournisseur = false;
    bool dette_client = false;
    bool operator==(const ComportementPaiement&) const = default;
};

class ModesPaiement {
public:
    ModesPaiement() = delete;

    static inline const QString ESPECES = QStringLiteral("ESPECES");
    static inline const QString BANQUE = QStringLiteral("BANQUE");
    static inline const QString MOBILE_MONEY = QStringLiteral("MOBILE_MONEY");
    static inline const QString CREDIT = QStringLiteral("CREDIT");
    static inline const QString CREDIT_PARTIEL = QStringLiteral("CREDIT_PARTIEL");

    // code -> label, in display order.
    static const QList<QPair<QString, QString>>& LABELS();
    static const QStringList& LISTE_COMPLETE();
    // code -> effect flags, in display order.
    static const QList<QPair<QString, ComportementPaiement>>& COMPORTEMENT();

    // The label of a known code; any other value comes back unchanged.
    static QString get_label(const QString& mode);
    // The flags of a known code; all false for any other value.
    static ComportementPaiement get_comportement(const QString& mode);
    static bool impacte_caisse(const QString& mode);
    static bool impacte_dette_fournisseur(const QString& mode);
    static bool impacte_dette_client(const QString& mode);
    // The five labels, in display order (a new list at each call).
    static QStringList get_liste_pour_combo();
    // The code whose label equals `label` as a whole text; ESPECES otherwise.
    static QString mode_from_label(const QString& label);

    // Why a money road turns `mode` away, empty when it takes it. Every road
    // (sale, purchase, expense, payments, till) refuses a code outside the
    // five: nothing would reach the till while the books post to cash. A
    // payment of a debt and a till movement move money now, so with
    // `argent_verse` a credit mode is refused as well.
    static QString refus_mode(const QString& mode, bool argent_verse = false);
};
