/*
 * Builds the frameless new-expense form and turns its fields into one QVariantMap. The constructor
 * lays out the widgets, starts the fade-in, then puts shortcuts on the buttons, which must exist
 * by then. Saving runs through accept(): the checks, a snapshot of the fields in _pending_data,
 * the fade-out, and finally _emit_and_close(), which emits the snapshot and closes. reject()
 * empties _pending_data and cuts the animation off from the form, so both ways out share that
 * state and anim. Each new animation passes through remplacer_animation(), which leaves at most
 * one able to end the form.
 */
#include "ui/widgets/depense/depense_form_dialog.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "core/config/categories_depense.h"
#include "core/config/paiement_config.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include <QDateEdit>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

using namespace theme;

namespace {

// All six texts go into a single arg() call, which does not search inserted text for markers
// again, so a "%" in the icon's path stays as it is. min-height counts the content alone: with
// 12px of padding and a 1px border on both sides, a field stands 45 + 24 + 2 = 71 pixels high.
QString input_style()
{
    return QStringLiteral("QComboBox, QDateEdit, QDoubleSpinBox { padding: 12px 14px; border: 1px solid %1;"
                          " border-radius: 8px; font-size: 13px; background-color: %2;"
                          " selection-background-color: %3; min-height: 45px; }"
                          "QComboBox:hover, QDateEdit:hover, QDoubleSpinBox:hover { border: 1px solid %4; }"
                          "QComboBox:focus, QDateEdit:focus, QDoubleSpinBox:focus { border: 2px solid %5; }"
                          // Plain drop-down and step buttons inside the rounded border.
                          "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 30px; }"
                          "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { border: none; width: 18px; }"
                          "QComboBox::down-arrow, QDateEdit::down-arrow { image: url(%6); width: 10px; height: 10px;"
                          " margin-right: 12px; }")
        .arg(QLatin1String(BORDER_LIGHT), QLatin1String(SURFACE_WHITE), teinte(QLatin1String(PELVOR_BLUE), QStringLiteral("20")),
             QLatin1String(TEXT_SECONDARY), QLatin1String(PELVOR_BLUE), icon_path(QStringLiteral("fa5s.chevron-down")));
}

// The hover shade is a literal, not a theme colour: changing PELVOR_ORANGE leaves it as it is,
// here and in show_error().
QString primary_button_style()
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
                          " font-size: 13px; font-weight: 600; padding: 12px 24px; }"
                          "QPushButton:hover { background-color: #e68a00; }")
        .arg(QLatin1String(PELVOR_ORANGE));
}

QString secondary_button_style()
{
    return QStringLiteral("QPushButton { background-color: white; color: %1; border: 1px solid %2; border-radius: 8px;"
                          " font-size: 13px; font-weight: 500; padding: 12px 24px; }"
                          "QPushButton:hover { background-color: %3; }")
        .arg(QLatin1String(TEXT_PRIMARY), QLatin1String(BORDER_LIGHT), QLatin1String(BG_PRIMARY));
}

} // namespace

// A reference to the shared table, not a list of the form's own: a category added there appears in
// the form without a change here.
const QStringList& DepenseFormDialog::CATEGORIES()
{
    return categories_depense::CATEGORIES();
}

DepenseFormDialog::DepenseFormDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("➕ Nouvelle Dépense"));
    // This call replaces all the window flags, so Qt::Dialog is given again beside the frameless
    // one. Without a system title bar, the header built in setup_ui() has to supply the title and
    // the cross.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // The layout cannot grow the window: under the 70-pixel header the body has 510 pixels, 460
    // inside its margins, so another row in the form needs a larger height here.
    setFixedSize(480, 580);
    setModal(true);
    setup_ui();
    setup_animations();
    // Saved by " Enregistrer" or Ctrl+Return only: no button of the form is
    // a default one (ui/widgets/buttons/garde_entree.h), so a Return in a
    // field, or on the "✕" that has the keyboard at the opening, neither
    // saves nor drops what was typed.
    setup_shortcuts();
}

void DepenseFormDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* header = new QFrame;
    header->setFixedHeight(70);
    // QLabel derives from QFrame, so this rule also paints the background of the icon and the
    // title.
    header->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 10px;"
                                         " border-top-right-radius: 10px; }")
                              .arg(QLatin1String(PELVOR_BLUE)));
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(20, 0, 20, 0);
    auto* icon = new QLabel;
    icon->setPixmap(icone(QStringLiteral("fa5s.shopping-bag"), QStringLiteral("white")).pixmap(28, 28));
    header_layout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("NOUVELLE DÉPENSE"));
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: 600; letter-spacing: 0.5px; }"));
    header_layout->addWidget(title);
    header_layout->addStretch();
    btn_close = new QPushButton;
    btn_close->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_close->setFixedSize(32, 32);
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none;"
                                            " border-radius: 8px; }"
                                            "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    connect(btn_close, &QPushButton::clicked, this, &DepenseFormDialog::reject);
    header_layout->addWidget(btn_close);
    main_layout->addWidget(header);

    auto* body = new QFrame;
    body->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-bottom-left-radius: 10px;"
                                       " border-bottom-right-radius: 10px; }")
                            .arg(QLatin1String(SURFACE_WHITE)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(25, 25, 25, 25);
    body_layout->setSpacing(20);

    auto* form = new QWidget;
    auto* form_layout = new QFormLayout(form);
    form_layout->setVerticalSpacing(20);
    form_layout->setHorizontalSpacing(15);
    form_layout->setContentsMargins(0, 0, 0, 0);
    form_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString label_style =
        QStringLiteral("QLabel { font-weight: 600; color: %1; font-size: 13px; }").arg(QLatin1String(TEXT_PRIMARY));
    const QString style = input_style();
    // Adds one row to the form. The captures are references to locals of setup_ui(), so the lambda
    // must not be kept beyond this method.
    const auto ligne = [&](const QString& texte, QWidget* champ) {
        auto* label = new QLabel(texte);
        label->setStyleSheet(label_style);
        champ->setMinimumHeight(45);
        // The order matters: the style is set, then applied by ensurePolished(), and only then is
        // sizeHint() read below. Asked earlier, the hint would leave out the padding and border,
        // and the label would be shorter than its field.
        champ->setStyleSheet(style);
        // Centred on its field: the form puts a label at the top of its row.
        champ->ensurePolished();
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumHeight(champ->sizeHint().height());
        form_layout->addRow(label, champ);
    };

    categorie_input = new QComboBox;
    categorie_input->addItems(CATEGORIES());
    categorie_input->setEditable(false);
    ligne(QStringLiteral("🏷️ Catégorie"), categorie_input);

    montant_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant);
    // Zero is within the range, so the field itself accepts it; validate() is what refuses it.
    // With no decimals, the smallest amount that can be saved is 1.
    montant_input->setRange(0, 100'000'000);
    montant_input->setPrefix(QStringLiteral("FCFA "));
    montant_input->setDecimals(0);
    montant_input->setSingleStep(1000);
    montant_input->setAlignment(Qt::AlignRight);
    ligne(QStringLiteral("💰 Montant"), montant_input);

    date_input = new QDateEdit(QDate::currentDate());
    date_input->setCalendarPopup(true);
    // The month's name in French whatever the system locale.
    date_input->setLocale(QLocale(QLocale::French, QLocale::France));
    // For display only: the field shows "05 mars 2024" where get_depense_data() gives
    // "2024-03-05".
    date_input->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    ligne(QStringLiteral("📅 Date"), date_input);

    mode_input = new QComboBox;
    for (const auto& [code, label] : ModesPaiement::LABELS())
        mode_input->addItem(label, code);
    ligne(QStringLiteral("💳 Paiement"), mode_input);
    body_layout->addWidget(form);

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; max-height: 1px; margin: 10px 0; }").arg(QLatin1String(BORDER_LIGHT)));
    body_layout->addWidget(separator);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    btn_annuler = new QPushButton(QStringLiteral(" Annuler"));
    btn_annuler->setIcon(icone(QStringLiteral("fa5s.times"), QLatin1String(TEXT_SECONDARY)));
    btn_annuler->setFixedSize(130, 45);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(secondary_button_style());
    connect(btn_annuler, &QPushButton::clicked, this, &DepenseFormDialog::reject);
    buttons->addWidget(btn_annuler);
    btn_enregistrer = new QPushButton(QStringLiteral(" Enregistrer"));
    btn_enregistrer->setIcon(icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_enregistrer->setCursor(Qt::PointingHandCursor);
    btn_enregistrer->setStyleSheet(primary_button_style());
    fixer_taille_bouton(btn_enregistrer, {150, 45});
    connect(btn_enregistrer, &QPushButton::clicked, this, &DepenseFormDialog::accept);
    buttons->addWidget(btn_enregistrer);
    body_layout->addLayout(buttons);

    main_layout->addWidget(body);
}

// Makes `nouvelle` the current animation and retires the one before. Disconnecting comes before
// stop(), so nothing the old animation emits can reach the form, and deleteLater() leaves it alive
// until control is back in the event loop. The caller starts the new one.
void DepenseFormDialog::remplacer_animation(QPropertyAnimation* nouvelle)
{
    // The animation replaced never finishes: only the last one hands over.
    if (anim) {
        anim->disconnect(this);
        anim->stop();
        anim->deleteLater();
    }
    anim = nouvelle;
}

// The animation is a child of the dialog and starts with the default policy, which keeps it once
// it has ended. anim therefore still points to a live object after the fade-in, as
// remplacer_animation() and reject() need.
void DepenseFormDialog::setup_animations()
{
    auto* a = new QPropertyAnimation(this, "windowOpacity", this);
    a->setDuration(300);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setEasingCurve(QEasingCurve::OutCubic);
    remplacer_animation(a);
    a->start();
}

void DepenseFormDialog::setup_shortcuts()
{
    // A shortcut clicks its button, so keyboard and mouse take the same path through accept() or
    // reject(). QAbstractButton::setText() resets the shortcut, so a later change of text would
    // have to set it again.
    btn_enregistrer->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    btn_annuler->setShortcut(QKeySequence(QStringLiteral("Esc")));
}

// Reads the fields without checking them, so an amount of 0 is returned like any other. The mode's
// code is found from the label shown, and the description is derived from the category, as the
// form has no field for it.
QVariantMap DepenseFormDialog::get_depense_data() const
{
    const QString mode = ModesPaiement::mode_from_label(mode_input->currentText());
    const QString categorie = categorie_input->currentText();
    QVariantMap data;
    data.insert(QStringLiteral("beneficiaire"), QString(QLatin1String("")));
    data.insert(QStringLiteral("categorie"), categorie);
    data.insert(QStringLiteral("description"), categories_depense::description_auto(categorie));
    data.insert(QStringLiteral("montant"), montant_input->value());
    data.insert(QStringLiteral("date"), date_input->date().toString(QStringLiteral("yyyy-MM-dd")));
    data.insert(QStringLiteral("mode_paiement"), mode);
    return data;
}

// Only the amount can be refused here: the category and the mode come from lists that cannot be
// typed into, and QDateEdit holds a valid date. An amount of 0 shows the error and gives false; 1
// gives true.
bool DepenseFormDialog::validate()
{
    const QVariantMap data = get_depense_data();
    if (data.value(QStringLiteral("montant")).toDouble() <= 0) {
        show_error(QStringLiteral("Montant invalide"), QStringLiteral("Le montant doit être supérieur à 0"));
        return false;
    }
    return true;
}

// exec() blocks until the box is closed, so validate() returns its false only after the user has
// answered.
void DepenseFormDialog::show_error(const QString& title, const boite::Phrase& message)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QMessageBox QLabel { color: %2; font-size: 13px; padding: 15px; }"
                                     "QPushButton { background-color: %3; color: white; border: none;"
                                     " border-radius: 6px; padding: 8px 20px; font-weight: 600; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(QLatin1String(SURFACE_WHITE), QLatin1String(TEXT_PRIMARY), QLatin1String(PELVOR_ORANGE)));
    box.exec();
}

// Both checks come before any change of state: a refusal leaves the form open, with its entries
// kept and nothing pending.
void DepenseFormDialog::accept()
{
    if (!inputs::champs_lisibles(this, {montant_input}))
        return;
    if (!validate())
        return;
    // The snapshot is taken before the fade, so a field edited during those 200 ms does not alter
    // what is emitted. A second save in that time takes a new snapshot and restarts the fade; the
    // first one's ending is disconnected, so there is still a single emission.
    _pending_data = get_depense_data();
    auto* a = new QPropertyAnimation(this, "windowOpacity", this);
    a->setDuration(200);
    a->setStartValue(1.0);
    a->setEndValue(0.0);
    remplacer_animation(a);
    connect(a, &QPropertyAnimation::finished, this, &DepenseFormDialog::_emit_and_close);
    a->start();
}

void DepenseFormDialog::reject()
{
    // A cancellation during the fade-out drops the pending expense.
    _pending_data.reset();
    // Without this, a fade-out still running would reach _emit_and_close() after the cancellation
    // and close the dialog a second time, as accepted.
    if (anim)
        anim->disconnect(this);
    QDialog::reject();
}

void DepenseFormDialog::_emit_and_close()
{
    if (_pending_data) {
        // Copied and cleared before the signal: while the receivers run, en_attente() is already
        // false, and coming back into this method would emit nothing more.
        const QVariantMap data = *_pending_data;
        _pending_data.reset();
        emit depense_ajoutee(data);
    }
    // The base version is named on purpose: a plain accept() would call the override, which checks
    // the fields and starts another fade instead of closing.
    QDialog::accept();
}
