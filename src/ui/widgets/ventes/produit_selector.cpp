#include "ui/widgets/ventes/produit_selector.h"

#include "ui/theme/colors.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/buttons/bouton_au_tab.h"

#include <QComboBox>
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/molette.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

// One captioned block of the strip.
QFrame* bloc(QWidget* parent, const QString& legende, QWidget* contenu)
{
    auto* f = new QFrame(parent);
    f->setStyleSheet(QStringLiteral("QWidget { background: #f1f5f9; border-radius: 8px; }"));
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(8, 6, 8, 6);
    auto* titre = new QLabel(legende, f);
    titre->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 10px; }"));
    l->addWidget(titre);
    contenu->setParent(f);
    l->addWidget(contenu);
    return f;
}

} // namespace

ProduitSelectorWidget::ProduitSelectorWidget(QWidget* parent) : QWidget(parent)
{
    setup_ui();
}

void ProduitSelectorWidget::setup_ui()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // One line: a long name is cut with "…" to the room the other blocks
    // leave, whole in its tooltip, and never widens or heightens the cart.
    selected_product_label = new EtiquetteElidee(QStringLiteral("-"));
    selected_product_label->setStyleSheet(
        QStringLiteral("QWidget { font-weight: 600; color: %1; font-size: 12px; }").arg(c(theme::PELVOR_BLUE)));
    // The name takes what the other blocks leave: they keep their own size.
    layout->addWidget(bloc(this, QStringLiteral("Produit sélectionné"), selected_product_label), 1);

    qte_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite);
    // 12,5 kg of a sack product is a sale like any other.
    qte_input->setDecimals(3);
    qte_input->setRange(0.001, 1000);
    qte_input->setValue(1);
    // The program's field padding is meant for forms: too wide for this strip.
    qte_input->setStyleSheet(QStringLiteral("QWidget { border: none; font-size: 12px; font-weight: 500; padding: 2px 4px; }"));
    qte_input->setMaximumWidth(64);   // four digits and the arrows; the rest goes to the name
    // A press in the text reaches the box's line edit; one on the box
    // itself is on its arrows.
    qte_input->installEventFilter(this);
    // The strip's fields are stepped by the wheel without the keyboard,
    // which the counter keeps in the search (choix_termine).
    inputs::accepter_molette_sans_clavier(qte_input);
    layout->addWidget(bloc(this, QStringLiteral("Quantité"), qte_input), 0);

    price_display = new QLabel(QStringLiteral("0 FCFA"));
    price_display->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 12px; font-weight: bold; }").arg(c(theme::PELVOR_ORANGE)));
    layout->addWidget(bloc(this, QStringLiteral("Prix unitaire"), price_display), 0);

    unite_combo = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS);
    unite_combo->setEnabled(false);
    // Empty at first: sized on a usual unit name rather than on its content.
    unite_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    unite_combo->setMinimumContentsLength(6);
    unite_combo->setStyleSheet(QStringLiteral("QWidget { border: none; font-size: 12px; padding: 2px 22px 2px 4px; }"));
    unite_combo->setMaximumWidth(96);
    // Opened by a click without taking the keyboard: a scan typed after a
    // unit is chosen (or the list closed unchosen) never picks another unit.
    unite_combo->setFocusPolicy(Qt::TabFocus);
    inputs::accepter_molette_sans_clavier(unite_combo);
    layout->addWidget(bloc(this, QStringLiteral("Unité"), unite_combo), 0);

    add_btn = new QPushButton(QStringLiteral("➕"), this);
    add_btn->setFixedSize(36, 50);
    add_btn->setCursor(Qt::PointingHandCursor);
    add_btn->setEnabled(false);
    add_btn->setToolTip(QStringLiteral("Ajouter au panier"));
    // Disabled by the add it makes: holding the keyboard from a click, it
    // would hand it to the next button of the window (VALIDER, ANNULER),
    // which a scan's space would then press.
    bouton_au_tab(add_btn);
    add_btn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 8px; font-size: 18px; font-weight: bold; padding: 0; }"
                                          "QPushButton:hover { background: #e68a00; }"
                                          "QPushButton:disabled { background: #cbd5e1; }")
                               .arg(c(theme::PELVOR_ORANGE)));
    layout->addWidget(add_btn);

    connect(add_btn, &QPushButton::clicked, this, &ProduitSelectorWidget::_on_ajouter);
    connect(unite_combo, &QComboBox::currentTextChanged, this, &ProduitSelectorWidget::_on_unite_change);
    connect(unite_combo, &QComboBox::activated, this, &ProduitSelectorWidget::choix_termine);
}

bool ProduitSelectorWidget::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == qte_input && (evenement->type() == QEvent::MouseButtonRelease || evenement->type() == QEvent::Wheel))
        emit choix_termine();
    return QWidget::eventFilter(objet, evenement);
}

void ProduitSelectorWidget::set_produit_courant(const ChoixProduit& produit)
{
    produit_courant = produit;
    selected_product_label->setText(produit.nom);
    price_display->setText(vente_vendeur::texte_fcfa(produit.prix));
    add_btn->setEnabled(true);
    qte_input->setValue(1);

    QStringList unites{produit.unite};
    for (const SousUniteEntree& s : produit.sous_unites)
        unites << s.nom;
    unite_combo->clear();
    unite_combo->addItems(unites);
    unite_combo->setEnabled(true);
}

void ProduitSelectorWidget::_on_unite_change(const QString& unite)
{
    // A line in a sub-unit is priced at the sub-unit's price: show that one.
    if (!produit_courant || unite.isEmpty())
        return;
    if (const auto prix = vente_vendeur::prix_unite(*produit_courant, unite))
        price_display->setText(vente_vendeur::texte_fcfa(*prix));
}

void ProduitSelectorWidget::_on_ajouter()
{
    if (!inputs::champs_lisibles(this, {qte_input}))
        return;
    if (!produit_courant || produit_courant->produit_id == 0)
        return;
    ChoixProduit choix = *produit_courant;
    choix.unite = get_unite();
    emit produit_ajoute(choix);
}

void ProduitSelectorWidget::reset()
{
    produit_courant.reset();
    selected_product_label->setText(QStringLiteral("-"));
    price_display->setText(QStringLiteral("0 FCFA"));
    add_btn->setEnabled(false);
    unite_combo->clear();
    unite_combo->setEnabled(false);
    qte_input->setValue(1);
}

double ProduitSelectorWidget::get_quantite() const
{
    return qte_input->value();
}

QString ProduitSelectorWidget::get_unite() const
{
    return unite_combo->currentText();
}
