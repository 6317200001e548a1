#pragma once
// What the files of the automatic posting service share and no other file
// uses: its log, the user's sentence for a failure of the store, the retry
// on a locked store, the years as shared references and a stored day read
// as a date. Defined in comptabilite_integration.cpp but for the retry, a
// template.
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/stockage/base.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QThread>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace comptabilite_integration_interne {

// The service's one log, whichever of its files writes.
const std::shared_ptr<spdlog::logger>& journal();

// "D 571 3000, C 701 3000": the lines of an entry as the log shows them.
QString lignes_du_journal(const comptabilite_pelvor::modeles::Ecriture& e);

std::string u8(const QString& texte);

// The user's sentence for a failure of the books' store: the driver's text
// goes to the log only.
QString phrase_stockage(const std::exception& e);

// Runs `ecrire`, again on a locked store up to the options' tries (`o`, the
// service's Options) with a pause between two; the last lock and every
// other failure reach the caller. `avant` hears of each new try.
template <class Options, class Ecrire>
void reessayer_si_verrouillee(const Options& o, Ecrire&& ecrire, const std::function<void(int)>& avant = {})
{
    for (int essai = 1;; ++essai) {
        try {
            ecrire();
            return;
        } catch (const comptabilite_pelvor::stockage::ErreurBaseVerrouillee&) {
            if (essai >= o.essais_verrou)
                throw;
            if (avant)
                avant(essai + 1);
            QThread::msleep(ulong(o.attente_verrou_ms));
        }
    }
}

std::vector<comptabilite_pelvor::modeles::ExerciceRef>
en_references(const std::vector<comptabilite_pelvor::modeles::Exercice>& exercices);

QDate date_texte(const QVariant& valeur);

// An entry's id as the store keys it (its 32 hex digits), so the books'
// form and the file's compare; an id no key reads stays as it is.
QString cle_de_l_ecriture(const QString& id);

// Adds the entry's lines to per-account totals.
void ajouter_totaux(QHash<QString, comptabilite_pelvor::modeles::Totaux>& totaux,
                    const comptabilite_pelvor::modeles::Ecriture& e);

} // namespace comptabilite_integration_interne
