/*
 * Builds a notification window from the alert service and the shared shopping-list service, and
 * turns clicks into changes of that list. Construction creates the widgets first and then loads
 * them, because the loading methods write straight into layouts and tables that the setup methods
 * allocate. Stock alerts are kept in a vector from which cards are built in batches as the user
 * scrolls. Add, delete, empty and order follow one pattern: call the service, reload the table
 * from it, then show a box if saving failed. Ordering runs the purchase window, collects the
 * purchases announced meanwhile and removes their products from the list.
 */
#include "ui/widgets/notification/notification_dialog.h"

#include "core/platform/app_data.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/colonnes_bornees.h"
#include "ui/widgets/cellule_entiere.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/services/notification/notification.h"
#include "core/services/pdf_export_service.h"
#include "core/services/shopping_list_service.h"
#include "core/signals/achat_signals.h"
#include "core/utils/stock_texte.h"
#include "ui/theme/colors.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using theme::PELVOR_BLUE;
using theme::PELVOR_GREEN;
using theme::PELVOR_ORANGE;
using theme::PELVOR_RED;
using theme::TEXT_SECONDARY;

namespace {

// Turns the theme's char constants into QString, so that they can be passed to arg() and to
// theme::teinte.
QString L(const char* c)
{
    return QString::fromLatin1(c);
}

// Unknown severities fall through to blue, so a new value still gives a readable card. The colour
// is used for the card's background, border and both texts, not just for an icon.
QString couleur_severite(const QString& severite)
{
    if (severite == QLatin1String("danger"))
        return L(PELVOR_RED);
    if (severite == QLatin1String("warning"))
        return L(PELVOR_ORANGE);
    return L(PELVOR_BLUE);
}

// Any type without a case of its own gets the bell. Cards are built just for the RUPTURE and
// STOCK_BAS alerts that load_notifications keeps, so within this dialog the first two branches are
// the ones reached.
QString icone_type(const QString& type)
{
    if (type == QLatin1String(Alerte::RUPTURE))
        return QStringLiteral("⚠️");
    if (type == QLatin1String(Alerte::STOCK_BAS))
        return QStringLiteral("📦");
    if (type == QLatin1String(Alerte::LOT_PERIME))
        return QStringLiteral("💀");
    if (type == QLatin1String(Alerte::LOT_EXPIRATION))
        return QStringLiteral("⏰");
    return QStringLiteral("🔔");
}

// The three values are filled in by a single arg() call, which replaces all the markers in one
// pass; %3 may therefore stand before %2 in the text. When gras is false, %3 becomes an empty
// string and the rule keeps the default weight.
QString style_bouton(const QString& fond, const QString& survol, bool gras)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
                          " padding: 8px 20px;%3 }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(fond, survol, gras ? QStringLiteral(" font-weight: bold;") : QString());
}

QLabel* texte_simple(const QString& texte, QWidget* parent = nullptr)
{
    // Product names and messages come from the shop's data: "<b>Riz</b>"
    // reads as typed, and a name of any length is cut to the card's width.
    auto* l = new EtiquetteElidee(texte, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The item belongs to nobody until the caller hands it to setItem, which gives it to the table.
// Quantities and amounts go through here so that their digits line up on the right.
QTableWidgetItem* cellule_droite(const QString& texte)
{
    auto* item = new QTableWidgetItem(texte);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("ui.widgets.notification.notification_dialog"));
}

} // namespace

NotificationDialog::NotificationDialog(QWidget* parent, const GestionnaireAccesSimple* acces,
                                       std::optional<qint64> utilisateur_id)
    : QDialog(parent), shopping_service(shopping_list_service()), m_acces(acces), m_utilisateur_id(utilisateur_id)
{
    // Default for the replaceable save dialog. It is assigned here as a callable, so a caller can
    // swap it after construction without touching the export code.
    choisir_chemin = [](QWidget* p, const QString& propose) {
        return QFileDialog::getSaveFileName(p, QStringLiteral("Exporter la liste d'achat"), propose,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    setWindowTitle(QStringLiteral("🔔 Notifications - Alertes Stock"));
    setMinimumSize(750, 600);
    setModal(false);
    // The order matters: load_notifications dereferences stats_layout, alerts_layout,
    // shopping_table and colonnes_liste, which are null until setup_ui has run. An exception from
    // this first load leaves the constructor, whereas the refresh button catches its own.
    setup_ui();
    load_notifications();
}

// The shortfall is raised to 10 first, then truncated and capped. With a stock of 3 and a
// threshold of 25.7, the shortfall 22.7 gives 22; with 8 in stock and a threshold of 5, -3 becomes
// 10; with 0 and 5000 the result is 1000. Clamping happens before the conversion to int, so a huge
// threshold cannot overflow it.
int NotificationDialog::quantite_suggeree(double stock, double stock_min)
{
    const double manque = std::max(stock_min - stock, 10.0);
    return int(std::clamp(std::trunc(manque), 1.0, 1000.0));
}

// ---- centre and alerts tab --------------------------------------------------

void NotificationDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
    layout->addWidget(_create_header());

    tabs = new QTabWidget(this);
    tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 1px solid #e2e8f0; border-radius: 8px; background: white; }"
                                       "QTabBar::tab { padding: 8px 16px; font-weight: bold; }"
                                       "QTabBar::tab:selected { background: %1; color: white; }")
                            .arg(L(PELVOR_BLUE)));
    // The alerts tab must be added first: select_tab_by_type reaches it by the fixed index 0.
    alerts_tab = _create_alerts_tab();
    tabs->addTab(alerts_tab, QStringLiteral("⚠️ Alertes Stock"));
    shopping_tab = _create_shopping_tab();
    tabs->addTab(shopping_tab, QStringLiteral("🛒 Liste d'achat"));
    layout->addWidget(tabs);

    auto* boutons = new QHBoxLayout();
    boutons->addStretch();
    btn_rafraichir = new QPushButton(QStringLiteral("🔄 Rafraîchir"), this);
    // The exception is stopped inside the slot, since Qt does not support exceptions travelling
    // through its signal delivery. A failed reload is reported on the console and the dialog stays
    // open.
    connect(btn_rafraichir, &QPushButton::clicked, this, [this] {
        try {
            load_notifications();
        } catch (const std::exception& e) {
            platform::console(QStringLiteral("Erreur rafraîchissement notifications: ") + QString::fromUtf8(e.what()));
        }
    });
    boutons->addWidget(btn_rafraichir);
    btn_fermer = new QPushButton(QStringLiteral("Fermer"), this);
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(btn_fermer);
    layout->addLayout(boutons);
}

QFrame* NotificationDialog::_create_header()
{
    auto* header = new QFrame(this);
    header->setFixedHeight(80);
    // Named, so the gradient stays on the band and not on the labels inside (a QLabel is a QFrame).
    header->setObjectName(QStringLiteral("entete_notifications"));
    header->setStyleSheet(QStringLiteral("QFrame#entete_notifications { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 %1, stop:1 %2); border-radius: 10px; }")
                              .arg(L(PELVOR_BLUE), theme::teinte(L(PELVOR_BLUE), QStringLiteral("CC"))));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* titre = new QLabel(QStringLiteral("🔔 Centre de notifications"), header);
    titre->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: bold; }"));
    layout->addWidget(titre);
    layout->addStretch();
    // Left empty here; load_notifications fills it with the badges and empties it again on each
    // reload. It is a layout of its own so that clearing the badges does not take the title and
    // the stretch with them.
    stats_layout = new QHBoxLayout();
    stats_layout->setSpacing(15);
    layout->addLayout(stats_layout);
    return header;
}

QWidget* NotificationDialog::_create_alerts_tab()
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    alerts_scroll = new QScrollArea(page);
    // The container follows the width of the view, so cards stretch with the window. Together with
    // the top alignment below, a short list stays packed at the top instead of spreading over the
    // height.
    alerts_scroll->setWidgetResizable(true);
    alerts_scroll->setFrameShape(QFrame::NoFrame);
    alerts_container = new QWidget();
    alerts_layout = new QVBoxLayout(alerts_container);
    alerts_layout->setSpacing(10);
    alerts_layout->setAlignment(Qt::AlignTop);
    alerts_scroll->setWidget(alerts_container);
    layout->addWidget(alerts_scroll);
    // The next cards when the end of the list comes into view: scrolled to,
    // or shown by a view taller than the cards built.
    QScrollBar* barre = alerts_scroll->verticalScrollBar();
    // Loads the next batch half a page before the end. With a maximum of 1000 and a page step of
    // 400, it starts at 800. When everything fits, the maximum is 0 and the test holds at value 0
    // too, so a view that cannot scroll still gets its remaining cards. Adding cards lengthens the
    // container, which changes the range and runs the test again until the view is filled or no
    // alert is waiting.
    const auto completer = [this, barre] {
        if (cartes_en_attente() > 0 && barre->value() >= barre->maximum() - barre->pageStep() / 2)
            ajouter_cartes(PAQUET_CARTES);
    };
    connect(barre, &QScrollBar::valueChanged, this, completer);
    connect(barre, &QScrollBar::rangeChanged, this, completer);
    return page;
}

void NotificationDialog::load_notifications()
{
    // The alerts are fetched once and the counts derived from that same vector, so badges and
    // cards describe the same moment. The fetch also comes before anything is cleared: if it
    // throws, the previous badges and cards remain in place.
    const std::vector<Alerte> alertes = NotificationService::get_all();
    const StatsAlertes stats = NotificationService::stats_de(alertes);

    _clear_layout(stats_layout);
    const struct {
        QString texte;
        const char* couleur;
    } badges[] = {{QStringLiteral("⚠️ %1").arg(stats.danger), PELVOR_RED},
                  {QStringLiteral("📦 %1").arg(stats.warning), PELVOR_ORANGE},
                  {QStringLiteral("📋 %1").arg(stats.total), PELVOR_BLUE}};
    for (const auto& b : badges) {
        auto* badge = new QLabel(b.texte);
        badge->setStyleSheet(QStringLiteral("QWidget { color: white; font-weight: bold; padding: 4px 12px;"
                                            " background-color: %1; border-radius: 15px; }")
                                 .arg(theme::teinte(L(b.couleur), QStringLiteral("80"))));
        stats_layout->addWidget(badge, 0, Qt::AlignVCenter);
    }

    // Cards, vector and counter are reset together. m_cartes_affichees is an index into
    // m_alertes_stock, so a counter left over from the previous load would skip the first alerts
    // of the new one.
    _clear_layout(alerts_layout);
    m_alertes_stock.clear();
    m_cartes_affichees = 0;
    // The badges count the whole list, the cards just these two types. With 7 stock alerts and 5
    // about lots, the vector holds 7, so the total badge can exceed the number of cards. The order
    // given by the service is kept.
    for (const Alerte& a : alertes)
        if (a.type == QLatin1String(Alerte::RUPTURE) || a.type == QLatin1String(Alerte::STOCK_BAS))
            m_alertes_stock.push_back(a);
    ajouter_cartes(PREMIERES_CARTES);
    // This test looks at the filtered vector, not at all alerts: the message appears when no stock
    // alert exists, even if alerts of other types are counted in the badges.
    if (m_alertes_stock.empty()) {
        auto* vide = new QLabel(QStringLiteral("✅ Aucune alerte stock ! Tout va bien."));
        vide->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 14px; padding: 20px; }").arg(L(PELVOR_GREEN)));
        vide->setAlignment(Qt::AlignCenter);
        alerts_layout->addWidget(vide);
    }
    load_shopping_list();
}

// Builds at most nombre further cards and stops at the end of the vector. With 40 alerts, the
// first call builds 8, the next brings the count to 33 and the third stops at 40 rather than 58.
// The member itself is the loop counter, so the next call resumes exactly where this one ended.
void NotificationDialog::ajouter_cartes(int nombre)
{
    const int fin = std::min(int(m_alertes_stock.size()), m_cartes_affichees + nombre);
    for (; m_cartes_affichees < fin; ++m_cartes_affichees)
        alerts_layout->addWidget(_create_alert_card(m_alertes_stock[std::size_t(m_cartes_affichees)]));
}

QFrame* NotificationDialog::_create_alert_card(const Alerte& notif)
{
    const QString couleur = couleur_severite(notif.severite);
    // Works on a local copy with a fallback name, so an alert that carries no product still gives
    // a complete card. Its button then does nothing, because ajouter_commande checks the alert's
    // data again.
    AlerteProduit produit;
    if (const auto* p = std::get_if<AlerteProduit>(&notif.data))
        produit = *p;
    else
        produit.nom = QStringLiteral("Produit");

    // Made inside the list: a card reparented after its style sheets are set
    // would have its whole tree styled a second time.
    auto* carte = new QFrame(alerts_container);
    carte->setObjectName(QStringLiteral("carte_alerte"));
    carte->setStyleSheet(QStringLiteral("QFrame#carte_alerte { background-color: %1; border: 1px solid %2;"
                                        " border-radius: 10px; }")
                             .arg(theme::teinte(couleur, QStringLiteral("10")), theme::teinte(couleur, QStringLiteral("30"))));
    auto* layout = new QHBoxLayout(carte);
    layout->setContentsMargins(15, 12, 15, 12);
    layout->setSpacing(15);

    auto* icone = new QLabel(icone_type(notif.type), carte);
    icone->setStyleSheet(QStringLiteral("QWidget { font-size: 24px; }"));
    layout->addWidget(icone);

    auto* infos = new QVBoxLayout();
    infos->setSpacing(4);
    QLabel* nom = texte_simple(produit.nom, carte);
    nom->setObjectName(QStringLiteral("nom_produit"));
    nom->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; color: %1; font-size: 14px; }").arg(couleur));
    infos->addWidget(nom);
    QLabel* message = texte_simple(notif.message, carte);
    message->setObjectName(QStringLiteral("message"));
    message->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; }").arg(couleur));
    infos->addWidget(message);
    layout->addLayout(infos, 1);

    auto* colonne = new QVBoxLayout();
    colonne->setSpacing(4);
    colonne->addWidget(new QLabel(QStringLiteral("Quantité à commander:"), carte));
    auto* quantite = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, carte);
    // Decimals and range are set before the value, because a Qt spin box rounds and clamps a value
    // to the settings in force when it arrives. The range matches the bounds of quantite_suggeree,
    // so the suggestion is shown unchanged.
    quantite->setDecimals(0);
    quantite->setRange(1, 1000);
    quantite->setValue(quantite_suggeree(produit.stock, produit.stock_min));
    colonne->addWidget(quantite);
    layout->addLayout(colonne);

    auto* ajouter = new QPushButton(QStringLiteral("➕ Ajouter"), carte);
    ajouter->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold;"
                                          " border: none; border-radius: 6px; padding: 8px 15px; }"
                                          "QPushButton:hover { background-color: %2; }")
                               .arg(L(PELVOR_GREEN), theme::teinte(L(PELVOR_GREEN), QStringLiteral("CC"))));
    // The alert is captured by value: notif refers to an element of m_alertes_stock, which the
    // next load clears. The spin box can be captured as a pointer because it is a child of the
    // same card as the button and lives as long as it does. The quantity is read at the click,
    // after champs_lisibles has accepted the field.
    connect(ajouter, &QPushButton::clicked, this,
            [this, notif, quantite] {
                if (inputs::champs_lisibles(this, {quantite}))
                    ajouter_commande(notif, quantite->value());
            });
    layout->addWidget(ajouter);
    return carte;
}

void NotificationDialog::select_tab_by_type(const QString&)
{
    tabs->setCurrentIndex(0);
}

// Takes items from the front until none is left, since each removal shifts the others. takeAt
// hands the item over, hence the explicit delete, but the item does not own its widget, which is
// released separately. deleteLater waits for the event loop, so a widget still handling an event
// is not destroyed under it. Widgets inside a nested layout would not be reached; the two layouts
// cleared here hold their widgets directly.
void NotificationDialog::_clear_layout(QLayout* layout)
{
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

// ---- shopping-list tab --------------------------------------------------------

QWidget* NotificationDialog::_create_shopping_tab()
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* bandeau = new QFrame(page);
    bandeau->setObjectName(QStringLiteral("bandeau_liste"));
    bandeau->setStyleSheet(QStringLiteral("QFrame#bandeau_liste { background-color: %1; border-radius: 8px; }")
                               .arg(theme::teinte(L(PELVOR_BLUE), QStringLiteral("10"))));
    auto* ligne = new QHBoxLayout(bandeau);
    ligne->setContentsMargins(15, 10, 15, 10);
    ligne->addWidget(new QLabel(QStringLiteral("🛒 Produits à commander"), bandeau));
    ligne->addStretch();
    total_products_label = new QLabel(QStringLiteral("0 produit"), bandeau);
    total_products_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; }").arg(L(TEXT_SECONDARY)));
    ligne->addWidget(total_products_label);
    layout->addWidget(bandeau);

    // The five columns are addressed by number in load_shopping_list, 0 to 4, the last holding the
    // delete button. Adding or moving a column means changing both places.
    shopping_table = new QTableWidget(0, 5, page);
    cellules_entieres(shopping_table);
    shopping_table->setHorizontalHeaderLabels({QStringLiteral("Produit"), QStringLiteral("Stock actuel"),
                                               QStringLiteral("Quantité"), QStringLiteral("Action"), QString()});
    // A product's name is cut to the table's width, whole in its tooltip.
    colonnes_liste = new ColonnesBornees(shopping_table, {0});
    shopping_table->setAlternatingRowColors(true);
    // Rows tall enough for the 30 px delete button with the cells' padding.
    shopping_table->verticalHeader()->setDefaultSectionSize(40);
    shopping_table->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 8px; }"
                                                 "QHeaderView::section { background-color: #f1f5f9; font-weight: bold;"
                                                 " padding: 8px; }"));
    layout->addWidget(shopping_table);

    total_label = new QLabel(QStringLiteral("Total: 0 FCFA"), page);
    total_label->setAlignment(Qt::AlignRight);
    total_label->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; font-size: 14px; color: %1; padding: 10px;"
                                              " background-color: %2; border-radius: 8px; }")
                                   .arg(L(PELVOR_BLUE), theme::teinte(L(PELVOR_BLUE), QStringLiteral("10"))));
    layout->addWidget(total_label);

    auto* boutons = new QHBoxLayout();
    boutons->setSpacing(10);
    btn_exporter = new QPushButton(QStringLiteral("📄 Exporter PDF"), page);
    btn_exporter->setStyleSheet(style_bouton(L(PELVOR_BLUE), theme::teinte(L(PELVOR_BLUE), QStringLiteral("CC")), true));
    connect(btn_exporter, &QPushButton::clicked, this, &NotificationDialog::exporter_liste_achat_pdf);
    boutons->addWidget(btn_exporter);
    btn_commander = new QPushButton(QStringLiteral("📦 Commander la sélection"), page);
    btn_commander->setStyleSheet(
        style_bouton(L(PELVOR_GREEN), theme::teinte(L(PELVOR_GREEN), QStringLiteral("CC")), true));
    connect(btn_commander, &QPushButton::clicked, this, &NotificationDialog::commander_selection);
    boutons->addWidget(btn_commander);
    btn_vider = new QPushButton(QStringLiteral("🗑 Vider la liste"), page);
    btn_vider->setStyleSheet(style_bouton(L(TEXT_SECONDARY), L(PELVOR_RED), false));
    connect(btn_vider, &QPushButton::clicked, this, &NotificationDialog::vider_liste_achat);
    boutons->addWidget(btn_vider);
    boutons->addStretch();
    layout->addLayout(boutons);
    return page;
}

// Rebuilds the whole table from the service rather than patching rows, so each action on the list
// can end with this call whether it succeeded or not. An empty list gives zero rows and a total of
// 0.
void NotificationDialog::load_shopping_list()
{
    const std::vector<config::JsonValue> items = shopping_service.get_all();
    // The raw JSON entries are converted to typed lines once, and the row count, the product count
    // and the total all come from that result.
    const std::vector<LigneCommande> lignes = lignes_commande(items);
    const int n = int(lignes.size());
    // The rows must exist before setItem and setCellWidget can fill them. Shrinking the table
    // drops the surplus rows with their contents, and cells that remain have their old item or
    // button replaced below.
    shopping_table->setRowCount(n);
    total_products_label->setText(QString::number(n) + QStringLiteral(" produit(s)"));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const LigneCommande& l = lignes[std::size_t(i)];
        auto* nom = new QTableWidgetItem(l.nom);
        nom->setToolTip(texte_en_bulle(l.nom));
        shopping_table->setItem(i, 0, nom);
        shopping_table->setItem(i, 1, cellule_droite(texte_quantite(l.stock_actuel)));
        shopping_table->setItem(i, 2, cellule_droite(texte_quantite(l.quantite)));
        total += l.total();
        shopping_table->setItem(i, 3, cellule_droite(grouped_comma_fcfa(l.prix_estime)));

        // Centred in its cell, which the button alone would fill from its corner.
        auto* cellule = new QWidget;
        auto* centre = new QHBoxLayout(cellule);
        centre->setContentsMargins(0, 0, 0, 0);
        auto* supprimer = new QPushButton(QStringLiteral("🗑"), cellule);
        centre->addWidget(supprimer, 0, Qt::AlignCenter);
        supprimer->setFixedSize(30, 30);
        supprimer->setCursor(Qt::PointingHandCursor);
        // A padding of its own: the theme's leaves the icon a sliver of 30 px.
        supprimer->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                                " border-radius: 4px; padding: 0; }"
                                                "QPushButton:hover { background-color: %2; color: white; }")
                                     .arg(theme::teinte(L(PELVOR_RED), QStringLiteral("20")), L(PELVOR_RED)));
        // Copied out of the line because l refers to a vector that ends with this method, while
        // the click comes later. A line without an id keeps its button, but clicking it changes
        // nothing.
        const std::optional<qint64> id = l.id;
        connect(supprimer, &QPushButton::clicked, this, [this, id] {
            if (id)
                supprimer_de_la_liste(*id);
        });
        shopping_table->setCellWidget(i, 4, cellule);
    }
    total_label->setText(QStringLiteral("💰 Total estimé: ") + grouped_comma_fcfa(total));
    // Measured last, once all the texts are in place, because the widths depend on the contents.
    colonnes_liste->mesurer();
}

void NotificationDialog::signaler_echec_liste()
{
    boite::warning(this, QStringLiteral("Liste d'achat"), shopping_service.derniere_erreur());
}

// Product id 0 counts as no product, just like an alert that holds other data, and both return
// without a message. The stock and threshold passed on are those of the alert when it was loaded,
// not a fresh reading.
void NotificationDialog::ajouter_commande(const Alerte& notif, double quantite)
{
    const auto* produit = std::get_if<AlerteProduit>(&notif.data);
    if (!produit || produit->id == 0)
        return;
    const QString nom = produit->nom.isEmpty() ? QStringLiteral("Produit") : produit->nom;
    const bool ok = shopping_service.add_item(produit->id, nom, quantite, produit->stock, produit->stock_min);
    // The table is reloaded before the box opens, so on a failed save the user reads the message
    // over what the service really holds. The other methods that change the list keep the same
    // order.
    load_shopping_list();
    if (!ok)
        signaler_echec_liste();
}

void NotificationDialog::supprimer_de_la_liste(qint64 produit_id)
{
    const bool ok = shopping_service.remove_item(produit_id);
    load_shopping_list();
    if (!ok)
        signaler_echec_liste();
}

// Any answer but Yes, including closing the box, leaves the list untouched.
void NotificationDialog::vider_liste_achat()
{
    if (boite::question(this, QStringLiteral("Confirmation"), QStringLiteral("Vider toute la liste d'achat ?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const bool ok = shopping_service.clear();
    load_shopping_list();
    if (!ok)
        signaler_echec_liste();
}

// An empty optional means that nothing may be removed: access refused, window rejected, no
// purchase recorded or lines unreadable. It differs from an empty list of products, which still
// goes to retirer and reloads the table.
std::optional<QList<qint64>> NotificationDialog::commander()
{
    if (!main_window::verifier_acces(this, m_acces, {main_window::page_pour(QStringLiteral("achat"))}))
        return std::nullopt;
    // Filled by reference from the slot below. The connection's context is this dialog, which
    // outlives the call, so it has to be cut before this local list disappears; disconnect
    // therefore follows exec() directly. It is made before exec() because the purchases are
    // announced while the window runs.
    QList<qint64> achats;
    achats::AchatDialog fenetre(this, m_utilisateur_id);
    // The purchases this window records, announced after their commit.
    const QMetaObject::Connection suivi = connect(&achat_signals(), &AchatSignals::achat_cree, this,
                                                  [&achats](qint64 facture_id, const DonneesAchat&) { achats << facture_id; });
    const int resultat = fenetre.exec();
    disconnect(suivi);
    // Both conditions are needed. A window that was rejected removes nothing even if it announced
    // a purchase, and an accepted one without a purchase has no lines to read.
    if (resultat == QDialog::Rejected || achats.isEmpty())
        return std::nullopt;
    QList<qint64> produits;
    try {
        session_scope(
            [&](Session& s) {
                // Just the key is set on each Facture before its lines are read. A product appears
                // once in the result however often it was bought: purchases with products 4, 7 and
                // 7, 9 give 4, 7, 9.
                for (qint64 id : achats) {
                    Facture achat;
                    achat.ID_Facture = id;
                    for (const LigneFacture& l : achat.lignes(s))
                        if (!produits.contains(l.id_produit))
                            produits << l.id_produit;
                }
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        // The purchases are already committed at this point, so the message says so and the
        // shopping list is left as it was. Products gathered before the error are dropped too,
        // which avoids removing only part of what was bought.
        journal()->error(to_log(QStringLiteral("Lignes des achats illisibles: ") + QString::fromUtf8(e.what())));
        boite::warning(this, QStringLiteral("Liste d'achat"),
                             QStringLiteral("L'achat est enregistré, mais la liste d'achat n'a pas pu être mise à jour : ")
                                 + traduire_erreur_db(e));
        return std::nullopt;
    }
    return produits;
}

// Products bought without being on the list are skipped, so they do not count as failures.
// remove_item stands to the left of && so that it runs for each listed product; with ok first, one
// failure would stop the later removals. However many fail, a single box is shown.
void NotificationDialog::retirer(const QList<qint64>& produits)
{
    bool ok = true;
    for (qint64 id : produits)
        if (shopping_service.get_item(id))
            ok = shopping_service.remove_item(id) && ok;
    load_shopping_list();
    if (!ok)
        signaler_echec_liste();
}

// Covers what commander does not handle itself, such as an exception while the purchase window is
// built, as well as errors during the removal. Both ordering entry points go through here, so
// neither lets a standard exception out of a slot.
void NotificationDialog::commander_et_retirer()
{
    try {
        if (const auto produits = commander())
            retirer(*produits);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Impossible d'ouvrir les achats : ") + traduire_erreur_db(e));
    }
}

// The list is just a condition here: none of its products is passed to the purchase window. What
// leaves the list afterwards depends on the lines of the purchases recorded.
void NotificationDialog::commander_selection()
{
    if (shopping_service.is_empty()) {
        boite::information(this, QStringLiteral("Info"), QStringLiteral("La liste d'achat est vide"));
        return;
    }
    commander_et_retirer();
}

// Does nothing, without a message, if the product is not on the list. The id is not passed on
// either, so this product stays listed unless a recorded purchase contains it, and others that
// were bought leave the list as well.
void NotificationDialog::commander_produit(qint64 produit_id)
{
    if (!shopping_service.get_item(produit_id))
        return;
    commander_et_retirer();
}

void NotificationDialog::exporter_liste_achat_pdf()
{
    // One snapshot serves both the empty check and the export, so the PDF holds the list as it was
    // at the click, even if the save dialog stays open for a while.
    const std::vector<config::JsonValue> items = shopping_service.get_all();
    if (items.empty()) {
        boite::warning(this, QStringLiteral("Export"), QStringLiteral("La liste d'achat est vide"));
        return;
    }
    try {
        // The time is written from year down to second, so files sorted by name are also in order
        // of time, and two exports in different seconds get different proposed names.
        const QString propose = platform::proposed_save_path(
            QStringLiteral("liste_achat_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))
            + QStringLiteral(".pdf"));
        const QString chemin = choisir_chemin(this, propose);
        if (chemin.isEmpty())
            return;
        // Failure can arrive in two ways: a result with ok false, whose message is added to the
        // box, or an exception, which is translated below. A cancelled dialog has already returned
        // without any box.
        const docs::Resultat r = PDFExportService::export_shopping_list(items, chemin);
        if (r.ok)
            boite::information(this, QStringLiteral("Export"), QStringLiteral("✅ Liste d'achat exportée vers:\n") + chemin);
        else
            boite::critical(this, QStringLiteral("Erreur"),
                            boite::avec_la_raison(QStringLiteral("❌ Erreur lors de l'export PDF"), r.message));
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur export: ") + traduire_erreur_db(e));
    }
}
