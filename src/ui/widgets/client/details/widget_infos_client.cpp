/*
 * Lays out a customer's name, contact details and two amount cards from a copy of the Client taken
 * at construction. setup_ui builds everything once and keeps pointers to the two amount labels;
 * afterwards mettre_a_jour rewrites those labels and nothing else. Contact details that are empty
 * at construction get no widget, so they cannot appear later without a new widget being built.
 */
#include "ui/widgets/client/details/widget_infos_client.h"

#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/etiquette_elidee.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace theme;

namespace {

QString L(const char* c)
{
    return QLatin1String(c);
}

} // namespace

WidgetInfosClient::WidgetInfosClient(const Client& c, QWidget* parent) : QFrame(parent), client(c)
{
    setup_ui();
}

void WidgetInfosClient::setup_ui()
{
    // The QFrame selector also matches the labels and inner frames, since QLabel is a QFrame; the
    // "border: none" in their own sheets keeps them from being boxed.
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 10px; border: 1px solid %2; }")
                      .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    auto* nom_label = new EtiquetteElidee(QStringLiteral("👤 ") + client.Nom, this);
    nom_label->setStyleSheet(
        QStringLiteral("QWidget { font-size: 20px; font-weight: bold; color: %1; border: none; }").arg(L(PELVOR_BLUE)));
    layout->addWidget(nom_label);

    // Makes one icon-and-text pair in a single colour. The frame starts as a child of this widget,
    // and the caller still has to put it in a layout.
    auto element = [this](const QString& icone_nom, const char* couleur, const QString& texte) {
        auto* w = new QFrame(this);
        w->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(5);
        l->setAlignment(Qt::AlignLeft);
        auto* i = new QLabel(w);
        i->setPixmap(icone(icone_nom, L(couleur)).pixmap(14, 14));
        // A stored text, drawn as typed and cut to its room (an address of
        // several lines on its one line).
        auto* t = new EtiquetteElidee(texte, w);
        t->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
        t->setStyleSheet(QStringLiteral("QWidget { color: %1; border: none; }").arg(L(couleur)));
        l->addWidget(i);
        l->addWidget(t);
        return w;
    };
    auto* contact_layout = new QHBoxLayout;
    contact_layout->setSpacing(15);
    if (!client.Telephone.isEmpty())
        contact_layout->addWidget(element(QStringLiteral("fa5s.phone"), TEXT_PRIMARY, client.Telephone));
    if (!client.Adresse.isEmpty())
        contact_layout->addWidget(element(QStringLiteral("fa5s.map-marker-alt"), TEXT_SECONDARY, client.Adresse));
    // The stretch takes the spare width, keeping telephone and address together on the left.
    contact_layout->addStretch();
    layout->addLayout(contact_layout);
    if (!client.Email.isEmpty())
        layout->addWidget(element(QStringLiteral("fa5s.envelope"), TEXT_SECONDARY, client.Email));

    auto* stats_layout = new QHBoxLayout;
    stats_layout->setSpacing(10);
    // The paid total is not taken from the client: it reads 0 FCFA until the first mettre_a_jour,
    // while the amount due starts from solde_dette.
    paye_frame = _create_stat_card(QStringLiteral("TOTAL PAYÉ"), QStringLiteral("0 FCFA"), L(PELVOR_GREEN));
    reste_frame = _create_stat_card(QStringLiteral("RESTE À PAYER"), grouped_comma_fcfa(client.solde_dette), L(PELVOR_RED));
    stats_layout->addWidget(paye_frame);
    stats_layout->addWidget(reste_frame);
    layout->addLayout(stats_layout);
    // Both cards name their amount label "valeur", so the search is made within each card.
    // Changing that name in _create_stat_card alone would leave these pointers null, and
    // mettre_a_jour uses them unchecked.
    lbl_total_paye = paye_frame->findChild<QLabel*>(QStringLiteral("valeur"));
    lbl_reste_payer = reste_frame->findChild<QLabel*>(QStringLiteral("valeur"));
}

QFrame* WidgetInfosClient::_create_stat_card(const QString& titre, const QString& valeur, const QString& couleur)
{
    // Created without a parent; adding stats_layout to the main layout in setup_ui hands the card
    // to this widget.
    auto* card = new QFrame;
    card->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 8px; border: 1px solid %2;"
                                       " padding: 1px; }")
                            .arg(teinte(couleur, QStringLiteral("10")), couleur));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(5);
    auto* titre_label = new QLabel(titre, card);
    titre_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: bold; border: none; background: transparent; }").arg(couleur));
    auto* valeur_label = new QLabel(valeur, card);
    valeur_label->setObjectName(QStringLiteral("valeur"));
    valeur_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: bold; border: none; background: transparent; }").arg(couleur));
    layout->addWidget(titre_label);
    layout->addWidget(valeur_label);
    return card;
}

// Changes the two labels only: client.solde_dette keeps the value it had at construction.
void WidgetInfosClient::mettre_a_jour(double total_paye, double reste_payer)
{
    lbl_total_paye->setText(grouped_comma_fcfa(total_paye));
    lbl_reste_payer->setText(grouped_comma_fcfa(reste_payer));
}
