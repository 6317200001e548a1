/*
 * Builds the closing row and turns clicks on its two buttons into the signals annuler() and
 * valider(); the row itself neither closes a window nor records a purchase. The constructor
 * creates the buttons before connecting them, because the connections need both pointers. The
 * owner then switches confirmation on or off through set_valider_enabled().
 */
#include "ui/widgets/achats/components/action_buttons.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "ui/theme/icone.h"
#include "ui/widgets/achats/components/styles.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>

namespace achats {

ActionButtons::ActionButtons(QWidget* parent) : QFrame(parent)
{
    setup_ui();
    setup_connections();
}

void ActionButtons::setup_ui()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    btn_annuler = new QPushButton(QStringLiteral(" Annuler"), this);
    btn_annuler->setIcon(theme::icone(QStringLiteral("fa5s.times"), TEXT_SECONDARY));
    btn_annuler->setFixedSize(110, 44);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(SECONDARY_BUTTON_STYLE());
    // Set after the text, because QAbstractButton::setText() replaces the shortcut with the new
    // text's mnemonic; relabelling the button later would drop Esc.
    btn_annuler->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addWidget(btn_annuler);
    layout->addStretch();

    btn_valider = new QPushButton(QStringLiteral(" Valider l'achat"), this);
    btn_valider->setIcon(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_valider->setCursor(Qt::PointingHandCursor);
    btn_valider->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                              " border-radius: 10px; font-size: 14px; font-weight: 600; }"
                                              "QPushButton:hover { background-color: #5aa884; }"
                                              "QPushButton:disabled { background-color: %2; color: %3; }")
                                   .arg(PELVOR_GREEN, BORDER_LIGHT, TEXT_SECONDARY));
    fixer_taille_bouton(btn_valider, {160, 44});
    // Holds back F2 as well as the mouse: a disabled button ignores its shortcut, so neither leads
    // to valider() until the owner calls set_valider_enabled(true).
    btn_valider->setEnabled(false);
    btn_valider->setShortcut(QKeySequence(Qt::Key_F2));
    layout->addWidget(btn_valider);
}

void ActionButtons::setup_connections()
{
    connect(btn_annuler, &QPushButton::clicked, this, &ActionButtons::annuler);
    connect(btn_valider, &QPushButton::clicked, this, &ActionButtons::valider);
}

void ActionButtons::set_valider_enabled(bool enabled)
{
    btn_valider->setEnabled(enabled);
}

} // namespace achats
