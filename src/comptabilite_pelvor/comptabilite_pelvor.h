/*
 * Gathers the accounting library behind a single include by pulling names from its nested
 * namespaces up into comptabilite_pelvor. Using-declarations and aliases create no new types, so
 * comptabilite_pelvor::ChargeurPlanComptable and syscohada::ChargeurPlanComptable are
 * interchangeable, and the nested names stay reachable as well. Two different types cannot share
 * one name in this scope, hence the Err aliases beside the engine's errors; a handler must name
 * the one it means. The export types come from a namespace called exports because export is a C++
 * keyword.
 */
#pragma once
// Comptabilite Pelvor - Moteur comptable SYSCOHADA: one header that offers the
// accounting library's public names in the namespace comptabilite_pelvor.
// ErreurCompteInexistant and ErreurCompteNonImputable are the engine's here; the
// validator's types of those names are offered as ErrCompteInexistant and
// ErrCompteNonImputable.

#include "comptabilite_pelvor/etats/etats.h"
#include "comptabilite_pelvor/export/export.h"
#include "comptabilite_pelvor/modeles/modeles.h"
#include "comptabilite_pelvor/noyau/noyau.h"
#include "comptabilite_pelvor/paiement/paiement.h"
#include "comptabilite_pelvor/services/services.h"
#include "comptabilite_pelvor/stockage/stockage.h"
#include "comptabilite_pelvor/syscohada/syscohada.h"
#include "comptabilite_pelvor/utils/utils.h"

namespace comptabilite_pelvor {

// The text begins and ends with a newline, so printing it already ends the line.
inline constexpr const char *DESCRIPTION = "\nComptabilite Pelvor - Moteur comptable SYSCOHADA\n";
// This is text, so comparing it with == compares pointers, and ordering by characters would put
// 1.10.0 before 1.2.0.
inline constexpr const char *VERSION = "1.0.0";

using noyau::MoteurComptable;

using noyau::ErreurCompteInexistant;
using noyau::ErreurCompteNonImputable;
using noyau::ErreurDateHorsExercice;
using noyau::ErreurEcritureDesequilibree;
using noyau::ErreurExerciceCloture;
using noyau::ErreurMoteur;

using modeles::Compte;
using modeles::Ecriture;
using modeles::Exercice;
using modeles::Journal;
using modeles::LigneEcriture;
using modeles::Tiers;

using syscohada::ChargeurPlanComptable;

using stockage::StockageInterface;
using stockage::StockageMemoire;
using stockage::StockageSQLAlchemy;

using etats::BalanceGenerator;
using etats::BilanGenerator;
using etats::CompteResultatGenerator;
using etats::GrandLivreGenerator;
using etats::JournalGeneralGenerator;

using syscohada::ErreurCompteInvalide;
using syscohada::ErreurNatureCompte;
using syscohada::ValidateurSYSCOHADA;
using ErrCompteNonImputable = syscohada::ErreurCompteNonImputable;
using ErrCompteInexistant = syscohada::ErreurCompteInexistant;

using services::ServiceCloture;
using services::ServiceLettrage;
using services::ServiceSaisie;
using services::ServiceValidation;

using paiement::PaiementBanque;
using paiement::PaiementCaisse;
using paiement::PaiementFactory;
using paiement::PaiementMobileMoney;
using paiement::VirementInterne;

using exports::ExportBanana;
using exports::ExportExcel;
using exports::ExportJSON;
using exports::ExportPDF;
using exports::ExportSQL;

}  // namespace comptabilite_pelvor
