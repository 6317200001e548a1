/*
 * Builds the closing form from figures fixed at construction, keeps the gap label in step with the
 * counted cash, and turns the form into one DonneesCloture record. That record feeds two separate
 * paths: validation hands it to `enregistreur`, printing hands it to the PDF report. Printing
 * neither validates nor keeps the closing. The counted cash and the observations are what the user
 * edits, and both are read from their widgets when the record is built. The dialog closes as
 * accepted only at the end of validation, after the signal has gone out.
 */
#include "ui/widgets/caisse/cloture_caisse_dialog.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/feuille.h"
#include "ui/widgets/barre_titre.h"
#include "ui/widgets/boite_texte.h"

#include "core/db/config.h"
#include "core/db/models/formats.h"
#include "core/platform/shell_open.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/inputs/input_support.h"

#include <QDir>
#include <QFileInfo>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {
// Reads the bytes as Latin-1, which suits the plain ASCII colour codes passed here. Accented text
// must go through QStringLiteral instead.
QString c(const char* s) { return QString::fromLatin1(s); }

// The plain colour `fond` fills %1 and the hover colour `survol` fills %2.
QString style_bouton(const char* fond, const char* survol)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                          "font-weight: bold; padding: 0 3px; } QPushButton:hover { background: %2; }")
        .arg(c(fond), c(survol));
}

// The QWidget selector also matches the widgets inside the frame, so labels and fields take the
// same background, radius and padding unless they have a sheet of their own. For example,
// style_cadre(8, 2) gives an 8px radius and 2px of padding.
QString style_cadre(int rayon, int padding)
{
    return QStringLiteral("QWidget { background-color: %1; border-radius: %2px; padding: %3px; }")
        .arg(c(theme::SURFACE_WHITE)).arg(rayon).arg(padding);
}
} // namespace

// Returns a reference, so assigning to it replaces the opener for every dialog in the process
// until it is assigned again.
std::function<bool(const QString&)>& ClotureCaisseDialog::ouvreur()
{
    static std::function<bool(const QString&)> f = [](const QString& chemin) { return platform::open_path(chemin); };
    return f;
}

QString ClotureCaisseDialog::montant(double valeur)
{
    return grouped_comma(valeur);
}

// The figures are const members, so they keep the values given at opening even if the till changes
// while the dialog is shown. An invalid date, which is what the default argument gives, becomes
// today.
ClotureCaisseDialog::ClotureCaisseDialog(QWidget* parent, QDate date_, double solde_theorique_, double total_entrees_,
                                         double total_sorties_, int nb_operations_,
                                         std::vector<MouvementCaisse> mouvements_, QString operateur_)
    : QDialog(parent)
    , date(date_.isValid() ? date_ : QDate::currentDate())
    , solde_theorique(solde_theorique_)
    , total_entrees(total_entrees_)
    , total_sorties(total_sorties_)
    , nb_operations(nb_operations_)
    , mouvements(std::move(mouvements_))
    , operateur(std::move(operateur_))
{
    setWindowTitle(QStringLiteral("🔒 Clôture de caisse"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(500, 570);
    setModal(true);
    // Must exist before setup_ui, because setup_header adds the title bar to it.
    glisseur = new GlisseurFenetre(this, {this});
    setup_ui();
    // Comes last because it needs both the input and the gap label that setup_ui creates. It
    // replaces the label's starting text before the window is shown.
    calculer_ecart();
}

void ClotureCaisseDialog::setup_header(QVBoxLayout* main_layout)
{
    // The title bar comes with its own close button; the button is kept in btn_close and the frame
    // becomes a handle for dragging the window.
    const BarreTitre barre = creer_barre_titre(this, QStringLiteral("fa5s.lock"), QStringLiteral("CLÔTURE DE CAISSE"),
                                               {.marge = 5, .taille_icone = 18, .rayon = 10});
    btn_close = barre.fermer;
    glisseur->ajouter(barre.cadre);
    main_layout->addWidget(barre.cadre);
}

// Stacks the header and a body holding the date, the balances, the day's totals, the observations
// and the buttons. Every widget gets a Qt parent, so the dialog frees them all and the member
// pointers own nothing.
void ClotureCaisseDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header(main_layout);

    auto* body = new QFrame(this);
    body->setStyleSheet(QStringLiteral("QWidget { background-color: %1; padding: 2px; }").arg(c(theme::BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setSpacing(15);

    auto* date_frame = new QFrame(body);
    date_frame->setStyleSheet(style_cadre(8, 2));
    auto* date_layout = new QHBoxLayout(date_frame);
    auto* date_icon = new QLabel(date_frame);
    date_icon->setPixmap(theme::icone(QStringLiteral("fa5s.calendar-alt"), QString::fromLatin1(theme::PELVOR_BLUE)).pixmap(20, 20));
    auto* date_label = new QLabel(QStringLiteral("Date: ") + date.toString(QStringLiteral("dd/MM/yyyy")), date_frame);
    date_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 14px; font-weight: 600; }").arg(c(theme::TEXT_PRIMARY)));
    date_layout->addWidget(date_icon);
    date_layout->addWidget(date_label);
    date_layout->addStretch();
    body_layout->addWidget(date_frame);

    // Makes a right-aligned figure label. `style` is given as bare declarations without a
    // selector, unlike the other sheets here, because feuille_du_widget receives it first.
    auto valeur = [](const QString& texte, const QString& style, QWidget* parent) {
        auto* l = new QLabel(texte, parent);
        l->setStyleSheet(theme::feuille_du_widget(style));
        l->setAlignment(Qt::AlignRight);
        return l;
    };

    auto* form_frame = new QFrame(body);
    form_frame->setStyleSheet(style_cadre(3, 3));
    auto* form_layout = new QGridLayout(form_frame);
    form_layout->setVerticalSpacing(12);
    form_layout->setHorizontalSpacing(10);
    form_layout->addWidget(new QLabel(QStringLiteral("💰 Solde théorique:"), form_frame), 0, 0);
    lbl_theorique = valeur(montant(solde_theorique) + QStringLiteral(" FCFA"),
                           QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(c(theme::PELVOR_BLUE)),
                           form_frame);
    form_layout->addWidget(lbl_theorique, 0, 1);
    form_layout->addWidget(new QLabel(QStringLiteral("💵 Solde réel:"), form_frame), 1, 0);
    solde_reel_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, form_frame);
    // The range goes in before the value because a Qt spin box clamps a value to its current
    // range. With the usual default maximum of 99.99, a balance of 250,000 set first would be cut
    // down.
    solde_reel_input->setRange(0, 100000000);
    solde_reel_input->setPrefix(QStringLiteral("FCFA "));
    // Starts from the theoretical balance, so a till that matches needs no typing and shows no
    // gap.
    solde_reel_input->setValue(solde_theorique);
    solde_reel_input->setMinimumHeight(35);
    // Connected after setValue, so that filling in the first value cannot call calculer_ecart
    // while lbl_ecart is still null.
    connect(solde_reel_input, &inputs::SpinNombre::saisie_changee, this, &ClotureCaisseDialog::calculer_ecart);
    form_layout->addWidget(solde_reel_input, 1, 1);
    form_layout->addWidget(new QLabel(QStringLiteral("📊 Écart:"), form_frame), 2, 0);
    lbl_ecart = valeur(QStringLiteral("0 FCFA"),
                       QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(c(theme::PELVOR_GREEN)),
                       form_frame);
    form_layout->addWidget(lbl_ecart, 2, 1);
    body_layout->addWidget(form_frame);

    auto* resume_frame = new QFrame(body);
    resume_frame->setStyleSheet(style_cadre(3, 3));
    auto* resume_layout = new QGridLayout(resume_frame);
    resume_layout->addWidget(new QLabel(QStringLiteral("📈 Total entrées:"), resume_frame), 0, 0);
    // The plus sign is fixed, so a day without income shows "+0 FCFA".
    lbl_total_entrees = valeur(QStringLiteral("+") + montant(total_entrees) + QStringLiteral(" FCFA"),
                               QStringLiteral("color: %1; font-weight: bold;").arg(c(theme::PELVOR_GREEN)), resume_frame);
    resume_layout->addWidget(lbl_total_entrees, 0, 1);
    resume_layout->addWidget(new QLabel(QStringLiteral("📉 Total sorties:"), resume_frame), 1, 0);
    // No sign on nothing: "-0 FCFA" reads as a debt.
    lbl_total_sorties = valeur((total_sorties > 0 ? QStringLiteral("-") : QString()) + montant(total_sorties) + QStringLiteral(" FCFA"),
                               QStringLiteral("color: %1; font-weight: bold;").arg(c(theme::PELVOR_RED)), resume_frame);
    resume_layout->addWidget(lbl_total_sorties, 1, 1);
    resume_layout->addWidget(new QLabel(QStringLiteral("🔄 Nb opérations:"), resume_frame), 2, 0);
    // This count comes from the caller and is not worked out from `mouvements`, unlike the in and
    // out counts in donnees().
    lbl_nb_operations = valeur(QString::number(nb_operations),
                               QStringLiteral("color: %1; font-weight: bold;").arg(c(theme::PELVOR_BLUE)), resume_frame);
    resume_layout->addWidget(lbl_nb_operations, 2, 1);
    body_layout->addWidget(resume_frame);

    auto* obs_frame = new QFrame(body);
    obs_frame->setStyleSheet(style_cadre(3, 3));
    auto* obs_layout = new QVBoxLayout(obs_frame);
    auto* obs_label = new QLabel(QStringLiteral("📝 Observations:"), obs_frame);
    obs_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: 600; }").arg(c(theme::TEXT_PRIMARY)));
    obs_layout->addWidget(obs_label);
    observations_input = new QTextEdit(obs_frame);
    // Pasted text loses its formatting, which matches the plain text that donnees() reads.
    observations_input->setAcceptRichText(false);
    observations_input->setMaximumHeight(60);
    observations_input->setPlaceholderText(QStringLiteral("Écarts éventuels, remarques..."));
    obs_layout->addWidget(observations_input);
    body_layout->addWidget(obs_frame);

    // Created without a parent; body_layout takes ownership in addLayout below. The buttons
    // themselves belong to `body`.
    auto* btn_layout = new QHBoxLayout;
    btn_layout->setSpacing(10);
    auto bouton = [body](const QString& texte, const char* fond, const char* survol) {
        auto* b = new QPushButton(texte, body);
        b->setMinimumHeight(40);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(style_bouton(fond, survol));
        return b;
    };
    btn_annuler = bouton(QStringLiteral(" Annuler"), theme::TEXT_SECONDARY, "#475569");
    btn_annuler->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    // Leaves through reject, so nothing is kept and cloture_effectuee is not emitted.
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_imprimer = bouton(QStringLiteral("🖨️ Imprimer"), theme::PELVOR_ORANGE, "#e68a00");
    connect(btn_imprimer, &QPushButton::clicked, this, &ClotureCaisseDialog::imprimer_cloture);
    btn_valider = bouton(QStringLiteral("✅ Valider"), theme::PELVOR_GREEN, "#059669");
    connect(btn_valider, &QPushButton::clicked, this, &ClotureCaisseDialog::valider_cloture);
    btn_layout->addStretch();
    btn_layout->addWidget(btn_annuler);
    btn_layout->addWidget(btn_imprimer);
    btn_layout->addWidget(btn_valider);
    body_layout->addLayout(btn_layout);

    main_layout->addWidget(body);
}

// Runs once at construction and then at each change of the counted cash. The gap is counted minus
// theoretical: 98,500 counted against 100,000 gives -1,500, shown in red, while 101,000 gives
// "+1,000 FCFA" in green.
void ClotureCaisseDialog::calculer_ecart()
{
    // nombre_lu gives no value when the typed text can't be read as a number. The label then shows
    // a neutral grey marker rather than a gap computed from an outdated figure.
    const std::optional<double> compte = solde_reel_input->nombre_lu();
    if (!compte) {
        lbl_ecart->setText(inputs::FIGURE_ILLISIBLE);
        lbl_ecart->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }").arg(c(theme::TEXT_SECONDARY)));
        return;
    }
    const double ecart = *compte - solde_theorique;
    // Zero counts as positive, so an exact match shows "+0 FCFA" in green. Only the plus is added
    // by hand; a negative figure brings its own minus from the number formatting.
    const bool positif = ecart >= 0;
    lbl_ecart->setText((positif ? QStringLiteral("+") : QString()) + montant(ecart) + QStringLiteral(" FCFA"));
    lbl_ecart->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }")
                                 .arg(c(positif ? theme::PELVOR_GREEN : theme::PELVOR_RED)));
}

// Goes through its checks in order: readable amount, confirmed gap, accepted record. Each failure
// returns early and leaves the dialog open with its fields untouched.
void ClotureCaisseDialog::valider_cloture()
{
    if (!inputs::champs_lisibles(this, {solde_reel_input}))
        return;
    // Read again from the field rather than from the label, which holds only formatted text. This
    // is safe to do only after champs_lisibles has accepted the field.
    const double ecart = solde_reel_input->value() - solde_theorique;
    if (ecart != 0) {
        const auto reponse = boite::question(
            this, QStringLiteral("Écart détecté"),
            QStringLiteral("Un écart de ") + montant(ecart)
                + QStringLiteral(" FCFA a été détecté.\nVoulez-vous quand même clôturer ?"),
            QMessageBox::Yes | QMessageBox::No);
        // Anything other than an explicit Yes, including dismissing the question, stops the
        // closing.
        if (reponse != QMessageBox::Yes)
            return;
    }
    // Without an `enregistreur` the closing goes straight to the signal, as if it had been
    // accepted. The page must therefore set it before showing the dialog if the closing is to be
    // stored.
    if (enregistreur) {
        const ResultatCaisse r = enregistreur(donnees());
        if (!r.succes) {
            boite::critical(this, QStringLiteral("Erreur"), r.message);
            return;
        }
    }
    // Emitted before accept, so directly connected slots run while the dialog is still open and
    // its fields can still be read.
    emit cloture_effectuee();
    accept();
}

// Builds a fresh record at each call, so a report printed before a correction and the closing
// validated after it can differ.
DonneesCloture ClotureCaisseDialog::donnees() const
{
    DonneesCloture d;
    d.date = date.toString(QStringLiteral("dd/MM/yyyy"));
    d.operateur = operateur.isEmpty() ? QStringLiteral("Système") : operateur;
    d.solde_theorique = solde_theorique;
    d.solde_reel = solde_reel_input->value();
    // Same sign as in calculer_ecart: positive means more cash than expected, negative means some
    // is missing.
    d.ecart = d.solde_reel - solde_theorique;
    d.total_entrees = total_entrees;
    d.total_sorties = total_sorties;
    // Any type other than ENTREE counts as money out. A list of ENTREE, SORTIE, ENTREE adds two to
    // nb_entrees and one to nb_sorties.
    for (const MouvementCaisse& m : mouvements)
        ++(m.type_mouvement == MouvementCaisse::ENTREE ? d.nb_entrees : d.nb_sorties);
    d.mouvements = mouvements;
    d.observations = lire_texte_long(observations_input->toPlainText());
    return d;
}

// The name depends on the closing date alone, so printing the same day twice aims at the same
// file. Year first makes the names sort in date order.
QString ClotureCaisseDialog::chemin_rapport() const
{
    const QString dossier = QDir(get_app_base_dir()).filePath(QStringLiteral("clotures"));
    return QDir(dossier).filePath(QStringLiteral("cloture_") + date.toString(QStringLiteral("yyyyMMdd"))
                                  + QStringLiteral(".pdf"));
}

// Creates the folder, writes the report, then opens it. Failures on the way are thrown, so that
// one handler shows them all.
void ClotureCaisseDialog::imprimer_cloture()
{
    try {
        const QString chemin = chemin_rapport();
        const QString dossier = QFileInfo(chemin).absolutePath();
        // mkpath also succeeds when the folder already exists, so only a real failure to create it
        // ends up here.
        if (!QDir().mkpath(dossier))
            throw std::runtime_error(QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(dossier).toStdString());
        PDFClotureCaisse rapport;
        rapport.generer_cloture(chemin, donnees());
        // The report is already written at this point, so the message gives its path and the user
        // can still find it by hand.
        if (!ouvreur()(chemin))
            throw std::runtime_error(
                QStringLiteral("Le rapport a été enregistré dans « %1 » mais n'a pas pu être ouvert.").arg(chemin).toStdString());
        boite::information(this, QStringLiteral("PDF généré"),
                                 QStringLiteral("✅ Rapport de clôture généré avec succès !\n\n📁 Dossier: ") + dossier
                                     + QStringLiteral("\n📄 Fichier: ") + QFileInfo(chemin).fileName());
    } catch (const std::exception& e) {
        // toStdString above encodes the messages as UTF-8, so they must be decoded as UTF-8 here
        // to keep their accents and quotation marks.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ ") + QString::fromUtf8(e.what()));
    }
}

