// Notification cards: their look per severity, where they stand in their
// window, when they close, and the manager's list of live cards.
#include "core/signals/global_signals.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/test_support.h"
#include "ui/theme/colors.h"
#include "ui/widgets/notification/custom_popup.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// Shows notification cards against a real window and checks their text, colour, geometry and
// lifetime. Some tests build a CustomPopup themselves; the others go through popup_manager(),
// whose list of live cards outlasts a single test and is the state they share. For that reason
// init() gives each test or data row a fresh window, and cleanup() destroys it and waits for the
// list to empty before the next one starts. Cards given that window as parent die with it, so the
// tests don't delete them.
class TestCustomPopup : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Members are built in declaration order and destroyed in reverse, so this object lives
    // entirely within the lifetime of m_db.
    ProcessSignals m_signals;
    // Parent of nearly all the cards. parent_detruit() resets it early, and the second reset in
    // cleanup() then finds it empty and does nothing.
    std::unique_ptr<QWidget> m_fenetre;

private slots:
    void init();
    void cleanup();

    void apparence_data();
    void apparence();
    void texte_tel_que_saisi();
    void nom_d_un_seul_mot();
    void nom_de_dix_mille_lettres();
    void placement_data();
    void placement();
    void largeur_de_la_carte();
    void fermeture_apres_duree();
    void sans_duree_reste_jusqu_a_clear_all();
    void fermeture_par_la_croix_pendant_le_minuteur();
    void raccourcis_data();
    void raccourcis();
    void parent_detruit();
    void sans_parent_centre_sur_l_ecran();
};

void TestCustomPopup::init()
{
    m_fenetre = std::make_unique<QWidget>();
    // placement() and largeur_de_la_carte() repeat the 800 and 600 as plain numbers, so a change
    // here must be made there too. The position is not relied on: tests read it back with
    // mapToGlobal().
    m_fenetre->setGeometry(120, 80, 800, 600);
    m_fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
}

void TestCustomPopup::cleanup()
{
    // The window goes first, taking its cards with it. The zero wait then runs the pending events,
    // deferred deletions included, and the last line polls until the manager has forgotten them
    // all.
    m_fenetre.reset();
    QTest::qWait(0);
    QTRY_VERIFY(popup_manager().popups().isEmpty());
}

void TestCustomPopup::apparence_data()
{
    QTest::addColumn<QString>("severite");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("icone");
    QTest::addColumn<QString>("titre_attendu");
    QTest::addColumn<QString>("couleur");

    QTest::newRow("danger") << "danger" << "" << "❌" << "⚠️ Erreur" << theme::PELVOR_RED;
    QTest::newRow("warning") << "warning" << "" << "⚠️" << "🔔 Attention" << theme::PELVOR_ORANGE;
    QTest::newRow("info") << "info" << "" << "ℹ️" << "📢 Information" << theme::PELVOR_BLUE;
    QTest::newRow("success") << "success" << "" << "✅" << "✓ Succès" << theme::PELVOR_GREEN;
    // A severity outside the four known ones, or an empty one, gets the icon, title and colour of
    // a warning.
    QTest::newRow("inconnue") << "critique" << "" << "⚠️" << "🔔 Attention" << theme::PELVOR_ORANGE;
    QTest::newRow("vide") << "" << "" << "⚠️" << "🔔 Attention" << theme::PELVOR_ORANGE;
    // A given title replaces only the default title; the icon and colour still follow the
    // severity.
    QTest::newRow("titre donné") << "info" << "Stock" << "ℹ️" << "Stock" << theme::PELVOR_BLUE;
}

void TestCustomPopup::apparence()
{
    QFETCH(QString, severite);
    QFETCH(QString, titre);
    QFETCH(QString, icone);
    QFETCH(QString, titre_attendu);
    QFETCH(QString, couleur);

    auto* p = new CustomPopup(m_fenetre.get());
    // With sound: no sound file exists here, so it falls back to the beep quietly.
    p->show_popup(QStringLiteral("Rupture de stock"), severite, 0, CustomPopup::TOP_RIGHT, titre, true);
    QCOMPARE(p->icon_label()->text(), icone);
    QCOMPARE(p->title_label()->text(), titre_attendu);
    // The closing ";" makes the whole colour value match, not just its beginning.
    QVERIFY2(p->title_label()->styleSheet().contains("color: " + couleur + ";"),
             qPrintable(p->title_label()->styleSheet()));
    QCOMPARE(p->message_label()->text(), QStringLiteral("Rupture de stock"));
    QVERIFY(p->isVisible());
    // The card was shown with duration 0, which must leave the closing timer unstarted.
    QVERIFY(!p->auto_close_timer()->isActive());
}

// A product named with mark-up characters: the card shows the characters,
// not a bold "Riz" (a label reads "<b>" as mark-up unless told otherwise).
void TestCustomPopup::texte_tel_que_saisi()
{
    auto* p = new CustomPopup(m_fenetre.get());
    const QString nom = QStringLiteral("<b>Riz</b>");
    p->show_popup(nom, QStringLiteral("danger"), 0, CustomPopup::TOP_RIGHT, nom, false);
    for (QLabel* l : {p->message_label(), p->title_label()}) {
        QCOMPARE(l->text(), nom);
        // text() gives back the raw string whether or not the label reads it as mark-up, so only
        // the width can tell. Drawn as mark-up, the label would need room for "Riz" alone; drawn
        // as typed, it needs room for all ten characters.
        QVERIFY2(l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(nom),
                 "the tags are drawn as characters");
    }
}

// An alert naming a product of 500 characters in one word: the name is cut
// with "…" within the card, the whole message in the toast's tooltip.
void TestCustomPopup::nom_d_un_seul_mot()
{
    // One word without a space gives word wrapping nowhere to break, so only cutting the name can
    // make it fit.
    const QString nom(500, QLatin1Char('W'));
    const QString message = QStringLiteral("Stock bas : ") + nom + QStringLiteral(" (3 restants)");
    CustomPopup* p = popup_manager().show_popup(m_fenetre.get(), message, QStringLiteral("warning"), 0,
                                                CustomPopup::TOP_RIGHT, false);
    QLabel* l = p->message_label();
    // The cut must fall inside the name: the words before it and the count after it are what the
    // cashier needs, and the next two checks require both to survive.
    QVERIFY(l->text().contains(QStringLiteral("W…")));
    QVERIFY(l->text().startsWith(QStringLiteral("Stock bas : ")));
    QVERIFY(l->text().endsWith(QStringLiteral(" (3 restants)")));
    const QFontMetrics fm(l->font());
    // Wrapping can only break between words, so each piece between spaces has to fit the label's
    // width by itself.
    for (const QString& mot : l->text().split(QLatin1Char(' ')))
        QVERIFY2(fm.horizontalAdvance(mot) <= l->contentsRect().width(), qPrintable(mot.left(40)));
    // The label's rectangle is translated into the card's coordinates, since the label may sit
    // inside nested widgets.
    const QRect dans_la_carte(l->mapTo(p, QPoint(0, 0)), l->size());
    QVERIFY(p->rect().contains(dans_la_carte));
    QCOMPARE(test_support::bulle_lue(p->toolTip()), message);
}

// The login's alert on a product named by 10 000 letters in words: the
// message holds on its four lines, the last one ending in "…", the card
// within the screen, the message in the toast's tooltip.
void TestCustomPopup::nom_de_dix_mille_lettres()
{
    QString nom;
    // Word lengths run from 3 to 11 letters: i = 0 gives 3, i = 1 gives 3 + 7 = 10, i = 2 gives 3
    // + 14 % 9 = 8. The letter moves on with each word, so the text wraps like prose. The loop may
    // overshoot, hence the cut to 10 000 afterwards.
    for (int i = 0; nom.size() < 10000; ++i)
        nom += QString(3 + i * 7 % 9, QChar(u'a' + i % 26)) + QLatin1Char(' ');
    nom = nom.left(10000).trimmed();
    const QString message = QStringLiteral("⚠️ RUPTURE : ") + nom;
    CustomPopup* p = popup_manager().show_popup(m_fenetre.get(), message, QStringLiteral("danger"), 0,
                                                CustomPopup::TOP_RIGHT, false);
    QLabel* l = p->message_label();
    // Laid out as the label lays its plain text out, at its width.
    QTextDocument doc;
    // A text document has a margin by default, which would narrow the lines and change their
    // count.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(l->font());
    doc.setPlainText(l->text());
    doc.setTextWidth(l->contentsRect().width());
    // Asking for the size also forces the layout, so it must come before the line counts are read
    // below.
    const qreal hauteur = doc.size().height();   // the lines made
    int lignes = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lignes += b.layout()->lineCount();
    // Four lines, as the toast is drawn: the bound itself, not its name.
    QCOMPARE(lignes, 4);
    QVERIFY2(l->text().endsWith(QStringLiteral("…")), qPrintable(l->text().right(40)));
    QVERIFY(l->text().startsWith(QStringLiteral("⚠️ RUPTURE : ") + nom.left(20)));
    // All of it drawn, within the card, the card within the screen.
    QVERIFY2(l->height() >= int(hauteur), qPrintable(QStringLiteral("%1 < %2").arg(l->height()).arg(hauteur)));
    const QRect dans_la_carte(l->mapTo(p, QPoint(0, 0)), l->size());
    QVERIFY(p->rect().contains(dans_la_carte));
    QVERIFY(p->screen()->availableGeometry().contains(p->frameGeometry()));
    QVERIFY(test_support::bulle_lue(p->toolTip()).startsWith(QStringLiteral("⚠️ RUPTURE : ") + nom.left(200)));
    // Faded in, as the cashier reads it.
    auto* fondu = qobject_cast<QGraphicsOpacityEffect*>(p->graphicsEffect());
    QVERIFY(fondu);
    // Waits for the end of the fade-in, otherwise the capture would show a half-transparent card.
    QTRY_COMPARE(fondu->opacity(), 1.0);
    QCOMPARE(test_support::capturer(*p, QStringLiteral("toast_dix_mille_lettres")), QStringList{});
}

void TestCustomPopup::placement_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("haut droite") << CustomPopup::TOP_RIGHT;
    QTest::newRow("haut gauche") << CustomPopup::TOP_LEFT;
    QTest::newRow("bas droite") << CustomPopup::BOTTOM_RIGHT;
    QTest::newRow("bas gauche") << CustomPopup::BOTTOM_LEFT;
    QTest::newRow("centre") << CustomPopup::CENTER;
    // A position that is not one of the constants is centred, through the same default branch as
    // CENTER.
    QTest::newRow("valeur inconnue") << 7;
}

void TestCustomPopup::placement()
{
    QFETCH(int, position);
    CustomPopup* p = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("Stock bas : Riz"),
                                                QStringLiteral("warning"), 5000, position, false);
    const QPoint o = m_fenetre->mapToGlobal(QPoint(0, 0));
    const QRect g = p->frameGeometry();
    // The window's inner area in global coordinates, the same system as the card's frame.
    // QRect::right() is the last pixel inside, on both rectangles, so the differences are true
    // gaps: with an area starting at x = 120, right() is 919 and the card must end at 899.
    const QRect f(o, m_fenetre->size());

    switch (position) {
    case CustomPopup::TOP_RIGHT:
        QCOMPARE(f.right() - g.right(), 20);
        QCOMPARE(g.top() - f.top(), 20);
        break;
    case CustomPopup::TOP_LEFT:
        QCOMPARE(g.left() - f.left(), 20);
        QCOMPARE(g.top() - f.top(), 20);
        break;
    case CustomPopup::BOTTOM_RIGHT:
        QCOMPARE(f.right() - g.right(), 20);
        QCOMPARE(f.bottom() - g.bottom(), 20);
        break;
    case CustomPopup::BOTTOM_LEFT:
        QCOMPARE(g.left() - f.left(), 20);
        QCOMPARE(f.bottom() - g.bottom(), 20);
        break;
    default:
        // Half of what the card leaves free: a card 420 wide starts (800 - 420) / 2 = 190 from the
        // left. An odd remainder is rounded down by the integer division.
        QCOMPARE(g.left(), o.x() + (800 - g.width()) / 2);
        QCOMPARE(g.top(), o.y() + (600 - g.height()) / 2);
        break;
    }
    QVERIFY(p->isVisible());
}

void TestCustomPopup::largeur_de_la_carte()
{
    CustomPopup* court = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("Riz"),
                                                    QStringLiteral("info"), 0, CustomPopup::TOP_RIGHT, false);
    // A short message leaves the card narrower than its 400 px limit, so that width is a maximum
    // and not a fixed size.
    QVERIFY(court->frame()->width() < 400);

    // A long reference without a break point makes the natural width wide.
    const QString long_texte = QStringLiteral("⚠️ RUPTURE : ") + QString(QStringLiteral("HUILEARACHIDE")).repeated(8);
    CustomPopup* large = popup_manager().show_popup(m_fenetre.get(), long_texte, QStringLiteral("danger"), 0,
                                                    CustomPopup::TOP_RIGHT, false);
    QCOMPARE(large->frame()->width(), 400);
    // The card is 20 px wider than its frame. The margin check below subtracts 1 because right()
    // is the last pixel inside: with the window at x = 120, its edge is 920 and the card's last
    // pixel 899, so 920 - 899 - 1 = 20.
    QCOMPARE(large->width(), 420);
    // The long card still keeps its 20 px from the window's right edge.
    QCOMPARE(m_fenetre->mapToGlobal(QPoint(800, 0)).x() - large->geometry().right() - 1, 20);
}

void TestCustomPopup::fermeture_apres_duree()
{
    // A QPointer becomes null when its object is deleted, so the test can tell a deleted card from
    // one merely hidden, and never touches a dangling pointer.
    QPointer<CustomPopup> p = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("Riz"),
                                                         QStringLiteral("warning"), 400, CustomPopup::TOP_RIGHT,
                                                         false);
    QCOMPARE(popup_manager().popups(), QList<CustomPopup*>({p.data()}));
    QTest::qWait(250);
    QVERIFY(p && p->isVisible());        // still shown before its time
    QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 3000);   // its time plus the 300 ms fade
    QVERIFY(popup_manager().popups().isEmpty());
}

void TestCustomPopup::sans_duree_reste_jusqu_a_clear_all()
{
    QPointer<CustomPopup> a = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("A"),
                                                         QStringLiteral("info"), 0, CustomPopup::TOP_RIGHT, false);
    // A negative duration behaves as 0 does: the card stays until something closes it.
    QPointer<CustomPopup> b = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("B"),
                                                         QStringLiteral("info"), -1, CustomPopup::TOP_RIGHT, false);
    QCOMPARE(a->pos(), b->pos());   // same place, the newest on top
    QTest::qWait(600);
    QVERIFY(a && b);

    popup_manager().clear_all();
    // Repeated before the event loop runs again, so clearing must tolerate cards whose closing has
    // just been asked for.
    popup_manager().clear_all();
    QTRY_VERIFY(a.isNull() && b.isNull());
    QVERIFY(popup_manager().popups().isEmpty());
    popup_manager().clear_all();   // nothing live: nothing happens
}

void TestCustomPopup::fermeture_par_la_croix_pendant_le_minuteur()
{
    // The click lands while the 350 ms timer is still pending, so two ways of closing meet on one
    // card. It must end deleted and off the manager's list.
    QPointer<CustomPopup> p = popup_manager().show_popup(m_fenetre.get(), QStringLiteral("Riz"),
                                                         QStringLiteral("danger"), 350, CustomPopup::TOP_RIGHT,
                                                         false);
    QTest::mouseClick(p->close_btn(), Qt::LeftButton);   // during the fade-in
    QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 2000);
    QVERIFY(popup_manager().popups().isEmpty());
}

void TestCustomPopup::raccourcis_data()
{
    // Selects the shortcut raccourcis() calls: 0 success, 1 info, 2 warning, anything else error.
    QTest::addColumn<int>("sorte");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<int>("duree");
    QTest::newRow("succès") << 0 << "✓ Succès" << 3000;
    QTest::newRow("info") << 1 << "📢 Information" << 3000;
    QTest::newRow("attention") << 2 << "🔔 Attention" << 4000;
    QTest::newRow("erreur") << 3 << "⚠️ Erreur" << 5000;
}

void TestCustomPopup::raccourcis()
{
    QFETCH(int, sorte);
    QFETCH(QString, titre);
    QFETCH(int, duree);
    PopupManager& m = popup_manager();
    QWidget* w = m_fenetre.get();
    const QString msg = QStringLiteral("Vente validée");
    CustomPopup* p = sorte == 0   ? m.show_success(w, msg, false)
                     : sorte == 1 ? m.show_info(w, msg, false)
                     : sorte == 2 ? m.show_warning(w, msg, false)
                                  : m.show_error(w, msg, false);
    QCOMPARE(p->title_label()->text(), titre);
    // The interval is read from the timer instead of waited for, which keeps the rows fast.
    QCOMPARE(p->auto_close_timer()->interval(), duree);
    QVERIFY(p->auto_close_timer()->isActive());
    QCOMPARE(m_fenetre->mapToGlobal(QPoint(0, 0)).y() + 20, p->y());
}

void TestCustomPopup::parent_detruit()
{
    popup_manager().show_popup(m_fenetre.get(), QStringLiteral("A"), QStringLiteral("info"), 0,
                               CustomPopup::TOP_RIGHT, false);
    QCOMPARE(popup_manager().popups().size(), 1);
    m_fenetre.reset();
    // No event runs between the reset and this check, so a card must leave the list during its own
    // destruction, not in a later queued call.
    QVERIFY(popup_manager().popups().isEmpty());
}

void TestCustomPopup::sans_parent_centre_sur_l_ecran()
{
    // Without a parent nothing else owns the card, hence the unique_ptr. Duration 0 keeps the
    // timer from closing the card while that pointer holds it.
    std::unique_ptr<CustomPopup> p(new CustomPopup(nullptr));
    p->show_popup(QStringLiteral("Riz"), QStringLiteral("info"), 0, CustomPopup::CENTER, QString(), false);
    const QRect ecran = p->screen()->geometry();
    // Halves rounding down, also below zero, which happens when the card is larger than the
    // screen: -5 gives -((5 + 1) / 2) = -3, where plain division would give -2.
    auto moitie = [](int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); };
    QCOMPARE(p->pos(), QPoint(moitie(ecran.width() - p->width()), moitie(ecran.height() - p->height())));
}

QTEST_MAIN(TestCustomPopup)
#include "tst_custom_popup.moc"
