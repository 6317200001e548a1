#pragma once
// Setting up the books: the opening run, the opening balances being entered,
// and the pages of the set-up assistant.
#include "core/signals/payloads.h"

#include <QObject>
#include <QString>

class InitialisationSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void initialisation_debutee();
    void initialisation_terminee(const ResultatInitialisation& resultat);
    void erreur_initialisation(const QString& message);
    void progression(int pourcentage);
    void etape_validee(const QString& etape);
    void ecriture_ouverture_creer(const ResumeEcritureOuverture& ecriture);
    // One line of the opening entry, with the amount as entered.
    void compte_ajoute(const CompteOuverture& ligne);
};

class ComptesInitSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void compte_ajoute(const CompteOuverture& compte);
    void compte_supprime(const QString& code);
    void solde_modifie(const QString& code, qint64 solde);
    void soldes_valides(const SoldesOuverture& soldes);
};

class WizardSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void page_changed(int ancienne_page, int nouvelle_page);
    void page_validee(int page);
    void annule();
    void termine();
};
