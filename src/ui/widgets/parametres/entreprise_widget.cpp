/*
 * Builds the company form with its logo frame and moves their content to and from a settings map.
 * A load enters through set_parametres, which fills the text fields and hands the logo path to
 * set_logo. A save runs through sauvegarder, which reads the page back with get_parametres, checks
 * it, passes it to the bound saver and then announces it by signal. Choosing or removing a logo,
 * or resetting the form, changes only the page until that save. The logo methods share logo_path;
 * the frame's labels and the delete button are not derived from it, so code that changes the path
 * must update them too.
 */
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/config.h"
#include "core/platform/console.h"
#include "core/printing/pdf/identite.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using platform::console;

namespace {

const char STYLE_GROUPE[] = "QGroupBox { border: 1px solid #e2e8f0; border-radius: 8px; margin-top: 10px;"
                            " padding-top: 15px; background: white; }"
                            "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 8px 0 8px;"
                            " color: #1E5AA8; }";
const char STYLE_CHAMP[] = "QLineEdit { border: 1px solid #e2e8f0; border-radius: 6px; padding: 8px 12px;"
                           " font-size: 13px; background: white; }"
                           "QLineEdit:focus { border: 2px solid #1E5AA8; }";

// Fills the template in three steps, because each arg() call takes the lowest-numbered markers
// still left: %1 to %3 get the colours and border, %4 the size, %5 and %6 the weight and hover
// colour. Reordering the calls would put values in the wrong properties. The parameter order
// differs from the marker order: survol comes third but fills %6.
QString style_bouton(const char* fond, const char* texte, const char* survol, const char* bordure, int taille,
                     const char* graisse, const char* desactive = nullptr)
{
    QString s = QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 6px;"
                               " padding: 8px 16px; font-size: %4px; font-weight: %5; }"
                               "QPushButton:hover { background: %6; }")
                    .arg(QString::fromUtf8(fond), QString::fromUtf8(texte), QString::fromUtf8(bordure))
                    .arg(taille)
                    .arg(QString::fromUtf8(graisse), QString::fromUtf8(survol));
    // Without a desactive colour no :disabled rule is added; the delete button passes one because
    // it is the button here that gets disabled.
    if (desactive)
        s += QStringLiteral("QPushButton:disabled { background: %1; }").arg(QString::fromUtf8(desactive));
    return s;
}

// Labels of the frame that show a logo (not the "Aucun logo" text).
QList<QLabel*> etiquettes_logo(QFrame* cadre, QLabel* vide)
{
    QList<QLabel*> out;
    // Only direct children are searched. A label already given to deleteLater is still a child
    // until control returns to the event loop, so it can be listed again; Qt ignores the second
    // deleteLater.
    for (QLabel* l : cadre->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l != vide)
            out << l;
    return out;
}

} // namespace

EntrepriseWidget::EntrepriseWidget(QWidget* parent) : QWidget(parent)
{
    // choisir_logo calls this function without testing it, so a replacement must be callable: an
    // empty std::function would throw std::bad_function_call.
    demander_fichier = [](QWidget* p, const QString& titre, const QString& dossier, const QString& filtre) {
        return QFileDialog::getOpenFileName(p, titre, dossier, filtre);
    };
    // The other methods use the field pointers without null checks, so the widgets have to exist
    // before the constructor ends.
    init_ui();
}

void EntrepriseWidget::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(10, 10, 10, 10);

    QFont police(QStringLiteral("Segoe UI"), 11, QFont::Bold);

    auto* info_group = new QGroupBox(QStringLiteral("🏢 Informations de l'Entreprise"));
    info_group->setFont(police);
    info_group->setStyleSheet(QString::fromUtf8(STYLE_GROUPE));
    auto* info_layout = new QFormLayout(info_group);
    info_layout->setVerticalSpacing(12);
    info_layout->setHorizontalSpacing(15);
    info_layout->setContentsMargins(20, 15, 20, 15);
    // Takes the member pointer by reference, so that one call both creates the line edit and
    // stores it in the class. Rows appear in the order of the calls, and addRow gives the edit to
    // the group box.
    const auto champ = [&](QLineEdit*& membre, const QString& libelle, const QString& exemple) {
        membre = new QLineEdit;
        membre->setPlaceholderText(exemple);
        membre->setMinimumHeight(35);
        membre->setStyleSheet(QString::fromUtf8(STYLE_CHAMP));
        info_layout->addRow(libelle, membre);
    };
    champ(nom_entreprise, QStringLiteral("Nom entreprise *"), QStringLiteral("Ex: PelvorDaru SARL"));
    champ(adresse_entreprise, QStringLiteral("Adresse"), QStringLiteral("Ex: Rue du Commerce, Plateau, Abidjan, Côte d'Ivoire"));
    champ(telephone_entreprise, QStringLiteral("Téléphone *"), QStringLiteral("Ex: +225 07 08 09 10"));
    champ(email_entreprise, QStringLiteral("Email"), QStringLiteral("Ex: contact@monentreprise.ci"));
    champ(nif_entreprise, QStringLiteral("NIF"), QStringLiteral("Ex: 1234567890123"));
    champ(stat_entreprise, QStringLiteral("STAT"), QStringLiteral("Ex: 2025A1234"));
    champ(rc_entreprise, QStringLiteral("RC"), QStringLiteral("Ex: RC-2025-001"));
    layout->addWidget(info_group);

    auto* logo_group = new QGroupBox(QStringLiteral("🖼️ Logo de l'Entreprise"));
    logo_group->setFont(police);
    logo_group->setStyleSheet(info_group->styleSheet());
    auto* logo_layout = new QVBoxLayout(logo_group);
    logo_layout->setContentsMargins(20, 15, 20, 15);
    logo_layout->setSpacing(15);

    auto* logo_display_layout = new QHBoxLayout;
    logo_display_layout->addStretch();
    logo_frame = new QFrame;
    logo_frame->setObjectName(QStringLiteral("logo_frame"));
    logo_frame->setFixedSize(120, 120);
    // The rule names the frame by its object name because QLabel derives from QFrame: a plain
    // QFrame selector would draw the dashed border around the labels inside as well.
    logo_frame->setStyleSheet(QStringLiteral("QFrame#logo_frame { border: 2px dashed #cbd5e1; border-radius: 8px;"
                                             " background: #f8fafc; }"));
    logo_vide = new QLabel(QStringLiteral("Aucun logo"), logo_frame);
    logo_vide->setAlignment(Qt::AlignCenter);
    // The frame has no layout, so its labels are placed by hand: 5 + 110 + 5 fills the 120 pixel
    // side. set_logo uses the same rectangle for the image.
    logo_vide->setGeometry(5, 5, 110, 110);
    logo_vide->setStyleSheet(QStringLiteral("QWidget { color: #94a3b8; font-size: 11px; }"));
    logo_display_layout->addWidget(logo_frame);
    logo_display_layout->addStretch();
    logo_layout->addLayout(logo_display_layout);

    auto* logo_buttons_layout = new QHBoxLayout;
    logo_buttons_layout->setSpacing(10);
    logo_buttons_layout->addStretch();
    btn_choisir_logo = new QPushButton(theme::icone(QStringLiteral("fa5s.folder-open"), QStringLiteral("white")),
                                       QStringLiteral(" 📁 Choisir un logo"));
    btn_choisir_logo->setMinimumHeight(38);
    btn_choisir_logo->setCursor(Qt::PointingHandCursor);
    btn_choisir_logo->setStyleSheet(style_bouton("#1E5AA8", "white", "#163E73", "none", 12, "500"));
    connect(btn_choisir_logo, &QPushButton::clicked, this, &EntrepriseWidget::choisir_logo);
    btn_supprimer_logo = new QPushButton(theme::icone(QStringLiteral("fa5s.trash"), QStringLiteral("white")),
                                         QStringLiteral(" 🗑️ Supprimer"));
    btn_supprimer_logo->setMinimumHeight(38);
    btn_supprimer_logo->setCursor(Qt::PointingHandCursor);
    btn_supprimer_logo->setStyleSheet(style_bouton("#ef4444", "white", "#dc2626", "none", 12, "500", "#cbd5e1"));
    // The button starts disabled because logo_path starts empty; from then on, each method that
    // sets or clears the path also switches the button.
    btn_supprimer_logo->setEnabled(false);
    connect(btn_supprimer_logo, &QPushButton::clicked, this, &EntrepriseWidget::supprimer_logo);
    logo_buttons_layout->addWidget(btn_choisir_logo);
    logo_buttons_layout->addWidget(btn_supprimer_logo);
    logo_buttons_layout->addStretch();
    logo_layout->addLayout(logo_buttons_layout);

    auto* logo_info_label = new QLabel(QStringLiteral("Formats supportés: PNG, JPG, JPEG\nTaille recommandée: 200×200 pixels\n"
                                                      "Le logo apparaîtra sur les factures"));
    logo_info_label->setAlignment(Qt::AlignCenter);
    logo_info_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    logo_layout->addWidget(logo_info_label);
    layout->addWidget(logo_group);

    auto* buttons_layout = new QHBoxLayout;
    buttons_layout->setSpacing(10);
    buttons_layout->addStretch();
    btn_reinitialiser = new QPushButton(theme::icone(QStringLiteral("fa5s.undo"), QStringLiteral("#475569")),
                                        QStringLiteral(" Réinitialiser"));
    btn_reinitialiser->setMinimumHeight(40);
    btn_reinitialiser->setCursor(Qt::PointingHandCursor);
    btn_reinitialiser->setStyleSheet(style_bouton("white", "#475569", "#f8fafc", "1px solid #cbd5e1", 13, "500"));
    connect(btn_reinitialiser, &QPushButton::clicked, this, &EntrepriseWidget::reinitialiser);
    btn_sauvegarder = new QPushButton(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")),
                                      QStringLiteral(" Sauvegarder"));
    btn_sauvegarder->setMinimumHeight(40);
    btn_sauvegarder->setCursor(Qt::PointingHandCursor);
    btn_sauvegarder->setStyleSheet(style_bouton("#1E5AA8", "white", "#163E73", "none", 13, "bold"));
    connect(btn_sauvegarder, &QPushButton::clicked, this, &EntrepriseWidget::sauvegarder);
    buttons_layout->addWidget(btn_reinitialiser);
    buttons_layout->addWidget(btn_sauvegarder);
    layout->addLayout(buttons_layout);
    layout->addStretch();
}

// Shows a whole settings map, replacing what the page held. The text fields are set first, then
// the logo takes one of three ways: no path, a path whose image loads, or a path that is kept
// although no image can be shown.
void EntrepriseWidget::set_parametres(const QVariantMap& params)
{
    console(QStringLiteral("📥 Chargement paramètres entreprise: ") + QString::number(params.size())
            + QStringLiteral(" clés"));
    montrer_textes(params);
    const QString chemin = params.value(QStringLiteral("logo_path")).toString();
    console(QStringLiteral("🖼️ Chemin logo reçu: '") + chemin + QLatin1Char('\''));
    // An empty path never reaches set_logo, which would leave the previous logo on the page; the
    // path, frame and button are cleared here instead.
    if (chemin.isEmpty()) {
        console(QStringLiteral("ℹ️ Aucun logo dans les paramètres"));
        logo_path.clear();
        _update_logo_display();
        btn_supprimer_logo->setEnabled(false);
        return;
    }
    // set_logo returns nothing, but it writes logo_path only once the image has been decoded. A
    // logo_path that differs from chemin after the call therefore means that the image was not
    // accepted.
    set_logo(chemin);
    if (logo_path != chemin) {
        // The stored file is gone (moved, another computer's path): the
        // path stays, so saving the page never wipes it; the frame is empty
        // and the user may still remove it.
        logo_path = chemin;
        _update_logo_display();
        btn_supprimer_logo->setEnabled(true);
    }
}

// Leaves the logo alone, so sauvegarder can refresh the texts without reading the image file
// again. A key that is absent from the map reads as an empty string.
void EntrepriseWidget::montrer_textes(const QVariantMap& params)
{
    const auto texte = [&](const char* cle) { return params.value(QString::fromUtf8(cle)).toString(); };
    inputs::montrer_le_debut(*nom_entreprise, texte("nom_entreprise"));
    inputs::montrer_le_debut(*adresse_entreprise, texte("adresse"));
    inputs::montrer_le_debut(*telephone_entreprise, texte("telephone"));
    inputs::montrer_le_debut(*email_entreprise, texte("email"));
    inputs::montrer_le_debut(*nif_entreprise, texte("nif"));
    inputs::montrer_le_debut(*stat_entreprise, texte("stat"));
    inputs::montrer_le_debut(*rc_entreprise, texte("rc"));
}

// The keys must stay the same as those read by montrer_textes and set_parametres, or a saved value
// would not come back. They do not all follow the member names: adresse_entreprise is stored under
// "adresse", while "nom_entreprise" keeps its suffix. logo_path goes out as it is, without
// lire_texte.
QVariantMap EntrepriseWidget::get_parametres() const
{
    return {
        {QStringLiteral("nom_entreprise"), lire_texte(nom_entreprise->text())},
        {QStringLiteral("adresse"), lire_texte(adresse_entreprise->text())},
        {QStringLiteral("telephone"), lire_texte(telephone_entreprise->text())},
        {QStringLiteral("email"), lire_texte(email_entreprise->text())},
        {QStringLiteral("nif"), lire_texte(nif_entreprise->text())},
        {QStringLiteral("stat"), lire_texte(stat_entreprise->text())},
        {QStringLiteral("rc"), lire_texte(rc_entreprise->text())},
        {QStringLiteral("logo_path"), logo_path},
    };
}

// Works on one snapshot of the page, so the values checked, stored, shown again and sent with the
// signal are the same. Name and telephone are required and tested after lire_texte; the first one
// missing stops the save with its own message. The other fields may be empty.
void EntrepriseWidget::sauvegarder()
{
    const QVariantMap params = get_parametres();
    if (params.value(QStringLiteral("nom_entreprise")).toString().isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le nom de l'entreprise est obligatoire"));
        return;
    }
    if (params.value(QStringLiteral("telephone")).toString().isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le téléphone est obligatoire"));
        return;
    }
    // When the saver reports failure, the method stops before the signal and the success message,
    // and the fields keep what the user typed.
    if (!parametres_ui::enregistrer_page(this, m_enregistreur, params))
        return;
    montrer_textes(params);   // as stored, not as pasted
    // Emitted after the store has succeeded, so a listener may rely on these values being saved.
    emit parametres_sauvegardes(params);
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Paramètres entreprise sauvegardés"));
}

// Empties the page rather than going back to the stored values, and does not call the saver. What
// was saved stays until the next successful save, and saving straight after a reset is refused
// because the name is empty.
void EntrepriseWidget::reinitialiser()
{
    if (boite::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("Voulez-vous vraiment réinitialiser tous les champs ?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (QLineEdit* c : {nom_entreprise, adresse_entreprise, telephone_entreprise, email_entreprise, nif_entreprise,
                         stat_entreprise, rc_entreprise})
        c->clear();
    // Path, frame and button are reset together; a path left behind would be written by the next
    // save although the frame shows no logo.
    logo_path.clear();
    _update_logo_display();
    btn_supprimer_logo->setEnabled(false);
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("Champs réinitialisés"));
}

// Lets the user pick an image and shows it on the page. The file is checked here before set_logo
// is called, because set_logo gives no result that could decide between the error and the success
// message. Nothing is stored until the user saves.
void EntrepriseWidget::choisir_logo()
{
    console(QStringLiteral("🖱️ Clic sur bouton Choisir logo"));
    QString dossier = QDir(QDir::homePath()).filePath(QStringLiteral("Desktop"));
    console(QStringLiteral("📁 Dossier départ: ") + dossier);
    // The home folder may have no "Desktop" entry, so the dialog then starts in the home folder
    // itself.
    if (!QFileInfo::exists(dossier)) {
        dossier = QDir::homePath();
        console(QStringLiteral("📁 Bureau non trouvé, utilisation du home: ") + dossier);
    }
    console(QStringLiteral("🔄 Ouverture du dialogue de sélection..."));
    const QString chemin = demander_fichier(this, QStringLiteral("Choisir un logo pour votre entreprise"), dossier,
                                            QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif);;Tous les fichiers (*.*)"));
    console(QStringLiteral("📦 Fichier sélectionné: '") + chemin + QLatin1Char('\''));
    // An empty path is how the dialog reports a cancel; the current logo stays and no message box
    // opens.
    if (chemin.isEmpty()) {
        console(QStringLiteral("ℹ️ Aucun fichier sélectionné (annulation)"));
        return;
    }
    console(QStringLiteral("✅ Fichier choisi: ") + chemin);
    const QFileInfo info(chemin);
    // A path can be typed into a dialog or the file can vanish after the choice, so its existence
    // is tested before it is decoded.
    if (!info.exists()) {
        console(QStringLiteral("❌ Fichier introuvable: ") + chemin);
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("❌ Fichier introuvable."));
        return;
    }
    console(QStringLiteral("📁 Fichier existe, taille: %1 octets").arg(info.size()));
    // The dialog's second filter accepts every file, so the extension proves nothing; decoding the
    // file shows whether Qt can read it as an image.
    const QPixmap image(chemin);
    if (image.isNull()) {
        console(QStringLiteral("❌ Image invalide (pixmap null)"));
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("❌ Format d'image non supporté.\nUtilisez PNG, JPG ou JPEG."));
        return;
    }
    console(QStringLiteral("✅ Image valide, dimensions: %1x%2").arg(image.width()).arg(image.height()));
    set_logo(chemin);
    // Tells listeners about a choice that is not saved yet; parametres_sauvegardes is the signal
    // for a stored page.
    emit logo_choisi(chemin);
    boite::information(this, QStringLiteral("Logo chargé"),
                             QStringLiteral("✅ Logo chargé avec succès!\n\nN'oubliez pas de sauvegarder."));
}

// Resolves the path, checks the file and decodes it before touching the page, so an early return
// leaves the former logo, its path and the button as they were.
void EntrepriseWidget::set_logo(const QString& chemin)
{
    try {
        // The resolved path serves only to find and read the file. logo_path receives chemin
        // itself, which the comparison in set_parametres depends on.
        const QString resolu = identite::chemin_logo(chemin);
        if (!QFileInfo::exists(resolu)) {
            console(QStringLiteral("⚠️ Logo non trouvé: ") + resolu);
            return;
        }
        const QPixmap image(resolu);
        // A missing file is only logged, but a file that exists and cannot be decoded opens a
        // warning, which can therefore also appear while settings are being loaded.
        if (image.isNull()) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Format d'image non supporté"));
            return;
        }
        logo_path = chemin;
        for (QLabel* l : etiquettes_logo(logo_frame, logo_vide))
            l->deleteLater();
        logo_vide->hide();
        auto* etiquette = new QLabel(logo_frame);
        // The image is fitted into the square without distortion: a 400×200 logo becomes 110×55
        // and is centred by the label's alignment.
        etiquette->setPixmap(image.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        etiquette->setAlignment(Qt::AlignCenter);
        etiquette->setGeometry(5, 5, 110, 110);
        // A child widget created after its parent has been shown stays hidden until it is shown
        // explicitly.
        etiquette->show();
        btn_supprimer_logo->setEnabled(true);
    } catch (const std::exception& e) {
        // Turns the exception into a message here, since this method also runs inside slots and Qt
        // does not support exceptions that leave a slot.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
    }
}

// Forgets the path after a confirmation; the image file on disk is not touched, and the stored
// setting changes only with the next save.
void EntrepriseWidget::supprimer_logo()
{
    if (boite::question(this, QStringLiteral("Confirmation"), QStringLiteral("Supprimer le logo ?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    logo_path.clear();
    _update_logo_display();
    btn_supprimer_logo->setEnabled(false);
}

// Puts the frame back to its empty state, whatever logo_path holds: it never draws an image, which
// is the work of set_logo. Callers set the path and the button themselves.
void EntrepriseWidget::_update_logo_display()
{
    for (QLabel* l : etiquettes_logo(logo_frame, logo_vide))
        l->deleteLater();
    logo_vide->show();
}
