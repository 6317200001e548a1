/*
 * Builds the assistant's pages and carries what was typed to the opening controller. The inputs
 * stay in their pages: the summary asks the wizard for the date and balances when it is entered,
 * and `accept()` reads them again for the controller. The balances page has to stop an unreadable
 * amount first, because reading the form turns it into 0. The success text, the signal and the
 * message come only after the controller has answered true.
 */
#include "ui/widgets/initialisation/initialisation_wizard.h"

#include "core/controllers/initialisation_controller.h"
#include "core/db/models/formats.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/inputs/date_input.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const STYLE_INDICE = "QWidget { color: #64748b; font-size: 10pt; }";

// A QLabel guesses by default whether its text is mark-up; fixing the format keeps "\n" as a line
// break and shows the text as written.
QLabel* texte_brut(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The summary's line before its label is laid out, in pixels.
constexpr int LARGEUR_MINIMALE_DU_RESUME = 320;

// What the user typed goes into the summary as text, never as mark-up.
QString echappe(const QString& texte) { return texte.toHtmlEscaped(); }

} // namespace

PageBienvenue::PageBienvenue(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Bienvenue dans l'assistant d'initialisation"));
    setSubTitle(QStringLiteral("Cet assistant va vous aider à configurer votre comptabilité."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texte_brut(QStringLiteral("Vous allez pouvoir :\n\n"
                                                "✅ Définir la date de début de votre exercice\n"
                                                "✅ Saisir les soldes initiaux de vos comptes\n"
                                                "✅ Démarrer votre comptabilité\n\n"
                                                "Cliquez sur Suivant pour continuer."),
                                 this));
}

PageDateExercice::PageDateExercice(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Date de début"));
    setSubTitle(QStringLiteral("Choisissez la date à partir de laquelle vous commencez la comptabilité."));
    auto* layout = new QVBoxLayout(this);
    auto* formulaire = new QFormLayout();
    date_debut = new DateInput(this);
    const QDate aujourd_hui = QDate::currentDate();
    // The proposed date is the first day of the current calendar year, whatever the day the
    // assistant is opened.
    date_debut->set_date(QDate(aujourd_hui.year(), 1, 1));
    formulaire->addRow(QStringLiteral("Date de début:"), date_debut);
    layout->addLayout(formulaire);
    info_label = texte_brut(QStringLiteral("⚠️ Les soldes que vous allez saisir seront ceux à cette date.\n"
                                           "Toutes les écritures après cette date seront à saisir normalement."),
                            this);
    info_label->setStyleSheet(QString::fromLatin1(STYLE_INDICE));
    layout->addWidget(info_label);
}

QDate PageDateExercice::get_date() const { return date_debut->get_date(); }

PageSoldes::PageSoldes(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Soldes initiaux"));
    setSubTitle(QStringLiteral("Saisissez les soldes de vos comptes à la date de début."));
    auto* layout = new QVBoxLayout(this);
    soldes_form = new SoldesForm(this);
    layout->addWidget(soldes_form);
    auto* astuce = new QLabel(QStringLiteral("💡 Astuce: Laissez vide ou 0 si le compte n'a pas de solde."), this);
    astuce->setTextFormat(Qt::PlainText);
    astuce->setStyleSheet(QString::fromLatin1(STYLE_INDICE));
    layout->addWidget(astuce);
}

SoldesOuverture PageSoldes::get_soldes() const { return soldes_form->get_soldes(); }

// QWizard calls this before it leaves the page forward, and false keeps the page current. An empty
// name from the form means that every amount can be read.
bool PageSoldes::validatePage()
{
    const QString champ = soldes_form->champ_illisible();
    if (champ.isEmpty())
        return true;
    boite::warning(this, QStringLiteral("Montant illisible"),
                         QStringLiteral("Le montant du champ « %1 » n'est pas un nombre entier de FCFA.\n"
                                        "Corrigez-le avant de continuer.")
                             .arg(champ));
    return false;
}

PageResume::PageResume(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Résumé"));
    setSubTitle(QStringLiteral("Vérifiez les informations avant de finaliser."));
    auto* layout = new QVBoxLayout(this);
    // The format is left automatic, so the `<b>` and `<br>` written by `ecrire()` are rendered.
    // That is why typed text has to be escaped there.
    resume_label = new QLabel(this);
    resume_label->setWordWrap(true);
    resume_label->installEventFilter(this);
    layout->addWidget(resume_label);
}

// The date and balances are kept as members so that a change of width can write the summary again
// without going back to the form.
void PageResume::set_data(const QDate& date_debut, const SoldesOuverture& soldes)
{
    m_date_debut = date_debut;
    m_soldes = soldes;
    ecrire();
}

bool PageResume::eventFilter(QObject* objet, QEvent* evenement)
{
    // Only a new width changes how the accounts' labels are cut. A rewrite that merely makes the
    // label taller or shorter ends here, so `ecrire()` does not keep calling itself through the
    // resizes it causes. The event is then passed on in either case.
    if (objet == resume_label && evenement->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(evenement)->oldSize().width() != resume_label->width())
        ecrire();
    return QWizardPage::eventFilter(objet, evenement);
}

// Rebuilds the whole text from the two members, the label's font and its width. It runs on new
// data and on a new width, so it must not rely on what an earlier call wrote.
void PageResume::ecrire()
{
    const QDate& date_debut = m_date_debut;
    const SoldesOuverture& soldes = m_soldes;
    // Rich text collapses line feeds and runs of spaces, so this indent does not show; the visible
    // breaks are `<br>` and the visible indents `&nbsp;`.
    const QString retrait = QStringLiteral("\n        ");
    QString texte = retrait + QStringLiteral("<b>Date de début :</b> ") +
                    date_debut.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("<br><br>") + retrait +
                    QStringLiteral("<b>Soldes initiaux :</b><br>") + retrait;
    // These labels are mark-up written here and go in unescaped, unlike the accounts' own labels
    // further down.
    const std::pair<const char*, qint64> lignes[] = {
        {"&nbsp;&nbsp;&nbsp;💼 Capital social: ", soldes.capital},
        {"&nbsp;&nbsp;&nbsp;💰 Caisse: ", soldes.caisse},
        {"&nbsp;&nbsp;&nbsp;🏦 Banque: ", soldes.banque},
        {"&nbsp;&nbsp;&nbsp;👥 Clients: ", soldes.clients},
        {"&nbsp;&nbsp;&nbsp;📦 Fournisseurs: ", soldes.fournisseurs},
        {"&nbsp;&nbsp;&nbsp;📦 Stocks: ", soldes.stocks},
    };
    // Only an amount above 0 gets a line. A negative one is left out of the summary but is still
    // among the balances handed to the controller.
    for (const auto& [libelle, montant] : lignes)
        if (montant > 0)
            texte += QString::fromUtf8(libelle) + grouped_comma(double(montant)) + QStringLiteral(" FCFA<br>");
    // An account's label is cut with "…" to what its line leaves it (a word
    // wider than the label is never wrapped: it would be clipped), isolated
    // so that marks it holds turn nothing around it, then escaped. Until
    // the label is laid out, its line is a narrow one: it is written again
    // at its own width once it has one.
    const QFontMetrics fm(resume_label->font());
    // Qt sets WA_Resized once a widget has been given a size. Before that, its width is a default
    // that says nothing about the layout.
    const int ligne = resume_label->testAttribute(Qt::WA_Resized) ? resume_label->contentsRect().width()
                                                                  : LARGEUR_MINIMALE_DU_RESUME;
    for (const CompteOuverture& autre : soldes.autres)
        if (autre.montant > 0) {
            const QString suite = QStringLiteral(" (") + autre.code + QStringLiteral("): ") +
                                  grouped_comma(double(autre.montant)) + QStringLiteral(" FCFA (") +
                                  (autre.sens == QStringLiteral("DEBIT") ? QStringLiteral("Débit")
                                                                         : QStringLiteral("Crédit")) +
                                  QLatin1Char(')');
            // The code, amount and side are measured whole, and the label alone gives way. On a
            // 320 px line, a prefix and suffix of 200 px leave 120 px for the label. If they take
            // 310 px, 10 px are left, and with an average character of 8 px the floor of 4 × 8 =
            // 32 px is used instead.
            const int reste = ligne - fm.horizontalAdvance(QStringLiteral("    📋 ") + suite);
            const QString libelle = fm.elidedText(autre.libelle, Qt::ElideRight, std::max(reste, fm.averageCharWidth() * 4));
            // Escaping comes after the cut: cutting escaped text could split an entity such as
            // "&amp;" and would measure characters that are not shown. The suffix is escaped too,
            // because it holds the code the user typed.
            texte += QStringLiteral("&nbsp;&nbsp;&nbsp;📋 ") + echappe(boite::isole(libelle)) + echappe(suite) +
                     QStringLiteral("<br>");
        }
    // The page after this one holds "Terminer": the text names the buttons
    // as they read here.
    texte += QStringLiteral("<br>✅ Cliquez sur Suivant, puis sur Terminer pour valider l'initialisation.");
    // Setting a text can make the layout resize the label and bring the event filter back here, so
    // an unchanged text is not set again.
    if (resume_label->text() != texte)
        resume_label->setText(texte);
}

void PageResume::initializePage()
{
    // QWizard calls this when the page is reached by "Suivant", so going back to correct a balance
    // and coming forward again refreshes the summary. In any other wizard the cast gives null and
    // the page keeps the data it has.
    if (auto* assistant = qobject_cast<InitialisationWizard*>(wizard()))
        set_data(assistant->get_date(), assistant->get_soldes());
}

// Nothing is stored until "Terminer": the page says what that button does,
// and says success only once the opening entry is in the books.
PageFinal::PageFinal(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(QStringLiteral("Dernière étape"));
    setSubTitle(QStringLiteral("Rien n'est encore enregistré."));
    auto* layout = new QVBoxLayout(this);
    message_label = texte_brut(QStringLiteral("Cliquez sur Terminer pour enregistrer l'écriture d'ouverture.\n\n"
                                              "Une fois l'initialisation réussie, vous pourrez :\n"
                                              "• Saisir vos écritures comptables\n"
                                              "• Consulter votre bilan\n"
                                              "• Générer votre compte de résultat"),
                               this);
    layout->addWidget(message_label);
}

// Runs while the wizard is still open, so the page no longer says that nothing is stored when the
// success message appears over it.
void PageFinal::annoncer_reussite()
{
    setTitle(QStringLiteral("Initialisation terminée"));
    setSubTitle(QStringLiteral("Votre comptabilité est prête !"));
    message_label->setText(QStringLiteral("✅ Initialisation réussie !\n\n"
                                          "Vous pouvez maintenant :\n"
                                          "• Saisir vos écritures comptables\n"
                                          "• Consulter votre bilan\n"
                                          "• Générer votre compte de résultat"));
}

InitialisationWizard::InitialisationWizard(InitialisationController* controller_, QWidget* parent)
    : QWizard(parent),
      controller(controller_)
{
    setWindowTitle(QStringLiteral("Initialisation de la comptabilité"));
    setMinimumSize(600, 500);
    // Opened with room for an account line added on "Soldes initiaux": its
    // code's 100 px, its label's placeholder, its amount and side, whole.
    resize(660, 520);
    // Pages follow one another in the order they are added, and the summary has to come after the
    // two pages it reads. The wizard becomes their parent, so the `page_` pointers stay valid as
    // long as it lives.
    addPage(new PageBienvenue());
    page_date = new PageDateExercice();
    addPage(page_date);
    page_soldes = new PageSoldes();
    addPage(page_soldes);
    page_resume = new PageResume();
    addPage(page_resume);
    page_final = new PageFinal();
    addPage(page_final);
    setWizardStyle(QWizard::ModernStyle);
    // The pages' texts quote "Suivant" and "Terminer", so a button renamed here has to be renamed
    // there as well.
    setButtonText(QWizard::NextButton, QStringLiteral("Suivant"));
    setButtonText(QWizard::BackButton, QStringLiteral("Précédent"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Terminer"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Annuler"));
}

QDate InitialisationWizard::get_date() const { return page_date->get_date(); }

SoldesOuverture InitialisationWizard::get_soldes() const { return page_soldes->get_soldes(); }

void InitialisationWizard::accept()
{
    // Read once, so that the controller and the receivers of the signal get the same values.
    const QDate date = get_date();
    const SoldesOuverture soldes = get_soldes();
    // Without a controller the wizard just closes as accepted: nothing is stored and
    // `initialisation_terminee` is not emitted.
    if (!controller) {
        QWizard::accept();
        return;
    }
    try {
        if (controller->initialiser_comptabilite(date, soldes)) {
            // The page and the listeners are told before the message is shown, and the wizard
            // closes last.
            page_final->annoncer_reussite();
            emit initialisation_terminee(DonneesInitialisation{date, soldes});
            boite::information(this, QStringLiteral("Succès"), QStringLiteral("Comptabilité initialisée avec succès !"));
            QWizard::accept();
            return;
        }
        // On a refusal `QWizard::accept()` is not called, so the wizard stays open with its fields
        // as typed and "Terminer" can be pressed again. The general sentence stands alone when the
        // controller gives no reason.
        QString texte = QStringLiteral("L'initialisation a échoué. Vérifiez les soldes.");
        if (!controller->derniere_erreur().isEmpty())
            texte += QLatin1Char('\n') + controller->derniere_erreur();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), texte, QMessageBox::Ok, this);
        // The controller's reason is shown as plain text, so any mark-up in it is not interpreted.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } catch (const std::exception& e) {
        // A standard exception ends in a message, with the wizard still open, because Qt does not
        // support exceptions thrown through its event loop.
        boite::critical(this, QStringLiteral("Erreur"), QString::fromUtf8(e.what()));
    }
}
