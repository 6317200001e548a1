#pragma once
// The accounting JSON document: accounts, entries with their lines, fiscal
// years and third parties, members in a fixed order, amounts as whole-franc
// strings ("250"), dates as YYYY-MM-DD. Shared by the stores' export and
// import; journals are not part of it.

#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/modeles/tiers.h"
#include "comptabilite_pelvor/utils/json_ordonne.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace comptabilite_pelvor::stockage {

struct ContenuDocument {
    std::vector<modeles::Compte> comptes;
    std::vector<modeles::Ecriture> ecritures;
    std::vector<modeles::Exercice> exercices;
    std::vector<modeles::Tiers> tiers;
};

// The document's bytes: 2-space indent, the platform's line end, no final newline.
QByteArray ecrire_document(const ContenuDocument &contenu);

// Reads the whole document before anything is stored. Throws ErreurValeur
// (a missing member is named between single quotes; the record checks keep
// their own messages) and refuses a byte-order mark, a date with a time, a
// `niveau` that is not a whole number and an amount that is not whole francs.
ContenuDocument lire_document(const QByteArray &utf8);

// Reads a file's bytes (ErreurFichier when it cannot be read).
QByteArray lire_fichier(const QString &fichier);
// Writes through a temporary file renamed at the end, so a failed write keeps
// the previous file (ErreurFichier).
void ecrire_fichier(const QString &fichier, const QByteArray &contenu);

// The two console lines of a failed export or import.
void signaler_echec_sauvegarde(const QString &texte);
void signaler_echec_chargement(const QString &texte);

}  // namespace comptabilite_pelvor::stockage
