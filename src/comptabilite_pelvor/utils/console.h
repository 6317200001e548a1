#pragma once
// The console form of the statements: amounts as ",.0f" (commas between groups
// of three digits, a minus sign before a negative amount) and one writer, so
// every printout goes to the same place. The program may route it to its
// logger's console sink; by default it goes to standard output.

#include <QString>
#include <QtGlobal>
#include <functional>

namespace comptabilite_pelvor::utils {

QString montant_console(qint64 montant);

// Writes `texte` as it stands (the caller ends its lines).
void ecrire_console(const QString &texte);

// Replaces the writer (an empty function restores standard output).
void definir_sortie_console(std::function<void(const QString &)> sortie);

}  // namespace comptabilite_pelvor::utils
