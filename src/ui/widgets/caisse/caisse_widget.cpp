/*
 * Shows the till on one page: four figure cards, three action buttons, a notice of the day's
 * closing and the latest movements. Reads for the cards and the table go through the functions
 * held in `lectures`, while writes go straight to the controller. Each action opens a modal dialog
 * whose signal comes back to the page; after a successful write the page reloads everything and
 * emits caisse_modifiee. A balance that cannot be read is kept apart from a balance of zero: the
 * last figure stays, marked in red, and closing is refused.
 */
#include "ui/widgets/caisse/caisse_widget.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/bouton_au_tab.h"
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "ui/widgets/caisse/operation_caisse_dialog.h"

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace {
// Turns the theme's colour constants into QString. Each byte is read as one Latin-1 character, so
// UTF-8 text with accents or emoji must not pass through here; such texts use QStringLiteral.
QString c(const char* s) { return QString::fromLatin1(s); }

// Clears the re-entry flag however the validation ends.
struct Garde {
    bool& drapeau;
    // Raises the flag without looking at its former value, so the caller tests it first. The flag
    // is held by reference and must outlive the guard, as a member of the page does.
    explicit Garde(bool& d) : drapeau(d) { drapeau = true; }
    ~Garde() { drapeau = false; }
};

void console(const char* prefixe, const std::exception& e)
{
    std::printf("%s%s\n", prefixe, e.what());
    // Flushed at once, since stdout sent to a file or a pipe is buffered and the line could
    // otherwise show up much later.
    std::fflush(stdout);
}
} // namespace

CaisseWidget::CaisseWidget(QWidget* parent, std::optional<qint64> utilisateur_id, QString operateur_)
    : QWidget(parent), controller(std::make_unique<CaisseController>()), operateur(std::move(operateur_))
{
    // The order matters from here on: the user is set before the controller is used, the read
    // functions are filled before charger_donnees() calls them, and setup_ui() creates the labels
    // and the table which that first load writes to.
    controller->set_utilisateur_id(utilisateur_id);
    // The lambdas keep this bare pointer, so they are valid only as long as the controller the
    // page owns. Replacing the controller would mean filling `lectures` again; replacing one of
    // the functions changes where the page reads from without touching the loading code.
    CaisseController* caisse = controller.get();
    lectures.solde_actuel = [caisse] { return caisse->get_solde_actuel(); };
    lectures.mouvements_par_jour = [caisse](const QString& jour) { return caisse->get_mouvements_par_jour(jour); };
    lectures.solde_au = [caisse](const QDateTime& instant) { return caisse->get_solde_au(instant); };
    lectures.historique = [caisse](int limite) { return caisse->get_historique(limite); };
    setup_ui();
    connecter_signaux();
    charger_donnees();
}

// Defined in this file, where CaisseController is a complete type, as the owning pointer needs to
// delete it.
CaisseWidget::~CaisseWidget() = default;

QString CaisseWidget::montant(double valeur)
{
    return grouped_comma(valeur) + QStringLiteral(" FCFA");
}

// Gives back the card with its value and subtitle labels, the parts a reload rewrites; the title
// label is left out because nothing changes it later. The card is a child of the page but sits in
// no layout yet: the caller places it.
std::tuple<QFrame*, QLabel*, QLabel*> CaisseWidget::create_mini_card(const QString& titre, const QString& valeur,
                                                                     const char* couleur, const QString& sous_titre)
{
    // The rule names the card alone: its labels, frames too, get no border.
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("carte_caisse"));
    card->setFixedHeight(90);
    card->setStyleSheet(QStringLiteral("QFrame#carte_caisse { background: %1; border-radius: 8px; border: 1px solid %2; }")
                            .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(2);
    auto* l_titre = new QLabel(titre, card);
    l_titre->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 10px; font-weight: 600; }").arg(c(theme::TEXT_SECONDARY)));
    l_titre->setAlignment(Qt::AlignCenter);
    layout->addWidget(l_titre);
    auto* l_valeur = new QLabel(valeur, card);
    // The loaders replace this whole style sheet when the sign of a figure changes its colour, so
    // the font size and weight set here are repeated in charger_solde() and charger_stats_jour()
    // and must be kept the same in all three.
    l_valeur->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: 700; }").arg(c(couleur)));
    l_valeur->setAlignment(Qt::AlignCenter);
    layout->addWidget(l_valeur);
    auto* l_sous = new QLabel(sous_titre, card);
    l_sous->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 8px; }").arg(c(theme::TEXT_SECONDARY)));
    l_sous->setAlignment(Qt::AlignCenter);
    layout->addWidget(l_sous);
    return {card, l_valeur, l_sous};
}

void CaisseWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(15);

    auto* cards_layout = new QHBoxLayout;
    cards_layout->setSpacing(10);
    // The zero amounts are placeholders until the first load. If that load fails they stay on
    // screen, and for the balance the subtitle then tells that the figure was not read.
    std::tie(card_solde, val_solde, sub_solde) =
        create_mini_card(QStringLiteral("💰 SOLDE"), QStringLiteral("0 FCFA"), theme::PELVOR_GREEN, QStringLiteral("Disponible"));
    std::tie(card_entrees, val_entrees, sub_entrees) = create_mini_card(
        QStringLiteral("📈 ENTRÉES"), QStringLiteral("0 FCFA"), theme::PELVOR_ORANGE, QStringLiteral("Aujourd'hui"));
    std::tie(card_sorties, val_sorties, sub_sorties) = create_mini_card(
        QStringLiteral("📉 SORTIES"), QStringLiteral("0 FCFA"), theme::PELVOR_RED, QStringLiteral("Aujourd'hui"));
    std::tie(card_evolution, val_evolution, sub_evolution) = create_mini_card(
        QStringLiteral("📊 ÉVOLUTION"), QStringLiteral("0 FCFA"), theme::PELVOR_BLUE, QStringLiteral("vs hier"));
    for (QFrame* card : {card_solde, card_entrees, card_sorties, card_evolution})
        cards_layout->addWidget(card);
    layout->addLayout(cards_layout);

    auto* btn_frame = new QFrame(this);
    auto* btn_layout = new QHBoxLayout(btn_frame);
    btn_layout->setContentsMargins(0, 5, 0, 5);
    btn_layout->setSpacing(10);
    auto bouton = [btn_frame, btn_layout](const QString& texte, const char* fond, const char* survol) {
        auto* b = new QPushButton(texte, btn_frame);
        b->setMinimumHeight(45);
        b->setCursor(Qt::PointingHandCursor);
        // The counter opens the page in a dialog, where a button is
        // auto-default unless told: a scan's Return would open the fund.
        bouton_au_tab(b);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                        "font-weight: bold; font-size: 14px; padding: 0 20px; } "
                                        "QPushButton:hover { background: %2; }")
                             .arg(c(fond), c(survol)));
        // An equal stretch of 1 gives the three buttons the same share of the row, whatever the
        // length of their texts.
        btn_layout->addWidget(b, 1);
        return b;
    };
    btn_initial = bouton(QStringLiteral("💰 Caisse initiale"), theme::PELVOR_BLUE, "#163E73");
    btn_nouvelle = bouton(QStringLiteral("➕ Nouvelle opération"), theme::PELVOR_ORANGE, "#e68a00");
    btn_cloture = bouton(QStringLiteral("🔒 Clôturer la caisse"), theme::PELVOR_RED, "#b91c1c");
    connect(btn_initial, &QPushButton::clicked, this, &CaisseWidget::ouvrir_dialog_initial);
    connect(btn_nouvelle, &QPushButton::clicked, this, &CaisseWidget::ouvrir_dialog_operation);
    connect(btn_cloture, &QPushButton::clicked, this, &CaisseWidget::ouvrir_dialog_cloture);
    layout->addWidget(btn_frame);

    lbl_cloture = new QLabel(this);
    lbl_cloture->setObjectName(QStringLiteral("cloture_du_jour"));
    lbl_cloture->setWordWrap(true);
    lbl_cloture->setStyleSheet(QStringLiteral("QLabel#cloture_du_jour { background: %1; color: %2; border: 1px solid %3;"
                                              " border-radius: 8px; padding: 8px 12px; font-size: 12px; }")
                                   .arg(c(theme::SURFACE_WHITE), c(theme::TEXT_PRIMARY), c(theme::BORDER_LIGHT)));
    // Hidden until charger_cloture() finds a closing for today; a hidden label takes no room in
    // the layout, so the table moves up.
    lbl_cloture->hide();
    layout->addWidget(lbl_cloture);

    auto* hist_group = new QGroupBox(QStringLiteral("Derniers mouvements"), this);
    hist_group->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; border: 2px solid %1; border-radius: 8px; "
                                             "margin-top: 10px; background: %2; padding: 15px; } "
                                             "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 10px; }")
                                  .arg(c(theme::BORDER_LIGHT), c(theme::SURFACE_WHITE)));
    auto* hist_layout = new QVBoxLayout(hist_group);
    // The column numbers are used again in charger_mouvements(): 0 date, 1 type, 2 amount, 3
    // reason, 4 payment mode. A column added or moved here has to be changed there and in the
    // resize modes below.
    table_mouvements = new QTableWidget(0, 5, hist_group);
    table_mouvements->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Montant"), QStringLiteral("Motif"), QStringLiteral("Mode")});
    QHeaderView* entete = table_mouvements->horizontalHeader();
    entete->setStretchLastSection(true);
    entete->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    entete->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The reason takes the room left, so its 30 characters show whole.
    entete->setSectionResizeMode(3, QHeaderView::Stretch);
    entete->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    // The movements are the till's record: read here, never changed in place.
    table_mouvements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_mouvements->setAlternatingRowColors(true);
    table_mouvements->setMinimumHeight(250);
    // The item rule's border is the light border at about a fifth of its opacity.
    const QColor bord = theme::to_qcolor(c(theme::BORDER_LIGHT));
    // The placeholders are filled in several passes, each taking the lowest numbers left: %1 and
    // %2 first, then %3, %4 and %5 one at a time with the border's red, green and blue, and last
    // %6 and %7. The order of the arg() calls must therefore follow the numbering.
    table_mouvements->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 5px; "
                       "gridline-color: transparent; } "
                       "QTableWidget::item { padding: 8px; border-bottom: 1px solid rgba(%3, %4, %5, 48); } "
                       "QHeaderView::section { background-color: %6; color: %7; padding: 8px; border: none; "
                       "border-bottom: 2px solid %2; font-weight: 600; }")
            .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT))
            .arg(bord.red())
            .arg(bord.green())
            .arg(bord.blue())
            .arg(c(theme::BG_PRIMARY), c(theme::TEXT_SECONDARY)));
    hist_layout->addWidget(table_mouvements);
    layout->addWidget(hist_group);
}

void CaisseWidget::connecter_signaux()
{
    // The page listens to no global signal: it reloads after its own changes.
}

void CaisseWidget::on_solde_modifie(double nouveau_solde)
{
    val_solde->setText(montant(nouveau_solde));
}

void CaisseWidget::charger_donnees()
{
    // The first three loaders catch their own std::exception, so a failed read in one of them
    // still lets the next ones run and leaves its own part of the page as it was.
    charger_solde();
    charger_stats_jour();
    charger_mouvements();
    charger_cloture();
}

void CaisseWidget::rafraichir()
{
    charger_donnees();
}

// Under the balance: "Disponible", or the failed read in red while the
// figure above stays the last one read.
static void montrer_lecture_solde(QLabel* sous_titre, bool lu)
{
    sous_titre->setText(lu ? QStringLiteral("Disponible") : CaisseWidget::TEXTE_SOLDE_ILLISIBLE);
    sous_titre->setToolTip(lu ? QString()
                              : QStringLiteral("Le solde de la caisse n'a pas pu être lu : les montants affichés sont "
                                               "les derniers lus."));
    // The second value carries more than a size: in the failed case "10px; font-weight: 700" is
    // put in after "font-size: ", which adds a bold rule to the sheet. The next successful read
    // replaces the sheet and so drops the bold.
    sous_titre->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: %2; }")
                                  .arg(QString::fromLatin1(lu ? theme::TEXT_SECONDARY : theme::PELVOR_RED),
                                       lu ? QStringLiteral("8px") : QStringLiteral("10px; font-weight: 700")));
}

void CaisseWidget::charger_solde()
{
    // Empty means not read, which zero could not express: a till at 0 FCFA is a real balance and
    // is shown in green, while an empty value leaves the former figure and its colour alone and
    // only changes the subtitle.
    std::optional<double> solde;
    try {
        solde = lectures.solde_actuel();
    } catch (const std::exception& e) {
        console("❌ Erreur chargement solde: ", e);
    }
    if (solde) {
        val_solde->setText(montant(*solde));
        // Older records or other exits may leave the drawer below zero:
        // that must not read as money available.
        val_solde->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: 700; }")
                                     .arg(c(*solde < 0 ? theme::PELVOR_RED : theme::PELVOR_GREEN)));
    }
    montrer_lecture_solde(sub_solde, solde.has_value());
}

void CaisseWidget::charger_stats_jour()
{
    try {
        // The date is taken once, so the day's movements and the end of yesterday below refer to
        // the same day even when midnight passes between the two reads.
        const QDate aujourdhui = QDate::currentDate();
        const ResumeCaisseJour jour = lectures.mouvements_par_jour(aujourdhui.toString(Qt::ISODate));
        // The sign is added by hand and only above zero, so a day without movement reads as a
        // plain zero amount. Withdrawals come as a positive total, hence the minus put in front of
        // them.
        val_entrees->setText((jour.total_entrees > 0 ? QStringLiteral("+") : QString()) + montant(jour.total_entrees));
        val_sorties->setText((jour.total_sorties > 0 ? QStringLiteral("-") : QString()) + montant(jour.total_sorties));
        sub_entrees->setText(QString::number(jour.nb_entrees) + QStringLiteral(" opérations"));
        sub_sorties->setText(QString::number(jour.nb_sorties) + QStringLiteral(" opérations"));
        // The change since the till stood at the end of yesterday (a failed
        // balance read leaves this card alone, not the day's counts).
        const std::optional<double> solde_hier = lectures.solde_au(QDateTime(aujourdhui, QTime(0, 0)).addMSecs(-1));
        // Without yesterday's balance no difference can be made, so the current one is not even
        // asked for. Either value missing ends the method here, with the entries and withdrawals
        // already updated.
        const std::optional<double> solde = solde_hier ? lectures.solde_actuel() : std::nullopt;
        if (!solde)
            return;
        // With 50000 yesterday and 42000 now the result is -8000, shown in red with no sign added
        // here. With 53000 now it is 3000, shown in green with a plus; no change at all counts as
        // a rise.
        const double evolution = *solde - *solde_hier;
        const bool hausse = evolution >= 0;
        val_evolution->setText((hausse ? QStringLiteral("+") : QString()) + montant(evolution));
        val_evolution->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: 700; }")
                                         .arg(c(hausse ? theme::PELVOR_GREEN : theme::PELVOR_RED)));
    } catch (const std::exception& e) {
        console("❌ Erreur chargement stats: ", e);
    }
}

void CaisseWidget::charger_mouvements()
{
    try {
        // Read before the table is emptied: if the read throws, the rows already shown stay. The
        // limit of 10 is what makes these the latest movements and not the whole history.
        const std::vector<MouvementCaisse> historique = lectures.historique(10);
        table_mouvements->setRowCount(0);
        for (const MouvementCaisse& m : historique) {
            const int ligne = table_mouvements->rowCount();
            table_mouvements->insertRow(ligne);
            const QVariantMap d = CaisseController::mouvement_to_dict(m);
            table_mouvements->setItem(ligne, 0, new QTableWidgetItem(d.value(QStringLiteral("date")).toString()));
            const QString type = d.value(QStringLiteral("type")).toString();
            // The opening fund is tested before the type, so it gets its own label and colour even
            // if its type is that of an entry. Any other movement that is not an ENTREE is shown
            // as a withdrawal.
            const bool fond = d.value(QStringLiteral("fond_initial")).toBool();
            const QString texte_type = fond ? QStringLiteral("💰 INITIAL")
                                            : (type == MouvementCaisse::ENTREE ? QStringLiteral("➕ ENTRÉE")
                                                                               : QStringLiteral("➖ SORTIE"));
            auto* cellule_type = new QTableWidgetItem(texte_type);
            cellule_type->setForeground(theme::to_qcolor(c(fond ? theme::PELVOR_BLUE
                                                              : (type == MouvementCaisse::ENTREE ? theme::PELVOR_GREEN
                                                                                                 : theme::PELVOR_RED))));
            table_mouvements->setItem(ligne, 1, cellule_type);
            auto* cellule_montant = new QTableWidgetItem(montant(d.value(QStringLiteral("montant")).toDouble()));
            cellule_montant->setTextAlignment(Qt::AlignRight);
            table_mouvements->setItem(ligne, 2, cellule_montant);
            // Cuts the reason after 30 characters without a mark; the table owns the items it is
            // given.
            table_mouvements->setItem(ligne, 3, new QTableWidgetItem(d.value(QStringLiteral("motif")).toString().left(30)));
            table_mouvements->setItem(ligne, 4, new QTableWidgetItem(d.value(QStringLiteral("mode_paiement")).toString()));
        }
    } catch (const std::exception& e) {
        console("❌ Erreur chargement mouvements: ", e);
    }
}

void CaisseWidget::charger_cloture()
{
    const std::optional<ClotureCaisse> cl = controller->get_cloture_du_jour(QDate::currentDate());
    if (!cl) {
        lbl_cloture->hide();
        return;
    }
    // All six values go in through one arg() call, which replaces them in a single pass: an
    // operator's name that contains something like %3 is then shown as typed. The observations are
    // appended afterwards for the same reason. Only a positive gap gets a plus, so a gap of zero
    // has no sign.
    QString texte = QStringLiteral("Caisse clôturée aujourd'hui à %1 par %2 : solde théorique %3, compté %4, écart %5%6.")
                        .arg(cl->date.toString(QStringLiteral("HH:mm")),
                             cl->operateur.isEmpty() ? QStringLiteral("Système") : cl->operateur,
                             montant(cl->solde_theorique), montant(cl->solde_reel),
                             cl->ecart > 0 ? QStringLiteral("+") : QString(), montant(cl->ecart));
    if (!cl->observations.isEmpty())
        texte += QStringLiteral("\nObservations : ") + cl->observations;
    lbl_cloture->setText(texte);
    lbl_cloture->show();
}

void CaisseWidget::ouvrir_dialog_initial()
{
    OperationCaisseDialog dialog(this, true);
    // The dialog lives on the stack and exec() blocks until it closes, so the operation is handled
    // while the dialog still exists, and the connection goes away with it.
    connect(&dialog, &OperationCaisseDialog::operation_validee, this, &CaisseWidget::valider_operation_depuis_dialog);
    dialog.exec();
}

void CaisseWidget::ouvrir_dialog_operation()
{
    OperationCaisseDialog dialog(this, false);
    connect(&dialog, &OperationCaisseDialog::operation_validee, this, &CaisseWidget::valider_operation_depuis_dialog);
    dialog.exec();
}

void CaisseWidget::valider_operation_depuis_dialog(const QVariantMap& data)
{
    // A second signal that arrives while the first is still being handled is dropped, not queued.
    // The guard is held to the end of the method, message boxes and reload included, so one
    // confirmation cannot record the operation twice.
    if (_processing)
        return;
    Garde garde(_processing);
    try {
        const QString type = data.value(QStringLiteral("type")).toString();
        const double montant_op = data.value(QStringLiteral("montant")).toDouble();
        const QString motif = data.value(QStringLiteral("motif")).toString();
        const QString mode = data.value(QStringLiteral("mode")).toString();
        ResultatCaisse r;
        // INITIAL is a choice of the dialog and goes to its own controller call, which takes no
        // payment mode. Whatever is neither INITIAL nor ENTREE is recorded as a withdrawal, so a
        // new type needs its own branch before the last one.
        if (type == QStringLiteral("INITIAL"))
            r = controller->initialiser_caisse_jour(montant_op, motif);
        else if (type == MouvementCaisse::ENTREE)
            r = controller->entree_caisse(montant_op, motif, mode);
        else
            r = controller->sortie_caisse(montant_op, motif, mode);
        // Two kinds of failure are told apart: a refusal comes back in the result with its own
        // message, while an exception goes through traduire_erreur_db(). Neither reloads the page
        // nor emits the signal. On success the page reloads before caisse_modifiee goes out, so
        // listeners find it up to date.
        if (r.succes) {
            boite::information(this, QStringLiteral("Succès"), r.message);
            charger_donnees();
            emit caisse_modifiee();
        } else {
            boite::critical(this, QStringLiteral("Erreur"), r.message);
        }
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("l'opération de caisse n'a pas été enregistrée"),
                                                 QStringLiteral("CaisseWidget::valider_operation_depuis_dialog")));
    }
}

void CaisseWidget::ouvrir_dialog_cloture()
{
    ResumeCaisseJour jour;
    // Filled by the second read only, so an exception from either read leaves it empty and the
    // closing is refused, also when only the day's movements failed.
    std::optional<double> solde_theorique;
    const QDate aujourdhui = QDate::currentDate();
    try {
        jour = controller->get_mouvements_par_jour(aujourdhui.toString(Qt::ISODate));
        solde_theorique = lectures.solde_actuel();
    } catch (const std::exception& e) {
        console("❌ Erreur chargement stats: ", e);
    }
    // A closing against a balance that could not be read would count the
    // drawer against 0 FCFA.
    if (!solde_theorique) {
        montrer_lecture_solde(sub_solde, false);
        boite::warning(this, QStringLiteral("Clôture impossible"),
                             QStringLiteral("Le solde de la caisse n'a pas pu être lu : la clôture n'est pas possible "
                                            "pour l'instant. Réessayez dans un moment."));
        return;
    }
    // Counted before the call because the list is moved in the same argument list, and C++ does
    // not fix the order in which arguments are evaluated.
    const int nb = int(jour.mouvements.size());
    ClotureCaisseDialog dialog(this, aujourdhui, *solde_theorique, jour.total_entrees, jour.total_sorties, nb,
                               std::move(jour.mouvements), operateur);
    // Set before exec(), so the dialog has its way to save from the start. The date travels as
    // text and must keep the dd/MM/yyyy form: "05/03/2025" is read as 5 March, and another form
    // would give an invalid date. A missing operator is passed as an empty name, the case
    // charger_cloture() shows as "Système".
    dialog.enregistreur = [this](const DonneesCloture& d) {
        return controller->cloturer_caisse(QDate::fromString(d.date, QStringLiteral("dd/MM/yyyy")), d.solde_theorique,
                                           d.solde_reel, d.observations, d.operateur.value_or(QString()));
    };
    connect(&dialog, &ClotureCaisseDialog::cloture_effectuee, this, &CaisseWidget::after_cloture);
    dialog.exec();
}

void CaisseWidget::after_cloture()
{
    // The page reloads and its listeners are told before the message box opens, so the new closing
    // notice is already in place behind it.
    charger_donnees();
    emit caisse_modifiee();
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("Caisse clôturée avec succès !"));
}
