// Return presses no button but a confirming one, by the program's one rule:
// the application is set up as the program's start sets it up
// (Application::init, and its theme), so every window meets the program's
// own filter. In the sales journal a Return in the search (or at once) opens
// no invoice; in the ledger a Return in the account list after an export
// does not export again; in the set-up assistant, one of Qt's own dialogs, a
// wizard's "Annuler" reached by Tab takes its own Return, and so does "+
// Ajouter un compte"; buttons built, sized and placed in any order meet the
// rule where they stand once Return can reach them. Then a sweep of a shop
// whose every list has rows, as an administrator in expert mode: every
// module the main window opens, the windows their buttons open, and the
// assistant's pages, each looked at when shown, after a reload, after each
// tab and each press: no push button of the program's own dialogs is
// auto-default, none is default but the two payment dialogs'
// confirmations, the buttons of Qt's own dialogs are as Qt makes them there,
// and every button's text and icon are drawn whole.
#include "core/controllers/auth_controller.h"
#include "core/controllers/initialisation_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/boutique_comptable.h"
#include "support/evenements_boutique.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pages_comptables.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/parametres/utilisateur_widget.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizard>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <functional>
#include <optional>

namespace {

QString nom_de(const QWidget& fenetre)
{
    return QString::fromLatin1(fenetre.metaObject()->className());
}

// The two buttons the program makes default itself: a payment's
// confirmation at the counter and for a purchase.
bool confirmation_de_paiement(const QPushButton& b)
{
    if (const auto* v = qobject_cast<const ValidationDialog*>(b.window()))
        return &b == v->btn_valider;
    if (const auto* p = qobject_cast<const achats::PaiementDialog*>(b.window()))
        return &b == p->btn_confirmer;
    return false;
}

// One of Qt's own dialogs, as the test knows them (the program's
// subclasses count): a message box, an input, file, colour or print dialog,
// a progress window or a wizard; or a button in a QDialogButtonBox.
bool chez_qt(const QPushButton& b)
{
    static constexpr const char* DIALOGUES_DE_QT[] = {"QMessageBox",  "QInputDialog",    "QFileDialog", "QColorDialog",
                                                       "QPrintDialog", "QProgressDialog", "QWizard"};
    for (const char* dialogue : DIALOGUES_DE_QT)
        if (b.window()->inherits(dialogue))
            return true;
    for (const QWidget* w = b.parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QDialogButtonBox*>(w))
            return true;
    return false;
}

// What Qt makes of a push button in `parent`: one made there and never shown.
bool auto_default_de_qt(QWidget* parent)
{
    const QPushButton jumeau(parent);
    return jumeau.autoDefault();
}

// A push button made in `b`'s parent with what it draws from (text, icon,
// icon size, font, style sheet, object name and properties, enabled and
// checked state), of `taille`, never shown; without its text and icon when
// `vide`.
std::unique_ptr<QPushButton> jumeau_de(const QPushButton& b, QSize taille, bool vide)
{
    auto j = std::make_unique<QPushButton>(b.parentWidget());
    j->setObjectName(b.objectName());
    for (const QByteArray& nom : b.dynamicPropertyNames())
        j->setProperty(nom.constData(), b.property(nom.constData()));
    j->setStyleSheet(b.styleSheet());
    if (b.testAttribute(Qt::WA_SetFont))
        j->setFont(b.font());
    j->setIconSize(b.iconSize());
    j->setFlat(b.isFlat());
    j->setCheckable(b.isCheckable());
    j->setChecked(b.isChecked());
    j->setEnabled(b.isEnabled());
    if (!vide) {
        j->setText(b.text());
        j->setIcon(b.icon());
    }
    j->resize(taille);
    return j;
}

// Where `image` differs from `fond`, the same button without its text and
// icon: what its text and icon put there.
QRect encre(const QImage& image, const QImage& fond)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != fond.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// The ink of `b`'s text and icon, as it is drawn: against the same button
// drawn empty. A default or focused button paints its fill or frame as such,
// which no twin can take without changing the window: a twin of its size
// stands for it then.
QSize encre_tracee(QPushButton& b)
{
    if (b.isDefault() || b.hasFocus()) {
        const auto plein = jumeau_de(b, b.size(), false);
        const auto vide = jumeau_de(b, b.size(), true);
        return encre(plein->grab().toImage(), vide->grab().toImage()).size();
    }
    const auto vide = jumeau_de(b, b.size(), true);
    vide->setAttribute(Qt::WA_UnderMouse, b.underMouse());
    vide->setDown(b.isDown());
    return encre(b.grab().toImage(), vide->grab().toImage()).size();
}

// The same with room to spare: the ink the text and icon need.
QSize encre_entiere(const QPushButton& b)
{
    const QSize large = b.size() + QSize(240, 80);
    const auto plein = jumeau_de(b, large, false);
    const auto vide = jumeau_de(b, large, true);
    return encre(plein->grab().toImage(), vide->grab().toImage()).size();
}

// Looks at the push buttons of every window once it is shown (once Qt has
// picked a dialog's default), and of any window when asked. A fault is
// noted once, where it was first seen.
class Inspecteur : public QObject {
public:
    Inspecteur() { qApp->installEventFilter(this); }
    ~Inspecteur() override { qApp->removeEventFilter(this); }
    Inspecteur(const Inspecteur&) = delete;
    Inspecteur& operator=(const Inspecteur&) = delete;

    void inspecter(QWidget& fenetre, const QString& moment)
    {
        vues.insert(nom_de(fenetre));
        titres.insert(fenetre.windowTitle());
        QHash<QString, int> homonymes;
        for (QPushButton* b : fenetre.findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->window() != &fenetre)
                continue;
            const QString etiquette = b->text().isEmpty() ? b->toolTip() + b->objectName() : b->text();
            const QString cle = QStringLiteral("%1 « %2 » : « %3 » %4")
                                    .arg(nom_de(fenetre), fenetre.windowTitle(), etiquette)
                                    .arg(homonymes[etiquette]++);
            const QString qui = cle + QStringLiteral(", ") + moment;
            if (chez_qt(*b)) {
                if (b->autoDefault() != auto_default_de_qt(b->parentWidget()))
                    noter(cle + QStringLiteral(" auto"), qui + QStringLiteral(" n'a pas l'auto-default que Qt lui donne"));
            } else {
                if (b->autoDefault())
                    noter(cle + QStringLiteral(" auto"), qui + QStringLiteral(" est auto-default"));
                if (b->isDefault() && !confirmation_de_paiement(*b))
                    noter(cle + QStringLiteral(" défaut"), qui + QStringLiteral(" est le bouton par défaut"));
                if (b->isDefault())
                    defauts.insert(nom_de(fenetre) + QStringLiteral(" : ") + b->text().trimmed());
            }
            verifier_le_trace(*b, cle, qui);
        }
    }

    QStringList fautes;
    QSet<QString> vues;      // the windows looked at, by class
    QSet<QString> titres;    // and by title
    QSet<QString> defauts;   // the default buttons met outside Qt's dialogs
    int traces = 0;          // buttons whose drawing was looked at

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Show && objet->isWidgetType() && static_cast<QWidget*>(objet)->isWindow()) {
            const QPointer<QWidget> fenetre = static_cast<QWidget*>(objet);
            QMetaObject::invokeMethod(
                this,
                [this, fenetre] {
                    if (fenetre && fenetre->isVisible())
                        inspecter(*fenetre, QStringLiteral("à l'ouverture"));
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    void noter(const QString& cle, const QString& faute)
    {
        if (!m_notees.contains(cle))
            fautes << faute;
        m_notees.insert(cle);
    }

    // Drawn whole: the ink of its text and icon as large as with room to
    // spare, within a pixel (the centring's rounding). Once per button and
    // size. A subclass paints itself, and a button holding widgets of its
    // own draws them too: neither has a plain twin.
    void verifier_le_trace(QPushButton& b, const QString& cle, const QString& qui)
    {
        if (b.metaObject() != &QPushButton::staticMetaObject || (b.text().isEmpty() && b.icon().isNull())
            || !b.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            return;
        const QString trace = cle + QStringLiteral(" tracé %1x%2").arg(b.width()).arg(b.height());
        if (m_notees.contains(trace))
            return;
        m_notees.insert(trace);
        ++traces;
        const QSize tracee = encre_tracee(b);
        const QSize entiere = encre_entiere(b);
        if (qAbs(tracee.width() - entiere.width()) > 1 || qAbs(tracee.height() - entiere.height()) > 1)
            noter(cle + QStringLiteral(" coupé"), qui + QStringLiteral(" est coupé (%1 × %2 px, %3 × %4 px à l'aise ; bouton %5 × %6)")
                                                          .arg(tracee.width()).arg(tracee.height())
                                                          .arg(entiere.width()).arg(entiere.height())
                                                          .arg(b.width()).arg(b.height()));
    }

    QSet<QString> m_notees;
};

// A button the sweep does not press: it deletes, closes, prints or tries a
// printer, writes a file or a backup, changes the display mode or sets up
// the books, or (in a window the sweep opened from a module) confirms what
// that window records.
bool a_ne_pas_presser(const QPushButton& b, int profondeur)
{
    static const QStringList JAMAIS = {"supprimer", "fermer",  "annuler", "quitter",  "vider",  "restaur",
                                       "réinit",    "sauvegard", "minimi", "réduire",  "déconnex", "imprim",
                                       "pdf",       "delete",  "close",   "print",    "commander", "install",
                                       "initialis", "btn_caisse", "appliquer", "tester"};
    static const QStringList EN_SOUS_FENETRE = {"valider", "confirmer", "payer", "enregistrer", "export",
                                                "terminer", "ajouter", "régler", "modifier", "btn_payer"};
    const QString nom = (b.text() + QLatin1Char(' ') + b.toolTip() + QLatin1Char(' ') + b.objectName()).toLower();
    for (const QString& mot : JAMAIS)
        if (nom.contains(mot))
            return true;
    if (profondeur > 0)
        for (const QString& mot : EN_SOUS_FENETRE)
            if (nom.contains(mot))
                return true;
    return false;
}

// Answers a box with its "no" (its escape button, or one that rejects).
void repondre_non(QMessageBox& box)
{
    QAbstractButton* b = box.escapeButton();
    for (QAbstractButton* candidat : box.buttons())
        if (!b && (box.buttonRole(candidat) == QMessageBox::NoRole || box.buttonRole(candidat) == QMessageBox::RejectRole))
            b = candidat;
    if (b)
        b->click();
    else
        box.done(QMessageBox::Cancel);
}

// Drives every modal window that opens while it lives: a box is answered
// "no", one of Qt's own dialogs closed; a window of the program's is looked
// at again after a reload (F5, the lists' key), its buttons pressed one by
// one where it is a module (depth 0) or opened from one (depth 1), then
// closed. Each window is handled from a posted call, so that its own modal
// loop keeps the polling going.
class Balayeur : public QObject {
public:
    explicit Balayeur(Inspecteur& inspecteur) : m_inspecteur(inspecteur)
    {
        connect(&m_sonde, &QTimer::timeout, this, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->property("balaye").toBool())
                return;
            m->setProperty("balaye", true);
            const QPointer<QWidget> fenetre = m;
            QMetaObject::invokeMethod(
                this, [this, fenetre] {
                    if (fenetre)
                        traiter(*fenetre);
                },
                Qt::QueuedConnection);
        });
        m_sonde.start(10);
    }

    // Done before a module's buttons are pressed (a cart filled).
    std::function<void(QWidget&)> preparer;
    // Buttons that closed their module: not pressed again when it reopens.
    QSet<QString> fermants;
    int pressions = 0;

private:
    void traiter(QWidget& fenetre)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&fenetre)) {
            repondre_non(*box);
            return;
        }
        auto* dialogue = qobject_cast<QDialog*>(&fenetre);
        const bool de_qt = fenetre.inherits("QFileDialog") || fenetre.inherits("QInputDialog")
                           || fenetre.inherits("QColorDialog") || fenetre.inherits("QPrintDialog")
                           || fenetre.inherits("QWizard");
        if (!dialogue || de_qt) {
            if (dialogue)
                dialogue->reject();
            return;
        }
        if (fenetre.inherits("QProgressDialog"))
            return;   // it comes and goes with the work it shows
        const int profondeur = m_profondeur++;
        const QPointer<QWidget> garde = &fenetre;
        recharger(fenetre);
        if (garde && profondeur == 0 && preparer)
            preparer(fenetre);
        if (garde && profondeur <= 1)
            presser_tout(fenetre, profondeur);
        --m_profondeur;
        if (garde && garde->isVisible())
            dialogue->reject();
    }

    void recharger(QWidget& fenetre)
    {
        const QPointer<QWidget> garde = &fenetre;
        fenetre.activateWindow();
        if (!QTest::qWaitForWindowActive(&fenetre, 2000))
            qWarning("%s ne devient pas active", qPrintable(nom_de(fenetre)));
        // A window that guards its loads says when one runs: past the
        // opening's, its F5 is seen to start one, and waited for.
        if (const std::optional<bool> charge = en_chargement(fenetre); charge.has_value()) {
            QVERIFY(QTest::qWaitFor([&] { return !garde || !*en_chargement(*garde); }, 5000));
            if (!garde)
                return;
            QTest::keyClick(&fenetre, Qt::Key_F5);
            QVERIFY2(!garde || *en_chargement(*garde), qPrintable(nom_de(fenetre) + QStringLiteral(" ne recharge pas")));
            QVERIFY(QTest::qWaitFor([&] { return !garde || !*en_chargement(*garde); }, 5000));
        } else {
            QTest::keyClick(&fenetre, Qt::Key_F5);
            QTest::qWait(20);
        }
        if (garde && garde->isVisible())
            m_inspecteur.inspecter(*garde, QStringLiteral("après un rechargement"));
    }

    // A load under way, for the windows that guard theirs; none for the others.
    static std::optional<bool> en_chargement(QWidget& fenetre)
    {
        if (const auto* w = qobject_cast<const ClientDialog*>(&fenetre))
            return w->_processing;
        if (const auto* w = qobject_cast<const fournisseur::FournisseurDialog*>(&fenetre))
            return w->_processing;
        if (const auto* w = qobject_cast<const DepenseDialog*>(&fenetre))
            return w->_processing;
        if (const auto* w = qobject_cast<const JournalVenteDialog*>(&fenetre))
            return w->en_chargement();
        return std::nullopt;
    }

    // The window's buttons as each of its tabs shows them, one at a time and
    // the last made first (a window's own close comes first in its title
    // bar), those a press shows (a page of the window) next. A button is
    // known by its window, its label and its rank among its namesakes.
    void presser_tout(QWidget& fenetre, int profondeur)
    {
        constexpr int PRESSIONS_MAX = 80;
        const QPointer<QWidget> garde = &fenetre;
        QList<std::pair<QPointer<QTabWidget>, int>> etats{{nullptr, -1}};
        for (QTabWidget* onglets : fenetre.findChildren<QTabWidget*>())
            for (int i = 0; i < onglets->count(); ++i)
                etats.append({onglets, i});
        QSet<QString> presses;
        for (const auto& [onglets, index] : etats) {
            if (!garde || !garde->isVisible())
                return;
            if (index >= 0) {
                if (!onglets || !onglets->isVisible())
                    continue;
                onglets->setCurrentIndex(index);
                QTest::qWait(50);
                if (garde && garde->isVisible())
                    m_inspecteur.inspecter(*garde, QStringLiteral("à l'onglet « %1 »").arg(onglets->tabText(index)));
            }
            QSet<const QPushButton*> avant;
            for (int n = 0; n < PRESSIONS_MAX && garde && garde->isVisible(); ++n) {
                QString cle;
                QPushButton* b = suivant(fenetre, profondeur, presses, avant, cle);
                if (!b)
                    break;
                avant.clear();
                for (const QPushButton* v : fenetre.findChildren<QPushButton*>())
                    if (v->isVisible())
                        avant.insert(v);
                presses.insert(cle);
                ++pressions;
                const QString etiquette = b->text().isEmpty() ? b->toolTip() + b->objectName() : b->text();
                b->click();
                QTest::qWait(20);
                if (profondeur == 0 && (!garde || !garde->isVisible()))
                    fermants.insert(cle);
                if (garde && garde->isVisible())
                    m_inspecteur.inspecter(*garde, QStringLiteral("après « %1 »").arg(etiquette));
            }
        }
        if (garde && garde->isVisible())
            m_inspecteur.inspecter(*garde, QStringLiteral("après ses boutons"));
    }

    // The next button to press: one the last press showed (a page's), else
    // the last made of those left.
    QPushButton* suivant(QWidget& fenetre, int profondeur, const QSet<QString>& presses,
                         const QSet<const QPushButton*>& avant, QString& cle) const
    {
        QHash<QString, int> homonymes;
        QPushButton* choisi = nullptr;
        const QList<QPushButton*> tous = fenetre.findChildren<QPushButton*>();
        for (auto it = tous.crbegin(); it != tous.crend(); ++it) {
            QPushButton* b = *it;
            if (b->window() != &fenetre || !b->isVisible() || chez_qt(*b))
                continue;
            const QString etiquette = b->text() + QLatin1Char('|') + b->toolTip() + QLatin1Char('|') + b->objectName();
            const QString c = nom_de(fenetre) + QLatin1Char('#') + etiquette + QLatin1Char('#')
                              + QString::number(homonymes[etiquette]++);
            if (!b->isEnabled() || presses.contains(c) || fermants.contains(c) || a_ne_pas_presser(*b, profondeur))
                continue;
            if (!choisi || (!avant.isEmpty() && !avant.contains(b) && avant.contains(choisi))) {
                choisi = b;
                cle = c;
            }
        }
        return choisi;
    }

    Inspecteur& m_inspecteur;
    QTimer m_sonde;
    int m_profondeur = 0;
};

// A Return where the keyboard is in `fenetre` presses none of its buttons
// and opens no window; the window after it is saved as `capture` where
// PELVOR_CAPTURES names a folder.
void entree_sans_effet(QWidget& fenetre, const QString& capture)
{
    const test_support::Reaction r = test_support::apres_la_touche(fenetre, Qt::Key_Return);
    if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
        fenetre.grab().save(dossier + QLatin1Char('/') + capture + QStringLiteral(".png"));
    QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char(','))));
    QVERIFY2(r.presses.isEmpty(), qPrintable(r.presses.join(QLatin1Char(','))));
}

} // namespace

class TstToucheEntree : public QObject {
    Q_OBJECT

    // The set-up assistant's pages in turn, each looked at, and after each
    // of its own buttons (nothing that books: "Terminer" is the wizard's,
    // never pressed); then cancelled.
    static void parcourir_l_assistant(Inspecteur& inspecteur)
    {
        const int ouvertures_avant = test_support::nombre_ecritures_ouverture();
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        for (;;) {
            QWizardPage* page = assistant.currentPage();
            inspecteur.inspecter(assistant, QStringLiteral("page « %1 »").arg(page->title()));
            for (QPushButton* b : page->findChildren<QPushButton*>()) {
                if (!b->isVisible() || a_ne_pas_presser(*b, 0))
                    continue;
                const QString etiquette = b->text();
                b->click();
                QTest::qWait(20);
                inspecteur.inspecter(assistant, QStringLiteral("page « %1 », après « %2 »").arg(page->title(), etiquette));
            }
            if (page == assistant.page_final)
                break;
            assistant.next();
            QVERIFY2(assistant.currentPage() != page, qPrintable(page->title()));
        }
        assistant.reject();
        QCOMPARE(test_support::nombre_ecritures_ouverture(), ouvertures_avant);
    }

    test_support::BoutiqueComptable m_boutique;
    // Made once the shop's folders are there.
    std::unique_ptr<test_support::ApplicationDuProgramme> m_application;
    // The administrator logged in, as the settings' users page needs.
    std::unique_ptr<AuthController> m_session;
    qint64 m_admin = 0;
    Produit m_produit;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_boutique.ouvrir(true);
        m_application = std::make_unique<test_support::ApplicationDuProgramme>("tst_touche_entree");
        // The theme, as the start applies it before the first window: the
        // buttons are drawn as a user sees them.
        theme::StyleManager().apply_saved_theme(*qApp);
        spdlog::set_level(spdlog::level::warn);
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
        const auto [admin, produit] = test_support::gerant_et_produit(QStringLiteral("gerant"));
        m_admin = admin;
        m_produit = produit;
        // Every list with rows: a cash sale and one on credit (a customer in
        // debt), a purchase on credit (a supplier in debt), an expense; the
        // books post each one (the entries and the ledger).
        const test_support::Boutique boutique = test_support::Boutique::preparer();
        QVERIFY(boutique.vendre(15000, QStringLiteral("ESPECES")) > 0);
        QVERIFY(boutique.vendre(20000, QStringLiteral("CREDIT"), 0) > 0);
        QVERIFY(boutique.acheter(50000, QStringLiteral("CREDIT"), 0) > 0);
        QVERIFY(boutique.depenser(2500, QStringLiteral("ESPECES")) > 0);
        QTRY_VERIFY(test_support::valeur_sql(QStringLiteral("SELECT COUNT(*) FROM ecritures")).toInt() >= 4);
        const QString comptes = QStringLiteral("sqlite:///") + QDir(m_boutique.db->folder()).filePath(QStringLiteral("comptes.db"));
        m_session = std::make_unique<AuthController>(std::make_unique<AuthService>(comptes, QStringLiteral("kelp7304")));
        QVERIFY(m_session->login(QStringLiteral("admin"), QStringLiteral("kelp7304")));
        AuthController::definir_session_courante(m_session.get());
    }
    void cleanupTestCase()
    {
        AuthController::definir_session_courante(nullptr);
        m_boutique.fermer();
    }

    // The sales journal opened with rows: a Return in its search, or at once
    // after it opens, presses no row's button and opens no invoice.
    void journal_des_ventes_data()
    {
        QTest::addColumn<bool>("dans_la_recherche");
        QTest::newRow("dans la recherche") << true;
        QTest::newRow("dès l'ouverture") << false;
    }

    void journal_des_ventes()
    {
        QFETCH(bool, dans_la_recherche);
        JournalVenteDialog journal;
        journal.show();
        QVERIFY(QTest::qWaitForWindowActive(&journal));
        QTRY_VERIFY(!journal.en_chargement() && !journal.filtered_ventes.empty());
        QTRY_VERIFY(!journal.findChildren<QPushButton*>(QStringLiteral("btn_voir")).isEmpty());
        if (dans_la_recherche) {
            journal.search_input->setFocus();
            QTest::keyClicks(journal.search_input, QStringLiteral("FAC"));
        }
        entree_sans_effet(journal, QStringLiteral("journal_apres_entree"));
    }

    // The ledger's export clicked and its window dismissed: a Return in the
    // account list exports nothing again.
    void grand_livre_apres_un_export()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog compta(nullptr, &admin);
        compta.show();
        QVERIFY(QTest::qWaitForWindowActive(&compta));
        QTRY_VERIFY(compta.pages_construites());
        GrandLivreWidget* livre = compta.grand_livre_widget;
        compta.set_current_tab(compta.tabs->indexOf(livre));
        QVERIFY(test_support::lue(*livre));
        livre->combo_compte->setCurrentIndex(
            livre->combo_compte->findText(QStringLiteral("   571 - "), Qt::MatchStartsWith));
        QVERIFY(test_support::lue(*livre));
        {
            test_support::PiloteModal pilote({test_support::ok});
            QTest::mouseClick(livre->btn_export, Qt::LeftButton);
            QTRY_VERIFY(pilote.fini());
            QVERIFY2(pilote.vus.value(0).startsWith(QStringLiteral("Export|")), qPrintable(pilote.vus.value(0)));
        }
        livre->combo_compte->setFocus();
        entree_sans_effet(compta, QStringLiteral("grand_livre_apres_entree"));
    }

    // Qt's own dialogs keep their buttons as Qt makes them: on the
    // assistant's last page, "Annuler" reached by Tab takes the Return and
    // cancels; "Terminer", the page's default, books nothing.
    void assistant_annule_au_clavier()
    {
        InitialisationController controleur;
        QSignalSpy reussies(&controleur, &InitialisationController::initialisation_terminee);
        QSignalSpy refusees(&controleur, &InitialisationController::erreur_occurred);
        InitialisationWizard assistant(&controleur);
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        while (assistant.currentPage() != assistant.page_final) {
            const QWizardPage* avant = assistant.currentPage();
            assistant.next();
            QVERIFY(assistant.currentPage() != avant);
        }
        QVERIFY(assistant.button(QWizard::FinishButton)->isVisible());
        QAbstractButton* annuler = assistant.button(QWizard::CancelButton);
        for (int tab = 0; tab < 20 && QApplication::focusWidget() != annuler; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &assistant, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(annuler));
        const test_support::Reaction r = test_support::apres_la_touche(assistant, Qt::Key_Return);
        QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char(','))));
        QCOMPARE(assistant.result(), int(QDialog::Rejected));
        QVERIFY(!assistant.isVisible());
        QCOMPARE(reussies.count() + refusees.count(), 0);
        QVERIFY(!controleur.est_initialise());
        QCOMPARE(test_support::nombre_ecritures_ouverture(), 0);
    }

    // "+ Ajouter un compte", a button of the assistant's own page, takes
    // the Return that reaches it, by Tab or after a click, as Qt's rule has
    // it in its wizards: one account line more each time, and the page stays.
    void assistant_ajoute_un_compte_data()
    {
        QTest::addColumn<bool>("apres_un_clic");
        QTest::newRow("atteint par Tab") << false;
        QTest::newRow("après un clic") << true;
    }

    void assistant_ajoute_un_compte()
    {
        QFETCH(bool, apres_un_clic);
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        while (assistant.currentPage() != assistant.page_soldes) {
            const QWizardPage* avant = assistant.currentPage();
            assistant.next();
            QVERIFY(assistant.currentPage() != avant);
        }
        SoldesForm* soldes = assistant.page_soldes->soldes_form;
        QPushButton* ajouter = nullptr;
        for (QPushButton* b : soldes->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("+ Ajouter un compte"))
                ajouter = b;
        QVERIFY(ajouter);
        qsizetype lignes = 0;
        if (apres_un_clic) {
            QTest::mouseClick(ajouter, Qt::LeftButton);
            lignes = 1;
            QCOMPARE(soldes->autres_fields.size(), lignes);
        } else {
            for (int tab = 0; tab < 80 && QApplication::focusWidget() != ajouter; ++tab)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &assistant, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ajouter));
        QTest::keyClick(ajouter, Qt::Key_Return);
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
            assistant.grab().save(dossier + QStringLiteral("/assistant_apres_entree_%1.png").arg(int(apres_un_clic)));
        QCOMPARE(soldes->autres_fields.size(), lignes + 1);
        QCOMPARE(assistant.currentPage()->title(), QStringLiteral("Soldes initiaux"));
    }

    // Buttons built, sized and placed in the orders that put a rule decided
    // at a button's first polish, or at a dialog's show over its visible
    // buttons alone, in the wrong place. A button sized before a message box
    // takes it keeps Qt's rule there: reached by the keyboard, it takes the
    // Return, not the box's default. A row's button sized before its row
    // was placed, and one on a page that was hidden when the dialog opened,
    // take no Return typed in the dialog's field.
    void construits_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("un bouton dimensionné avant sa boîte de message") << QStringLiteral("boite");
        QTest::newRow("une ligne faite sans parent puis placée") << QStringLiteral("ligne");
        QTest::newRow("une page faite sans parent, cachée à l'ouverture") << QStringLiteral("page");
    }

    void construits()
    {
        QFETCH(QString, cas);
        QDialog fenetre;
        auto* disposition = new QVBoxLayout(&fenetre);
        auto* champ = new QLineEdit(&fenetre);
        disposition->addWidget(champ);
        if (cas == QStringLiteral("boite")) {
            fenetre.show();
            QVERIFY(QTest::qWaitForWindowActive(&fenetre));
            auto* reessayer = new QPushButton(QStringLiteral("Réessayer"));
            (void)reessayer->sizeHint();
            QMessageBox boite(QMessageBox::Question, QStringLiteral("Impression"), QStringLiteral("Réessayer ?"),
                              QMessageBox::Ok, &fenetre);
            boite.addButton(reessayer, QMessageBox::ActionRole);
            boite.setDefaultButton(QMessageBox::Ok);
            QAbstractButton* clique = nullptr;
            connect(&boite, &QMessageBox::buttonClicked, &boite, [&](QAbstractButton* b) { clique = b; });
            boite.show();
            boite.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&boite));
            reessayer->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(reessayer));
            QTest::keyClick(reessayer, Qt::Key_Return);
            QCOMPARE(clique, static_cast<QAbstractButton*>(reessayer));
            return;
        }
        QLineEdit* saisie = champ;
        if (cas == QStringLiteral("ligne")) {
            auto* table = new QTableWidget(1, 1, &fenetre);
            disposition->addWidget(table);
            auto* rangee = new QWidget;
            auto* rangee_disposition = new QHBoxLayout(rangee);
            rangee_disposition->addWidget(new QPushButton(QStringLiteral("Voir")));
            (void)rangee->sizeHint();
            table->setCellWidget(0, 0, rangee);
        } else {
            auto* pile = new QStackedWidget(&fenetre);
            disposition->addWidget(pile);
            pile->addWidget(new QWidget);
            auto* page = new QWidget;
            auto* page_disposition = new QVBoxLayout(page);
            saisie = new QLineEdit;
            page_disposition->addWidget(saisie);
            page_disposition->addWidget(new QPushButton(QStringLiteral("Exporter PDF")));
            (void)page->sizeHint();
            pile->addWidget(page);
            fenetre.show();
            QVERIFY(QTest::qWaitForWindowActive(&fenetre));
            pile->setCurrentWidget(page);
        }
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        saisie->setFocus();
        QTest::keyClicks(saisie, QStringLiteral("12"));
        entree_sans_effet(fenetre, QStringLiteral("construit_") + cas);
    }

    // The two payment dialogs confirm on Return wherever the keyboard is,
    // their "Annuler" reached by Tab included: the confirmation is their
    // default, and no other button takes the Return from it.
    void paiement_confirme_sur_annuler_data()
    {
        QTest::addColumn<bool>("achat");
        QTest::newRow("au comptoir") << false;
        QTest::newRow("à l'achat") << true;
    }

    void paiement_confirme_sur_annuler()
    {
        QFETCH(bool, achat);
        std::unique_ptr<QDialog> dialogue;
        QPushButton* annuler = nullptr;
        if (achat) {
            auto d = std::make_unique<achats::PaiementDialog>(15000);
            annuler = d->btn_annuler;
            dialogue = std::move(d);
        } else {
            auto d = std::make_unique<ValidationDialog>(15000);
            annuler = d->btn_annuler;
            dialogue = std::move(d);
        }
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowActive(dialogue.get()));
        annuler->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(annuler));
        QTest::keyClick(annuler, Qt::Key_Return);
        QTRY_VERIFY(!dialogue->isVisible());
        QCOMPARE(dialogue->result(), int(QDialog::Accepted));
    }

    // Every module of the main window, the windows its buttons open, and
    // the ones those open in turn, looked at when shown, after a reload,
    // after each tab and each press; then the set-up assistant, page by page.
    void balayage_des_fenetres()
    {
        Inspecteur inspecteur;
        {
            LoginView connexion;
            connexion.show();
            QVERIFY(QTest::qWaitForWindowExposed(&connexion));
            QTRY_VERIFY(inspecteur.vues.contains(QStringLiteral("LoginView")));
        }
        MainWindow principale(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(principale));
        Balayeur balayeur(inspecteur);
        // The counter's and the purchase's carts hold a line, so that their
        // validation opens the payment dialog.
        const qint64 produit = m_produit.id;
        balayeur.preparer = [produit](QWidget& fenetre) {
            if (auto* comptoir = fenetre.findChild<VenteVendeurWidget*>()) {
                ProduitCard* carte = comptoir->produits_panel->carte_produit(produit);
                QVERIFY(carte);
                QTest::mousePress(carte, Qt::LeftButton);
                QTest::mouseRelease(carte, Qt::LeftButton);
                QTest::mouseClick(comptoir->panier_panel->produit_selector->add_btn, Qt::LeftButton);
                QTRY_VERIFY(!comptoir->panier_panel->panier.empty());
            } else if (auto* parametres = qobject_cast<ParametreDialog*>(&fenetre)) {
                // The users page, and its form for a new account.
                UtilisateurWidget* utilisateurs = parametres->findChild<UtilisateurWidget*>();
                QVERIFY(utilisateurs);
                for (int i = 0; i < parametres->stacked_pages->count(); ++i)
                    if (parametres->stacked_pages->widget(i)->isAncestorOf(utilisateurs))
                        parametres->stacked_pages->setCurrentIndex(i);
                QTRY_VERIFY(utilisateurs->btn_add->isVisible());
                utilisateurs->btn_add->click();
            } else if (auto* achat = qobject_cast<achats::AchatDialog*>(&fenetre)) {
                achat->combo_fournisseur->setCurrentIndex(achat->combo_fournisseur->count() - 1);
                achat->rechercher_produit_auto(produit);
                achat->quantite_input->selectAll();
                QTest::keyClicks(achat->quantite_input, QStringLiteral("2"));
                achat->prix_input->selectAll();
                QTest::keyClicks(achat->prix_input, QStringLiteral("1000"));
                achat->btn_ajouter_produit->click();
            }
        };
        const QStringList modules = {QStringLiteral("vente"),  QStringLiteral("achat"),      QStringLiteral("stock"),
                                     QStringLiteral("compta"), QStringLiteral("client"),     QStringLiteral("fournisseur"),
                                     QStringLiteral("depense"), QStringLiteral("dashboard"), QStringLiteral("parametres"),
                                     QStringLiteral("notifications")};
        for (const QString& module : modules) {
            // A module closed by one of its own buttons is opened again and
            // swept on without that button.
            for (int ouverture = 0; ouverture < 6; ++ouverture) {
                const int fermants = int(balayeur.fermants.size());
                if (module == QLatin1String("parametres"))
                    principale.show_parametres();
                else if (module == QLatin1String("notifications"))
                    principale.show_notifications();
                else
                    principale.show_dialog(module);
                QTest::qWait(20);
                if (int(balayeur.fermants.size()) == fermants)
                    break;
            }
        }
        parcourir_l_assistant(inspecteur);
        QTest::qWait(50);
        QStringList vues = inspecteur.vues.values();
        vues.sort();
        QStringList defauts = inspecteur.defauts.values();
        defauts.sort();
        qInfo("%lld fenêtres vues, %d boutons pressés : %s", qint64(vues.size()), balayeur.pressions,
              qPrintable(vues.join(QStringLiteral(", "))));
        qInfo("boutons par défaut : %s ; %d tracés de boutons vus", qPrintable(defauts.join(QStringLiteral(", "))),
              inspecteur.traces);
        for (const QString& faute : inspecteur.fautes)
            qWarning("%s", qPrintable(faute));
        QVERIFY2(inspecteur.fautes.isEmpty(), qPrintable(QStringLiteral("%1 boutons").arg(inspecteur.fautes.size())));
        // The sweep reached the windows it is about.
        for (const char* attendue :
             {"LoginView", "ClientDialog", "ClientFormDialog", "DetailsClientDialog", "PaiementDetteClientDialog",
              "fournisseur::FournisseurDialog", "fournisseur::FournisseurFormDialog", "fournisseur::DetailsFournisseurDialog",
              "fournisseur::PaiementDetteFournisseurDialog", "ProduitDialog", "ProductForm", "ProduitDetailsDialog",
              "DepenseDialog", "DepenseFormDialog", "ComptaDialog", "EcritureDialog", "DashboardDialog",
              "JournalVenteDialog", "VenteDetailsDialog", "achats::AchatDialog", "achats::PaiementDialog",
              "ValidationDialog", "ParametreDialog", "NotificationDialog", "InitialisationWizard"})
            QVERIFY2(inspecteur.vues.contains(QString::fromLatin1(attendue)), attendue);
        QVERIFY2(inspecteur.titres.contains(QStringLiteral("Ajouter un utilisateur")),
                 qPrintable(inspecteur.titres.values().join(QLatin1Char(','))));
        QVERIFY2(defauts.filter(QStringLiteral("ValidationDialog")).size() == 1, qPrintable(defauts.join(',')));
        QVERIFY2(defauts.filter(QStringLiteral("achats::PaiementDialog")).size() == 1, qPrintable(defauts.join(',')));
    }
};

QTEST_MAIN(TstToucheEntree)

#include "tst_touche_entree.moc"
