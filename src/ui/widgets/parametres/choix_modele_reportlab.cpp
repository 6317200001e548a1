/*
 * Lets the user choose the invoice model from three cards and preview it as a PDF. A click on a
 * card only emits a signal; the chooser then marks the cards, stores the choice and, if that
 * fails, goes back to m_stocke. modele_actuel is thus what the cards show, and m_stocke what the
 * store is known to hold. The preview writes a fixed sample invoice in modele_actuel through
 * apercus::generer, then passes the file to ouvrir_fichier.
 */
#include "ui/widgets/parametres/choix_modele_reportlab.h"

#include "core/controllers/parametres/base_controller.h"
#include "core/db/config.h"
#include "core/platform/shell_open.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace apercus {

QString chemin_apercu(const QString& modele_id)
{
    const QString dossier = QDir(get_app_base_dir()).filePath(QStringLiteral("apercus"));
    // The result is not tested here: without the folder no file can be written, and generer() then
    // returns an empty path.
    QDir().mkpath(dossier);
    // One of the registered names, so the file name never comes from the store.
    const QString id = FactureFactory::MODELES().contains(modele_id) ? modele_id : QStringLiteral("classique");
    return QDir(dossier).filePath(QStringLiteral("apercu_") + id + QStringLiteral(".pdf"));
}

QString generer(const QString& modele_id, const DonneesModele& donnees)
{
    const QString chemin = chemin_apercu(modele_id);
    auto modele = FactureFactory::get_modele(modele_id);
    // Both tests count. The file of an earlier preview may still be there, so its presence alone
    // proves nothing, and a reported success without a file would hand the viewer a missing path.
    if (!modele->generer(donnees, chemin) || !QFileInfo::exists(chemin))
        return QString();
    return chemin;
}

} // namespace apercus

ModeleCard::ModeleCard(const QString& modele_id_, const QString& nom, const QString& description, const QString& couleur,
                       QWidget* parent)
    : QFrame(parent), modele_id(modele_id_)
{
    setCursor(Qt::PointingHandCursor);
    // Three cards side by side must fit the settings window's page.
    setFixedSize(190, 230);
    // The selectors name ModeleCard, so the border and padding don't reach the labels inside,
    // which are QFrames too. The third rule matches the dynamic property that set_selected()
    // writes.
    setStyleSheet(QStringLiteral("ModeleCard { background: white; border: 2px solid #e2e8f0; border-radius: 15px; padding: 15px; }"
                                 "ModeleCard:hover { border-color: #1E5AA8; }"
                                 "ModeleCard[selected=\"true\"] { border: 3px solid #1E5AA8; background: #f0f9ff; }"));
    auto* layout = new QVBoxLayout(this);
    // The card's own padding is its margin: a layout's margins besides left
    // the title "💼 Professionnel" short of its last letter.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    auto* icone = new QLabel;
    icone->setPixmap(theme::icone(QStringLiteral("fa5s.file-pdf"), couleur).pixmap(56, 56));
    icone->setAlignment(Qt::AlignCenter);
    layout->addWidget(icone);
    auto* titre = new QLabel(nom);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: %1; }").arg(couleur));
    titre->setAlignment(Qt::AlignCenter);
    layout->addWidget(titre);
    auto* texte = new QLabel(description);
    texte->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 12px; }"));
    texte->setAlignment(Qt::AlignCenter);
    texte->setWordWrap(true);
    layout->addWidget(texte);
    radio = new QRadioButton;
    // Hidden explicitly, or it would appear along with the card. It only mirrors the selection; a
    // hidden widget takes no room in the layout.
    radio->setVisible(false);
    layout->addWidget(radio);
}

void ModeleCard::set_selected(bool s)
{
    is_selected = s;
    radio->setChecked(s);
    // The property has to be set before the style is applied again. Qt does not re-evaluate a
    // style sheet when a dynamic property changes, so without unpolish and polish the card would
    // keep its old border.
    setProperty("selected", s);
    style()->unpolish(this);
    style()->polish(this);
}

void ModeleCard::mousePressEvent(QMouseEvent* event)
{
    // The card does not mark itself: only the chooser can unmark the other two. Any mouse button
    // counts, and a press on one of the labels arrives here too, since a plain QLabel lets it
    // through.
    emit selected(modele_id);
    QFrame::mousePressEvent(event);
}

ChoixModeleReportLabWidget::ChoixModeleReportLabWidget(QWidget* parent) : QWidget(parent)
{
    ouvrir_fichier = [](const QString& chemin) { return platform::open_path(chemin); };
    // The cards must exist before the stored model is loaded, because marquer() uses all three.
    init_ui();
    charger_modele_sauvegarde();
}

void ChoixModeleReportLabWidget::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    auto* titre = new QLabel(QStringLiteral("📄 Choisissez votre modèle de facture"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 20px; font-weight: bold; color: #1E5AA8; padding: 10px; }"));
    layout->addWidget(titre);
    auto* cartes = new QHBoxLayout;
    cartes->setSpacing(20);
    cartes->setAlignment(Qt::AlignCenter);
    card_classique = new ModeleCard(QStringLiteral("classique"), QStringLiteral("📋 Classique"),
                                    QStringLiteral("Sobre et élégant, idéal pour tous"), QStringLiteral("#2c3e50"));
    card_moderne = new ModeleCard(QStringLiteral("moderne"), QStringLiteral("🎨 Moderne"),
                                  QStringLiteral("Design contemporain avec couleurs"), QStringLiteral("#667eea"));
    card_professionnel = new ModeleCard(QStringLiteral("professionnel"), QStringLiteral("💼 Professionnel"),
                                        QStringLiteral("Épuré, parfait pour entreprises"), QStringLiteral("#2563eb"));
    for (ModeleCard* c : {card_classique, card_moderne, card_professionnel}) {
        connect(c, &ModeleCard::selected, this, &ChoixModeleReportLabWidget::on_modele_selected);
        cartes->addWidget(c);
    }
    // The cards get their parent here, when their row joins the page's layout; until then they
    // have none.
    layout->addLayout(cartes);
    btn_apercu = new QPushButton(theme::icone(QStringLiteral("fa5s.eye"), QStringLiteral("white")),
                                 QStringLiteral("👁️ Aperçu du modèle"));
    btn_apercu->setMinimumHeight(45);
    btn_apercu->setCursor(Qt::PointingHandCursor);
    btn_apercu->setStyleSheet(QStringLiteral("QPushButton { background-color: #1E5AA8; color: white; border: none; border-radius: 8px;"
                                             " font-size: 14px; font-weight: bold; padding: 10px; }"
                                             "QPushButton:hover { background-color: #163E73; }"));
    connect(btn_apercu, &QPushButton::clicked, this, &ChoixModeleReportLabWidget::afficher_apercu);
    layout->addWidget(btn_apercu);
}

void ChoixModeleReportLabWidget::marquer(const QString& modele_id)
{
    // At most one card ends up marked, since their ids differ. An id that no card carries unmarks
    // all three and is still kept in modele_actuel.
    for (ModeleCard* c : {card_classique, card_moderne, card_professionnel})
        c->set_selected(c->modele_id == modele_id);
    modele_actuel = modele_id;
}

void ChoixModeleReportLabWidget::charger_modele_sauvegarde()
{
    // Shown as stored; opening the page writes nothing.
    const auto v = parametres::stockage::trouver(QStringLiteral("facturation"), QStringLiteral("modele_facture"));
    // With nothing stored, no card is marked, while modele_actuel and m_stocke keep their initial
    // "classique"; a preview then shows the classic model.
    if (v && !v->isEmpty()) {
        m_stocke = *v;
        marquer(*v);
    }
}

void ChoixModeleReportLabWidget::on_modele_selected(const QString& modele_id)
{
    // Marked before the store is tried, so the click shows at once. set_modele() comes through
    // here as well, and therefore stores its model too.
    marquer(modele_id);
    if (!FactureFactory::sauvegarder_modele(modele_id)) {
        // Example: "moderne" is stored, the user clicks "professionnel" and the store refuses; the
        // cards return to "moderne" before the message opens, so the screen already agrees with
        // its text.
        marquer(m_stocke);
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("❌ Le modèle de facture n'a pas été enregistré : le modèle « %1 » reste en place.")
                                  .arg(m_stocke));
        return;
    }
    // Moved on only after a successful store, as it is the point to which the next failure
    // returns.
    m_stocke = modele_id;
    emit modele_change(modele_id);
}

DonneesModele ChoixModeleReportLabWidget::facture_exemple()
{
    DonneesModele d;
    d.numero = QStringLiteral("APERÇU-001");
    d.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    d.client_nom = QStringLiteral("Client Test");
    d.client_tel = QStringLiteral("66 55 44 33");
    // The figures are fixed and agree with each other: the lines give 2 x 5000 + 1 x 15000 =
    // 25000, tax included. At 18 %, 25000 / 1.18 is about 21186 before tax, and the remaining 3814
    // is the tax. Nothing here recomputes them, so a changed line means changing the three totals
    // as well.
    d.total = 25000;
    d.sous_total = 21186;
    d.tva = 3814;
    d.lignes = {{QStringLiteral("Produit Test 1"), 2, 5000, 10000}, {QStringLiteral("Produit Test 2"), 1, 15000, 15000}};
    return d;
}

void ChoixModeleReportLabWidget::afficher_apercu()
{
    try {
        // Runs on the GUI thread, so the window waits until the PDF is written.
        const QString chemin = apercus::generer(modele_actuel, facture_exemple());
        if (chemin.isEmpty()) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Impossible de générer l'aperçu"));
            return;
        }
        ouvrir_fichier(chemin);
    } catch (const std::exception& e) {
        // This slot is called from Qt's event loop, which exceptions must not cross. They end here
        // as a message, including the std::bad_function_call that an empty ouvrir_fichier would
        // throw.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
    }
}
