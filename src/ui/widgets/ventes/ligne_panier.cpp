#include "ui/widgets/ventes/ligne_panier.h"

#include "core/utils/devise_utils.h"
#include "core/utils/stock_texte.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/buttons/bouton_au_tab.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/ventes/produit_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// What a line's unit badge asks for: a usual unit's name ("Carton", "Sachet").
constexpr int CARACTERES_D_UNE_UNITE = 10;

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

QString texte_qte(double quantite)
{
    return texte_quantite(quantite, MarqueDecimale::Virgule);
}

} // namespace

double LignePanierWidget::montant(double quantite, double prix)
{
    return double(produit_montant(quantite, prix).value_or(0));
}

LignePanierWidget::LignePanierWidget(int index_, const QString& nom_, double quantite_, double prix_,
                                     const QString& unite_, double stock_max_, QWidget* parent)
    : QFrame(parent)
    , index(index_)
    , nom(nom_)
    , quantite(quantite_)
    , prix(prix_)
    , unite(unite_)
    , stock_max(stock_max_)
    , total(montant(quantite_, prix_))
{
    setObjectName(QStringLiteral("LignePanier"));
    setup_ui();
    update_buttons_state();
}

void LignePanierWidget::setup_ui()
{
    setStyleSheet(QStringLiteral("QFrame#LignePanier { background: %1; border: 1px solid %2; border-radius: 8px;"
                                 " margin-bottom: 4px; }"
                                 "QFrame#LignePanier:hover { background: %3; border-color: %4; }"
                                 "QLabel { background: transparent; }")
                      .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT), c(theme::BG_PRIMARY),
                           c(theme::PELVOR_ORANGE)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);

    // A long name gives way to the figures instead of widening the cart:
    // cut with "…", whole in its tooltip.
    auto* nom_label = new EtiquetteElidee(nom, this);
    nom_label->setStyleSheet(QStringLiteral("QWidget { font-weight: 500; font-size: 12px; color: #1e293b; }"));
    layout->addWidget(nom_label, 2);

    // A unit as it was typed, never mark-up; a long one cut, whole in its tooltip.
    auto* badge = new EtiquetteElidee(unite, this);
    badge->set_caracteres_voulus(CARACTERES_D_UNE_UNITE);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel { color: #64748b; font-size: 10px; background: #f1f5f9;"
                                        " padding: 2px 6px; border-radius: 10px; }"));
    layout->addWidget(badge);

    auto* prix_label = new QLabel(vente_vendeur::texte_montant(prix), this);
    prix_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; font-weight: 500; }"));
    prix_label->setMinimumWidth(60);
    layout->addWidget(prix_label);

    auto* boite = new QFrame(this);
    boite->setStyleSheet(QStringLiteral("QFrame { background: #f1f5f9; border-radius: 6px; }"));
    auto* boite_layout = new QHBoxLayout(boite);
    boite_layout->setContentsMargins(4, 2, 4, 2);
    boite_layout->setSpacing(2);
    btn_moins = _create_qte_btn(QStringLiteral("-"), QStringLiteral("#ef4444"));
    qte_label = new QLabel(texte_qte(quantite), boite);
    qte_label->setAlignment(Qt::AlignCenter);
    qte_label->setMinimumWidth(30);
    qte_label->setStyleSheet(QStringLiteral("QWidget { font-weight: 600; font-size: 12px; }"));
    btn_plus = _create_qte_btn(QStringLiteral("+"), QStringLiteral("#10b981"));
    boite_layout->addWidget(btn_moins);
    boite_layout->addWidget(qte_label);
    boite_layout->addWidget(btn_plus);
    layout->addWidget(boite);

    total_label = new QLabel(vente_vendeur::texte_montant(total), this);
    total_label->setStyleSheet(
        QStringLiteral("QWidget { font-weight: 700; color: %1; font-size: 12px; }").arg(c(theme::PELVOR_BLUE)));
    total_label->setMinimumWidth(65);
    total_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(total_label);

    btn_supprimer = new QPushButton(this);
    btn_supprimer->setIcon(theme::icone(QStringLiteral("fa5s.trash-alt"), QStringLiteral("#f87171")));
    btn_supprimer->setIconSize(QSize(12, 12));
    btn_supprimer->setFixedSize(24, 24);
    btn_supprimer->setCursor(Qt::PointingHandCursor);
    btn_supprimer->setToolTip(QStringLiteral("Retirer du panier"));
    btn_supprimer->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent;"
                                                " border-radius: 6px; }"
                                                "QPushButton:hover { background: #fee2e2; }"));
    connect(btn_supprimer, &QPushButton::clicked, this, [this] { emit ligne_supprimee(index); });
    btn_supprimer->installEventFilter(this);
    layout->addWidget(btn_supprimer);

    // A row is made after its screen turned the buttons' Enter off, and is
    // rebuilt on each change: a clicked button holding the keyboard would
    // vanish and hand it to the customer list.
    for (QPushButton* b : {btn_moins, btn_plus, btn_supprimer})
        bouton_au_tab(b);
}

bool LignePanierWidget::eventFilter(QObject* objet, QEvent* evenement)
{
    // The first click of a double click removes its line, and the rows are
    // rebuilt: the next line's trash slides under the pointer and would take
    // the second press as a click of its own. A removal answers single
    // clicks only; "+" and "-" count both clicks of a double click.
    if (objet == btn_supprimer && evenement->type() == QEvent::MouseButtonDblClick)
        return true;
    return QFrame::eventFilter(objet, evenement);
}

QPushButton* LignePanierWidget::_create_qte_btn(const QString& text, const QString& hover_color)
{
    auto* b = new QPushButton(text, this);
    b->setFixedSize(22, 22);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #cbd5e1; border-radius: 5px;"
                                    " font-weight: bold; font-size: 12px; padding: 0; }"
                                    "QPushButton:hover { border-color: %1; color: %1; background: #f8fafc; }"
                                    "QPushButton:disabled { background: #f1f5f9; color: #cbd5e1; }")
                         .arg(hover_color));
    if (text == QLatin1String("+"))
        connect(b, &QPushButton::clicked, this, &LignePanierWidget::incrementer);
    else
        connect(b, &QPushButton::clicked, this, &LignePanierWidget::decrementer);
    return b;
}

void LignePanierWidget::incrementer()
{
    if (quantite + 1 <= stock_max) {
        quantite += 1;
        update_ui_values();
    }
}

void LignePanierWidget::decrementer()
{
    if (quantite > 1) {
        quantite -= 1;
        update_ui_values();
    }
}

void LignePanierWidget::update_ui_values()
{
    total = montant(quantite, prix);
    qte_label->setText(texte_qte(quantite));
    total_label->setText(vente_vendeur::texte_montant(total));
    update_buttons_state();
    emit quantite_modifiee(index, quantite, total);
}

void LignePanierWidget::update_buttons_state()
{
    btn_moins->setEnabled(quantite > 1);
    btn_plus->setEnabled(quantite + 1 <= stock_max);
}
