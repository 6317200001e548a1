// The seller's counter screen driven as a seller would: cards, the selector,
// the cart with its stock checks in every unit, the payment, and what the
// sale leaves in the database.
#include "core/controllers/vente_controllers.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/utils/stock_texte.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/cards_grid.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/caisse/caisse_widget.h"
#include "ui/widgets/ventes/ligne_panier.h"
#include "ui/widgets/ventes/nom_carte.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/theme/icone.h"
#include "ui/theme/style_manager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

using Sous = QList<SousUniteEntree>;

const Sous CARTON_PAQUET{{QStringLiteral("Carton"), 24, std::nullopt}, {QStringLiteral("Paquet"), 6, std::nullopt}};

// Answers every message box and the payment dialog as they appear, keeping
// what each box said; any other window over the counter is closed and named.
class Guichetier : public QObject {
public:
    QStringList boites;                                       // "title|text"
    QStringList autres;                                       // titles of the other windows
    int paiements = 0;                                        // payment dialogs opened
    QMessageBox::StandardButton reponse = QMessageBox::Yes;   // for questions
    std::function<void(ValidationDialog&)> payer;        // unset: cancel the dialog

    Guichetier()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boites << box->windowTitle() + QLatin1Char('|') + box->text();
                if (QAbstractButton* b = box->button(reponse))
                    b->click();
                else
                    box->done(QMessageBox::Ok);
            } else if (auto* d = qobject_cast<ValidationDialog*>(w)) {
                if (!d->property("vu").toBool()) {
                    d->setProperty("vu", true);
                    ++paiements;
                }
                if (payer)
                    payer(*d);
                else
                    d->reject();
            } else if (auto* autre = qobject_cast<QDialog*>(w); autre && !autre->findChild<VenteVendeurWidget*>()) {
                autres << autre->windowTitle();
                autre->reject();
            }
        });
        m_timer.start(5);
    }
    QString derniere() const { return boites.isEmpty() ? QString() : boites.last(); }

private:
    QTimer m_timer;
};

double valeur(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0).toDouble() : -1.0;
    });
}

qint64 produit(Session& s, const QString& nom, double prix, double stock, const QString& categorie = QString(),
               const QString& unite = QStringLiteral("Unité"))
{
    QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie, unite_base,"
                                        " gestion_stock, actif) VALUES (?, ?, ?, ?, ?, 1, 1)"),
                         {nom, prix, stock, categorie, unite});
    return q.lastInsertId().toLongLong();
}

void sous_unite(Session& s, qint64 produit_id, const QString& nom, double facteur, const QVariant& prix = QVariant())
{
    s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, ?, ?, ?)"),
           {produit_id, nom, facteur, prix});
}

// Presses a card the way the seller does.
void presser(ProduitCard* carte)
{
    QVERIFY(carte);
    QTest::mousePress(carte, Qt::LeftButton);
    QTest::mouseRelease(carte, Qt::LeftButton);
}

void ajouter(PanierPanel* panier, const QString& unite, int quantite)
{
    ProduitSelectorWidget* sel = panier->produit_selector;
    sel->unite_combo->setCurrentText(unite);
    sel->qte_input->setValue(quantite);
    QTest::mouseClick(sel->add_btn, Qt::LeftButton);
}

// Opens the list with a click and clicks its entry `texte`, as the mouse does.
void choisir(QComboBox* liste, const QString& texte)
{
    QVERIFY(liste->findText(texte) >= 0);
    QTest::mouseClick(liste, Qt::LeftButton);
    QAbstractItemView* vue = liste->view();
    QTRY_VERIFY(vue->isVisible());
    // A release that soon after the opening click is taken as its end: a
    // seller reads the list first.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint ou = vue->visualRect(vue->model()->index(liste->findText(texte), 0)).center();
    QTest::mouseMove(vue->viewport(), ou);
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, ou);
    QTRY_VERIFY(!vue->isVisible());
    QCOMPARE(liste->currentText(), texte);
}

// A mouse action at the counter, after which a scan comes.
enum class Geste {
    Carte, Ajout, AjoutSecond, Plus, Moins, Corbeille, Client, NouveauClient, Unite, Quantite,
    GrilleVide, PanierVide, NomDeLigne, MoinsInactif
};

// A left-button press or release as the window system hands it to the
// window, at `ou` in it, stamped `instant` (ms): Qt picks the widget under
// the pointer at that moment, and takes two presses close in time and
// place for a double click (QTest's own clicks are stamped far apart).
void souris(QWindow* fenetre, QPoint ou, QEvent::Type type, int instant)
{
    const Qt::MouseButtons tenus = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    qt_handleMouseEvent(fenetre, ou, fenetre->mapToGlobal(ou), tenus, Qt::LeftButton, type, {}, instant);
    QCoreApplication::processEvents();
}

// Names each button of `fenetre` that is pressed while `temoin` lives.
void noter_les_pressions(QWidget& fenetre, QObject& temoin, QStringList& presses)
{
    for (QAbstractButton* b : fenetre.findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::pressed, &temoin,
                         [&presses, b] { presses << b->metaObject()->className() + QLatin1Char(' ') + b->text(); });
}

} // namespace

Q_DECLARE_METATYPE(Geste)

class TestVenteVendeur : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Set up as the program's start sets it up, once the shop's folders are
    // there: its Return rule above all.
    std::unique_ptr<test_support::ApplicationDuProgramme> m_application;
    std::unique_ptr<ProcessSignals> m_signals;
    qint64 m_vendeur = 0;

    void vider()
    {
        session_scope([](Session& s) {
            for (const char* t : {"Lignes_Facture", "Factures", "mouvements_stock", "Clients", "sous_unite", "produit"})
                s.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(t)));
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
        });
    }

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_application = std::make_unique<test_support::ApplicationDuProgramme>("tst_vente_vendeur");
        m_signals = std::make_unique<ProcessSignals>();
        m_vendeur = session_scope([](Session& s) {
            // A first account, so that the seller's id is not the default 1.
            test_support::creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin"));
            return test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
        });
    }

    void init() { vider(); }

    // ---- card ---------------------------------------------------------------------

    void texte_stock_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("avec");
        QTest::addColumn<QString>("sans");
        QTest::newRow("53") << 53.0 << "2 Carton, 5 Bouteille" << "53 Bouteille";
        QTest::newRow("48") << 48.0 << "2 Carton" << "48 Bouteille";
        QTest::newRow("30") << 30.0 << "1 Carton, 1 Paquet" << "30 Bouteille";
        QTest::newRow("26.5") << 26.5 << "1 Carton, 2.5 Bouteille" << "26.5 Bouteille";
        QTest::newRow("24.02") << 24.02 << "1 Carton, 0.02 Bouteille" << "24.02 Bouteille";
        QTest::newRow("35.999") << 35.999 << "1 Carton, 1 Paquet, 5.999 Bouteille" << "35.999 Bouteille";
        QTest::newRow("0") << 0.0 << "0 Bouteille" << "0 Bouteille";
        QTest::newRow("-3") << -3.0 << "-3 Bouteille" << "-3 Bouteille";
    }
    void texte_stock()
    {
        QFETCH(double, stock);
        QFETCH(QString, avec);
        QFETCH(QString, sans);
        const QString bouteille = QStringLiteral("Bouteille");
        // The card names its units isolated (each turns only itself).
        const auto lu = [](const QString& t) { return test_support::sans_isolats(t); };
        QCOMPARE(lu(ProduitCard::stock_formate(stock, CARTON_PAQUET, bouteille)), avec);
        // Listed in any order, the sub-units give the same text.
        QCOMPARE(lu(ProduitCard::stock_formate(stock, {CARTON_PAQUET[1], CARTON_PAQUET[0]}, bouteille)), avec);
        QCOMPARE(lu(ProduitCard::stock_formate(stock, {}, bouteille)), sans);
    }

    void couleur_et_icone()
    {
        QCOMPARE(ProduitCard::couleur_stock(9.99), QStringLiteral("#ef4444"));
        QCOMPARE(ProduitCard::couleur_stock(10), QStringLiteral("#f59e0b"));
        QCOMPARE(ProduitCard::couleur_stock(49.9), QStringLiteral("#f59e0b"));
        QCOMPARE(ProduitCard::couleur_stock(50), QStringLiteral("#10b981"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("Boissons"), QString()), QStringLiteral("fa5s.wine-bottle"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("Pâtes & Riz"), QString()), QStringLiteral("fa6s.wheat-awn"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("boissons gazeuses"), QString()),
                 QStringLiteral("fa5s.wine-bottle"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("Divers"), QStringLiteral("Riz parfumé")),
                 QStringLiteral("fa5s.apple-alt"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("legumes"), QStringLiteral("Chou")), QStringLiteral("fa5s.box"));
        // Every icon the table names can be drawn, the Font Awesome 6 and Material ones too.
        for (const QString& nom : {QStringLiteral("fa6s.wheat-awn"), QStringLiteral("fa6s.jar"),
                                   QStringLiteral("fa6s.bowl-food"), QStringLiteral("mdi6.food-croissant")})
            QVERIFY2(!theme::icone(nom, QStringLiteral("#004a8d")).isNull(), qPrintable(nom));
    }

    void texte_montant_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("1500") << 1500.0 << "1 500 FCFA";
        QTest::newRow("arrondi") << 1234567.6 << "1 234 568 FCFA";
        QTest::newRow("demi pair bas") << 1000.5 << "1 000 FCFA";
        QTest::newRow("demi pair haut") << 1001.5 << "1 002 FCFA";
        QTest::newRow("999") << 999.0 << "999 FCFA";
        QTest::newRow("zéro") << 0.0 << "0 FCFA";
    }
    void texte_montant()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(vente_vendeur::texte_fcfa(montant), texte);
    }

    void carte_pressee()
    {
        ProduitCard carte(7, QStringLiteral("Eau"), 250, 12.5, QStringLiteral("Boissons"), CARTON_PAQUET,
                          QStringLiteral("Bouteille"));
        QCOMPARE(carte.texte_prix(), QStringLiteral("250 FCFA"));
        QSignalSpy spy(&carte, &ProduitCard::clicked_with_data);
        carte.set_stock_base(30);
        QCOMPARE(carte.texte_stock(), QStringLiteral("📦 1 \u2068Carton\u2069, 1 \u2068Paquet\u2069"));
        QCOMPARE(carte.couleur_affichee(), QStringLiteral("#f59e0b"));
        QTest::mousePress(&carte, Qt::RightButton); // any button picks, at the press itself
        QCOMPARE(spy.count(), 1);
        const auto choix = spy.at(0).at(0).value<ChoixProduit>();
        QCOMPARE(choix, (ChoixProduit{7, QStringLiteral("Eau"), 250, 30, QStringLiteral("Bouteille"), CARTON_PAQUET}));
    }

    // The stock line paints what its text says, the box before the figures
    // as the font draws it, in the line's colour, also once the card shows
    // another product and at a stock level that changes the colour. A stock
    // wider than its room keeps its count in view: the line takes the card's
    // whole width, is cut at its end only, with "…", and the card's tooltip
    // holds the whole stock.
    void ligne_de_stock_peinte_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<Sous>("sous_unites");
        QTest::addColumn<QString>("unite");
        QTest::newRow("peu") << 3.0 << Sous{} << QStringLiteral("Unité");
        QTest::newRow("assez") << 30.0 << Sous{} << QStringLiteral("Bouteille");
        QTest::newRow("beaucoup, long") << 1234567.0 << Sous{} << QStringLiteral("Sachet de 25 g");
        QTest::newRow("83282 cartons, 1 paquet, 1 unité") << 83282 * 24 + 6 + 1.0 << CARTON_PAQUET
                                                          << QStringLiteral("Unité");
        QTest::newRow("89 cartons, 1 paquet, 2 bouteilles") << 89 * 24 + 6 + 2.0 << CARTON_PAQUET
                                                            << QStringLiteral("Bouteille");
    }
    void ligne_de_stock_peinte()
    {
        QFETCH(double, stock);
        QFETCH(Sous, sous_unites);
        QFETCH(QString, unite);
        ProduitCard carte(1, QStringLiteral("Sel"), 100, 5);
        carte.resize(ProduitCard::LARGEUR_MAX, ProduitCard::HAUTEUR_MAX);
        carte.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        carte.set_produit(2, QStringLiteral("Eau"), 250, stock, QString(), sous_unites, unite);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString entier = QStringLiteral("📦 ") + ProduitCard::stock_formate(stock, sous_unites, unite);
        QCOMPARE(carte.texte_stock(), entier);
        QLabel* ligne = nullptr;
        for (QLabel* l : carte.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("📦 ")))
                ligne = l;
        QVERIFY(ligne);
        QVERIFY2(QFontMetricsF(ligne->font()).horizontalAdvance(ligne->text()) <= ligne->contentsRect().width(),
                 qPrintable(ligne->text()));
        if (ligne->text() == entier) {
            QVERIFY(carte.toolTip().isEmpty());
        } else {
            const QMargins bords = carte.layout()->contentsMargins();
            QCOMPARE(ligne->width(), carte.contentsRect().width() - bords.left() - bords.right());
            // Read as the figures and words it draws (Qt's cut keeps the
            // units' isolation marks after its "…", drawing nothing).
            const QString lue = test_support::sans_isolats(ligne->text());
            QVERIFY2(lue.endsWith(u'…'), qPrintable(lue));
            QVERIFY(test_support::sans_isolats(entier).startsWith(lue.chopped(1)));
            QCOMPARE(test_support::bulle_lue(carte.toolTip()), entier);
        }
        QImage peinte(ligne->size(), QImage::Format_ARGB32_Premultiplied);
        peinte.fill(Qt::transparent);
        ligne->render(&peinte, QPoint(), QRegion(), {});
        QImage attendue(ligne->size(), QImage::Format_ARGB32_Premultiplied);
        attendue.fill(Qt::transparent);
        {
            QPainter p(&attendue);
            p.setPen(QColor(carte.couleur_affichee()));
            p.setFont(ligne->font());
            p.drawText(ligne->contentsRect(), Qt::AlignCenter, ligne->text());
        }
        QCOMPARE(peinte, attendue);
    }

    // A card's name is sized and painted as the word-wrapped, centred label
    // it replaces: the card's layout asks the same sizes of it, and it draws
    // the same pixels where the name fits its room (one that does not is cut
    // with "…": tst_dessins_entiers).
    void nom_comme_une_etiquette_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("court") << QStringLiteral("Sel");
        QTest::newRow("une ligne") << QStringLiteral("Riz parfumé Dinor 2");
        QTest::newRow("deux lignes") << QStringLiteral("Riz parfumé Bonnet Rouge 123");
        QTest::newRow("beaucoup de lignes")
            << QStringLiteral("Lessive en poudre parfum lavande et fleurs des champs sachet familial 5 kg");
        QTest::newRow("un mot plus large que la carte") << QStringLiteral("Superconcentréultraparfuméextra 1L");
        QTest::newRow("retour à la ligne, espaces") << QStringLiteral("Eau\nminérale petite  bouteille ");
        QTest::newRow("tabulations") << QStringLiteral("Eau\tminérale\t\tpetite bouteille");
        QTest::newRow("accents et emoji") << QStringLiteral("ÉPONGE Omo 🧽 grattoir");
    }
    void nom_comme_une_etiquette()
    {
        QFETCH(QString, nom);
        const QString style = QStringLiteral(
            "font-weight: 600; font-size: 13px; color: #1e293b; background: transparent; border: none;");
        QWidget parent;
        NomCarte nom_carte(&parent);
        nom_carte.setStyleSheet(style);
        nom_carte.set_texte(nom);
        QLabel etiquette(&parent);
        etiquette.setAlignment(Qt::AlignCenter);
        etiquette.setWordWrap(true);
        etiquette.setStyleSheet(style);
        etiquette.setText(nom);
        parent.show();
        QCOMPARE(nom_carte.texte(), nom);
        QCOMPARE(nom_carte.hasHeightForWidth(), etiquette.hasHeightForWidth());
        QCOMPARE(nom_carte.sizeHint(), etiquette.sizeHint());
        QCOMPARE(nom_carte.minimumSizeHint(), etiquette.minimumSizeHint());
        for (int largeur : {0, 40, 100, 144, 500})
            QCOMPARE(nom_carte.heightForWidth(largeur), etiquette.heightForWidth(largeur));
        const auto peint = [](QWidget& w, QSize taille) {
            w.resize(taille);
            QImage image(taille, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            w.render(&image, QPoint(), QRegion(), {});
            return image;
        };
        // At the card's width, as the layout gives it, and narrower, where
        // every word fits the width.
        for (const int largeur : {144, 90})
            if (nom_carte.minimumSizeHint().width() <= largeur) {
                const QSize taille(largeur, etiquette.heightForWidth(largeur));
                QCOMPARE(peint(nom_carte, taille), peint(etiquette, taille));
            }
    }

    // A card's price is sized as the plain label it stands for, first shown
    // or given to the card with another product.
    void prix_comme_une_etiquette_data()
    {
        QTest::addColumn<double>("prix");
        QTest::newRow("zéro") << 0.0;
        QTest::newRow("court") << 250.0;
        QTest::newRow("milliers") << 1500.0;
        QTest::newRow("millions") << 125000000.0;
        QTest::newRow("négatif") << -1500.0;
    }
    void prix_comme_une_etiquette()
    {
        QFETCH(double, prix);
        ProduitCard carte(1, QStringLiteral("Sel"), 75, 5);
        carte.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        carte.set_produit(2, QStringLiteral("Eau"), prix, 30, QString(), {}, QStringLiteral("Unité"));
        QLabel* affiche = nullptr;
        for (QLabel* l : carte.findChildren<QLabel*>())
            if (l->text() == carte.texte_prix())
                affiche = l;
        QVERIFY(affiche);
        QCOMPARE(affiche->text(), vente_vendeur::texte_fcfa(prix));
        QLabel etiquette(&carte);
        etiquette.setAlignment(affiche->alignment());
        etiquette.setStyleSheet(affiche->styleSheet());
        etiquette.setText(affiche->text());
        etiquette.show();
        QCOMPARE(affiche->sizeHint(), etiquette.sizeHint());
        QCOMPARE(affiche->minimumSizeHint(), etiquette.minimumSizeHint());
    }

    // A card the grid gives another product shows that product's name as a
    // card made for it does, whether the new name takes more lines or fewer.
    void carte_reprise_pour_un_autre_nom_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("apres");
        QTest::newRow("plus court") << QStringLiteral("Lessive en poudre parfum lavande sachet familial 5 kg")
                                    << QStringLiteral("Sel");
        QTest::newRow("plus long") << QStringLiteral("Sel")
                                   << QStringLiteral("Lessive en poudre parfum lavande sachet familial 5 kg");
        QTest::newRow("même longueur") << QStringLiteral("Riz parfumé Dinor 2") << QStringLiteral("Riz parfumé Omo 12");
    }
    void carte_reprise_pour_un_autre_nom()
    {
        QFETCH(QString, avant);
        QFETCH(QString, apres);
        const auto peinte = [](ProduitCard& carte) {
            carte.resize(ProduitCard::LARGEUR_MAX, ProduitCard::HAUTEUR_MAX);
            carte.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return carte.grab().toImage();
        };
        ProduitCard reprise(1, avant, 100, 5);
        (void)peinte(reprise);
        reprise.set_produit(2, apres, 250, 30, QString(), {}, QStringLiteral("Unité"));
        ProduitCard neuve(2, apres, 250, 30);
        QCOMPARE(peinte(reprise), peinte(neuve));
    }

    // ---- grid ---------------------------------------------------------------------

    void grille()
    {
        session_scope([](Session& s) {
            for (int i = 0; i < 8; ++i)
                produit(s, QStringLiteral("Article %1").arg(i), 100 + i, 5);
            produit(s, QStringLiteral("Zèbre sans prix"), 0, 50);
            produit(s, QStringLiteral(""), 500, 50);
            const qint64 riz = produit(s, QStringLiteral("Riz brisé"), 300, 20, QString());
            sous_unite(s, riz, QStringLiteral("Sac"), 0); // unusable: left out, the product stays
            sous_unite(s, riz, QStringLiteral("Seau"), 4);
        });
        ProduitsPanel panel;
        const auto cartes = panel.cartes_visibles();
        QCOMPARE(cartes.size(), 9);
        QCOMPARE(cartes.last()->nom, QStringLiteral("Riz brisé"));
        QCOMPARE(cartes.last()->categorie, QStringLiteral("Divers"));
        QCOMPARE(cartes.last()->sous_unites, (Sous{{QStringLiteral("Seau"), 4, std::nullopt}}));
        int ligne = -1, colonne = -1, r = 0, c = 0;
        panel.produits_grid->getItemPosition(panel.produits_grid->indexOf(cartes.last()), &ligne, &colonne, &r, &c);
        QCOMPARE(ligne, 2);
        QCOMPARE(colonne, 0);
        QVERIFY(!panel.catalogue_vide_affiche());
    }

    void grille_vide()
    {
        ProduitsPanel panel;
        QVERIFY(panel.catalogue_vide_affiche());
        QVERIFY(panel.cartes_visibles().isEmpty());
        // An empty shop says so whatever is searched.
        panel.search_input->setText(QStringLiteral("riz"));
        QCOMPARE(panel.message_grille(), QStringLiteral("Aucun produit disponible"));
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<bool>("bouton");
        QTest::addColumn<QString>("message");   // what the grid says when nothing is found
        QTest::newRow("casse et blancs") << "  RIZ " << QStringList{"Farine de riz", "Riz", "Sac de RIZ"} << true
                                         << QString();
        QTest::newRow("blancs seuls") << "   " << QStringList{"Eau minérale", "Farine de riz", "Riz", "Sac de RIZ"}
                                      << false << QString();
        QTest::newRow("sans accent") << "minerale" << QStringList{} << true << "Aucun produit pour '\u2068minerale\u2069'";
        QTest::newRow("capitale accentuée") << "MINÉRALE" << QStringList{"Eau minérale"} << true << QString();
        QTest::newRow("joker littéral") << "%" << QStringList{} << true << "Aucun produit pour '\u2068%\u2069'";
        // Read as a form reads a text: an invisible space pasted with the name.
        QTest::newRow("espace invisible") << "Riz\u200B" << QStringList{"Farine de riz", "Riz", "Sac de RIZ"} << true
                                          << QString();
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, noms);
        QFETCH(bool, bouton);
        QFETCH(QString, message);
        session_scope([](Session& s) {
            for (const char* n : {"Riz", "Farine de riz", "Sac de RIZ", "Eau minérale"})
                produit(s, QString::fromUtf8(n), 100, 5);
        });
        ProduitsPanel panel;
        panel.show();
        // Typed key by key; a text no key types (an invisible space) pasted.
        if (texte.contains(QChar(0x200B)))
            panel.search_input->insert(texte);
        else
            QTest::keyClicks(panel.search_input, texte);
        QStringList vus;
        for (ProduitCard* c : panel.cartes_visibles()) {
            QVERIFY(c->isVisible());
            vus << c->nom;
        }
        QCOMPARE(vus, noms);
        QCOMPARE(panel.message_grille(), message);
        QCOMPARE(panel.catalogue_vide_affiche(), false);
        QCOMPARE(panel.clear_btn->isVisible(), bouton);
        QTest::mouseClick(panel.clear_btn, Qt::LeftButton);
        QCOMPARE(panel.message_grille(), QString());
        QCOMPARE(panel.cartes_visibles().size(), 4);
        QVERIFY(panel.search_input->text().isEmpty());
        QVERIFY(!panel.clear_btn->isVisible());
    }

    // The screen as it opens, at the size it picks itself and under the
    // program's own style sheet: every product of a small shop has a card
    // wholly in view, before a search and after it is cleared, with no
    // sideways scrolling; a pressed card returns to its cell; the selector's
    // add button has room for its sign.
    void ecran_a_sa_taille()
    {
        const QStringList noms{"Eau minérale 1,5 L", "Huile Dinor 1 L", "Lait Bonnet Rouge", "Riz parfumé 5 kg",
                               "Savon Madar", "Sucre en morceaux"};
        session_scope([&](Session& s) {
            for (const QString& n : noms)
                produit(s, n, 500, 30);
        });
        qApp->setStyleSheet(theme::StyleManager::_get_base_qss() + theme::StyleManager::_get_pelvor_qss());
        const auto sans_theme = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        VenteVendeurWidget ecran(m_vendeur);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        ProduitsPanel* grille = ecran.produits_panel;
        const auto toutes_en_vue = [&] {
            QCoreApplication::processEvents();
            const auto cartes = grille->cartes_visibles();
            QCOMPARE(cartes.size(), noms.size());
            for (int i = 0; i < noms.size(); ++i) {
                QCOMPARE(cartes[i]->nom, noms[i]);
                QVERIFY2(cartes[i]->isVisible() && cartes[i]->visibleRegion() == QRegion(cartes[i]->rect()),
                         qPrintable(noms[i]));
            }
        };
        toutes_en_vue();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(grille->search_input, QStringLiteral("Riz"));
        QCOMPARE(grille->cartes_visibles().size(), 1);
        QTest::mouseClick(grille->clear_btn, Qt::LeftButton);
        toutes_en_vue();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!grille->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());

        // Two quick presses: once the pulse is over the card is back in its cell.
        ProduitCard* carte = grille->cartes_visibles()[1];
        const QRect cellule = carte->geometry();
        presser(carte);
        QTest::qWait(40);
        presser(carte);
        QTRY_COMPARE(carte->geometry(), cellule);

        QPushButton* ajout = ecran.panier_panel->produit_selector->add_btn;
        QStyleOptionButton opt;
        opt.initFrom(ajout);
        opt.text = ajout->text();
        const QRect place = ajout->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, ajout);
        QVERIFY2(place.width() >= ajout->fontMetrics().horizontalAdvance(ajout->text()),
                 qPrintable(QStringLiteral("%1 px for the sign").arg(place.width())));
    }

    void grille_par_pages()
    {
        session_scope([](Session& s) {
            for (int i = 0; i < 130; ++i)
                produit(s, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), 100, 5);
        });
        ProduitsPanel panel;
        QCOMPARE(panel.cartes_visibles().size(), ProduitsPanel::TAILLE_PAGE);
        QVERIFY(panel.afficher_page_suivante());
        QVERIFY(panel.afficher_page_suivante());
        QCOMPARE(panel.cartes_visibles().size(), 130);
        QCOMPARE(panel.cartes_visibles().last()->nom, QStringLiteral("P129"));
        QVERIFY(!panel.afficher_page_suivante());
        // A search finds products beyond the first page.
        panel.search_input->setText(QStringLiteral("p12"));
        QCOMPARE(panel.cartes_visibles().size(), 10);
        QCOMPARE(panel.cartes_visibles().first()->nom, QStringLiteral("P120"));
    }

    void stock_annonce()
    {
        qint64 id = 0;
        session_scope([&](Session& s) { id = produit(s, QStringLiteral("Huile"), 1000, 60); });
        ProduitsPanel panel;
        ProduitCard* carte = panel.carte_produit(id);
        QVERIFY(carte);
        session_scope([&](Session& s) { s.exec(QStringLiteral("UPDATE produit SET quantite_base = 7.5 WHERE id = ?"), {id}); });
        emit global_signals().produits.stock_modifie(id, 7);
        QCOMPARE(carte->stock_base, 7.5); // the stored stock, fraction kept
        QCOMPARE(carte->texte_stock(), QStringLiteral("📦 7.5 \u2068Unité\u2069"));
        QCOMPARE(carte->couleur_affichee(), QStringLiteral("#ef4444"));
        // A product the grid does not know yet: the grid reloads.
        qint64 nouveau = 0;
        session_scope([&](Session& s) { nouveau = produit(s, QStringLiteral("Sucre"), 700, 3); });
        emit global_signals().produits.stock_modifie(nouveau, 3);
        QTRY_VERIFY(panel.carte_produit(nouveau));
    }

    // ---- cart line ------------------------------------------------------------------

    void ligne_panier()
    {
        LignePanierWidget une(0, QStringLiteral("Eau"), 1, 1500, QStringLiteral("Unité"));
        QVERIFY(!une.btn_moins->isEnabled());
        QVERIFY(une.btn_plus->isEnabled());
        QSignalSpy rien(&une, &LignePanierWidget::quantite_modifiee);
        une.decrementer();
        QCOMPARE(rien.count(), 0);

        LignePanierWidget deux(3, QStringLiteral("Eau"), 2, 1500, QStringLiteral("Unité"), 3);
        QSignalSpy spy(&deux, &LignePanierWidget::quantite_modifiee);
        QTest::mouseClick(deux.btn_plus, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant>{3, 3.0, 4500.0}));
        QCOMPARE(deux.qte_label->text(), QStringLiteral("3"));
        QCOMPARE(deux.total_label->text(), QStringLiteral("4 500"));
        QVERIFY(!deux.btn_plus->isEnabled()); // at its bound

        LignePanierWidget trop(0, QStringLiteral("Eau"), 1000, 1, QStringLiteral("Unité"));
        QVERIFY(!trop.btn_plus->isEnabled());
        QVERIFY(trop.btn_moins->isEnabled());
        QSignalSpy suppr(&trop, &LignePanierWidget::ligne_supprimee);
        QTest::mouseClick(trop.btn_supprimer, Qt::LeftButton);
        QCOMPARE(suppr.count(), 1);
    }

    // "+" and "-" step by one and keep the fraction of the line's unit; the
    // signal carries the quantity unrounded and the amount the sale records
    // (whole francs, rounded once). The row once showed 12 for 12,5 and sent
    // 13 on "+".
    void ligne_panier_fraction_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("borne");
        QTest::addColumn<bool>("plus");          // else "-"
        QTest::addColumn<QString>("affichee");   // the row's quantity before the click
        QTest::addColumn<double>("apres");       // none emitted: 0
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("texte_total");
        QTest::newRow("+ sur 12,5 kg") << 12.5 << 550.0 << 999.0 << true << "12,5" << 13.5 << 7425.0 << "7 425";
        QTest::newRow("- sur 13,5 kg") << 13.5 << 550.0 << 999.0 << false << "13,5" << 12.5 << 6875.0 << "6 875";
        QTest::newRow("- sur 1,5 kg") << 1.5 << 550.0 << 999.0 << false << "1,5" << 0.5 << 275.0 << "275";
        QTest::newRow("- sur 0,5 kg, rien") << 0.5 << 550.0 << 999.0 << false << "0,5" << 0.0 << 275.0 << "275";
        QTest::newRow("+ au-delà de la borne, rien") << 12.5 << 550.0 << 13.0 << true << "12,5" << 0.0 << 6875.0
                                                     << "6 875";
        // 13,5 x 333 is 4 495,5: the sale records 4 496, the row says so.
        QTest::newRow("+ sur un demi-franc") << 12.5 << 333.0 << 999.0 << true << "12,5" << 13.5 << 4496.0 << "4 496";
    }
    void ligne_panier_fraction()
    {
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(double, borne);
        QFETCH(bool, plus);
        QFETCH(QString, affichee);
        QFETCH(double, apres);
        QFETCH(double, total);
        QFETCH(QString, texte_total);
        LignePanierWidget ligne(2, QStringLiteral("Riz brisé"), quantite, prix, QStringLiteral("kg"), borne);
        QCOMPARE(ligne.qte_label->text(), affichee);
        QSignalSpy spy(&ligne, &LignePanierWidget::quantite_modifiee);
        QPushButton* bouton = plus ? ligne.btn_plus : ligne.btn_moins;
        QCOMPARE(bouton->isEnabled(), apres > 0);
        plus ? ligne.incrementer() : ligne.decrementer();
        if (apres > 0) {
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0), (QList<QVariant>{2, apres, total}));
            QCOMPARE(ligne.qte_label->text(), texte_quantite(apres, MarqueDecimale::Virgule));
        } else {
            QCOMPARE(spy.count(), 0);
            QCOMPARE(ligne.qte_label->text(), affichee);
        }
        QCOMPARE(ligne.total_label->text(), texte_total);
        QCOMPARE(ligne.total, total);
    }

    // ---- cart -------------------------------------------------------------------------

    // A pick beyond the stock says what is left in the product's packagings,
    // largest first, whatever the unit picked (it once read "Stock
    // disponible: 74.50 kg" or "1.49 Sac"). A sack of 50 kg, 1.49 sacks left.
    void refus_de_stock_en_emballages_data()
    {
        QTest::addColumn<QString>("dans_le_panier");   // a line already there, "unité quantité"
        QTest::addColumn<QString>("unite");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("reste");
        QTest::newRow("au kilo") << "" << "kg" << 80.0 << "1 Sac, 24.5 kg";
        QTest::newRow("au sac") << "" << "Sac" << 2.0 << "1 Sac, 24.5 kg";
        QTest::newRow("un sac déjà pris") << "Sac 1" << "kg" << 30.0 << "24.5 kg";
        QTest::newRow("tout pris") << "kg 74.5" << "Sac" << 1.0 << "0 Sac";
    }
    void refus_de_stock_en_emballages()
    {
        QFETCH(QString, dans_le_panier);
        QFETCH(QString, unite);
        QFETCH(double, quantite);
        QFETCH(QString, reste);
        qint64 riz = 0;
        session_scope([&](Session& s) {
            riz = produit(s, QStringLiteral("Riz brisé 50 kg"), 27500, 1.49, QString(), QStringLiteral("Sac"));
            sous_unite(s, riz, QStringLiteral("kg"), 0.02);
        });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur);
        PanierPanel* panier = ecran.panier_panel;
        ProduitCard* carte = ecran.produits_panel->carte_produit(riz);
        if (!dans_le_panier.isEmpty()) {
            presser(carte);
            const QStringList l = dans_le_panier.split(QLatin1Char(' '));
            panier->produit_selector->unite_combo->setCurrentText(l[0]);
            panier->produit_selector->qte_input->setValue(l[1].toDouble());
            QTest::mouseClick(panier->produit_selector->add_btn, Qt::LeftButton);
            QCOMPARE(int(panier->panier.size()), 1);
        }
        presser(carte);
        panier->produit_selector->unite_combo->setCurrentText(unite);
        panier->produit_selector->qte_input->setValue(quantite);
        const int boites = guichet.boites.size();
        QTest::mouseClick(panier->produit_selector->add_btn, Qt::LeftButton);
        QCOMPARE(guichet.boites.size(), boites + 1);
        QCOMPARE(test_support::sans_isolats(guichet.derniere()), QStringLiteral("Stock insuffisant|Stock disponible: ") + reste);
        QCOMPARE(int(panier->panier.size()), dans_le_panier.isEmpty() ? 0 : 1);
    }

    // A quantity the box cannot read is refused in the words of a quantity,
    // and nothing reaches the cart.
    void quantite_illisible()
    {
        qint64 huile = 0;
        session_scope([&](Session& s) { huile = produit(s, QStringLiteral("Huile"), 1000, 5); });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        presser(ecran.produits_panel->carte_produit(huile));
        QLineEdit* saisie = panier->produit_selector->qte_input->findChild<QLineEdit*>();
        panier->produit_selector->qte_input->setFocus();
        saisie->selectAll();
        QTest::keyClicks(saisie, QStringLiteral("2,5 l"));
        QTest::mouseClick(panier->produit_selector->add_btn, Qt::LeftButton);
        QCOMPARE(guichet.derniere(), QStringLiteral("Saisie invalide|Quantité illisible : « \u20682,5 l\u2069 ». "
                                                    "Saisissez un nombre, par exemple 3 ou 12,5."));
        QVERIFY(panier->panier.empty());
    }

    void panier_stock_toutes_unites()
    {
        Produit riz;
        session_scope([&](Session& s) { riz = test_support::creer_produit_avec_sous_unites(s, 30.0); });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur);
        PanierPanel* panier = ecran.panier_panel;
        ProduitCard* carte = ecran.produits_panel->carte_produit(riz.id);

        presser(carte);
        ajouter(panier, QStringLiteral("Carton"), 2); // 24 of the 30 base units
        QCOMPARE(int(panier->panier.size()), 1);
        QCOMPARE(panier->panier[0].prix, 1800.0);     // 150 x 12, Carton has no price of its own

        presser(carte);
        ajouter(panier, QStringLiteral("Paquet"), 2); // 12 more: only 6 left
        QCOMPARE(int(panier->panier.size()), 1);
        QCOMPARE(guichet.derniere(), QStringLiteral("Stock insuffisant|Stock disponible: 1 \u2068Paquet\u2069"));
        QCOMPARE(panier->produit_selector->produit_courant.has_value(), true); // the pick stays

        ajouter(panier, QStringLiteral("Paquet"), 1);
        QCOMPARE(int(panier->panier.size()), 2);
        QCOMPARE(panier->panier[1].prix, 850.0);      // Paquet's own price
        QCOMPARE(panier->total_label->text(), QStringLiteral("4 450 FCFA"));
        QCOMPARE(panier->cart_count->text(), QStringLiteral("2"));

        // Nothing is left: "+" is off on both rows, in whatever unit.
        const auto lignes = panier->lignes_affichees();
        QCOMPARE(lignes.size(), 2);
        QVERIFY(!lignes[0]->btn_plus->isEnabled());
        QVERIFY(!lignes[1]->btn_plus->isEnabled());

        // One Carton less frees two Paquets.
        QTest::mouseClick(panier->lignes_affichees()[0]->btn_moins, Qt::LeftButton);
        QTest::mouseClick(panier->lignes_affichees()[1]->btn_plus, Qt::LeftButton);
        QTest::mouseClick(panier->lignes_affichees()[1]->btn_plus, Qt::LeftButton);
        QCOMPARE(panier->panier[0].quantite, 1.0);
        QCOMPARE(panier->panier[1].quantite, 3.0);
        QVERIFY(!panier->lignes_affichees()[1]->btn_plus->isEnabled());

        // A unit the product does not have is refused.
        const int boites = guichet.boites.size();
        ChoixProduit etrange = carte->choix();
        etrange.unite = QStringLiteral("Palette");
        panier->produit_selector->qte_input->setValue(1);
        panier->_on_produit_ajoute(etrange);
        QCOMPARE(guichet.boites.size(), boites + 1);
        QVERIFY(guichet.derniere().startsWith(QStringLiteral("Unité inconnue|")));
        QCOMPARE(int(panier->panier.size()), 2);

        // Deleting the first line renumbers the others; emptying brings the message back.
        QTest::mouseClick(panier->lignes_affichees()[0]->btn_supprimer, Qt::LeftButton);
        QCOMPARE(panier->lignes_affichees().size(), 1);
        QCOMPARE(panier->lignes_affichees()[0]->index, 0);
        QCOMPARE(panier->panier[0].unite, QStringLiteral("Paquet"));
        QTest::mouseClick(panier->lignes_affichees()[0]->btn_supprimer, Qt::LeftButton);
        QVERIFY(!panier->empty_widget->isHidden());
        QCOMPARE(panier->total_label->text(), QStringLiteral("0 FCFA"));
        QVERIFY(!panier->validate_btn->isEnabled());
    }

    void validation_refusee()
    {
        Produit riz;
        session_scope([&](Session& s) { riz = test_support::creer_produit_avec_sous_unites(s, 30.0); });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur);
        PanierPanel* panier = ecran.panier_panel;

        panier->valider_vente();
        QCOMPARE(guichet.derniere(), QStringLiteral("Erreur|Le panier est vide"));

        presser(ecran.produits_panel->carte_produit(riz.id));
        ajouter(panier, QStringLiteral("Unité"), 2);
        // Credit for the walk-in customer: refused before anything is recorded.
        guichet.payer = [](ValidationDialog& d) {
            d.mode_combo->setCurrentIndex(d.mode_combo->findData(QStringLiteral("CREDIT")));
            d.btn_valider->click();
        };
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QVERIFY(guichet.derniere().startsWith(QStringLiteral("Attention|Une vente à crédit exige un client")));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        QCOMPARE(int(panier->panier.size()), 1);

        // Cancel asks first; "No" keeps the ticket.
        guichet.reponse = QMessageBox::No;
        QTest::mouseClick(panier->cancel_btn, Qt::LeftButton);
        QCOMPARE(guichet.derniere(), QStringLiteral("Confirmation|Annuler le ticket en cours ?"));
        QCOMPARE(int(panier->panier.size()), 1);
        guichet.reponse = QMessageBox::Yes;
        QTest::mouseClick(panier->cancel_btn, Qt::LeftButton);
        QVERIFY(panier->panier.empty());
        const int boites = guichet.boites.size();
        QTest::mouseClick(panier->cancel_btn, Qt::LeftButton); // empty: nothing asked
        QCOMPARE(guichet.boites.size(), boites);
    }

    // A file that refuses writes: the cashier reads French, the log keeps the
    // driver's words, and the cart waits for another try.
    void base_en_lecture_seule_au_comptoir()
    {
        qint64 huile = 0;
        session_scope([&](Session& s) { huile = produit(s, QStringLiteral("Huile"), 1000, 5); });
        Guichetier guichet;
        guichet.payer = [](ValidationDialog& d) { d.btn_valider->click(); };
        VenteVendeurWidget ecran(m_vendeur);
        PanierPanel* panier = ecran.panier_panel;
        presser(ecran.produits_panel->carte_produit(huile));
        ajouter(panier, QStringLiteral("Unité"), 1);

        Session s = get_manager().get_session();
        s.exec(QStringLiteral("PRAGMA query_only=1"));
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        s.exec(QStringLiteral("PRAGMA query_only=0"));
        QCOMPARE(guichet.derniere(), QStringLiteral("Erreur|❌ La base de données est en lecture seule : la vente "
                                                    "n'a pas été enregistrée."));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        QCOMPARE(int(panier->panier.size()), 1);
    }

    // A failed attempt, a line removed, a second attempt: only the lines on
    // screen are recorded.
    void nouvel_essai_apres_echec()
    {
        qint64 huile = 0, sucre = 0;
        session_scope([&](Session& s) {
            huile = produit(s, QStringLiteral("Huile"), 1000, 5);
            sucre = produit(s, QStringLiteral("Sucre"), 700, 5);
        });
        Guichetier guichet;
        guichet.payer = [](ValidationDialog& d) { d.btn_valider->click(); };
        VenteVendeurWidget ecran(m_vendeur);
        PanierPanel* panier = ecran.panier_panel;
        presser(ecran.produits_panel->carte_produit(huile));
        ajouter(panier, QStringLiteral("Unité"), 3);
        presser(ecran.produits_panel->carte_produit(sucre));
        ajouter(panier, QStringLiteral("Unité"), 2);

        // Another till sells the oil meanwhile.
        session_scope([&](Session& s) { s.exec(QStringLiteral("UPDATE produit SET quantite_base = 1 WHERE id = ?"), {huile}); });
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QVERIFY(guichet.derniere().startsWith(QStringLiteral("Erreur|❌ Stock insuffisant pour \u2068Huile")));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        QCOMPARE(int(panier->panier.size()), 2);

        QTest::mouseClick(panier->lignes_affichees()[0]->btn_supprimer, Qt::LeftButton);
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QCOMPARE(vendu.count(), 1);
        const qint64 id = vendu.at(0).at(0).toLongLong();
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Lignes_Facture WHERE id_facture = ?"), {id}), 1.0);
        QCOMPARE(valeur(QStringLiteral("SELECT id_produit FROM Lignes_Facture WHERE id_facture = ?"), {id}), double(sucre));
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {huile}), 1.0);
    }

    // ---- the payment, from the main window, typed as the cashier types ------------------

    void paiement_au_clavier_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("bas");            // Down presses in the mode list
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("paye");        // Montant_Paye stored
        QTest::addColumn<QString>("monnaie");    // in the success box
        for (const char* locale : {"C", "fr_FR.UTF-8"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("%s espèces", locale) << l << 0 << "2000" << "ESPECES" << 1500.0 << "500 FCFA";
            // Cash is whole francs: a point or a comma before three digits groups thousands.
            QTest::addRow("%s groupé point", locale) << l << 0 << "1.500" << "ESPECES" << 1500.0 << "0 FCFA";
            QTest::addRow("%s groupé virgule", locale) << l << 0 << "2,000" << "ESPECES" << 1500.0 << "500 FCFA";
            QTest::addRow("%s groupé", locale) << l << 0 << "5 000" << "ESPECES" << 1500.0 << "3 500 FCFA";
            QTest::addRow("%s mobile", locale) << l << 2 << "1500" << "MOBILE_MONEY" << 1500.0 << "0 FCFA";
        }
    }
    void paiement_au_clavier()
    {
        QFETCH(QString, locale);
        QFETCH(int, bas);
        QFETCH(QString, saisie);
        QFETCH(QString, mode);
        QFETCH(double, paye);
        QFETCH(QString, monnaie);
        const QLocale avant;
        QLocale::setDefault(QLocale(locale));
        const auto retour = qScopeGuard([avant] { QLocale::setDefault(avant); });

        qint64 huile = 0;
        session_scope([&](Session& s) { huile = produit(s, QStringLiteral("Huile"), 750, 10); });
        QList<DonneesVente> annonces;
        QMetaObject::Connection annonce = connect(
            &global_signals().ventes, &VenteSignals::vente_validee,
            [&annonces](qint64, const DonneesVente& v) { annonces << v; });
        const auto deconnecter = qScopeGuard([annonce] { QObject::disconnect(annonce); });

        MainWindow w(m_vendeur, QStringLiteral("Awa"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DashboardCard* ventes = nullptr;
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("vente"))
                ventes = c;
        QVERIFY(ventes);

        QString champ_lu;
        test_support::PiloteModal pilote({
            [&](QWidget* fenetre) {   // the seller screen: two oils, then "Valider"
                auto* ecran = fenetre->findChild<VenteVendeurWidget*>();
                if (!ecran)
                    return test_support::fermer(fenetre);
                presser(ecran->produits_panel->carte_produit(huile));
                ajouter(ecran->panier_panel, QStringLiteral("Unité"), 2);
                QTest::mouseClick(ecran->panier_panel->validate_btn, Qt::LeftButton);
                test_support::fermer(fenetre);
            },
            [&](QWidget* fenetre) {   // the payment dialog, by keyboard
                auto* d = qobject_cast<ValidationDialog*>(fenetre);
                if (!d)
                    return test_support::fermer(fenetre);
                d->mode_combo->setFocus();
                for (int i = 0; i < bas; ++i)
                    QTest::keyClick(d->mode_combo, Qt::Key_Down);
                d->paye_input->setFocus();
                QTest::keyClick(d->paye_input, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(d->paye_input, Qt::Key_Backspace);
                QTest::keyClicks(d->paye_input, saisie);
                champ_lu = d->paye_input->text();
                QTest::keyClick(d->paye_input, Qt::Key_Return);   // validates, never cancels
            },
            test_support::ok,         // the success box
            test_support::ok,         // no printer here: the ticket is reported, the sale stays
        });
        QTest::mouseClick(ventes, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());

        QCOMPARE(champ_lu, saisie);   // no locale validator rewrote it
        QCOMPARE(pilote.vus.value(1), QStringLiteral("💳 Validation du paiement"));
        // The sale's own box first; the ticket's warning once it is closed.
        QVERIFY2(pilote.vus.value(2).startsWith(QStringLiteral("Succès|✅ Vente #")), qPrintable(pilote.vus.join('\n')));
        QVERIFY(pilote.vus.value(2).endsWith(QStringLiteral("Monnaie à rendre: ") + monnaie));
        QVERIFY2(pilote.vus.value(3).startsWith(QStringLiteral("Attention|Le ticket de la vente VTE-")),
                 qPrintable(pilote.vus.join('\n')));
        QCOMPARE(annonces.size(), 1);
        const qint64 id = annonces[0].facture_id;
        QCOMPARE(annonces[0].mode_paiement, mode);
        QCOMPARE(annonces[0].montant_paye, qint64(paye));
        QCOMPARE(valeur(QStringLiteral("SELECT Total_Montant FROM Factures WHERE ID_Facture = ?"), {id}), 1500.0);
        QCOMPARE(valeur(QStringLiteral("SELECT Montant_Paye FROM Factures WHERE ID_Facture = ?"), {id}), paye);
        QCOMPARE(valeur(QStringLiteral("SELECT utilisateur_id FROM Factures WHERE ID_Facture = ?"), {id}), double(m_vendeur));
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {huile}), 8.0);
    }

    // ---- the keyboard at the counter ---------------------------------------------------

    // Whatever brings the counter to the front, what the seller types (a
    // scanner types the same way) goes to the product search, and neither a
    // space nor Enter presses a button. The header's till button once held
    // the focus: "a" then a space opened the till page over the counter.
    void clavier_a_la_recherche_data()
    {
        QTest::addColumn<bool>("principale");   // the main window's "Ventes" card, else a seller's login
        QTest::addColumn<QString>("avant");     // what the seller did before typing
        QTest::newRow("carte Ventes") << true << QString();
        QTest::newRow("connexion vendeur") << false << QString();
        QTest::newRow("vente validée") << true << "valider";
        QTest::newRow("vendeur, vente validée") << false << "valider";
        QTest::newRow("paiement fermé") << true << "fermer";
        QTest::newRow("ticket annulé") << true << "annuler";
        QTest::newRow("page de caisse fermée") << true << "caisse";
    }
    void clavier_a_la_recherche()
    {
        QFETCH(bool, principale);
        QFETCH(QString, avant);
        qint64 riz = 0;
        session_scope([&](Session& s) {
            riz = produit(s, QStringLiteral("Riz parfumé"), 500, 10);
            produit(s, QStringLiteral("Huile Dinor 1 L"), 1200, 10);
        });
        // The program's own look, as the seller sees it (and the pictures show it).
        qApp->setStyleSheet(theme::StyleManager::_get_base_qss() + theme::StyleManager::_get_pelvor_qss());
        const auto sans_theme = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Guichetier guichet;
        if (avant == QLatin1String("valider"))
            guichet.payer = [](ValidationDialog& d) {
                d.paye_input->setText(QStringLiteral("1000"));
                d.btn_valider->click();
            };

        const auto au_comptoir = [&](VenteVendeurWidget& ecran) {
            QWidget* fenetre = ecran.window();
            PanierPanel* panier = ecran.panier_panel;
            QLineEdit* recherche = ecran.produits_panel->search_input;
            if (!avant.isEmpty()) {
                // The rice found by its name, its card pressed.
                QTest::keyClicks(recherche, QStringLiteral("riz"));
                presser(ecran.produits_panel->carte_produit(riz));
            }
            if (avant == QLatin1String("caisse")) {
                QTest::mouseClick(ecran.header->btn_caisse, Qt::LeftButton);
                QCOMPARE(guichet.autres, QStringList{QStringLiteral("💰 Caisse - \u2068Caisse Principale\u2069")});
                guichet.autres.clear();
            } else if (!avant.isEmpty()) {
                ajouter(panier, QStringLiteral("Unité"), 1);
                // A cart line's button pressed once: none of them becomes the dialog's default.
                QTest::mouseClick(panier->lignes_affichees().value(0)->btn_plus, Qt::LeftButton);
                QCOMPARE(int(panier->panier.size()), 1);
                QCOMPARE(panier->panier[0].quantite, 2.0);
                QTest::mouseClick(avant == QLatin1String("annuler") ? panier->cancel_btn : panier->validate_btn,
                                  Qt::LeftButton);
                QCOMPARE(panier->panier.empty(), avant != QLatin1String("fermer"));
                QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")),
                         avant == QLatin1String("valider") ? 1.0 : 0.0);
            }
            // The last box closed: the window comes back to the front, as
            // the window manager brings it.
            QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == fenetre);
            fenetre->activateWindow();
            QApplication::setActiveWindow(fenetre);
            QTRY_COMPARE(QApplication::activeWindow(), fenetre);

            QStringList presses;
            QObject temoin;
            noter_les_pressions(*fenetre, temoin, presses);
            const QStringList boites = guichet.boites;
            QWidget* cible = QApplication::focusWidget();
            QVERIFY(cible);
            QTest::keyClicks(cible, QStringLiteral("riz "));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fenetre, Qt::Key_Return);
            QVERIFY2(guichet.autres.isEmpty(), qPrintable(guichet.autres.join('\n')));
            QCOMPARE(guichet.boites, boites);
            QVERIFY2(presses.isEmpty(), qPrintable(presses.join('\n')));
            // The search typed replaces the one before.
            QCOMPARE(recherche->text(), QStringLiteral("riz "));
            QCOMPARE(QApplication::focusWidget(), recherche);
            QVERIFY(fenetre->isVisible());
            QCOMPARE(ecran.produits_panel->cartes_visibles().size(), 1);
            if (!avant.isEmpty())
                return;
            const QString nom = QStringLiteral("comptoir_%1").arg(principale ? "carte" : "connexion");
            QStringList coupes = test_support::capturer(*fenetre, nom);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
            QCOMPARE(ecran.produits_panel->message_grille(), QStringLiteral("Aucun produit pour '\u2068riz x\u2069'"));
            coupes << test_support::capturer(*fenetre, nom + QStringLiteral("_sans_resultat"));
            QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join('\n')));
        };

        if (!principale) {
            // A seller's login shows the counter as the program's window.
            VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
            ecran.resize(1366, 768);
            ecran.show();
            ecran.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&ecran));
            au_comptoir(ecran);
            return;
        }
        MainWindow w(m_vendeur, QStringLiteral("Awa"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        DashboardCard* ventes = nullptr;
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("vente"))
                ventes = c;
        QVERIFY(ventes);
        test_support::PiloteModal pilote({[&](QWidget* fenetre) {
            auto* ecran = fenetre->findChild<VenteVendeurWidget*>();
            if (ecran) {
                fenetre->resize(1366, 768);
                au_comptoir(*ecran);
            }
            test_support::fermer(fenetre);
            QVERIFY2(ecran, qPrintable(fenetre->windowTitle()));
        }});
        // The boxes of the sale are the cashier's (answered above); the pilot,
        // polling beside it, must not take one it reaches first.
        pilote.laisser_passer = [](QWidget* w) { return !w->findChild<VenteVendeurWidget*>(); };
        QTest::mouseClick(ventes, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
    }

    // After every mouse action at the counter the keyboard is back in the
    // search: a scan typed then lands there, presses no button, opens no
    // box, and leaves the cart, the customer and the selector as the mouse
    // left them. The add button, disabled by its own add, once gave the
    // keyboard to VALIDER (the scan's space opened the payment, its Enter
    // paid a sale nobody asked for) or to ANNULER; a rebuilt cart line gave
    // it to the customer list (the scan's "A" picked Aminata). A click that
    // nothing answers (an empty spot, a label, a disabled button) gave it to
    // the scroll area under it, where the scan was lost.
    void clavier_apres_un_clic_data()
    {
        QTest::addColumn<Geste>("geste");
        QTest::newRow("carte") << Geste::Carte;
        QTest::newRow("ajout, panier vide") << Geste::Ajout;
        QTest::newRow("ajout, panier garni") << Geste::AjoutSecond;
        QTest::newRow("+ d'une ligne") << Geste::Plus;
        QTest::newRow("- d'une ligne") << Geste::Moins;
        QTest::newRow("corbeille d'une ligne") << Geste::Corbeille;
        QTest::newRow("client choisi") << Geste::Client;
        QTest::newRow("nouveau client fermé") << Geste::NouveauClient;
        QTest::newRow("unité choisie") << Geste::Unite;
        QTest::newRow("flèche de quantité") << Geste::Quantite;
        QTest::newRow("place vide de la grille") << Geste::GrilleVide;
        QTest::newRow("place vide du panier") << Geste::PanierVide;
        QTest::newRow("nom d'une ligne") << Geste::NomDeLigne;
        QTest::newRow("- éteint d'une ligne") << Geste::MoinsInactif;
    }
    void clavier_apres_un_clic()
    {
        QFETCH(Geste, geste);
        qint64 article = 0, autre = 0;
        session_scope([&](Session& s) {
            article = produit(s, QStringLiteral("Article 01"), 1500, 40);
            sous_unite(s, article, QStringLiteral("Carton"), 12);
            autre = produit(s, QStringLiteral("Savon Madar"), 500, 10);
            test_support::creer_client(s, QStringLiteral("Aminata Traoré"));
            test_support::creer_client(s, QStringLiteral("Moussa Diallo"));
        });
        qApp->setStyleSheet(theme::StyleManager::_get_base_qss() + theme::StyleManager::_get_pelvor_qss());
        const auto sans_theme = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Guichetier guichet;
        guichet.reponse = QMessageBox::No;   // a question asked by mistake keeps the ticket
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1366, 768);
        ecran.show();
        ecran.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        ProduitSelectorWidget* selecteur = panier->produit_selector;
        QLineEdit* recherche = ecran.produits_panel->search_input;

        const auto parmi = [geste](std::initializer_list<Geste> gestes) {
            return std::find(gestes.begin(), gestes.end(), geste) != gestes.end();
        };
        const bool sur_une_ligne = parmi({Geste::Plus, Geste::Moins, Geste::Corbeille, Geste::NomDeLigne, Geste::MoinsInactif});
        if (sur_une_ligne || parmi({Geste::AjoutSecond, Geste::PanierVide})) {
            presser(ecran.produits_panel->carte_produit(autre));
            // One piece: its "-" is off.
            ajouter(panier, QStringLiteral("Unité"), geste == Geste::MoinsInactif ? 1 : 2);
            QCOMPARE(int(panier->panier.size()), 1);
        }
        if (!sur_une_ligne && !parmi({Geste::Client, Geste::NouveauClient}))
            presser(ecran.produits_panel->carte_produit(article));
        switch (geste) {
        case Geste::Ajout:
        case Geste::AjoutSecond:
            QTest::mouseClick(selecteur->add_btn, Qt::LeftButton);
            break;
        case Geste::Plus:
        case Geste::Moins:
        case Geste::Corbeille:
        case Geste::NomDeLigne:
        case Geste::MoinsInactif: {
            LignePanierWidget* ligne = panier->lignes_affichees().value(0);
            QVERIFY(ligne);
            QWidget* cible = geste == Geste::Plus        ? ligne->btn_plus
                             : geste == Geste::Corbeille ? ligne->btn_supprimer
                                                         : ligne->btn_moins;
            if (geste == Geste::NomDeLigne) {
                const QList<QLabel*> etiquettes = ligne->findChildren<QLabel*>();
                const auto nom = std::find_if(etiquettes.begin(), etiquettes.end(),
                                              [](QLabel* l) { return l->text() == QLatin1String("Savon Madar"); });
                QVERIFY(nom != etiquettes.end());
                cible = *nom;
            }
            QCOMPARE(cible->isEnabled(), geste != Geste::MoinsInactif);
            QTest::mouseClick(cible, Qt::LeftButton);
            break;
        }
        case Geste::GrilleVide:
        case Geste::PanierVide: {
            // Below the cards, or below the cart's line.
            QWidget* zone = geste == Geste::GrilleVide ? ecran.produits_panel->produits_container : panier->cart_container;
            const QPoint vide(zone->width() / 2, zone->height() - 12);
            QVERIFY(!zone->childAt(vide));
            QTest::mouseClick(zone, Qt::LeftButton, {}, vide);
            break;
        }
        case Geste::Client:
        case Geste::NouveauClient:
            choisir(panier->combo_client, QStringLiteral("Moussa Diallo"));
            if (geste == Geste::NouveauClient) {
                QTest::mouseClick(panier->new_client_btn, Qt::LeftButton);
                QCOMPARE(guichet.autres.size(), 1);   // the customers' window, closed
                guichet.autres.clear();
            }
            break;
        case Geste::Unite:
            choisir(selecteur->unite_combo, QStringLiteral("Carton"));
            break;
        case Geste::Quantite: {
            // The up arrow: the box's right edge, upper half.
            inputs::SpinNombre* quantite = selecteur->qte_input;
            QTest::mouseClick(quantite, Qt::LeftButton, {}, QPoint(quantite->width() - 5, quantite->height() / 4));
            QCOMPARE(quantite->value(), 2.0);
            break;
        }
        case Geste::Carte:
            break;
        }
        // Whatever window the action opened is closed: the counter is in front again.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        ecran.activateWindow();
        QApplication::setActiveWindow(&ecran);
        QTRY_COMPARE(QApplication::activeWindow(), &ecran);

        // What the mouse left: the cart, the customer, the selector's pick.
        const auto etat = [&] {
            QStringList e;
            for (const ArticlePanier& a : panier->panier)
                e << QStringLiteral("%1 %2 %3").arg(a.nom, a.unite).arg(a.quantite);
            e << QStringLiteral("client %1").arg(panier->combo_client->currentText());
            e << QStringLiteral("choix %1 %2 %3")
                     .arg(selecteur->selected_product_label->text(), selecteur->get_unite())
                     .arg(selecteur->get_quantite());
            return e;
        };
        const QStringList avant = etat();
        if (geste == Geste::Client || geste == Geste::NouveauClient)
            QVERIFY2(avant.contains(QStringLiteral("client Moussa Diallo")), qPrintable(avant.join('\n')));
        if (geste == Geste::Unite)
            QVERIFY2(avant.last().startsWith(QStringLiteral("choix Article 01 Carton")), qPrintable(avant.last()));
        const QStringList boites = guichet.boites;
        const int paiements = guichet.paiements;
        const double factures = valeur(QStringLiteral("SELECT COUNT(*) FROM Factures"));
        QStringList presses;
        QObject temoin;
        noter_les_pressions(ecran, temoin, presses);

        // The scanner types into whatever holds the keyboard, key after key.
        for (const QChar c : QStringLiteral("Article 01"))
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ecran, c.toLatin1());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ecran, Qt::Key_Return);

        QCOMPARE(QApplication::focusWidget(), recherche);
        QCOMPARE(recherche->text(), QStringLiteral("Article 01"));
        QVERIFY2(presses.isEmpty(), qPrintable(presses.join('\n')));
        QCOMPARE(guichet.boites, boites);
        QCOMPARE(guichet.paiements, paiements);
        QVERIFY2(guichet.autres.isEmpty(), qPrintable(guichet.autres.join('\n')));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), factures);
        QCOMPARE(etat(), avant);
    }

    // A double click on a line's trash removes that line only. Its first
    // click removes the line and the lines are rebuilt: the next one slides
    // under the pointer, and its trash once took the second press as a
    // click of its own. Two clicks further apart than a double click still
    // remove a line each, and a line's "+" counts both clicks of a double
    // click.
    void double_clic_sur_une_ligne_data()
    {
        QTest::addColumn<bool>("corbeille");     // the trash, else "+"
        QTest::addColumn<bool>("double_clic");   // the second press within the double-click interval
        QTest::addColumn<QStringList>("reste");  // the cart after both clicks
        QTest::newRow("double clic sur la corbeille")
            << true << true << QStringList{QStringLiteral("Savon Madar 1"), QStringLiteral("Huile Dinor 1 L 1")};
        QTest::newRow("deux clics espacés sur la corbeille")
            << true << false << QStringList{QStringLiteral("Huile Dinor 1 L 1")};
        QTest::newRow("double clic sur +")
            << false << true
            << QStringList{QStringLiteral("Article 01 3"), QStringLiteral("Savon Madar 1"),
                           QStringLiteral("Huile Dinor 1 L 1")};
    }
    void double_clic_sur_une_ligne()
    {
        QFETCH(bool, corbeille);
        QFETCH(bool, double_clic);
        QFETCH(QStringList, reste);
        QList<qint64> produits;
        session_scope([&](Session& s) {
            for (const char* nom : {"Article 01", "Savon Madar", "Huile Dinor 1 L"})
                produits << produit(s, QString::fromUtf8(nom), 500, 10);
        });
        qApp->setStyleSheet(theme::StyleManager::_get_base_qss() + theme::StyleManager::_get_pelvor_qss());
        const auto sans_theme = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1366, 768);
        ecran.show();
        ecran.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        for (const qint64 p : produits) {
            presser(ecran.produits_panel->carte_produit(p));
            ajouter(panier, QStringLiteral("Unité"), 1);
        }
        QCOMPARE(int(panier->panier.size()), 3);
        const auto bouton_de_la_premiere = [&]() -> QWidget* {
            LignePanierWidget* ligne = panier->lignes_affichees().value(0);
            if (!ligne)
                return nullptr;
            return corbeille ? static_cast<QWidget*>(ligne->btn_supprimer) : ligne->btn_plus;
        };
        const QPointer<QWidget> premier = bouton_de_la_premiere();
        QVERIFY(premier);
        const QPoint ou = premier->mapTo(&ecran, premier->rect().center());
        QTRY_COMPARE(ecran.childAt(ou), premier.data());

        QWindow* fenetre = ecran.windowHandle();
        QVERIFY(fenetre);
        const int intervalle = QApplication::doubleClickInterval();
        const int debut = QTest::lastMouseTimestamp + 10 * intervalle;
        // The clicks QTest sends next are no double click with these.
        const auto horloge = qScopeGuard([=] { QTest::lastMouseTimestamp = debut + 20 * intervalle; });
        souris(fenetre, ou, QEvent::MouseButtonPress, debut);
        souris(fenetre, ou, QEvent::MouseButtonRelease, debut + intervalle / 4);
        // The rebuilt lines laid out, as between a hand's two presses: the
        // first line's button under the pointer is a new one.
        QTRY_VERIFY(!premier && bouton_de_la_premiere() && ecran.childAt(ou) == bouton_de_la_premiere());
        const int second = debut + (double_clic ? intervalle / 2 : intervalle * 3 / 2);
        souris(fenetre, ou, QEvent::MouseButtonPress, second);
        souris(fenetre, ou, QEvent::MouseButtonRelease, second + intervalle / 4);

        QStringList lignes;
        for (const ArticlePanier& a : panier->panier)
            lignes << QStringLiteral("%1 %2").arg(a.nom).arg(a.quantite);
        QCOMPARE(lignes.join(QStringLiteral(" / ")), reste.join(QStringLiteral(" / ")));
        QCOMPARE(panier->lignes_affichees().size(), reste.size());
        QVERIFY2(guichet.boites.isEmpty(), qPrintable(guichet.boites.join('\n')));
        QVERIFY2(guichet.autres.isEmpty(), qPrintable(guichet.autres.join('\n')));
    }

    // A cashier without a mouse reaches VALIDER by Tab from the search and
    // presses it with a space, as the counter allowed before its buttons
    // gave up the keyboard. Return presses no counter button, not even in
    // the main window's dialog, where the default button takes it: a scan
    // typed while a Tab left VALIDER the keyboard is lost, but pays nothing.
    void valider_par_tabulation_data()
    {
        QTest::addColumn<QString>("frappe");     // typed once VALIDER holds the keyboard
        QTest::addColumn<bool>("entree");        // then Return
        QTest::addColumn<int>("paiements");      // payment dialogs opened
        QTest::newRow("espace") << " " << false << 1;
        QTest::newRow("code et Entrée") << "6130001234567" << true << 0;
    }
    void valider_par_tabulation()
    {
        QFETCH(QString, frappe);
        QFETCH(bool, entree);
        QFETCH(int, paiements);
        qint64 article = 0;
        session_scope([&](Session& s) { article = produit(s, QStringLiteral("Article 01"), 1500, 40); });
        qApp->setStyleSheet(theme::StyleManager::_get_base_qss() + theme::StyleManager::_get_pelvor_qss());
        const auto sans_theme = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Guichetier guichet;
        QDialog hote;
        auto* disposition = new QVBoxLayout(&hote);
        auto* ecran = new VenteVendeurWidget(m_vendeur, QStringLiteral("Caisse Principale"), 50000, QString(),
                                             QStringLiteral("vendeur"), &hote);
        disposition->addWidget(ecran);
        hote.resize(1366, 768);
        hote.show();
        hote.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&hote));
        PanierPanel* panier = ecran->panier_panel;
        QLineEdit* recherche = ecran->produits_panel->search_input;
        presser(ecran->produits_panel->carte_produit(article));
        ajouter(panier, QStringLiteral("Unité"), 1);
        QCOMPARE(QApplication::focusWidget(), recherche);

        for (int i = 0; i < 30 && QApplication::focusWidget() != panier->validate_btn; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), panier->validate_btn);

        QStringList presses;
        QObject temoin;
        noter_les_pressions(hote, temoin, presses);
        for (const QChar c : frappe)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        if (entree)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(guichet.paiements, paiements);
        QCOMPARE(presses, paiements ? QStringList{QStringLiteral("QPushButton ✅ VALIDER")} : QStringList());
        QVERIFY2(guichet.boites.isEmpty(), qPrintable(guichet.boites.join('\n')));
        QVERIFY2(guichet.autres.isEmpty(), qPrintable(guichet.autres.join('\n')));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        QCOMPARE(int(panier->panier.size()), 1);
        QVERIFY(recherche->text().isEmpty());
        // Once the payment is closed the next scan lands in the search; a
        // scan lost on VALIDER leaves it the keyboard.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        hote.activateWindow();
        QApplication::setActiveWindow(&hote);
        QTRY_COMPARE(QApplication::activeWindow(), &hote);
        QCOMPARE(QApplication::focusWidget(), paiements ? static_cast<QWidget*>(recherche) : panier->validate_btn);
    }

    // A scan while the till page is open from the counter's "💰 Caisse"
    // presses none of its buttons: the page sits in a dialog, where
    // "💰 Caisse initiale" was auto-default and the scan's Return opened it.
    void scan_dans_la_caisse()
    {
        const double mouvements = valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse"));
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1366, 768);
        ecran.show();
        ecran.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ecran));
        QStringList presses;
        // The scan typed into the till page, which is then closed.
        const auto scanner = [&presses](QWidget* hote) {
            QVERIFY(hote->findChild<CaisseWidget*>());
            hote->activateWindow();
            QApplication::setActiveWindow(hote);
            QTRY_COMPARE(QApplication::activeWindow(), hote);
            QObject temoin;
            noter_les_pressions(*hote, temoin, presses);
            const auto cible = [hote] { return QApplication::focusWidget() ? QApplication::focusWidget() : hote; };
            for (const QChar c : QStringLiteral("6130001234567"))
                QTest::keyClick(cible(), c.toLatin1());
            QTest::keyClick(cible(), Qt::Key_Return);
            QTest::qWait(50);
            test_support::fermer(hote);
        };
        // Whatever a button of the page would open is closed too, and named.
        test_support::PiloteModal pilote({scanner, test_support::fermer});
        QTest::mouseClick(ecran.header->btn_caisse, Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(pilote.vus.join(QLatin1Char('/')), QStringLiteral("💰 Caisse - \u2068Caisse Principale\u2069"));
        QVERIFY2(presses.isEmpty(), qPrintable(presses.join('\n')));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse")), mouvements);
    }

    // ---- the whole road -----------------------------------------------------------------

    void vente_complete()
    {
        Produit riz;
        qint64 client = 0;
        session_scope([&](Session& s) {
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
            client = test_support::creer_client(s, QStringLiteral("Awa Koné"), 0.0).ID_Client;
        });
        Guichetier guichet;
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1200, 700);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        QCOMPARE(ecran.header->texte_vendeur(), QStringLiteral("Vendeur: Utilisateur awa"));
        QCOMPARE(ecran.header->texte_guichet(), QStringLiteral("Caisse Principale"));
        PanierPanel* panier = ecran.panier_panel;
        QCOMPARE(panier->combo_client->count(), 2); // "Client divers", then Awa
        panier->combo_client->setCurrentIndex(panier->combo_client->findData(client));

        ProduitCard* carte = ecran.produits_panel->carte_produit(riz.id);
        presser(carte);
        QCOMPARE(panier->produit_selector->selected_product_label->text(), QStringLiteral("Riz parfumé 5 kg"));
        ajouter(panier, QStringLiteral("Unité"), 4);    // 4 x 150
        presser(carte);
        ajouter(panier, QStringLiteral("Paquet"), 1);   // 1 x 850
        QTest::mouseClick(panier->lignes_affichees()[1]->btn_plus, Qt::LeftButton); // 2 Paquets
        QCOMPARE(panier->total_label->text(), QStringLiteral("2 300 FCFA"));

        QTest::qWait(50); // let the layouts settle before the picture
        const QString capture = QDir::tempPath() + QStringLiteral("/vente_vendeur_panier.png");
        QVERIFY(ecran.grab().save(capture));

        guichet.payer = [](ValidationDialog& d) {
            d.mode_combo->setCurrentIndex(d.mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            d.acompte_input->setValue(1000);
            d.btn_valider->click();
        };
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QCOMPARE(vendu.count(), 1);
        const qint64 id = vendu.at(0).at(0).toLongLong();
        // The sale's own box, then (no printer here) the ticket's warning, with its reason, once it is closed.
        const auto boites_de_la_vente = [&guichet](qint64 vente, const QString& monnaie) {
            QCOMPARE(guichet.boites.mid(guichet.boites.size() - 2),
                     (QStringList{QStringLiteral("Succès|✅ Vente #%1 validée !\nMonnaie à rendre: %2").arg(vente).arg(monnaie),
                                  QStringLiteral("Attention|Le ticket de la vente VTE-%1 n'a pas pu être imprimé : "
                                                 "aucune imprimante par défaut n'est définie ; la vente est enregistrée.")
                                      .arg(vente)}));
        };
        boites_de_la_vente(id, QStringLiteral("0 FCFA"));

        QCOMPARE(valeur(QStringLiteral("SELECT utilisateur_id FROM Factures WHERE ID_Facture = ?"), {id}), double(m_vendeur));
        QCOMPARE(valeur(QStringLiteral("SELECT ID_Client FROM Factures WHERE ID_Facture = ?"), {id}), double(client));
        QCOMPARE(valeur(QStringLiteral("SELECT Total_Montant FROM Factures WHERE ID_Facture = ?"), {id}), 2300.0);
        QCOMPARE(valeur(QStringLiteral("SELECT Montant_Paye FROM Factures WHERE ID_Facture = ?"), {id}), 1000.0);
        QCOMPARE(valeur(QStringLiteral("SELECT prix_unitaire FROM Lignes_Facture WHERE id_facture = ? AND Type_unite = 'Paquet'"), {id}),
                 850.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite FROM Lignes_Facture WHERE id_facture = ? AND Type_unite = 'Paquet'"), {id}),
                 2.0);
        QCOMPARE(valeur(QStringLiteral("SELECT total FROM Lignes_Facture WHERE id_facture = ? AND Type_unite = 'Unité'"), {id}), 600.0);
        QCOMPARE(valeur(QStringLiteral("SELECT SUM(quantite_base) FROM mouvements_stock WHERE reference = ?"),
                        {QStringLiteral("VTE-%1").arg(id)}),
                 16.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz.id}), 14.0);
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM Clients WHERE ID_Client = ?"), {client}), 1300.0);

        // The cart is empty, the counter is back to the walk-in customer (the
        // credit customer once stayed chosen for the next sale), the card
        // shows the new stock.
        QVERIFY(panier->panier.empty());
        QVERIFY(ecran.controller->lignes().empty());
        QCOMPARE(panier->combo_client->currentIndex(), 0);
        QVERIFY(!panier->combo_client->currentData().isValid());
        QCOMPARE(carte->stock_base, 14.0);
        QCOMPARE(carte->texte_stock(), QStringLiteral("📦 1 \u2068Carton\u2069, 2 \u2068Unité\u2069"));

        // A cash sale next, with change.
        presser(carte);
        ajouter(panier, QStringLiteral("Unité"), 3);
        guichet.payer = [](ValidationDialog& d) {
            d.paye_input->setText(QStringLiteral("2000"));
            d.btn_valider->click();
        };
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QCOMPARE(vendu.count(), 2);
        const qint64 id2 = vendu.at(1).at(0).toLongLong();
        QVERIFY(id2 > id);
        boites_de_la_vente(id2, QStringLiteral("1 550 FCFA"));
        QCOMPARE(valeur(QStringLiteral("SELECT ID_Client FROM Factures WHERE ID_Facture = ?"), {id2}), 1.0);
        QCOMPARE(valeur(QStringLiteral("SELECT Montant_Paye FROM Factures WHERE ID_Facture = ?"), {id2}), 450.0);
    }
};

QTEST_MAIN(TestVenteVendeur)
#include "tst_vente_vendeur.moc"
