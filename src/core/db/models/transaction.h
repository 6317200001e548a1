#pragma once
// One sum of money the shop receives ("recette") or pays out ("depense"):
// its day, category, amount, payment mode, reference, the row it mirrors
// (an expense: ref_table "charges") and its status ("complet", "annule").
#include "core/db/base.h"

#include <QDate>
#include <QString>

#include <optional>

struct Transaction {
    qint64 id = 0;
    QDate date_transaction;
    QString type_transaction;
    QString categorie;
    double montant = 0.0;
    QString mode_paiement;
    QString description;
    QString reference;
    std::optional<QString> ref_table;
    std::optional<qint64> ref_id;
    QString statut;                     // null when a writer stored none
    std::optional<QString> utilisateur;

    static const Mapper<Transaction>& mapper();
};
