/*
 * Reads sellable products from the database one page at a time and shows them in a grid of
 * reusable cards that follows the search field. Typing goes through filtrer_produits_recherche to
 * lire_debut, which replaces m_catalogue with the first 48 matches, then to afficher_resultats,
 * which fills the cards. Scrolling goes through on_defilement to afficher_page_suivante, which
 * appends to both. Product i of m_catalogue is shown by card i of m_cartes, and only the first
 * m_affichees cards belong to the current search. Signals from the other screens either correct
 * one stock in place or start a timer that reloads everything.
 */
#include "ui/widgets/ventes/produits_panel.h"

#include "core/platform/console.h"

#include "core/db/base.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/models/sous_unite.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace {

const QString DIVERS = QStringLiteral("Divers");

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("ui.widgets.ventes"));
}

using platform::console;

// Turns a theme colour into a QString, the type the several-argument form of arg() takes in the
// style sheets below.
QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

// These three sizes serve both the computed room in place_cartes and the real grid or its style
// sheet. A margin or gap written elsewhere as a plain number would make the two disagree and cut
// the last column.
constexpr int MARGE_GRILLE = 8;
constexpr int ECART_CARTES = 8;
constexpr int LARGEUR_BARRE = 6;

// Room for `lignes` rows of full-size cards, four to a row, with the
// vertical bar beside them: the grid never needs to scroll sideways.
QSize place_cartes(int lignes)
{
    // Four cards have three gaps: 3 * 8 + 2 * 8 + 6 gives 46 pixels on top of the four card
    // widths. For three rows the height adds 2 * 8 + 2 * 8, so 32 pixels on top of the three card
    // heights.
    const int colonnes = ProduitsPanel::COLONNES;
    return {colonnes * ProduitCard::LARGEUR_MAX + (colonnes - 1) * ECART_CARTES + 2 * MARGE_GRILLE + LARGEUR_BARRE,
            lignes * ProduitCard::HAUTEUR_MAX + (lignes - 1) * ECART_CARTES + 2 * MARGE_GRILLE};
}

// The card area asks for three rows when the window picks its own size;
// the toolkit's default would offer about half of a row of four.
class ZoneCartes : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return place_cartes(3); }
};

} // namespace

// Works in two queries: the products first, then their sub-units, attached through `positions`,
// which maps a product id to its index in the result. Errors are not caught here: they reach the
// callers, which keep what they had.
std::vector<ProduitGrille> lire_catalogue(Session& s, const QString& texte,
                                          const std::optional<QPair<QString, qint64>>& apres, int nombre)
{
    // The same two conditions decide in charger_produits whether the shop is empty. Changed here
    // only, the grid and its "Aucun produit disponible" message would contradict each other.
    QString sql = QStringLiteral("SELECT \"id\", \"nom\", \"prix_unitaire\", \"quantite_base\", \"categorie\","
                                 " \"unite_base\" FROM \"produit\" WHERE \"nom\" <> '' AND \"prix_unitaire\" > 0");
    QVariantList binds;
    const QString cle = texte.trimmed();
    if (!cle.isEmpty())
        sql += QStringLiteral(" AND ") + condition_contient(QStringLiteral("\"nom\""), cle, binds);
    // Continuing from a row rather than from an offset means that products added or deleted
    // between two pages neither shift nor repeat the rest. After ("Riz", 12), the product ("Riz",
    // 15) follows by its id and "Sucre" by its name, while ("Riz", 7) is not read again.
    if (apres) {
        // From the last product read on, by the name index.
        sql += QStringLiteral(" AND (\"nom\" > ? OR (\"nom\" = ? AND \"id\" > ?))");
        binds << apres->first << apres->first << apres->second;
    }

    std::vector<ProduitGrille> catalogue;
    QHash<qint64, int> positions;
    QStringList marques;
    QVariantList ids;
    // Many matching names fill the page at once in their order; a rare
    // text's few are found by the substring index.
    const auto lire = [&](const recherche_produit::Restriction& r, int reste) {
        // Works on copies, so that each call starts from the same base query, while the rows found
        // add up in `catalogue`. Values are bound by position and must keep the order of the
        // markers in the text: search, last product read, restriction, limit.
        QString requete = sql;
        QVariantList valeurs = binds;
        if (!r.condition.isEmpty()) {
            requete += QStringLiteral(" AND ") + r.condition;
            valeurs << r.binds;
        }
        requete += QStringLiteral(" ORDER BY \"nom\", \"id\" LIMIT ?");
        valeurs << reste;
        // Prepared once per shape of query: a keystroke runs one of a few.
        QSqlQuery& q = s.preparee(requete);
        for (int i = 0; i < valeurs.size(); ++i)
            q.bindValue(i, valeurs.at(i));
        Session::exec(q);
        int lus = 0;
        while (q.next()) {
            ProduitGrille p;
            p.id = q.value(0).toLongLong();
            p.nom = q.value(1).toString();
            p.prix = q.value(2).toDouble();
            p.stock_base = q.value(3).toDouble();
            p.categorie = q.value(4).toString();
            if (p.categorie.isEmpty())
                p.categorie = DIVERS;
            p.unite_base = q.value(5).toString();
            // The index is the size before the push, and the id is copied before the product is
            // moved away.
            positions.insert(p.id, int(catalogue.size()));
            marques << QStringLiteral("?");
            ids << p.id;
            catalogue.push_back(std::move(p));
            ++lus;
        }
        // The session keeps the prepared query for the next run, so its result is closed here
        // rather than left open behind the reading.
        q.finish();
        return lus;
    };
    recherche_produit::lire_dans_l_ordre(s, QStringLiteral("\"produit\""), cle, recherche_produit::NOM,
                                         recherche_produit::Casse::Unicode, nombre, lire,
                                         apres ? std::optional<QString>(apres->first) : std::nullopt);
    // Nothing to attach sub-units to; going on would also build an empty IN () list for a page.
    if (catalogue.empty())
        return catalogue;

    // The sub-units of the products read only.
    QString sql_su = QStringLiteral("SELECT \"produit_id\", \"nom\", \"facteur\", \"prix\" FROM \"sous_unite\"");
    // A page of 48 products gives 48 markers bound to 48 ids. When everything is asked for, the
    // whole table is read instead, without one bound value per product; `ids` is then emptied
    // because the text has no marker to receive them.
    if (nombre >= 0)
        sql_su += QStringLiteral(" WHERE \"produit_id\" IN (%1)").arg(marques.join(QLatin1Char(',')));
    else
        ids.clear();
    // One shape per count of products read: a page of the grid prepares it once.
    QSqlQuery& su = s.preparee(sql_su + QStringLiteral(" ORDER BY \"id\""));
    for (int i = 0; i < ids.size(); ++i)
        su.bindValue(i, ids.at(i));
    Session::exec(su);
    while (su.next()) {
        const qint64 produit = su.value(0).toLongLong();
        const auto ou = positions.constFind(produit);
        // When the whole table is read, it may hold sub-units of products that the first query
        // left out, for instance those without a price.
        if (ou == positions.constEnd())
            continue;
        const QString nom = su.value(1).toString();
        const double facteur = su.value(2).toDouble();
        if (nom.trimmed().isEmpty() || !SousUnite::facteur_valide(facteur)) {
            journal()->warn(to_log(QStringLiteral("⚠️ Sous-unité « %1 » du produit #%2 ignorée : facteur %3 invalide")
                                       .arg(nom, QString::number(produit), su.value(2).toString())));
            continue;
        }
        SousUniteEntree e;
        e.nom = nom;
        e.facteur = facteur;
        // A missing, zero or negative price leaves `prix` as SousUniteEntree sets it by default,
        // and the sub-unit is still offered.
        if (!su.value(3).isNull() && su.value(3).toDouble() > 0)
            e.prix = su.value(3).toDouble();
        catalogue[size_t(*ou)].sous_unites.append(e);
    }
    su.finish();
    return catalogue;
}

ProduitsPanel::ProduitsPanel(QWidget* parent) : QWidget(parent)
{
    // Starting a running timer only restarts it, so ten signals received in one go end in a single
    // reload, once the event loop is back.
    m_rechargement.setSingleShot(true);
    m_rechargement.setInterval(0);
    connect(&m_rechargement, &QTimer::timeout, this, &ProduitsPanel::charger_produits);
    // The order matters: charger_produits reads the search field and fills the grid, both made by
    // setup_ui.
    setup_ui();
    charger_produits();
    connecter_signaux();
}

void ProduitsPanel::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* barre = new QFrame(this);
    barre->setStyleSheet(QStringLiteral("QWidget { padding: 8px; border-bottom: 1px solid %1; }").arg(c(theme::BORDER_LIGHT)));
    auto* barre_layout = new QHBoxLayout(barre);
    auto* loupe = new QLabel(barre);
    loupe->setPixmap(theme::icone(QStringLiteral("fa5s.search"), c(theme::TEXT_SECONDARY)).pixmap(16, 16));
    barre_layout->addWidget(loupe);

    search_input = new QLineEdit(barre);
    search_input->setPlaceholderText(QStringLiteral("Rechercher un produit..."));
    search_input->setMinimumHeight(38);
    search_input->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px;"
                                               " padding: 8px 12px; font-size: 13px; background: %2; }"
                                               "QLineEdit:focus { border: 2px solid %3; background: white; }")
                                    .arg(c(theme::BORDER_LIGHT), c(theme::BG_PRIMARY), c(theme::PELVOR_ORANGE)));
    connect(search_input, &QLineEdit::textChanged, this, &ProduitsPanel::filtrer_produits_recherche);
    barre_layout->addWidget(search_input, 1);

    clear_btn = new QPushButton(barre);
    clear_btn->setIcon(theme::icone(QStringLiteral("fa5s.times-circle"), c(theme::TEXT_SECONDARY)));
    clear_btn->setFixedSize(28, 28);
    clear_btn->setCursor(Qt::PointingHandCursor);
    clear_btn->setStyleSheet(QStringLiteral("QWidget { border: none; background: transparent; }"));
    clear_btn->setToolTip(QStringLiteral("Effacer la recherche"));
    // Pressed by the mouse only: the keyboard stays in the search.
    clear_btn->setFocusPolicy(Qt::NoFocus);
    connect(clear_btn, &QPushButton::clicked, this, &ProduitsPanel::vider_recherche);
    clear_btn->hide();
    barre_layout->addWidget(clear_btn);
    layout->addWidget(barre);

    m_scroll = new ZoneCartes(this);
    // The container follows the size of the visible area; otherwise it would keep its own size
    // when the window is resized.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Four full cards and the bar always fit: a narrow window must not push
    // the last column out of sight behind a sideways scroll.
    m_scroll->setMinimumSize(place_cartes(2));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { border: none; background: %1; }"
                                           "QScrollBar:vertical { border: none; background: %2; width: %4px;"
                                           " border-radius: 3px; }"
                                           "QScrollBar::handle:vertical { background: %3; border-radius: 3px; }")
                                .arg(c(theme::BG_PRIMARY), c(theme::BORDER_LIGHT), c(theme::PELVOR_ORANGE))
                                .arg(LARGEUR_BARRE));
    produits_container = new QWidget(m_scroll);
    produits_container->setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(c(theme::BG_PRIMARY)));
    produits_grid = new QGridLayout(produits_container);
    produits_grid->setContentsMargins(MARGE_GRILLE, MARGE_GRILLE, MARGE_GRILLE, MARGE_GRILLE);
    produits_grid->setHorizontalSpacing(ECART_CARTES);
    produits_grid->setVerticalSpacing(ECART_CARTES);
    // A few results keep their place at the top left instead of being spread over the whole area.
    produits_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(produits_container);
    // Moving the bar is not enough to load the rest: if the first page fits in a tall window,
    // there is nothing to scroll and the value does not change. The change of range, which also
    // follows each page added, runs the same test again until the cards overflow or the products
    // run out.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProduitsPanel::on_defilement);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { on_defilement(m_scroll->verticalScrollBar()->value()); });
    layout->addWidget(m_scroll, 1);

    // Child of the container but outside the grid: afficher_message places it there when there is
    // something to say, and takes it out again.
    m_aucun_produit = new QLabel(QStringLiteral("Aucun produit disponible"), produits_container);
    m_aucun_produit->setStyleSheet(QStringLiteral("QWidget { color: #94a3b8; font-size: 16px; padding: 50px; }"));
    m_aucun_produit->setAlignment(Qt::AlignCenter);
    // Centred across a row of cards; a long search (a scanned code) wraps
    // instead of widening the grid.
    m_aucun_produit->setMinimumWidth(COLONNES * ProduitCard::LARGEUR_MAX + (COLONNES - 1) * ECART_CARTES);
    m_aucun_produit->setWordWrap(true);
    m_aucun_produit->setTextFormat(Qt::PlainText);   // it names the term typed
    m_aucun_produit->hide();
}

// A stock announcement concerns one product and is handled in place. The other events may add,
// remove, rename or reprice products, which changes the order and the pages, so they go through a
// full reload.
void ProduitsPanel::connecter_signaux()
{
    // Without the signal hub the panel still works, but follows no change made in the other
    // screens.
    if (!ProcessSignals::exists())
        return;
    GlobalSignals& hub = global_signals();
    connect(&hub.produits, &ProduitSignals::stock_modifie, this, &ProduitsPanel::on_stock_modifie);
    // The catalogue or the stock changed in another screen.
    connect(&hub.produits, &ProduitSignals::produit_ajoute, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.produits, &ProduitSignals::produit_modifie, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.produits, &ProduitSignals::produit_supprime, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.stock, &StockSignals::mouvement_enregistre, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.stock, &StockSignals::mouvement_annule, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.stock, &StockSignals::inventaire_termine, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.achats, &AchatSignals::achat_cree, this, &ProduitsPanel::planifier_rechargement);
    connect(&hub.achats, &AchatSignals::achat_annule, this, &ProduitsPanel::planifier_rechargement);
}

void ProduitsPanel::planifier_rechargement()
{
    m_rechargement.start();
}

bool ProduitsPanel::lire_debut(const QString& tape)
{
    // m_texte later keeps this form of the text, not the raw input, so that the next pages are
    // read for exactly the same search as the first.
    const QString texte = lire_texte(tape);
    std::vector<ProduitGrille> debut;
    try {
        // Read into a local first: the members change only once the read has succeeded, so the
        // products, their positions and the search text stay in step after an error.
        debut = session_scope([&](Session& s) { return lire_catalogue(s, texte, std::nullopt, TAILLE_PAGE); },
                              Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
        journal()->error(to_log(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what())));
        return false;
    }
    m_texte = texte;
    // A short page is the last one. With 100 products the pages hold 48, 48 and 4, and the third
    // ends the reading; with exactly 96, a further read returning nothing is needed to find out.
    m_tout_lu = int(debut.size()) < TAILLE_PAGE;
    m_catalogue = std::move(debut);
    m_positions.clear();
    for (int i = 0; i < int(m_catalogue.size()); ++i)
        m_positions.insert(m_catalogue[size_t(i)].id, i);
    return true;
}

void ProduitsPanel::lire_jusqua(int nombre)
{
    // The next page starts from the last product held, hence the test on an empty list. Each turn
    // either adds a full page or sets m_tout_lu, so the loop ends.
    while (!m_tout_lu && int(m_catalogue.size()) < nombre && !m_catalogue.empty()) {
        const ProduitGrille& dernier = m_catalogue.back();
        const QPair<QString, qint64> apres{dernier.nom, dernier.id};
        std::vector<ProduitGrille> suite;
        try {
            suite = session_scope([&](Session& s) { return lire_catalogue(s, m_texte, apres, TAILLE_PAGE); },
                                  Verrou::Lecture);
        } catch (const std::exception& e) {
            // The cards shown stay; the next search or reload reads again.
            journal()->error(to_log(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what())));
            // Stops the reading for this search; otherwise each movement of the scroll bar would
            // run the failing query again. lire_debut sets the flag anew.
            m_tout_lu = true;
            return;
        }
        m_tout_lu = int(suite.size()) < TAILLE_PAGE;
        for (ProduitGrille& p : suite) {
            m_positions.insert(p.id, int(m_catalogue.size()));
            m_catalogue.push_back(std::move(p));
        }
    }
}

// Reads the first page again for the text now in the search field and goes back to the top of the
// grid, even if the seller had scrolled further down.
void ProduitsPanel::charger_produits()
{
    bool vide = false;
    try {
        // Asked without the search text, to tell an empty shop from a search that finds nothing.
        vide = session_scope(
            [](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"produit\" WHERE \"nom\" <> ''"
                                                    " AND \"prix_unitaire\" > 0)"));
                return !(q.next() && q.value(0).toBool());
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
        journal()->error(to_log(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what())));
        return;
    }
    if (!lire_debut(search_input->text()))
        return;
    // Set only when both reads have succeeded, so that a failure leaves the message and the cards
    // as they were. Typing does not refresh this flag; only a reload does.
    m_boutique_vide = vide;
    afficher_resultats();
}

bool ProduitsPanel::catalogue_vide_affiche() const
{
    // isHidden() tells whether the label itself was hidden, whereas isVisible() would also be
    // false while the panel or its window is not on screen.
    return m_boutique_vide && !m_aucun_produit->isHidden();
}

QString ProduitsPanel::message_grille() const
{
    return m_aucun_produit->isHidden() ? QString() : m_aucun_produit->text();
}

void ProduitsPanel::afficher_message()
{
    // Where the cards would be: an empty shop says so whatever is searched,
    // a search that finds nothing names what was searched.
    QString message;
    if (m_boutique_vide)
        message = QStringLiteral("Aucun produit disponible");
    else if (m_catalogue.empty())
        message = QStringLiteral("Aucun produit pour '%1'").arg(isole(m_texte));
    if (message.isEmpty()) {
        // Frees the first row, which the label spans over the four columns and which the first
        // four cards use.
        produits_grid->removeWidget(m_aucun_produit);
        m_aucun_produit->hide();
        return;
    }
    m_aucun_produit->setText(message);
    // Called after each search: the test keeps the label from being added to the grid a second
    // time.
    if (produits_grid->indexOf(m_aucun_produit) < 0)
        produits_grid->addWidget(m_aucun_produit, 0, 0, 1, COLONNES);
    m_aucun_produit->show();
}

void ProduitsPanel::filtrer_produits_recherche(const QString& texte)
{
    clear_btn->setVisible(!texte.trimmed().isEmpty());
    // Runs at each change of the text. If the read fails, the cards of the previous search stay on
    // show.
    if (lire_debut(texte))
        afficher_resultats();
}

void ProduitsPanel::vider_recherche()
{
    // Emptying the field emits textChanged, and filtrer_produits_recherche then reads the
    // unfiltered first page; no reload is needed here.
    search_input->clear();
    clear_btn->hide();
}

void ProduitsPanel::prendre_le_clavier()
{
    search_input->setFocus(Qt::OtherFocusReason);
    search_input->selectAll();
}

void ProduitsPanel::afficher_resultats()
{
    // A new search starts at the top with one page; the cards already made
    // beyond it are kept, hidden, for the next pages.
    const int a_afficher = std::min<int>(TAILLE_PAGE, int(m_catalogue.size()));
    // Back to zero so that afficher_jusqua refills the cards from the first one. With 100 cards
    // made and a search finding 5 products, cards 0 to 4 are refilled and cards 5 to 99 hidden.
    m_affichees = 0;
    afficher_jusqua(a_afficher);
    for (size_t i = size_t(a_afficher); i < m_cartes.size(); ++i)
        m_cartes[i]->hide();
    afficher_message();
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(0);
}

// Shows the products from m_affichees up to `nombre`, reading them first if needed. Cards already
// on show are not touched, so a new search must reset m_affichees before calling it.
void ProduitsPanel::afficher_jusqua(int nombre)
{
    lire_jusqua(nombre);
    nombre = std::min<int>(nombre, int(m_catalogue.size()));
    for (int i = m_affichees; i < nombre; ++i) {
        const ProduitGrille& p = m_catalogue[size_t(i)];
        ProduitCard* carte = nullptr;
        if (i < int(m_cartes.size())) {
            // A reused card is already in its cell and connected; only its product changes.
            // Connecting it again would announce each click twice.
            carte = m_cartes[size_t(i)];
            carte->set_produit(p.id, p.nom, p.prix, p.stock_base, p.categorie, p.sous_unites, p.unite_base);
        } else {
            carte = new ProduitCard(p.id, p.nom, p.prix, p.stock_base, p.categorie, p.sous_unites, p.unite_base);
            // Pressed by the mouse only, never by a scan's space: the
            // keyboard goes back to the search once it is picked.
            carte->setFocusPolicy(Qt::NoFocus);
            // Connections run in the order they are made: the choice is announced first, then the
            // keyboard returns to the search, even if a directly called receiver moved it.
            connect(carte, &ProduitCard::clicked_with_data, this, &ProduitsPanel::produit_selectionne);
            connect(carte, &ProduitCard::clicked_with_data, this, &ProduitsPanel::prendre_le_clavier);
            // Product 9 goes to row 2, column 1. The grid also gives the card its parent, the
            // container, which owns it from then on; m_cartes only points to it.
            produits_grid->addWidget(carte, i / COLONNES, i % COLONNES);
            m_cartes.push_back(carte);
        }
        carte->show();
    }
    m_affichees = std::max(m_affichees, nombre);
}

bool ProduitsPanel::afficher_page_suivante()
{
    // Reads before testing: when all the products read are on show, only the database can tell
    // whether more remain. With 100 products, 48 on show become 96, then 100, and the next call
    // returns false.
    lire_jusqua(m_affichees + TAILLE_PAGE);
    if (m_affichees >= int(m_catalogue.size()))
        return false;
    afficher_jusqua(m_affichees + TAILLE_PAGE);
    return true;
}

void ProduitsPanel::on_defilement(int valeur)
{
    // Half a visible height ahead of the end: with a maximum of 1000 and a page step of 600, the
    // next page is asked for from 700. When everything fits, the maximum is 0 and the test holds
    // at once.
    QScrollBar* barre = m_scroll->verticalScrollBar();
    // Near the end of what is shown: the next page.
    if (valeur >= barre->maximum() - barre->pageStep() / 2)
        afficher_page_suivante();
}

QList<ProduitCard*> ProduitsPanel::cartes_visibles() const
{
    QList<ProduitCard*> out;
    for (int i = 0; i < m_affichees && i < int(m_cartes.size()); ++i)
        out << m_cartes[size_t(i)];
    return out;
}

ProduitCard* ProduitsPanel::carte_produit(qint64 produit_id) const
{
    // Stops at m_affichees because the hidden cards beyond it still carry the products of an
    // earlier search, and one of them could have the id looked for.
    for (int i = 0; i < m_affichees && i < int(m_cartes.size()); ++i)
        if (m_cartes[size_t(i)]->produit_id == produit_id)
            return m_cartes[size_t(i)];
    return nullptr;
}

void ProduitsPanel::on_stock_modifie(qint64 produit_id, qint64 nouveau_stock)
{
    // An unknown product is left alone during a search: it may simply not match the text.
    const auto it = m_positions.constFind(produit_id);
    if (it == m_positions.constEnd()) {
        // Not read yet: it will be read with its stock when scrolled to. Once
        // every product is read, one unknown means the catalogue changed
        // elsewhere.
        if (m_tout_lu && m_texte.isEmpty())
            planifier_rechargement();
        return;
    }
    // The announcement carries whole units; the stored stock keeps its fraction.
    double stock = double(nouveau_stock);
    try {
        stock = session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT \"quantite_base\" FROM \"produit\" WHERE \"id\" = ?"),
                                     {produit_id});
                // The announced value is used if the product is no longer in the table, as it is
                // when the read fails.
                return q.next() ? q.value(0).toDouble() : double(nouveau_stock);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->warn(to_log(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what())));
    }
    // Corrected in the list even when no card shows the product yet: afficher_jusqua fills later
    // cards from here, without reading the database again.
    m_catalogue[size_t(*it)].stock_base = stock;
    if (ProduitCard* carte = carte_produit(produit_id))
        carte->set_stock_base(stock);
}
