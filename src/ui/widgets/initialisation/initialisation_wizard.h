#pragma once
// The five-page assistant that sets the books' starting point: welcome, start
// date, opening balances, summary, end. "Terminer" hands the date and the
// balances to the opening controller, which stores the opening entry; the
// wizard closes on success and stays open, saying why, on a refusal.
#include "core/signals/payloads.h"

#include <QDate>
#include <QWizard>
#include <QWizardPage>

class DateInput;
class InitialisationController;
class QLabel;
class SoldesForm;

class PageBienvenue : public QWizardPage {
    Q_OBJECT
public:
    explicit PageBienvenue(QWidget* parent = nullptr);
};

class PageDateExercice : public QWizardPage {
    Q_OBJECT
public:
    explicit PageDateExercice(QWidget* parent = nullptr);
    QDate get_date() const;

    DateInput* date_debut = nullptr;
    QLabel* info_label = nullptr;
};

class PageSoldes : public QWizardPage {
    Q_OBJECT
public:
    explicit PageSoldes(QWidget* parent = nullptr);
    SoldesOuverture get_soldes() const;
    // An amount the form cannot read keeps the user on the page.
    bool validatePage() override;

    SoldesForm* soldes_form = nullptr;
};

class PageResume : public QWizardPage {
    Q_OBJECT
public:
    explicit PageResume(QWidget* parent = nullptr);
    void set_data(const QDate& date_debut, const SoldesOuverture& soldes);
    void initializePage() override;

    QLabel* resume_label = nullptr;

protected:
    // The label's width known at last: the accounts' labels cut to it.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ecrire();

    QDate m_date_debut;
    SoldesOuverture m_soldes;
};

class PageFinal : public QWizardPage {
    Q_OBJECT
public:
    explicit PageFinal(QWidget* parent = nullptr);
    // Once the opening is stored: the page says so.
    void annoncer_reussite();

    QLabel* message_label = nullptr;
};

// What the wizard announces once the opening is stored.
struct DonneesInitialisation {
    QDate date;
    SoldesOuverture soldes;
};

class InitialisationWizard : public QWizard {
    Q_OBJECT
public:
    explicit InitialisationWizard(InitialisationController* controller = nullptr, QWidget* parent = nullptr);

    QDate get_date() const;
    SoldesOuverture get_soldes() const;
    void accept() override;

    InitialisationController* controller = nullptr;
    PageDateExercice* page_date = nullptr;
    PageSoldes* page_soldes = nullptr;
    PageResume* page_resume = nullptr;
    PageFinal* page_final = nullptr;

signals:
    void initialisation_terminee(const DonneesInitialisation& donnees);
};
