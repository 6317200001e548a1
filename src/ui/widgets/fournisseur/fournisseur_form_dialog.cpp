/*
 * Builds a frameless modal form that either creates a supplier or edits one, depending on whether
 * the constructor received a record. The constructor lays out the widgets, gives the two bottom
 * buttons their keys and, when editing, copies the record into the fields. Saving runs through
 * accept(), which validates the fields, collects them into a map and hands that map to a
 * controller created for that one save. A successful write emits a signal carrying the same map
 * and closes the dialog; a refused field or a failed write leaves it open with the text intact.
 */
#include "ui/widgets/fournisseur/fournisseur_form_dialog.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/controllers/fournisseur_controller.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/glisseur_fenetre.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace theme;

namespace fournisseur {

namespace {

// Reads each byte as one Latin-1 character, so it suits the plain theme constants passed here. A
// UTF-8 accent would come out as two wrong characters, which is why visible French text goes
// through QStringLiteral instead.
QString L(const char* c)
{
    return QLatin1String(c);
}

// Built on the first call and then shared by reference, so the string is assembled once however
// many fields use it. The focus rule trades padding for border to keep the text still: 10 + 1 px
// vertically becomes 9 + 2, and 12 + 1 px horizontally becomes 11 + 2.
const QString& INPUT_STYLE()
{
    // The markers are numbered by argument position, not by order of appearance: %6 stands before
    // %4 in the text but takes the sixth argument, TEXT_PRIMARY. Adding a colour means keeping
    // both lists in step.
    static const QString s =
        QStringLiteral("QLineEdit, QTextEdit { padding: 10px 12px; border: 1px solid %1; border-radius: 8px;"
                       " font-size: 13px; background-color: %2; selection-background-color: %3; selection-color: %6; }"
                       "QLineEdit:hover, QTextEdit:hover { border: 1px solid %4; }"
                       "QLineEdit:focus, QTextEdit:focus { border: 2px solid %5; padding: 9px 11px; }")
            .arg(L(BORDER_LIGHT), L(SURFACE_WHITE), teinte(L(PELVOR_BLUE), QStringLiteral("20")), L(TEXT_SECONDARY),
                 L(PELVOR_BLUE), L(TEXT_PRIMARY));
    return s;
}

// Only the resting colour follows the theme. The hover colour is a literal, repeated in
// show_error(), so a new PELVOR_ORANGE needs both literals revisited.
const QString& PRIMARY_BUTTON_STYLE()
{
    static const QString s =
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
                       " font-size: 13px; font-weight: 600; padding: 10px 20px; }"
                       "QPushButton:hover { background-color: #e68a00; }")
            .arg(L(PELVOR_ORANGE));
    return s;
}

const QString& SECONDARY_BUTTON_STYLE()
{
    static const QString s =
        QStringLiteral("QPushButton { background-color: white; color: %1; border: 1px solid %2; border-radius: 8px;"
                       " font-size: 13px; font-weight: 500; padding: 10px 20px; }"
                       "QPushButton:hover { background-color: %3; }")
            .arg(L(TEXT_PRIMARY), L(BORDER_LIGHT), L(BG_PRIMARY));
    return s;
}

} // namespace

// is_edit is computed from the parameter rather than from the member, so it doesn't depend on the
// order in which the members are declared.
FournisseurFormDialog::FournisseurFormDialog(QWidget* parent, const std::optional<Fournisseur>& fournisseur_)
    : QDialog(parent)
    , is_edit(fournisseur_.has_value())
    , fournisseur(fournisseur_)
{
    setWindowTitle(is_edit ? QStringLiteral("Modifier Fournisseur") : QStringLiteral("Nouveau Fournisseur"));
    // Without a native frame there is no system title bar or close button; the header built in
    // setup_ui() takes over both roles.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(520, 600);
    setModal(true);
    // Must come first: the two calls that follow dereference buttons and fields created here.
    setup_ui();
    setup_shortcuts();
    if (is_edit)
        set_fournisseur_data();
}

FournisseurFormDialog::~FournisseurFormDialog() = default;

void FournisseurFormDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* h = new QFrame(this);
    h->setObjectName(QStringLiteral("entete"));
    h->setFixedHeight(70);
    // The selector names the object, so the background and rounded corners stay on this frame and
    // don't spread to the child labels, which are QFrames too.
    h->setStyleSheet(QStringLiteral("QFrame#entete { background-color: %1; border-top-left-radius: 10px;"
                                    " border-top-right-radius: 10px; }")
                         .arg(L(PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {h, this});
    auto* hl = new QHBoxLayout(h);
    hl->setContentsMargins(20, 0, 20, 0);
    auto* icone_label = new QLabel(h);
    icone_label->setPixmap(icone(QStringLiteral("fa5s.building"), QStringLiteral("white")).pixmap(28, 28));
    // Mouse presses on the icon pass through to the header beneath it, so the label doesn't block
    // dragging. The title gets the same attribute; the close button doesn't, as it must receive
    // its clicks.
    icone_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titre =
        new QLabel(is_edit ? QStringLiteral("MODIFIER FOURNISSEUR") : QStringLiteral("NOUVEAU FOURNISSEUR"), h);
    titre->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 18px; font-weight: 600; letter-spacing: 0.5px; }"));
    titre->setAttribute(Qt::WA_TransparentForMouseEvents);
    hl->addWidget(icone_label);
    hl->addWidget(titre);
    hl->addStretch();
    btn_close = new QPushButton(h);
    btn_close->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_close->setFixedSize(35, 35);
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none;"
                                            " border-radius: 8px; }"
                                            "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    hl->addWidget(btn_close);
    main_layout->addWidget(h);

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("corps"));
    body->setStyleSheet(QStringLiteral("QFrame#corps { background-color: %1; border-bottom-left-radius: 10px;"
                                       " border-bottom-right-radius: 10px; }")
                            .arg(L(SURFACE_WHITE)));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(25, 25, 25, 20);
    bl->setSpacing(15);

    auto* form_frame = new QFrame(body);
    // This rule reaches every child widget, yet the inputs keep their borders because a style
    // sheet set on the widget itself wins over one inherited from a parent.
    form_frame->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    auto* form = new QFormLayout(form_frame);
    form->setVerticalSpacing(18);
    form->setHorizontalSpacing(20);
    form->setContentsMargins(0, 0, 0, 0);
    // Top alignment works with the 12 px top padding of the labels: the caption sits level with
    // the first line of text, even beside the taller address box.
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    const QString style_label =
        QStringLiteral("QLabel { font-weight: 600; color: %1; font-size: 13px; padding-top: 12px; }").arg(L(TEXT_PRIMARY));
    // Captures by reference, which holds because it is only called inside setup_ui(). The rows
    // appear in the order of the calls.
    auto ligne = [&](const QString& texte, QWidget* champ) {
        auto* l = new QLabel(texte, form_frame);
        l->setStyleSheet(style_label);
        champ->setStyleSheet(INPUT_STYLE());
        form->addRow(l, champ);
    };
    auto champ = [&](const QString& exemple) {
        auto* e = new QLineEdit(form_frame);
        e->setMinimumHeight(42);
        e->setPlaceholderText(QStringLiteral("Ex: ") + exemple);
        return e;
    };
    // Neutral samples: no real firm, person, number or address.
    nom_input = champ(QStringLiteral("SARL Exemple Distribution"));
    telephone_input = champ(QStringLiteral("+223 70 00 00 00"));
    contact_input = champ(QStringLiteral("M. Nom (nom du contact)"));
    email_input = champ(QStringLiteral("contact@exemple.com (optionnel)"));
    adresse_input = new QTextEdit(form_frame);
    adresse_input->setMaximumHeight(80);
    // Pasted formatting is dropped on entry, in line with get_fournisseur_data(), which reads the
    // address back as plain text.
    adresse_input->setAcceptRichText(false);
    // Tab moves on to the next widget instead of inserting a tab character into the address.
    adresse_input->setTabChangesFocus(true);
    adresse_input->setPlaceholderText(QStringLiteral("Adresse du fournisseur..."));
    ligne(QStringLiteral("🏢 Nom *"), nom_input);
    ligne(QStringLiteral("📞 Téléphone *"), telephone_input);
    ligne(QStringLiteral("👤 Contact"), contact_input);
    ligne(QStringLiteral("📧 Email"), email_input);
    ligne(QStringLiteral("📍 Adresse"), adresse_input);
    bl->addWidget(form_frame);

    auto* separateur = new QFrame(body);
    separateur->setFrameShape(QFrame::HLine);
    separateur->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; border: none; max-height: 1px; margin: 5px 0; }").arg(L(BORDER_LIGHT)));
    bl->addWidget(separateur);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(15);
    boutons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral(" Annuler"), body);
    btn_annuler->setIcon(icone(QStringLiteral("fa5s.times"), L(TEXT_SECONDARY)));
    btn_annuler->setFixedSize(130, 45);
    btn_annuler->setStyleSheet(SECONDARY_BUTTON_STYLE());
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_enregistrer = new QPushButton(QStringLiteral(" Enregistrer"), body);
    btn_enregistrer->setIcon(icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_enregistrer->setFixedSize(150, 45);
    btn_enregistrer->setStyleSheet(PRIMARY_BUTTON_STYLE());
    // Goes to the override below, not straight to QDialog::accept(), so a click can't close the
    // form before validation and saving.
    connect(btn_enregistrer, &QPushButton::clicked, this, &FournisseurFormDialog::accept);
    for (QPushButton* b : {btn_annuler, btn_enregistrer}) {
        b->setCursor(Qt::PointingHandCursor);
        boutons->addWidget(b);
    }
    bl->addLayout(boutons);
    main_layout->addWidget(body);
    nom_input->setFocus();
}

void FournisseurFormDialog::setup_shortcuts()
{
    // The buttons' own shortcuts: the keys do exactly what the clicks do.
    btn_enregistrer->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    // Shortcuts are set after the captions because QPushButton::setText() replaces or clears the
    // current shortcut. Changing a caption later would require setting its key again.
    btn_annuler->setShortcut(QKeySequence(QStringLiteral("Esc")));
}

// Fills the fields from the record held since construction and does nothing without one. The
// address uses setPlainText(), so characters such as < or & show as typed instead of being read as
// markup.
void FournisseurFormDialog::set_fournisseur_data()
{
    if (!fournisseur)
        return;
    inputs::montrer_le_debut(*nom_input, fournisseur->Nom_Fournisseur);
    inputs::montrer_le_debut(*telephone_input, fournisseur->Telephone);
    inputs::montrer_le_debut(*contact_input, fournisseur->Contact);
    inputs::montrer_le_debut(*email_input, fournisseur->Email);
    adresse_input->setPlainText(fournisseur->Adresse);
}

// Both validate() and accept() read the form through here, so the values checked are cleaned the
// same way as the values saved. The map carries no supplier ID.
QVariantMap FournisseurFormDialog::get_fournisseur_data() const
{
    return {
        {QStringLiteral("Nom_Fournisseur"), lire_texte(nom_input->text())},
        {QStringLiteral("Telephone"), lire_texte(telephone_input->text())},
        {QStringLiteral("Contact"), lire_texte(contact_input->text())},
        {QStringLiteral("Email"), lire_texte(email_input->text())},
        {QStringLiteral("Adresse"), lire_texte_long(adresse_input->toPlainText())},
    };
}

// Stops at the first missing field: with name and phone both empty, only the name message appears.
// Contact, email and address may stay empty. The keys must match those of get_fournisseur_data(),
// since an unknown key reads as an empty string and would block every save.
bool FournisseurFormDialog::validate()
{
    const QVariantMap data = get_fournisseur_data();
    if (data.value(QStringLiteral("Nom_Fournisseur")).toString().isEmpty()) {
        show_error(QStringLiteral("Champ requis"), QStringLiteral("Le nom du fournisseur est obligatoire"));
        return false;
    }
    if (data.value(QStringLiteral("Telephone")).toString().isEmpty()) {
        show_error(QStringLiteral("Champ requis"), QStringLiteral("Le téléphone est obligatoire"));
        return false;
    }
    return true;
}

// Blocks in exec() until the user closes the box, so validate() returns false only after the
// message has been read.
void FournisseurFormDialog::show_error(const QString& title, const boite::Phrase& message)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QMessageBox QLabel { color: %2; font-size: 13px; padding: 15px; }"
                                     "QPushButton { background-color: %3; color: white; border: none; border-radius: 6px;"
                                     " padding: 8px 20px; font-weight: 600; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(L(SURFACE_WHITE), L(TEXT_PRIMARY), L(PELVOR_ORANGE)));
    box.exec();
}

void FournisseurFormDialog::accept()
{
    if (!validate())
        return;
    const QVariantMap data = get_fournisseur_data();
    FournisseurController controller;   // one per save
    if (is_edit) {
        // Dereferencing the optional relies on is_edit having been set from that same optional.
        // The ID comes from the stored record, the other values from the form.
        if (controller.modifier_fournisseur(fournisseur->ID_Fournisseur, data)) {
            // Emitted before the dialog closes, so directly connected slots run while it is still
            // open. Receivers that need the supplier's ID must get it elsewhere.
            emit fournisseur_modifie(data);
            QDialog::accept();
        } else {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Échec de la modification"));
        }
        // Ends the edit path on success and failure alike; without it, an edit would go on to add
        // a second supplier.
        return;
    }
    if (controller.ajouter_fournisseur(data)) {
        emit fournisseur_ajoute(data);
        QDialog::accept();
    } else {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Échec de l'ajout"));
    }
}

} // namespace fournisseur
