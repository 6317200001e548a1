// What the sweep of the windows cannot see, drawn whole on the program's
// theme: an account number of eight digits in the set-up assistant's "Code"
// box, the currency box's arrow as the triangle it is meant to be, and a
// product's long name on a card of the counter's grid, cut to the lines its
// place holds, the last ending with "…", whole in its tooltip.
#include "core/controllers/initialisation_controller.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/assistant.h"
#include "support/boite_lue.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "support/textes_dessines.h"
#include "ui/theme/style_manager.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/parametres/boutique_widget.h"
#include "ui/widgets/ventes/nom_carte.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QHBoxLayout>
#include <QtTest>

#include <cmath>

#include <spdlog/spdlog.h>

namespace {

// Where `image` differs from its top-left pixel (the background), row by
// row: the ink's width of each row that has some.
QList<int> encre_par_rangee(const QImage& image)
{
    const QRgb fond = image.pixel(0, 0);
    QList<int> largeurs;
    for (int y = 0; y < image.height(); ++y) {
        int gauche = -1;
        int droite = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != fond) {
                gauche = gauche < 0 ? x : gauche;
                droite = x;
            }
        if (gauche >= 0)
            largeurs << droite - gauche + 1;
    }
    return largeurs;
}

} // namespace

class TstDessinsEntiers : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    test_support::ApplicationDuProgramme m_application{"tst_dessins_entiers"};
    ProcessSignals m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    qint64 m_vendeur = 0;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        theme::StyleManager().apply_saved_theme(*qApp);
        m_livres = std::make_unique<test_support::LivresBoutique>();
        m_livres->integration().attendre_chargement();
        m_vendeur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
    }
    void cleanupTestCase() { m_livres.reset(); }

    // An account line added on "Soldes initiaux": 4111 then eight digits
    // typed show whole in the rectangle the style leaves the text (less the
    // line edit's own 2-px margins).
    void code_du_compte()
    {
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);   // at the size it opens with
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        QPushButton* ajouter = test_support::aller_aux_soldes(assistant);
        QVERIFY(ajouter);
        ajouter->click();
        SoldesForm* soldes = assistant.page_soldes->soldes_form;
        QCOMPARE(soldes->autres_fields.size(), 1);
        // The new line laid out where the assistant shows it.
        QTest::qWait(50);
        QLineEdit* code = soldes->autres_fields.first().code;
        QVERIFY(code->isVisible());
        // The width a line edit leaves its text: the style's contents
        // rectangle, less its text margins and its own 2 px a side (its
        // contentsRect() is the whole box).
        const auto place = [](const QLineEdit* edit) {
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.rect = edit->rect();
            option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
            return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                .marginsRemoved(edit->textMargins())
                .adjusted(2, 0, -2, 0)
                .width();
        };
        for (const QString& texte : {QStringLiteral("4111"), QStringLiteral("41110000")}) {
            code->setFocus();
            code->selectAll();
            QTest::keyClicks(code, texte);
            const int voulue = code->fontMetrics().horizontalAdvance(texte);
            QVERIFY2(voulue <= place(code), qPrintable(QStringLiteral("« %1 » : %2 px dans %3 px (case de %4 px)")
                                                           .arg(texte).arg(voulue).arg(place(code)).arg(code->width())));
        }
        // The code's placeholder is the one text of the line left cut.
        const QLineEdit* libelle = soldes->autres_fields.first().libelle;
        QVERIFY2(libelle->fontMetrics().horizontalAdvance(libelle->placeholderText()) <= place(libelle),
                 qPrintable(QStringLiteral("« Libellé » dans %1 px").arg(place(libelle))));
        assistant.reject();
    }

    // The currency box's arrow: inked rows that narrow from top to bottom,
    // over more than two rows (a border triangle of a style sheet was drawn
    // as one flat bar).
    void fleche_de_la_devise()
    {
        BoutiqueWidget page;
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QComboBox* devise = page.devise_combo;
        QStyleOptionComboBox option;
        option.initFrom(devise);
        option.editable = devise->isEditable();
        option.currentText = devise->currentText();
        option.subControls = QStyle::SC_All;
        const QRect fleche = devise->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, devise);
        QVERIFY(!fleche.isEmpty());
        // Without the box's own border, which runs through the sub-control's
        // right edge and its rounded corners.
        const QList<int> rangees = encre_par_rangee(devise->grab(fleche.adjusted(0, 4, -4, -4)).toImage());
        QVERIFY2(rangees.size() > 2, qPrintable(QStringLiteral("%1 rangées d'encre").arg(rangees.size())));
        for (int i = 1; i < rangees.size(); ++i)
            QVERIFY2(rangees.at(i) <= rangees.at(i - 1) + 1, qPrintable(QStringLiteral("rangée %1").arg(i)));
        QVERIFY2(rangees.first() > rangees.last() + 2, qPrintable(QStringLiteral("%1 puis %2 px")
                                                                       .arg(rangees.first())
                                                                       .arg(rangees.last())));
    }

    // A product's name as long as the forms take, on its card of the
    // counter's grid: the lines its place holds, each within it, the last
    // ending with "…", the whole name in its tooltip. A short name is whole.
    void nom_sur_la_carte_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("coupe");
        QTest::newRow("court") << QStringLiteral("Riz parfumé 5 kg") << false;
        QTest::newRow("500 caractères avec des espaces") << QStringLiteral("Fournitur ").repeated(50) << true;
        QTest::newRow("500 caractères sans espace") << QStringLiteral("Fournitur_").repeated(50) << true;
    }

    void nom_sur_la_carte()
    {
        QFETCH(QString, nom);
        QFETCH(bool, coupe);
        test_support::vider_tables({"produit", "sous_unite"});
        const qint64 id = session_scope([&](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 30.0, nom).id; });
        VenteVendeurWidget comptoir(m_vendeur, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"));
        comptoir.resize(1366, 768);
        comptoir.show();
        QVERIFY(QTest::qWaitForWindowExposed(&comptoir));
        ProduitCard* carte = nullptr;
        QTRY_VERIFY((carte = comptoir.produits_panel->carte_produit(id)) != nullptr);
        NomCarte* texte = nullptr;   // no meta-object of its own: found by its C++ type
        for (QWidget* w : carte->findChildren<QWidget*>())
            if (auto* n = dynamic_cast<NomCarte*>(w))
                texte = n;
        QVERIFY(texte);
        // What the paint draws (the tooltip is set there too).
        const QStringList lignes = test_support::textes_dessines(*texte);
        QVERIFY(!lignes.isEmpty());
        const QRect place = texte->contentsRect();
        const QFontMetrics fm(texte->font());
        QVERIFY2(lignes.size() * fm.height() <= place.height() + 1, qPrintable(lignes.join(QLatin1Char('|'))));
        for (const QString& ligne : lignes)
            QVERIFY2(fm.horizontalAdvance(ligne.trimmed()) <= place.width() + 1, qPrintable(ligne));
        QCOMPARE(lignes.last().endsWith(QStringLiteral("…")), coupe);
        QCOMPARE(test_support::bulle_lue(texte->toolTip()), coupe ? nom : QString());
        if (!coupe)
            QCOMPARE(lignes.join(QLatin1Char(' ')).simplified(), nom);
    }

    // A name that looks like mark-up asks for the room its letters take,
    // as a plain name does, and is drawn whole where it gets it: the label
    // measures the text it draws, never as Qt's label measures mark-up.
    void etiquette_mesure_ses_lettres_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("mark-up") << QStringLiteral("<b>Huile</b> 1 L <!--");
        QTest::newRow("simple") << QStringLiteral("Riz brisé Sac 50 kg");
    }
    void etiquette_mesure_ses_lettres()
    {
        QFETCH(QString, nom);
        QWidget hote;
        auto* couche = new QHBoxLayout(&hote);
        auto* l = new EtiquetteElidee(QStringLiteral("📦 ") + nom, &hote);
        l->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
        couche->addWidget(l);
        couche->addStretch();
        hote.resize(900, 60);
        hote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hote));
        const QMargins m = l->contentsMargins();
        QCOMPARE(l->sizeHint().width(), int(std::ceil(QFontMetricsF(l->font()).horizontalAdvance(l->text()))) + m.left() + m.right());
        QCOMPARE(test_support::textes_dessines(*l).join(QString()), l->text());
        QVERIFY(l->toolTip().isEmpty());
    }
};

QTEST_MAIN(TstDessinsEntiers)
#include "tst_dessins_entiers.moc"
