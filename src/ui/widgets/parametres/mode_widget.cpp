/*
 * Lets the user pick one of two display modes on cards, stores the choice and leads to a restart.
 * A press on a card or its round button emits choisie, and _select_card redraws both cards and
 * keeps the chosen code in current_mode, in memory only. _save_mode is the step that writes it
 * through the controller, offers the restart and then either signals the host window or restarts
 * by itself. The two functions in parametres_ui hold the mode's French name and the restart with
 * its failure message, usable by a host too.
 */
#include "ui/widgets/parametres/mode_widget.h"

#include "core/platform/redemarrage.h"
#include "core/services/logger_service.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/parametres/redemarrage_impossible.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <spdlog/logger.h>

namespace {

const char PELVOR_BLUE[] = "#004a8d";
const char PELVOR_ORANGE[] = "#ff9900";
const char PELVOR_GREEN[] = "#70c9a0";
const char PELVOR_GRAY[] = "#64748b";
const char PELVOR_LIGHT[] = "#f1f5f9";
const char PELVOR_WHITE[] = "#ffffff";
const char PELVOR_BORDER[] = "#e2e8f0";

// Turns the narrow colour constants into the QString that arg() needs; they are plain ASCII, so
// Latin-1 reads them exactly.
QString c(const char* couleur)
{
    return QString::fromLatin1(couleur);
}

// By name: the labels inside a card are frames too and keep their own look.
QString style_carte(const QString& fond, const QString& bordure, const QString& survol = QString())
{
    // The object name in the selector must match the one CarteMode sets on itself, or the card
    // loses its background and border.
    QString s = QStringLiteral("QFrame#carte_mode { background-color: %1; border: 2px solid %2; border-radius: 16px; }")
                    .arg(fond, bordure);
    // The hover rule is added only when a hover colour is given. With white, the grey border and
    // "#ff9900", the sheet has two rules and the border turns orange under the pointer; with two
    // arguments it has the first rule alone.
    if (!survol.isEmpty())
        s += QStringLiteral("QFrame#carte_mode:hover { border: 2px solid %1; background-color: %2; }").arg(survol, c(PELVOR_LIGHT));
    return s;
}

} // namespace

// One card is a column of emoji, title, subtitle, rule, feature rows and round button. It holds no
// selection logic: it only reports that it was chosen, and ModeWidget decides how both cards look.
CarteMode::CarteMode(const QString& emoji, const QString& titre, const QString& sous_titre, const QStringList& features,
                     const QString& mode_value_, const QString& couleur, QWidget* parent)
    : QFrame(parent), mode_value(mode_value_)
{
    setObjectName(QStringLiteral("carte_mode"));
    setProperty("mode", mode_value);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(style_carte(c(PELVOR_WHITE), c(PELVOR_BORDER), couleur));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* emoji_label = new QLabel(emoji);
    // The transparent background lets the card's own colour show through the labels, so a selected
    // card is tinted evenly.
    emoji_label->setStyleSheet(QStringLiteral("QWidget { font-size: 48px; background: transparent; }"));
    emoji_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(emoji_label);
    auto* titre_label = new QLabel(titre);
    titre_label->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; background: transparent; }").arg(couleur));
    titre_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(titre_label);
    auto* sous_titre_label = new QLabel(sous_titre);
    sous_titre_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; background: transparent; }").arg(c(PELVOR_GRAY)));
    sous_titre_label->setAlignment(Qt::AlignCenter);
    sous_titre_label->setWordWrap(true);
    layout->addWidget(sous_titre_label);
    auto* ligne = new QFrame;
    ligne->setFrameShape(QFrame::HLine);
    ligne->setStyleSheet(QStringLiteral("QWidget { background-color: %1; max-height: 1px; }").arg(c(PELVOR_BORDER)));
    layout->addWidget(ligne);
    for (const QString& f : features) {
        auto* rangee = new QHBoxLayout;
        auto* coche = new QLabel(QStringLiteral("✓"));
        coche->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 13px; background: transparent; }").arg(c(PELVOR_GREEN)));
        // The fixed width lines up the feature texts in one column whatever the tick's own width.
        coche->setFixedWidth(25);
        rangee->addWidget(coche);
        auto* texte = new QLabel(f);
        texte->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; background: transparent; }").arg(c(PELVOR_GRAY)));
        rangee->addWidget(texte);
        rangee->addStretch();
        layout->addLayout(rangee);
    }
    layout->addStretch();
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    radio_btn = new QPushButton;
    // A 24 pixel square with a 12 pixel corner radius is drawn as a circle, which gives a push
    // button the look of a radio button; size and radius must change together.
    radio_btn->setFixedSize(24, 24);
    // Checkable, but with no exclusive group: the two cards' buttons know nothing of each other. A
    // click toggles the button before clicked is emitted, so clicking the one already checked
    // unchecks it for a moment, and _select_card then checks it again.
    radio_btn->setCheckable(true);
    radio_btn->setCursor(Qt::PointingHandCursor);
    radio_btn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px solid %2; border-radius: 12px; }"
                                            "QPushButton:checked { background-color: %3; border: 2px solid %3; }")
                                 .arg(c(PELVOR_WHITE), c(PELVOR_GRAY), c(PELVOR_GREEN)));
    // A click on the round button chooses its card as a press on the card does.
    connect(radio_btn, &QPushButton::clicked, this, [this] { emit choisie(this); });
    boutons->addWidget(radio_btn);
    boutons->addStretch();
    layout->addLayout(boutons);
}

// Presses on the labels arrive here too, since a plain QLabel lets mouse presses through to its
// parent. The round button handles its own press, so one click does not choose the card twice.
void CarteMode::mousePressEvent(QMouseEvent* event)
{
    emit choisie(this);
    // Marked as handled, so the press does not go on to the page behind the card.
    event->accept();
}

// The stored mode is read first and the cards are built second, because _load_current_mode needs
// both.
ModeWidget::ModeWidget(QWidget* parent) : QWidget(parent)
{
    current_mode = controller.get_mode();
    _setup_ui();
    _load_current_mode();
}

void ModeWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto* titre = new QLabel(QStringLiteral("Mode d'affichage"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(c(PELVOR_BLUE)));
    layout->addWidget(titre);
    auto* description = new QLabel(QStringLiteral("Choisissez le niveau de fonctionnalités à afficher dans l'application.\n"
                                                  "Le mode peut être changé à tout moment."));
    description->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 13px; }").arg(c(PELVOR_GRAY)));
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* cartes = new QHBoxLayout;
    cartes->setSpacing(20);
    // The cards are created without a parent; adding their layout to the page's layout gives them
    // to the page, which then deletes them.
    standard_card = new CarteMode(QStringLiteral("👨💼"), QStringLiteral("Mode Standard"),
                                  QStringLiteral("Pour une gestion simple et efficace"),
                                  {QStringLiteral("✓ Ventes et factures"), QStringLiteral("✓ Achats fournisseurs"),
                                   QStringLiteral("✓ Gestion des stocks"), QStringLiteral("✓ Clients et fournisseurs"),
                                   QStringLiteral("✓ Tableau de bord visuel"), QStringLiteral("✓ Graphiques d'évolution"),
                                   QStringLiteral("✓ Alertes stock bas")},
                                  ModeController::MODE_STANDARD, c(PELVOR_BLUE));
    expert_card = new CarteMode(QStringLiteral("🧠"), QStringLiteral("Mode Expert"), QStringLiteral("Comptabilité complète SYSCOHADA"),
                                {QStringLiteral("✓ Tout le Mode Standard"), QStringLiteral("✓ Comptabilité en partie double"),
                                 QStringLiteral("✓ Écritures comptables"), QStringLiteral("✓ Bilan et Compte de résultat"),
                                 QStringLiteral("✓ Grand livre et journaux"), QStringLiteral("✓ Plan comptable (1402 comptes)"),
                                 QStringLiteral("✓ Gestion des dépenses"), QStringLiteral("✓ Export Excel/PDF")},
                                ModeController::MODE_EXPERT, c(PELVOR_ORANGE));
    for (CarteMode* carte : {standard_card, expert_card}) {
        // Both cards report to the same slot, which tells them apart by the pointer they send.
        connect(carte, &CarteMode::choisie, this, &ModeWidget::_select_card);
        cartes->addWidget(carte);
    }
    layout->addLayout(cartes);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    save_btn = new QPushButton(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")),
                               QStringLiteral(" Appliquer le mode"));
    save_btn->setFixedSize(200, 45);
    save_btn->setCursor(Qt::PointingHandCursor);
    save_btn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 10px;"
                                           " font-size: 14px; font-weight: bold; }"
                                           "QPushButton:hover { background-color: #5aa884; }")
                                .arg(c(PELVOR_GREEN)));
    connect(save_btn, &QPushButton::clicked, this, &ModeWidget::_save_mode);
    boutons->addWidget(save_btn);
    boutons->addStretch();
    layout->addLayout(boutons);

    auto* info = new QLabel(QStringLiteral("💡 Le mode peut être changé à tout moment. L'application redémarrera pour "
                                           "appliquer les changements."));
    info->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; padding: 10px; background-color: %2; border-radius: 8px; }")
                            .arg(c(PELVOR_GRAY), c(PELVOR_LIGHT)));
    info->setWordWrap(true);
    layout->addWidget(info);
}

void ModeWidget::_load_current_mode()
{
    // Any stored value other than the expert code selects the standard card. As the selection also
    // sets current_mode, that variable holds one of the two known codes from here on, whatever was
    // read.
    _select_card(current_mode == ModeController::MODE_EXPERT ? expert_card : standard_card);
}

// Both cards are reset before the chosen one is marked, so exactly one is checked afterwards,
// whichever was selected before. setChecked does not emit clicked, so these calls do not come back
// here through choisie.
void ModeWidget::_select_card(CarteMode* card)
{
    for (CarteMode* carte : {standard_card, expert_card}) {
        carte->radio_btn->setChecked(false);
        // No hover colour is passed, so this sheet replaces the one from the card's constructor
        // together with its hover rule.
        carte->setStyleSheet(style_carte(c(PELVOR_WHITE), c(PELVOR_BORDER)));
    }
    card->radio_btn->setChecked(true);
    card->setStyleSheet(style_carte(c(PELVOR_LIGHT), c(PELVOR_BLUE)));
    // Nothing is stored yet: leaving the page without pressing the apply button keeps the saved
    // mode.
    current_mode = card->mode_value;
}

QString ModeWidget::_get_mode_name() const
{
    return parametres_ui::nom_du_mode(current_mode);
}

// Goes through four stages, each of which may end it: nothing to change, a mode that could not be
// set, a restart put off, then the restart itself.
void ModeWidget::_save_mode()
{
    // Compared with the controller's mode at this moment, not with the one read at construction,
    // since an earlier press of the button may have changed it. Choosing expert and then standard
    // again before applying counts as no change.
    if (current_mode == controller.get_mode()) {
        boite::information(this, QStringLiteral("Aucun changement"),
                                 QStringLiteral("Le mode '") + _get_mode_name() + QStringLiteral("' est déjà actif."));
        return;
    }
    // No restart is offered when set_mode reports failure.
    if (!controller.set_mode(current_mode))
        return;
    // The mode is already set when this question appears, so answering No only puts the restart
    // off and does not undo the choice.
    if (boite::question(this, QStringLiteral("Redémarrage nécessaire"),
                              QStringLiteral("✅ Mode '") + _get_mode_name()
                                  + QStringLiteral("' activé.\n\nL'application doit redémarrer pour appliquer les changements."
                                                   "\n\nRedémarrer maintenant ?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // A window hosting the page restarts from its handler (and says why it
    // could not); a page on its own restarts itself.
    const bool hebergee = isSignalConnected(QMetaMethod::fromSignal(&ModeWidget::mode_changed));
    // The connection test above comes before the signal, so that a handler that connects or
    // disconnects during the call cannot change who is in charge of the restart.
    emit mode_changed(current_mode);
    if (!hebergee)
        parametres_ui::redemarrer_pour_le_mode(this, current_mode);
}

namespace parametres_ui {

// An unknown code is named "Mode Standard", in line with _load_current_mode, which selects the
// standard card for it.
QString nom_du_mode(const QString& code)
{
    return code == ModeController::MODE_EXPERT ? QStringLiteral("Mode Expert") : QStringLiteral("Mode Standard");
}

// A free function taking the parent and the code, so it needs no ModeWidget and a window that
// hosts the page can call it from its own handler.
void redemarrer_pour_le_mode(QWidget* parent, const QString& code)
{
    // A true result means the restart is under way and there is nothing left to say; the rest is
    // for a failure only.
    if (platform::redemarrer_application())
        return;
    // The box tells the user what to do, while the log keeps a trace of the failed restart.
    get_logger(QStringLiteral("ui.widgets.parametres.mode"))
        ->error("❌ Redémarrage impossible après un changement de mode");
    // Used in both sentences of the box. For the expert code the first reads "✅ Mode 'Mode Expert'
    // enregistré." and the second ends with "pour passer au mode 'Mode Expert'."
    const QString nom = nom_du_mode(code);
    // The main window keeps the mode it last read (at start-up, or when the
    // settings are saved again): hence "pour l'instant".
    dire_redemarrage_impossible(parent, QStringLiteral("✅ Mode '") + nom + QStringLiteral("' enregistré."),
                                QStringLiteral("Il reste pour l'instant dans le mode précédent : fermez-le puis "
                                               "ouvrez-le à nouveau pour passer au mode '")
                                    + nom + QStringLiteral("'."));
}

} // namespace parametres_ui
