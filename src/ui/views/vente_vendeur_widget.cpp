#include "ui/views/vente_vendeur_widget.h"

#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/app_data.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/caisse/caisse_widget.h"
#include "ui/widgets/dialogs/enregistrer_sous.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

const QString TRANSPARENT = QStringLiteral("QWidget { background-color: transparent; }");
const QString STYLE_SOUS_TITRE = QStringLiteral("QWidget { font-size: 11px; color: rgba(255,255,255,0.7); }");


} // namespace

namespace vente_vendeur {

HeaderWidget::HeaderWidget(const QString& vendeur, const QString& guichet, QWidget* parent) : QFrame(parent)
{
    setup_ui(vendeur, guichet);
}

void HeaderWidget::setup_ui(const QString& vendeur, const QString& guichet)
{
    setStyleSheet(QStringLiteral("QFrame { background: %1; color: white; padding: 4px 4px; }").arg(c(theme::PELVOR_BLUE)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* gauche = new QWidget(this);
    gauche->setStyleSheet(TRANSPARENT);
    auto* gauche_layout = new QHBoxLayout(gauche);
    gauche_layout->setContentsMargins(0, 0, 0, 0);
    gauche_layout->setSpacing(12);
    auto* caisse = new QLabel(gauche);
    caisse->setPixmap(theme::icone(QStringLiteral("fa5s.cash-register"), QStringLiteral("white")).pixmap(28, 28));
    caisse->setFixedSize(44, 44);
    gauche_layout->addWidget(caisse);
    auto* bloc_titre = new QWidget(gauche);
    bloc_titre->setStyleSheet(TRANSPARENT);
    auto* titre_layout = new QVBoxLayout(bloc_titre);
    titre_layout->setContentsMargins(0, 0, 0, 0);
    titre_layout->setSpacing(0);
    auto* titre = new QLabel(QStringLiteral("PELVORPOS"), bloc_titre);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 20px; font-weight: bold; color: white; }"));
    auto* sous_titre = new QLabel(QStringLiteral("Point de vente"), bloc_titre);
    sous_titre->setStyleSheet(STYLE_SOUS_TITRE);
    titre_layout->addWidget(titre);
    titre_layout->addWidget(sous_titre);
    gauche_layout->addWidget(bloc_titre);
    layout->addWidget(gauche);

    layout->addStretch();

    // The screen paints every plain widget light: the banner's keep its blue.
    auto* droite = new QWidget(this);
    droite->setStyleSheet(TRANSPARENT);
    auto* droite_layout = new QHBoxLayout(droite);
    droite_layout->setContentsMargins(0, 0, 0, 0);
    droite_layout->setSpacing(16);
    auto* bloc_vendeur = new QWidget(droite);
    bloc_vendeur->setStyleSheet(TRANSPARENT);
    auto* vendeur_layout = new QVBoxLayout(bloc_vendeur);
    vendeur_layout->setContentsMargins(0, 0, 0, 0);
    vendeur_layout->setSpacing(0);
    vendeur_layout->setAlignment(Qt::AlignRight);
    // A display name of any length is cut to the banner's room, whole in its tooltip.
    auto* nom_du_vendeur = new EtiquetteElidee(QStringLiteral("Vendeur: ") + vendeur, bloc_vendeur);
    nom_du_vendeur->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    m_vendeur = nom_du_vendeur;
    m_vendeur->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: 500; color: white; }"));
    m_vendeur->setAlignment(Qt::AlignRight);
    m_guichet = new QLabel(guichet, bloc_vendeur);
    m_guichet->setTextFormat(Qt::PlainText);
    m_guichet->setStyleSheet(STYLE_SOUS_TITRE);
    m_guichet->setAlignment(Qt::AlignRight);
    vendeur_layout->addWidget(m_vendeur);
    vendeur_layout->addWidget(m_guichet);
    droite_layout->addWidget(bloc_vendeur);
    btn_caisse = new QPushButton(QStringLiteral("💰 Caisse"), droite);
    btn_caisse->setCursor(Qt::PointingHandCursor);
    // The keyboard belongs to the product search: a space typed there (a
    // scanner types them too) must never open the till page.
    btn_caisse->setFocusPolicy(Qt::NoFocus);
    btn_caisse->setMinimumHeight(34);
    btn_caisse->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,51); color: white; border: none; "
                                             "border-radius: 6px; font-weight: bold; padding: 0 12px; } "
                                             "QPushButton:hover { background: rgba(255,255,255,89); }"));
    droite_layout->addWidget(btn_caisse);
    auto* avatar = new QLabel(droite);
    avatar->setFixedSize(40, 40);
    avatar->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(255,255,255,51); border-radius: 20px; }"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(theme::icone(QStringLiteral("fa5s.user"), QStringLiteral("white")).pixmap(20, 20));
    droite_layout->addWidget(avatar);
    layout->addWidget(droite);
}

QString HeaderWidget::texte_vendeur() const
{
    return m_vendeur->text();
}

QString HeaderWidget::texte_guichet() const
{
    return m_guichet->text();
}

} // namespace vente_vendeur

VenteVendeurWidget::VenteVendeurWidget(qint64 id_utilisateur_, const QString& guichet_, qint64 fonds_initial_,
                                       const QString& nom_vendeur, const QString& role, QWidget* parent)
    : QWidget(parent)
    , controller(std::make_unique<VenteController>(id_utilisateur_))
    , id_utilisateur(id_utilisateur_)
    , guichet(guichet_)
    , fonds_initial(fonds_initial_)
    , acces(role)
{
    setup_ui(nom_vendeur.isEmpty() ? nom_du_vendeur(id_utilisateur_) : nom_vendeur);
    // The invoice is a PDF: ".pdf" on the name before Qt looks for the file.
    controller->set_demande_chemin_pdf([this](const QString& titre, const QString& nom, const QString& filtre) {
        return DialogueEnregistrement::demander(this, titre, platform::proposed_save_path(nom), filtre,
                                                QStringLiteral("pdf"), Qt::CaseInsensitive);
    });
}

VenteVendeurWidget::~VenteVendeurWidget()
{
    qApp->removeEventFilter(this);
    // The panels refer to the controller: they go first.
    delete produits_panel;
    delete panier_panel;
}

QString VenteVendeurWidget::nom_du_vendeur(qint64 id)
{
    try {
        const QString nom = session_scope(
            [id](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT \"nom\", \"login\" FROM \"utilisateurs\" WHERE \"id\" = ?"), {id});
                if (!q.next())
                    return QString();
                const QString n = q.value(0).toString().trimmed();
                return n.isEmpty() ? q.value(1).toString() : n;
            },
            Verrou::Lecture);
        if (!nom.isEmpty())
            return nom;
    } catch (const std::exception&) {
        // The banner then names the account by its number.
    }
    return QStringLiteral("Utilisateur #%1").arg(id);
}

void VenteVendeurWidget::setup_ui(const QString& nom_vendeur)
{
    // The screen's face only: a sheet without a selector would paint every
    // label and every message box button of the counter too (white text on
    // a light face in the payment dialog, invisible button texts).
    setObjectName(QStringLiteral("ecran_vendeur"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#ecran_vendeur { background: %1; }").arg(c(theme::BG_PRIMARY)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header = new vente_vendeur::HeaderWidget(nom_vendeur, guichet, this);
    m_nom_vendeur = nom_vendeur;
    connect(header->btn_caisse, &QPushButton::clicked, this, &VenteVendeurWidget::ouvrir_caisse);
    layout->addWidget(header);

    auto* corps = new QHBoxLayout;
    corps->setContentsMargins(8, 8, 8, 8);
    corps->setSpacing(8);

    panier_panel = new PanierPanel(*controller, &acces, this);
    connect(panier_panel, &PanierPanel::vente_validee, this, &VenteVendeurWidget::vente_validee);
    produits_panel = new ProduitsPanel(this);
    connect(produits_panel, &ProduitsPanel::produit_selectionne, panier_panel->produit_selector,
            &ProduitSelectorWidget::set_produit_courant);

    corps->addWidget(produits_panel, 2);
    corps->addWidget(panier_panel, 1);
    layout->addLayout(corps, 1);

    // Connected after the cart's own handlers: runs once the payment dialog
    // and the boxes of the sale or of the cancelled ticket are closed.
    connect(panier_panel->validate_btn, &QPushButton::clicked, produits_panel, &ProduitsPanel::prendre_le_clavier);
    connect(panier_panel->cancel_btn, &QPushButton::clicked, produits_panel, &ProduitsPanel::prendre_le_clavier);
    // After every other click on the cart (a card gives it back itself).
    connect(panier_panel, &PanierPanel::geste_termine, produits_panel, &ProduitsPanel::prendre_le_clavier);
    // A press that nothing answers (an empty spot of the grid or of the cart,
    // a label, a disabled button) gives the keyboard to the scroll area that
    // holds it, where a scan is lost: the release hands it back. Watched
    // from the application, so a widget the counter makes later (a cart
    // line, the next page's cards) is covered too.
    qApp->installEventFilter(this);
}

bool VenteVendeurWidget::eventFilter(QObject* objet, QEvent* evenement)
{
    // Before the widget itself sees the release: a handler that wants the
    // keyboard elsewhere (an unreadable quantity) has the last word.
    if (evenement->type() == QEvent::MouseButtonRelease && objet->isWidgetType()) {
        const auto* cible = static_cast<QWidget*>(objet);
        if (isAncestorOf(cible) && !dans_un_champ(cible))
            produits_panel->prendre_le_clavier();
    }
    return QWidget::eventFilter(objet, evenement);
}

bool VenteVendeurWidget::dans_un_champ(const QWidget* cible) const
{
    // A list opens at the press on its box; the clicks in the open list go
    // to a window of its own and never reach the counter.
    const ProduitSelectorWidget* selecteur = panier_panel->produit_selector;
    const QWidget* const champs[] = {produits_panel->search_input, selecteur->qte_input, selecteur->unite_combo,
                                     panier_panel->combo_client};
    return std::any_of(std::begin(champs), std::end(champs),
                       [cible](const QWidget* champ) { return champ == cible || champ->isAncestorOf(cible); });
}

void VenteVendeurWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A seller's login or the "Ventes" card: the counter opens ready for a
    // search or a scan. A window given back by the system keeps its focus.
    if (!event->spontaneous())
        produits_panel->prendre_le_clavier();
}

void VenteVendeurWidget::ouvrir_caisse()
{
    QDialog hote(this);
    hote.setWindowTitle(QStringLiteral("💰 Caisse - ") + isole(guichet));
    hote.resize(1100, 640);
    auto* layout = new QVBoxLayout(&hote);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CaisseWidget(&hote, id_utilisateur, m_nom_vendeur));
    hote.exec();
    produits_panel->prendre_le_clavier();
}
