#include "support/balayage.h"

#include "core/controllers/initialisation_controller.h"
#include "support/boite_lue.h"
#include "support/livres_boutique.h"
#include "support/textes_dessines.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/utilisateur_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocument>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QWizard>
#include <QtTest>

#include <optional>

namespace test_support {

QString nom_de(const QWidget& fenetre)
{
    return QString::fromLatin1(fenetre.metaObject()->className());
}

namespace {

constexpr const char* DIALOGUES_DE_QT[] = {"QMessageBox",  "QInputDialog",    "QFileDialog", "QColorDialog",
                                           "QPrintDialog", "QProgressDialog", "QWizard"};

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
    for (const char* dialogue : DIALOGUES_DE_QT)
        if (b.window()->inherits(dialogue))
            return true;
    for (const QWidget* w = b.parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QDialogButtonBox*>(w))
            return true;
    return false;
}

// A window Qt draws all of: a message box, an input, file, colour or print
// dialog, a progress window (a wizard's pages are the program's).
bool dessinee_par_qt(const QWidget& fenetre)
{
    for (const char* dialogue : DIALOGUES_DE_QT)
        if (fenetre.inherits(dialogue) && qstrcmp(dialogue, "QWizard") != 0)
            return true;
    return false;
}

// A widget of Qt's own inside a program's window: named "qt_…" by Qt (a
// calendar's navigation, a message box's text).
bool interne_a_qt(const QWidget& w)
{
    return w.objectName().startsWith(QLatin1String("qt_"));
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

// What a widget shows, to name it in a fault: its text, else its tooltip
// or object name.
QString etiquette_de(const QWidget& w)
{
    QString texte;
    if (const auto* l = qobject_cast<const QLabel*>(&w))
        texte = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(&w))
        texte = b->text();
    if (texte.isEmpty())
        texte = w.toolTip() + w.objectName();
    // A button that draws its text with labels of its own (a menu's entry).
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (texte.isEmpty())
            texte = l->text();
    return texte.size() > 60 ? texte.left(60) + QStringLiteral("…") : texte;
}

// `w`'s parent is the viewport of a scroll area: its content moves under it.
bool dans_une_vue(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    const auto* zone = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return zone && zone->viewport() == parent;
}

template <typename T>
QList<T*> visibles_dans(QWidget& fenetre)
{
    QList<T*> out;
    for (T* w : fenetre.findChildren<T*>())
        if (w->isVisible() && w->window() == &fenetre && !interne_a_qt(*w))
            out << w;
    return out;
}

// A window's title as a fault names it: a long name in it is cut.
QString titre_de(const QWidget& fenetre)
{
    const QString titre = fenetre.windowTitle();
    return titre.size() > 60 ? titre.left(60) + QStringLiteral("…") : titre;
}

QString taille(QSize s)
{
    return QStringLiteral("%1 × %2").arg(s.width()).arg(s.height());
}

} // namespace

Inspecteur::Inspecteur(Controles controles) : m_controles(controles)
{
    qApp->installEventFilter(this);
}

Inspecteur::~Inspecteur()
{
    qApp->removeEventFilter(this);
}

void Inspecteur::inspecter(QWidget& fenetre, const QString& moment)
{
    vues.insert(nom_de(fenetre));
    titres.insert(fenetre.windowTitle());
    m_fenetre = &fenetre;
    // As it is painted: the layouts a new text asked for are made first.
    for (int tour = 0; tour < 3; ++tour)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QWidget* w : fenetre.findChildren<QWidget*>())
        if (w->isVisible())
            classes.insert(nom_de(*w));
    verifier_les_boutons(fenetre, moment);
    verifier_le_nom(fenetre, moment);
    verifier_les_bulles(fenetre, moment);
    if (dessinee_par_qt(fenetre))
        return;
    verifier_les_etiquettes(fenetre, moment);
    verifier_les_places(fenetre, moment);
    verifier_les_defilements(fenetre, moment);
    verifier_les_cellules(fenetre, moment);
    verifier_les_choix(fenetre, moment);
    verifier_les_feuilles(fenetre, moment);
    if (m_controles.listes)
        verifier_les_listes(fenetre, moment);
}

// What a closed box draws of its chosen text stays within its field: a
// name too long is cut with "…" there, never clipped mid-letter.
void Inspecteur::verifier_les_choix(QWidget& fenetre, const QString& moment)
{
    for (QComboBox* liste : visibles_dans<QComboBox>(fenetre)) {
        if (liste->isEditable() || liste->currentText().isEmpty())
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(liste);
        opt.editable = false;
        const QRect champ = liste->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, liste);
        const QFontMetrics fm(liste->font());
        for (const QString& t : textes_dessines(*liste)) {
            const int l = fm.horizontalAdvance(t);
            if (l <= champ.width())
                continue;
            const QString cle = QStringLiteral("%1 « %2 » : liste « %3 » dessinée")
                                    .arg(nom_de(fenetre), titre_de(fenetre), liste->objectName() + t.left(40));
            noter(cle, cle + QStringLiteral(" sur %1 px dans un champ de %2 px, %3").arg(l).arg(champ.width()).arg(moment));
        }
    }
}

// A widget's own sheet names what it styles: a tooltip takes the sheet of
// its widget, where a rule without a selector beats the theme's.
void Inspecteur::verifier_les_feuilles(QWidget& fenetre, const QString& moment)
{
    for (QWidget* w : fenetre.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &fenetre || interne_a_qt(*w))
            continue;
        const QString feuille = w->styleSheet();
        if (feuille.trimmed().isEmpty() || feuille.contains(QLatin1Char('{')))
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : feuille de %3 « %4 »")
                                .arg(nom_de(fenetre), titre_de(fenetre), nom_de(*w), etiquette_de(*w));
        noter(cle, cle + QStringLiteral(" sans sélecteur (« %1 »), %2").arg(feuille.left(60), moment));
    }
}

// Every tooltip that shows the seeded name: a widget's own, and those of
// the items of a view.
void Inspecteur::verifier_les_bulles(QWidget& fenetre, const QString& moment)
{
    if (m_controles.nom.isEmpty())
        return;
    constexpr int LIGNES_REGARDEES = 200;
    for (QWidget* w : fenetre.findChildren<QWidget*>())
        if (w->isVisible() && w->window() == &fenetre && !w->toolTip().isEmpty())
            verifier_la_bulle(*w, w->toolTip(), nom_de(*w) + QLatin1Char(' ') + etiquette_de(*w), moment);
    for (QAbstractItemView* vue : visibles_dans<QAbstractItemView>(fenetre)) {
        const QAbstractItemModel* modele = vue->model();
        if (!modele)
            continue;
        for (int r = 0; r < std::min(modele->rowCount(), LIGNES_REGARDEES); ++r)
            for (int c = 0; c < modele->columnCount(); ++c)
                if (const QString bulle = modele->index(r, c).data(Qt::ToolTipRole).toString(); !bulle.isEmpty())
                    verifier_la_bulle(*vue->viewport(), bulle,
                                      QStringLiteral("%1 cellule %2,%3").arg(nom_de(*vue)).arg(r).arg(c), moment);
    }
}

void Inspecteur::verifier_la_bulle(QWidget& w, const QString& bulle, const QString& qui, const QString& moment)
{
    const QString repere = m_controles.repere.isEmpty() ? m_controles.nom : m_controles.repere;
    const QString lue = bulle_lue(bulle);
    if (!lue.contains(repere) && !bulle.contains(repere))
        return;
    QWidget& fenetre = *w.window();
    const QString cle = QStringLiteral("%1 « %2 » : bulle de %3").arg(nom_de(fenetre), titre_de(fenetre), qui);
    if (!lue.contains(m_controles.nom))
        noter(cle, cle + QStringLiteral(" ne montre pas le nom tel quel (« %1 »), %2").arg(lue.left(60), moment));
    if (!m_controles.bulles || m_bulles_montrees.contains(bulle))
        return;
    m_bulles_montrees.insert(bulle);
    // Shown as a hover shows it, over the widget's middle.
    QToolTip::showText(w.mapToGlobal(w.rect().center()), bulle, &w);
    QWidget* montree = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel") && t->isVisible())
            montree = t;
    const QRect ecran = w.screen()->availableGeometry();
    if (montree && !ecran.contains(montree->geometry()))
        noter(cle + QStringLiteral(" montrée"),
              cle + QStringLiteral(" montrée sur %1 px à %2,%3, hors de l'écran de %4 px, %5")
                        .arg(taille(montree->size()))
                        .arg(montree->x())
                        .arg(montree->y())
                        .arg(taille(ecran.size()), moment));
    QToolTip::hideText();
}

bool Inspecteur::eventFilter(QObject* objet, QEvent* evenement)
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

void Inspecteur::noter(const QString& cle, const QString& faute)
{
    if (m_notees.contains(cle))
        return;
    m_notees.insert(cle);
    fautes << faute;
    // The window as it was then, where PELVOR_CAPTURES names a folder.
    if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty() && m_fenetre)
        m_fenetre->grab().save(QStringLiteral("%1/faute_%2.png").arg(dossier).arg(fautes.size()));
}

void Inspecteur::verifier_les_boutons(QWidget& fenetre, const QString& moment)
{
    QHash<QString, int> homonymes;
    for (QPushButton* b : fenetre.findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->window() != &fenetre)
            continue;
        const QString etiquette = b->text().isEmpty() ? b->toolTip() + b->objectName() : b->text();
        const QString cle = QStringLiteral("%1 « %2 » : « %3 » %4")
                                .arg(nom_de(fenetre), titre_de(fenetre), etiquette)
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

// Drawn whole: the ink of its text and icon as large as with room to
// spare, within a pixel (the centring's rounding). Once per button and
// size. A subclass paints itself, and a button holding widgets of its
// own draws them too: neither has a plain twin.
void Inspecteur::verifier_le_trace(QPushButton& b, const QString& cle, const QString& qui)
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

// A label's own size against what its text needs: its height against its
// size hint's (one that wraps: its height for its width), its width too
// unless it wraps or elides its text.
// Message boxes included: their text is a label too.
void Inspecteur::verifier_le_nom(QWidget& fenetre, const QString& moment)
{
    if (m_controles.nom.isEmpty())
        return;
    for (QLabel* l : visibles_dans<QLabel>(fenetre)) {
        // An elided label paints its text itself, as plain text.
        if (!l->text().contains(m_controles.nom) || qobject_cast<EtiquetteElidee*>(l)
            || texte_dessine(*l).contains(m_controles.nom))
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : étiquette « %3 » balises")
                                .arg(nom_de(fenetre), titre_de(fenetre), etiquette_de(*l));
        noter(cle, cle + QStringLiteral(" lit le nom comme du mark-up, %1").arg(moment));
    }
}

void Inspecteur::verifier_les_etiquettes(QWidget& fenetre, const QString& moment)
{
    for (QLabel* l : visibles_dans<QLabel>(fenetre)) {
        if (l->hasScaledContents())
            continue;
        ++etiquettes;
        const QSize voulue = l->sizeHint();
        const bool enroulee = l->wordWrap() && l->hasHeightForWidth();
        const int hauteur = enroulee ? l->heightForWidth(l->width()) : voulue.height();
        // A label that cuts its text itself (a card's stock line) ends it
        // with "…", the whole text in its own tooltip or its parent's.
        const bool bulle = !l->toolTip().isEmpty() || (l->parentWidget() && !l->parentWidget()->toolTip().isEmpty());
        const bool elidee = qobject_cast<EtiquetteElidee*>(l) != nullptr
                            || (bulle && sans_isolats(l->text()).endsWith(QChar(0x2026)));
        const bool basse = l->height() < hauteur;
        const bool etroite = !enroulee && !elidee && l->width() < voulue.width();
        if (!basse && !etroite)
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : étiquette « %3 »")
                                .arg(nom_de(fenetre), titre_de(fenetre), etiquette_de(*l));
        noter(cle, cle + QStringLiteral(" coupée (%1 px, %2 px voulus), %3")
                             .arg(taille(l->size()), taille({etroite ? voulue.width() : l->width(), hauteur}), moment));
    }
}

void Inspecteur::verifier_les_places(QWidget& fenetre, const QString& moment)
{
    QList<QWidget*> places;
    for (QLabel* l : visibles_dans<QLabel>(fenetre))
        places << l;
    for (QPushButton* b : visibles_dans<QPushButton>(fenetre))
        places << b;
    for (QWidget* w : places) {
        const QWidget* parent = w->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0)
            for (QWidget* voisin : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (voisin != w && voisin->isVisible() && parent->layout()->indexOf(voisin) >= 0
                    && voisin->geometry().intersects(w->geometry()))
                    noter(QStringLiteral("%1 « %2 » : %3 sous %4").arg(nom_de(fenetre), titre_de(fenetre), etiquette_de(*w), nom_de(*voisin)),
                          QStringLiteral("%1 « %2 » : « %3 » est recouvert par %4 « %5 », %6")
                              .arg(nom_de(fenetre), titre_de(fenetre), etiquette_de(*w), nom_de(*voisin), etiquette_de(*voisin), moment));
        if (!parent || dans_une_vue(*w) || parent->rect().contains(w->geometry()))
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : %3 « %4 »")
                                .arg(nom_de(fenetre), titre_de(fenetre),
                                     qobject_cast<QLabel*>(w) ? QStringLiteral("étiquette") : QStringLiteral("bouton"),
                                     etiquette_de(*w));
        const QRect g = w->geometry();
        noter(cle + QStringLiteral(" hors"),
              cle + QStringLiteral(" déborde de son parent %1 (%2 px à %3,%4 dans %5 px), %6")
                        .arg(nom_de(*parent), taille(g.size()))
                        .arg(g.x())
                        .arg(g.y())
                        .arg(taille(parent->size()), moment));
    }
}

void Inspecteur::verifier_les_cellules(QWidget& fenetre, const QString& moment)
{
    // The cells a view shows whole: each widget placed in one stays within
    // it (Qt cuts what passes the viewport, and a neighbour draws over what
    // passes the cell).
    constexpr int LIGNES_REGARDEES = 200;
    for (QAbstractItemView* vue : visibles_dans<QAbstractItemView>(fenetre)) {
        const QAbstractItemModel* modele = vue->model();
        if (!modele)
            continue;
        const QRect visible = vue->viewport()->rect();
        for (int r = 0; r < std::min(modele->rowCount(), LIGNES_REGARDEES); ++r)
            for (int c = 0; c < modele->columnCount(); ++c) {
                const QModelIndex i = modele->index(r, c);
                const QWidget* w = vue->indexWidget(i);
                const QRect cellule = vue->visualRect(i);
                if (!w || !w->isVisible() || !visible.contains(cellule) || cellule.contains(w->geometry()))
                    continue;
                const QString cle = QStringLiteral("%1 « %2 » : cellule %3,%4 de %5")
                                        .arg(nom_de(fenetre), titre_de(fenetre))
                                        .arg(r)
                                        .arg(c)
                                        .arg(nom_de(*vue) + QLatin1Char(' ') + vue->objectName());
                const QRect g = w->geometry();
                noter(cle, cle + QStringLiteral(" : son widget (%1 px à %2,%3) déborde de la cellule (%4 px à %5,%6), %7")
                                     .arg(taille(g.size()))
                                     .arg(g.x())
                                     .arg(g.y())
                                     .arg(taille(cellule.size()))
                                     .arg(cellule.x())
                                     .arg(cellule.y())
                                     .arg(moment));
            }
    }
}

void Inspecteur::verifier_les_defilements(QWidget& fenetre, const QString& moment)
{
    for (QAbstractScrollArea* zone : visibles_dans<QAbstractScrollArea>(fenetre)) {
        const int vue = zone->viewport()->width();
        int contenu = 0;
        QString quoi;
        if (auto* defilement = qobject_cast<QScrollArea*>(zone); defilement && defilement->widget()) {
            contenu = defilement->widget()->width();
            quoi = QStringLiteral("contenu");
        } else if (auto* table = qobject_cast<QTableView*>(zone)) {
            contenu = table->horizontalHeader()->length();
            quoi = QStringLiteral("colonnes");
        }
        if (contenu <= vue)
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : %3 de %4").arg(nom_de(fenetre), titre_de(fenetre), quoi,
                                                                       nom_de(*zone) + QLatin1Char(' ') + zone->objectName());
        noter(cle, cle + QStringLiteral(" de %1 px dans %2 px, %3").arg(contenu).arg(vue).arg(moment));
    }
}

void Inspecteur::verifier_les_listes(QWidget& fenetre, const QString& moment)
{
    const QRect ecran = fenetre.screen()->availableGeometry();
    const int minimum = std::max(fenetre.minimumWidth(), fenetre.minimumSizeHint().width());
    if (minimum > ecran.width()) {
        const QString cle = QStringLiteral("%1 « %2 » : largeur minimale").arg(nom_de(fenetre), titre_de(fenetre));
        noter(cle, cle + QStringLiteral(" de %1 px sur un écran de %2 px, %3").arg(minimum).arg(ecran.width()).arg(moment));
    }
    const QRect cadre(fenetre.mapToGlobal(QPoint(0, 0)), fenetre.size());
    for (QComboBox* liste : visibles_dans<QComboBox>(fenetre)) {
        if (!liste->isEnabled() || liste->count() == 0)
            continue;
        liste->showPopup();
        QWidget* ouverte = liste->view()->window();
        if (!QTest::qWaitFor([&] { return ouverte->isVisible(); }, 1000))
            continue;
        const QRect g(ouverte->mapToGlobal(QPoint(0, 0)), ouverte->size());
        liste->hidePopup();
        if (g.left() >= cadre.left() && g.right() <= cadre.right())
            continue;
        const QString cle = QStringLiteral("%1 « %2 » : liste « %3 »")
                                .arg(nom_de(fenetre), titre_de(fenetre), liste->objectName() + liste->currentText().left(40));
        noter(cle, cle + QStringLiteral(" ouverte de %1 à %2, fenêtre de %3 à %4, %5")
                             .arg(g.left()).arg(g.right()).arg(cadre.left()).arg(cadre.right()).arg(moment));
    }
}

namespace {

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

// What a window that guards its loads says of them: one under way, and
// those it has carried out by its own count.
struct Chargements {
    bool en_cours = false;
    int faits = 0;
};

template <typename Fenetre>
std::optional<Chargements> chargements_de(QWidget& fenetre)
{
    const auto* w = qobject_cast<const Fenetre*>(&fenetre);
    if (!w)
        return std::nullopt;
    if constexpr (requires { w->en_chargement(); })
        return Chargements{w->en_chargement(), w->nombre_chargements};
    else
        return Chargements{w->_processing, w->nombre_chargements};
}

// The loads of the windows that guard theirs, all listed here; none for
// the others.
std::optional<Chargements> chargements(QWidget& fenetre)
{
    for (const auto lire : {&chargements_de<ClientDialog>, &chargements_de<fournisseur::FournisseurDialog>,
                            &chargements_de<DepenseDialog>, &chargements_de<JournalVenteDialog>})
        if (const std::optional<Chargements> c = lire(fenetre))
            return c;
    return std::nullopt;
}

// A button with no text, tooltip or name: a window's own ✕ in its title bar.
bool sans_nom(const QPushButton& b)
{
    return b.text().isEmpty() && b.toolTip().isEmpty() && b.objectName().isEmpty();
}

} // namespace

Balayeur::Balayeur(Inspecteur& inspecteur) : m_inspecteur(inspecteur)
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

void Balayeur::traiter(QWidget& fenetre)
{
    if (auto* box = qobject_cast<QMessageBox*>(&fenetre)) {
        // Looked at before it is answered: its text may hold a name.
        m_inspecteur.inspecter(*box, QStringLiteral("à l'ouverture"));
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

void Balayeur::recharger(QWidget& fenetre)
{
    const QPointer<QWidget> garde = &fenetre;
    fenetre.activateWindow();
    if (!QTest::qWaitForWindowActive(&fenetre, 2000))
        qWarning("%s ne devient pas active", qPrintable(nom_de(fenetre)));
    // A window that guards its loads says when one runs: past the
    // opening's (the customers' and suppliers' windows drop an F5 that comes
    // during it), its F5 is seen to start one by its count of loads, and
    // waited for. The key is a window shortcut: it goes only to the active
    // window, which Qt may not have made this one yet (a slowed process, a
    // list of the window shown and hidden), whatever qWaitForWindowActive said.
    const auto en_cours = [&] { return garde && chargements(*garde)->en_cours; };
    if (chargements(fenetre)) {
        QVERIFY(QTest::qWaitFor([&] { return !en_cours(); }, 5000));
        if (!garde)
            return;
        QVERIFY2(QTest::qWaitFor([&] { return !garde || QApplication::activeWindow() == garde; }, 5000),
                 qPrintable(nom_de(fenetre) + QStringLiteral(" n'est pas la fenêtre active")));
        if (!garde)
            return;
        const int avant = chargements(fenetre)->faits;
        QTest::keyClick(&fenetre, Qt::Key_F5);
        QVERIFY2(QTest::qWaitFor([&] { return !garde || chargements(*garde)->faits > avant; }, 5000),
                 qPrintable(nom_de(fenetre) + QStringLiteral(" ne recharge pas")));
        QVERIFY(QTest::qWaitFor([&] { return !en_cours(); }, 5000));
    } else {
        QTest::keyClick(&fenetre, Qt::Key_F5);
        QTest::qWait(20);
    }
    if (garde && garde->isVisible())
        m_inspecteur.inspecter(*garde, QStringLiteral("après un rechargement"));
}

// The window's buttons as each of its tabs shows them, one at a time and
// the last made first, those a press shows (a page of the window) next, a
// button without a name (a title bar's ✕) last. A button is known by its
// window, its label and its rank among its namesakes.
void Balayeur::presser_tout(QWidget& fenetre, int profondeur)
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
            const QString etiquette = etiquette_de(*b);
            b->click();
            QTest::qWait(20);
            if (!garde || !garde->isVisible())
                fermants.insert(cle);
            if (garde && garde->isVisible())
                m_inspecteur.inspecter(*garde, QStringLiteral("après « %1 »").arg(etiquette));
        }
    }
    if (garde && garde->isVisible())
        m_inspecteur.inspecter(*garde, QStringLiteral("après ses boutons"));
}

// The next button to press: one the last press showed (a page's), else the
// last made of those left; one without a name only when none other is left.
QPushButton* Balayeur::suivant(QWidget& fenetre, int profondeur, const QSet<QString>& presses,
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
        const bool mieux = !choisi || (sans_nom(*choisi) && !sans_nom(*b))
                           || (sans_nom(*choisi) == sans_nom(*b) && !avant.isEmpty() && !avant.contains(b)
                               && avant.contains(choisi));
        if (mieux) {
            choisi = b;
            cle = c;
        }
    }
    return choisi;
}

std::function<void(QWidget&)> remplir_les_paniers(qint64 produit)
{
    return [produit](QWidget& fenetre) {
        if (auto* comptoir = fenetre.findChild<VenteVendeurWidget*>()) {
            ProduitCard* carte = comptoir->produits_panel->carte_produit(produit);
            QVERIFY(carte);
            QTest::mousePress(carte, Qt::LeftButton);
            QTest::mouseRelease(carte, Qt::LeftButton);
            QTest::mouseClick(comptoir->panier_panel->produit_selector->add_btn, Qt::LeftButton);
            QTRY_VERIFY(!comptoir->panier_panel->panier.empty());
        } else if (auto* parametres = qobject_cast<ParametreDialog*>(&fenetre)) {
            UtilisateurWidget* utilisateurs = parametres->findChild<UtilisateurWidget*>();
            QVERIFY(utilisateurs);
            for (int i = 0; i < parametres->stacked_pages->count(); ++i)
                if (parametres->stacked_pages->widget(i)->isAncestorOf(utilisateurs))
                    parametres->stacked_pages->setCurrentIndex(i);
            QTRY_VERIFY(utilisateurs->btn_add->isVisible());
            utilisateurs->btn_add->click();
        } else if (auto* livre = fenetre.findChild<GrandLivreWidget*>()) {
            // The ledger shows its account's label once one is chosen: 571's.
            livre->achever();
            for (int i = 0; i < livre->combo_compte->count(); ++i)
                if (livre->combo_compte->itemData(i).toMap().value(QStringLiteral("code")).toString() == QLatin1String("571"))
                    livre->combo_compte->setCurrentIndex(i);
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
}

void balayer_les_modules(MainWindow& principale, Balayeur& balayeur)
{
    const QStringList modules = {QStringLiteral("vente"),  QStringLiteral("achat"),      QStringLiteral("stock"),
                                 QStringLiteral("compta"), QStringLiteral("client"),     QStringLiteral("fournisseur"),
                                 QStringLiteral("depense"), QStringLiteral("dashboard"), QStringLiteral("parametres"),
                                 QStringLiteral("notifications")};
    for (const QString& module : modules) {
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
}

void parcourir_l_assistant(Inspecteur& inspecteur)
{
    const int ouvertures_avant = nombre_ecritures_ouverture();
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
    QCOMPARE(nombre_ecritures_ouverture(), ouvertures_avant);
}

} // namespace test_support
