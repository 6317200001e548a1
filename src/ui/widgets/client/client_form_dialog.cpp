/*
 * Builds a frameless modal form, checks what was typed and hands it to a controller as a map keyed
 * by field name. The constructor lays out the widgets, ties the shortcuts to the buttons and, when
 * it was given a customer, fills the fields from it. Saving goes through accept, which runs
 * validate, reads the fields again with get_client_data, then calls the modify or the add method
 * of the controller according to is_edit. The window closes after a successful write, just after
 * the matching signal; a refusal leaves it open. The three style functions in client_form serve
 * the fields and buttons here and are exposed to other code through the header.
 */
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/glisseur_fenetre.h"

#include "ui/theme/icone.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace theme;

namespace {

// Used both as the placeholder of the telephone field and in the format error, so the two hints
// agree. It passes the check in validate through its 223 prefix.
const QString kTelephoneExemple = QStringLiteral("+223 70 00 00 00");
// The short form quoted in the format error. It passes the check in validate by length: eight
// digits once the spaces are removed.
const QString kTelephoneNational = QStringLiteral("70 00 00 00");

// Turns a theme colour constant into a QString that arg can take. The bytes are read as Latin-1,
// which suits plain ASCII colour codes but not accented UTF-8 text.
QString L(const char* c)
{
    return QLatin1String(c);
}

} // namespace

namespace client_form {

// The sheet is built at the first call and the same string is returned by reference afterwards, so
// the colours are those read at that moment.
const QString& INPUT_STYLE()
{
    // On focus the border grows from 1px to 2px while the padding shrinks from 12px 14px to 11px
    // 13px. The sums stay 13 and 15, so the text doesn't shift when a field gains focus; change
    // border and padding together. The arguments are matched by number, not by place in the text,
    // which is why %6 can come before %4.
    static const QString s =
        QStringLiteral("QLineEdit, QTextEdit { padding: 12px 14px; border: 1px solid %1; border-radius: 12px;"
                       " font-size: 13px; background-color: %2; selection-background-color: %3; selection-color: %6; }"
                       "QLineEdit:hover, QTextEdit:hover { border: 1px solid %4; }"
                       "QLineEdit:focus, QTextEdit:focus { border: 2px solid %5; padding: 11px 13px; }")
            .arg(L(BORDER_LIGHT), L(SURFACE_WHITE), teinte(L(PELVOR_BLUE), QStringLiteral("20")), L(TEXT_SECONDARY),
                 L(PELVOR_BLUE), L(TEXT_PRIMARY));
    return s;
}

const QString& PRIMARY_BUTTON_STYLE()
{
    // The hover colour is written out and not derived from the theme's orange, so a change of that
    // orange must be carried here by hand, and in show_error, which repeats the same value.
    static const QString s =
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 12px;"
                       " font-size: 13px; font-weight: 600; padding: 12px 24px; }"
                       "QPushButton:hover { background-color: #e68a00; }")
            .arg(L(PELVOR_ORANGE));
    return s;
}

const QString& SECONDARY_BUTTON_STYLE()
{
    // Has a 1px border where the primary style has none, and marks hovering with the page
    // background colour instead of a darker shade.
    static const QString s =
        QStringLiteral("QPushButton { background-color: white; color: %1; border: 1px solid %2; border-radius: 12px;"
                       " font-size: 13px; font-weight: 500; padding: 12px 24px; }"
                       "QPushButton:hover { background-color: %3; }")
            .arg(L(TEXT_PRIMARY), L(BORDER_LIGHT), L(BG_PRIMARY));
    return s;
}

} // namespace client_form

// A customer in the argument means edit mode, none means creation. is_edit and the stored copy are
// set from the same argument, so they agree, and accept relies on that when it dereferences client
// in edit mode; don't change is_edit afterwards.
ClientFormDialog::ClientFormDialog(QWidget* parent, const std::optional<Client>& client_)
    : QDialog(parent)
    , is_edit(client_.has_value())
    , client(client_)
    , controller(std::make_unique<ClientController>())
{
    setWindowTitle(is_edit ? QStringLiteral("Modifier Client") : QStringLiteral("Nouveau Client"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(520, 600);
    setModal(true);
    // The order matters: setup_ui creates the buttons that setup_shortcuts uses and the fields
    // that set_client_data fills. is_edit is already set, because setup_ui picks the title and
    // icon from it.
    setup_ui();
    setup_shortcuts();
    if (is_edit)
        set_client_data();
}

ClientFormDialog::~ClientFormDialog() = default;

void ClientFormDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* h = new QFrame(this);
    header = h;
    h->setFixedHeight(70);
    h->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 5px;"
                                    " border-top-right-radius: 5px; }")
                         .arg(L(PELVOR_BLUE)));
    // A frameless window has no system title bar to drag, so the header frame takes that part.
    glisseur = new GlisseurFenetre(this, {h, this});
    auto* hl = new QHBoxLayout(h);
    hl->setContentsMargins(20, 10, 20, 10);
    auto* icone_label = new QLabel(h);
    icone_label->setPixmap(
        icone(is_edit ? QStringLiteral("fa5s.edit") : QStringLiteral("fa5s.user-circle"), QStringLiteral("white"))
            .pixmap(30, 30));
    // Lets mouse events on the icon pass to the header underneath, so a drag can start there too.
    // The title label gets the same attribute.
    icone_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* titre = new QLabel(is_edit ? QStringLiteral("MODIFIER CLIENT") : QStringLiteral("NOUVEAU CLIENT"), h);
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
                                            " border-radius: 5px; }"
                                            "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    // Goes straight to reject, so nothing is validated or saved.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    hl->addWidget(btn_close);
    main_layout->addWidget(h);

    auto* body = new QFrame(this);
    body->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-bottom-left-radius: 5px;"
                                       " border-bottom-right-radius: 5px; }")
                            .arg(L(SURFACE_WHITE)));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(25, 25, 25, 20);
    bl->setSpacing(15);

    auto* form_frame = new QFrame(body);
    form_frame->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    auto* form = new QFormLayout(form_frame);
    form->setVerticalSpacing(18);
    form->setHorizontalSpacing(20);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

    const QString style_label =
        QStringLiteral("QLabel { font-weight: 600; color: %1; font-size: 13px; padding-top: 12px; }").arg(L(TEXT_PRIMARY));
    // Adds one labelled row with the shared field style. setStyleSheet replaces the field's
    // previous sheet, so a style given to a field before this call would be lost.
    auto ligne = [&](const QString& texte, QWidget* champ) {
        auto* l = new QLabel(texte, form_frame);
        l->setStyleSheet(style_label);
        champ->setStyleSheet(client_form::INPUT_STYLE());
        form->addRow(l, champ);
    };
    nom_input = new QLineEdit(form_frame);
    nom_input->setMinimumHeight(45);
    nom_input->setPlaceholderText(QStringLiteral("Ex: Prénom Nom"));
    telephone_input = new QLineEdit(form_frame);
    telephone_input->setMinimumHeight(45);
    telephone_input->setPlaceholderText(QStringLiteral("Ex: ") + kTelephoneExemple);
    email_input = new QLineEdit(form_frame);
    email_input->setMinimumHeight(45);
    email_input->setPlaceholderText(QStringLiteral("Ex: nom@exemple.com (optionnel)"));
    adresse_input = new QTextEdit(form_frame);
    adresse_input->setMaximumHeight(100);
    // Pasted formatted text comes in as plain text, which matches get_client_data reading the
    // field with toPlainText.
    adresse_input->setAcceptRichText(false);
    // Without this, Tab would insert a tab character and the keyboard user would be stuck in the
    // address field instead of moving on.
    adresse_input->setTabChangesFocus(true);
    adresse_input->setPlaceholderText(QStringLiteral("Adresse complète du client..."));
    ligne(QStringLiteral("👤 Nom *"), nom_input);
    ligne(QStringLiteral("📞 Téléphone *"), telephone_input);
    ligne(QStringLiteral("📧 Email"), email_input);
    ligne(QStringLiteral("📍 Adresse"), adresse_input);
    bl->addWidget(form_frame);

    auto* separateur = new QFrame(body);
    separateur->setFrameShape(QFrame::HLine);
    separateur->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; max-height: 1px; margin: 5px 0; }").arg(L(BORDER_LIGHT)));
    bl->addWidget(separateur);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(15);
    boutons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral(" Annuler"), body);
    btn_annuler->setIcon(icone(QStringLiteral("fa5s.times"), L(TEXT_SECONDARY)));
    btn_annuler->setFixedSize(130, 45);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(client_form::SECONDARY_BUTTON_STYLE());
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_enregistrer = new QPushButton(QStringLiteral(" Enregistrer"), body);
    btn_enregistrer->setIcon(icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_enregistrer->setFixedSize(150, 45);
    btn_enregistrer->setCursor(Qt::PointingHandCursor);
    btn_enregistrer->setStyleSheet(client_form::PRIMARY_BUTTON_STYLE());
    // Connected to the override in this class, so a click validates and writes before the window
    // can close.
    connect(btn_enregistrer, &QPushButton::clicked, this, &ClientFormDialog::accept);
    boutons->addWidget(btn_annuler);
    boutons->addWidget(btn_enregistrer);
    bl->addLayout(boutons);
    main_layout->addWidget(body);
    // The window isn't shown yet; Qt remembers the request and the cursor is in the name field
    // when it opens.
    nom_input->setFocus();
}

void ClientFormDialog::setup_shortcuts()
{
    // The buttons' own shortcuts: Ctrl+Return saves and Esc cancels exactly
    // as the clicks do (the save validates first).
    btn_enregistrer->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    btn_annuler->setShortcut(QKeySequence(QStringLiteral("Esc")));
}

// Copies the stored customer into the fields, for edit mode. It needs the widgets made by
// setup_ui.
void ClientFormDialog::set_client_data()
{
    if (!client)
        return;
    inputs::montrer_le_debut(*nom_input, client->Nom);
    inputs::montrer_le_debut(*telephone_input, client->Telephone);
    inputs::montrer_le_debut(*email_input, client->Email);
    // Set as plain text, so an address holding characters such as < or & is shown as stored and
    // not read as markup.
    adresse_input->setPlainText(client->Adresse);
}

// Reads the widgets anew at each call and keeps no copy. The keys must match those validate looks
// up: a misspelt key would read there as an empty string and be reported as an empty field.
QVariantMap ClientFormDialog::get_client_data() const
{
    return {
        {QStringLiteral("Nom"), lire_texte(nom_input->text())},
        {QStringLiteral("Telephone"), lire_texte(telephone_input->text())},
        {QStringLiteral("Email"), lire_texte(email_input->text())},
        {QStringLiteral("Adresse"), lire_texte_long(adresse_input->toPlainText())},
    };
}

// Checks name, e-mail, then telephone, and stops at the first failure, so the user sees one
// message at a time. It works on the cleaned values of get_client_data, so a name made of spaces
// counts as empty.
bool ClientFormDialog::validate()
{
    const QVariantMap data = get_client_data();
    if (data.value(QStringLiteral("Nom")).toString().isEmpty()) {
        show_error(QStringLiteral("Champ requis"), QStringLiteral("Le nom du client est obligatoire"));
        return false;
    }
    // Said before the database's own rule refuses it, the values kept.
    if (!Client::email_accepte(data.value(QStringLiteral("Email")).toString())) {
        show_error(QStringLiteral("Format invalide"), QStringLiteral("Adresse e-mail invalide"));
        return false;
    }
    // A working copy: the separators are removed from it for the check alone, and the number is
    // saved with the spacing the user typed.
    QString tel = data.value(QStringLiteral("Telephone")).toString();
    if (tel.isEmpty()) {
        show_error(QStringLiteral("Champ requis"), QStringLiteral("Le téléphone est obligatoire"));
        return false;
    }
    tel.remove(QLatin1Char(' ')).remove(QLatin1Char('+')).remove(QLatin1Char('-'));
    // The length test applies to numbers without the 223 prefix. For example +223 70 00 00 00
    // becomes 22370000000 and passes by prefix, 70 00 00 00 becomes 70000000 and passes with eight
    // characters, while 70 00 00 becomes 700000 and is refused with six.
    if (!tel.startsWith(QLatin1String("223")) && tel.size() < 8) {
        show_error(QStringLiteral("Format invalide"), QStringLiteral("Format téléphone Mali attendu:\nEx: ") +
                                                          kTelephoneExemple + QStringLiteral("\nou: ") +
                                                          kTelephoneNational);
        return false;
    }
    return true;
}

// Blocks until the user dismisses the box, so validate returns false only after the message has
// been read. The box lives on the stack and is gone when the method returns.
void ClientFormDialog::show_error(const QString& title, const boite::Phrase& message)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QMessageBox QLabel { color: %2; font-size: 13px; padding: 15px; }"
                                     "QPushButton { background-color: %3; color: white; border: none; border-radius: 8px;"
                                     " padding: 8px 20px; font-weight: 600; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(L(SURFACE_WHITE), L(TEXT_PRIMARY), L(PELVOR_ORANGE)));
    box.exec();
}

// Replaces the QDialog slot, so whatever triggers accept on this dialog goes through validation
// and the write first.
void ClientFormDialog::accept()
{
    // validate has already told the user why, so there is nothing to add here.
    if (!validate())
        return;
    const QVariantMap data = get_client_data();
    if (is_edit) {
        if (controller->modifier_client(client->ID_Client, data)) {
            // The signal goes out while the dialog is still open, and carries the cleaned form
            // data, not a customer read back from the database.
            emit client_modifie(data);
            // The base version is named explicitly: a bare accept() would call this override again
            // and save a second time.
            QDialog::accept();
        } else {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Échec de la modification"));
        }
        // Ends edit mode whether the write worked or not, so a failed change never falls through
        // to the creation below.
        return;
    }
    if (controller->ajouter_client(data)) {
        emit client_ajoute(data);
        QDialog::accept();
    } else {
        // The dialog isn't closed here, so the fields keep their text and the user can try again.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Échec de l'ajout"));
    }
}

