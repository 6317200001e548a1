/*
 * Builds the invoice numbering form, previews the numbers and a sample PDF, and loads, checks and
 * stores the three numbering settings. Each edit of the prefix, the start number or the date
 * option refreshes the example label, and regle_numero formats the number for that label, the test
 * list and the PDF alike. Testing and saving first go through avertir_si_refus, which shows the
 * reason given by valider_parametres and stops them; the PDF preview skips that check. After a
 * successful save the values are loaded back into the fields before the signal is sent.
 */
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include "core/controllers/parametres/base_controller.h"
#include "core/platform/console.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/widgets/parametres/choix_modele_reportlab.h"
#include "ui/theme/icone.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// These constants are written as # and six digits because teinte appends two alpha digits to them;
// a colour name or a value that already has an alpha would not fit that form.
const char PELVOR_BLUE[] = "#004a8d";
const char PELVOR_ORANGE[] = "#ff9900";
const char PELVOR_GREEN[] = "#70c9a0";

// The colour followed by two alpha digits, written as rgba() so that Qt
// reads the alpha last, as meant ("#ff990008" is a faint orange).
QString teinte(const char* couleur, const char* alpha)
{
    return theme::teinte(QString::fromLatin1(couleur), QString::fromLatin1(alpha));
}

} // namespace

// Characters that Windows does not allow in file names. Their order matters a little:
// valider_parametres reports the first one of this list that the prefix contains. The string is
// built once, on the first call.
const QString& FacturationWidget::INTERDITS()
{
    static const QString t = QStringLiteral("/\\:*?\"<>|");
    return t;
}

// Joins prefix, optional date and padded number with dashes. With prefix FAC, number 12 and 7
// March 2025, the result is FAC-20250307-0012 with the date and FAC-0012 without it. The day is
// passed in, so a caller that needs several numbers can use the same date for all of them. The
// prefix is used as given; an empty one must be replaced by the caller.
QString FacturationWidget::regle_numero(const QString& prefixe, qint64 numero, bool avec_date, const QDate& jour)
{
    const QString date = avec_date ? jour.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') : QString();
    // The padding sets a minimum width and cuts nothing: 12345 stays 12345. For a negative number
    // the sign counts as one of the four characters, so -5 gives -005.
    const QString chiffres = numero < 0 ? QLatin1Char('-') + QString::number(-numero).rightJustified(3, QLatin1Char('0'))
                                        : QString::number(numero).rightJustified(4, QLatin1Char('0'));
    return prefixe + QLatin1Char('-') + date + chiffres;
}

FacturationWidget::FacturationWidget(QWidget* parent) : QWidget(parent)
{
    init_ui();
}

// The groups are created in the order in which they appear, and creating them also sets the member
// pointers that the other methods use without null checks.
void FacturationWidget::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);

    auto* entete = new QHBoxLayout;
    auto* icone_label = new QLabel;
    icone_label->setPixmap(theme::icone(QStringLiteral("fa5s.file-invoice"), QString::fromLatin1(PELVOR_BLUE)).pixmap(24, 24));
    entete->addWidget(icone_label);
    auto* titre = new QLabel(QStringLiteral("PARAMÈTRES FACTURATION"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: 600; color: %1; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    entete->addWidget(titre);
    entete->addStretch();
    layout->addLayout(entete);

    layout->addWidget(_create_numerotation_group());
    layout->addWidget(_create_modele_group());
    layout->addWidget(_create_info_group());

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(10);
    btn_test = new QPushButton(theme::icone(QStringLiteral("fa5s.vial"), QString::fromLatin1(PELVOR_BLUE)), QStringLiteral(" Tester"));
    btn_test->setFixedHeight(40);
    btn_test->setCursor(Qt::PointingHandCursor);
    // %1 occurs twice, as text and as border colour, and a single argument fills both places; %2
    // is the tinted hover background.
    btn_test->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 6px;"
                                           " padding: 0 15px; font-size: 12px; font-weight: 500; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(QString::fromLatin1(PELVOR_BLUE), teinte(PELVOR_BLUE, "10")));
    connect(btn_test, &QPushButton::clicked, this, &FacturationWidget::tester_numerotation);
    boutons->addWidget(btn_test);
    boutons->addStretch();
    btn_sauvegarder = new QPushButton(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")), QStringLiteral(" Sauvegarder"));
    btn_sauvegarder->setFixedHeight(40);
    btn_sauvegarder->setCursor(Qt::PointingHandCursor);
    btn_sauvegarder->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                                  " padding: 0 20px; font-size: 12px; font-weight: 600; }"
                                                  "QPushButton:hover { background: #059669; }")
                                       .arg(QString::fromLatin1(PELVOR_GREEN)));
    connect(btn_sauvegarder, &QPushButton::clicked, this, &FacturationWidget::sauvegarder_parametres);
    boutons->addWidget(btn_sauvegarder);
    layout->addLayout(boutons);
    layout->addStretch();
}

// Returns the frame without a parent; init_ui adds it to its layout, which makes the page its
// owner. The same holds for the two other groups.
QFrame* FacturationWidget::_create_numerotation_group()
{
    auto* group = new QFrame;
    group->setObjectName(QStringLiteral("groupe_numerotation"));
    // The selector carries the object name because QLabel derives from QFrame; without the name,
    // the labels inside would get the border and rounded corners too.
    group->setStyleSheet(QStringLiteral("QFrame#groupe_numerotation { background: #ffffff; border: 1px solid #e2e8f0; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(12);
    auto* titre = new QLabel(QStringLiteral("🔢 Numérotation"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: 600; color: %1; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    layout->addWidget(titre);

    auto* apercu = new QFrame;
    apercu->setObjectName(QStringLiteral("apercu_numero"));
    apercu->setStyleSheet(QStringLiteral("QFrame#apercu_numero { background: %1; border: 1px dashed %2; border-radius: 8px; }")
                              .arg(teinte(PELVOR_BLUE, "08"), teinte(PELVOR_BLUE, "40")));
    auto* apercu_layout = new QHBoxLayout(apercu);
    apercu_layout->setContentsMargins(12, 10, 12, 10);
    auto* apercu_label = new QLabel(QStringLiteral("Prochain n°:"));
    apercu_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 12px; }"));
    apercu_layout->addWidget(apercu_label);
    // This text is what regle_numero gives for the starting state: prefix FAC, number 1 and no
    // date. The signals that refresh the label are connected only at the end of this method.
    exemple_numero = new QLabel(QStringLiteral("FAC-0001"));
    exemple_numero->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: 700; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    apercu_layout->addWidget(exemple_numero);
    apercu_layout->addStretch();
    layout->addWidget(apercu);

    auto* form = new QWidget;
    auto* form_layout = new QHBoxLayout(form);
    form_layout->setContentsMargins(0, 5, 0, 5);
    form_layout->setSpacing(10);
    // Stacks a caption over its field and adds the pair as the next column, so the columns stand
    // in the order of the calls. The fields become children of the form through its layout.
    const auto colonne = [&](const QString& legende, QWidget* champ) {
        auto* c = new QVBoxLayout;
        c->setSpacing(2);
        c->addWidget(new QLabel(legende), 0, Qt::AlignLeft);
        c->addWidget(champ);
        form_layout->addLayout(c);
    };
    prefixe_facture = new QLineEdit;
    prefixe_facture->setPlaceholderText(QStringLiteral("FAC"));
    prefixe_facture->setMaxLength(10);
    prefixe_facture->setFixedSize(100, 36);
    prefixe_facture->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #e2e8f0; border-radius: 6px; padding: 0 8px; font-size: 13px; }"
                                                  "QLineEdit:focus { border: 2px solid %1; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    colonne(QStringLiteral("Préfixe"), prefixe_facture);
    // The field holds a double, so its value is converted to qint64 wherever it is read; with zero
    // decimals the conversion drops no fraction.
    prochain_numero_facture = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite);
    prochain_numero_facture->setDecimals(0);
    // set_parametres clamps a loaded number to these same bounds, so a change to one must be made
    // in the other.
    prochain_numero_facture->setRange(1, 999999);
    prochain_numero_facture->setValue(1);
    prochain_numero_facture->setFixedSize(100, 36);
    prochain_numero_facture->setStyleSheet(QStringLiteral("QDoubleSpinBox { border: 1px solid #e2e8f0; border-radius: 6px; padding: 0 8px; font-size: 13px; }"
                                                          "QSpinBox:focus { border: 2px solid %1; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    colonne(QStringLiteral("Début"), prochain_numero_facture);
    inclure_date_numero = new QCheckBox(QStringLiteral("Inclure date"));
    inclure_date_numero->setStyleSheet(QStringLiteral("QCheckBox { color: #1e293b; font-size: 12px; }"
                                                      "QCheckBox::indicator { width: 18px; height: 18px; border: 1px solid #cbd5e1;"
                                                      " border-radius: 3px; background: white; }"
                                                      "QCheckBox::indicator:checked { background: #004a8d; border-color: #004a8d; }"));
    colonne(QStringLiteral("Option"), inclure_date_numero);
    form_layout->addStretch();
    layout->addWidget(form);

    // Connected after the three fields and the label exist, since the slot reads all of them. It
    // takes no argument, so Qt drops the values that these signals carry.
    connect(prefixe_facture, &QLineEdit::textChanged, this, &FacturationWidget::mettre_a_jour_exemple);
    connect(prochain_numero_facture, &QDoubleSpinBox::valueChanged, this, &FacturationWidget::mettre_a_jour_exemple);
    connect(inclure_date_numero, &QCheckBox::stateChanged, this, &FacturationWidget::mettre_a_jour_exemple);
    return group;
}

QFrame* FacturationWidget::_create_modele_group()
{
    auto* group = new QFrame;
    group->setObjectName(QStringLiteral("groupe_modele"));
    group->setStyleSheet(QStringLiteral("QFrame#groupe_modele { background: #ffffff; border: 1px solid #e2e8f0; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(12);
    auto* titre = new QLabel(QStringLiteral("🎨 Modèle de facture"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: 600; color: %1; }").arg(QString::fromLatin1(PELVOR_BLUE)));
    layout->addWidget(titre);
    modele_widget = new ChoixModeleReportLabWidget;
    connect(modele_widget, &ChoixModeleReportLabWidget::modele_change, this, &FacturationWidget::on_modele_change);
    layout->addWidget(modele_widget);
    auto* rangee = new QHBoxLayout;
    auto* bouton = new QPushButton(theme::icone(QStringLiteral("fa5s.eye"), QStringLiteral("white")), QStringLiteral("  Aperçu PDF"));
    // The button is a local variable and no member points to it, so the object name is the way to
    // find it from outside this method.
    bouton->setObjectName(QStringLiteral("btn_apercu_facture"));
    bouton->setFixedHeight(38);
    bouton->setCursor(Qt::PointingHandCursor);
    bouton->setStyleSheet(QStringLiteral("QPushButton { background: #9C27B0; color: white; border: none; border-radius: 6px;"
                                         " padding: 0 15px; font-size: 12px; font-weight: 500; }"
                                         "QPushButton:hover { background: #7B1FA2; }"));
    connect(bouton, &QPushButton::clicked, this, &FacturationWidget::afficher_apercu_facture);
    rangee->addWidget(bouton);
    rangee->addStretch();
    layout->addLayout(rangee);
    return group;
}

// Only logs the change. The choice itself stays in modele_widget, where the preview asks for it,
// and get_parametres has no entry for it.
void FacturationWidget::on_modele_change(const QString& modele_id)
{
    platform::console(QStringLiteral("✅ Modèle: ") + modele_id);
}

// Makes a sample invoice from the values now in the fields, saved or not, and the selected model.
// It stores nothing and does not advance the number.
void FacturationWidget::afficher_apercu_facture()
{
    try {
        QString p = lire_texte(prefixe_facture->text());
        if (p.isEmpty())
            p = QStringLiteral("FAC");
        DonneesModele d;
        d.numero = regle_numero(p, qint64(prochain_numero_facture->value()), inclure_date_numero->isChecked(), QDate::currentDate());
        d.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        d.client_nom = QStringLiteral("Client Test");
        d.client_tel = QStringLiteral("66 55 44 33");
        // The total is written by hand and must match the lines below: 3 × 5000 + 2 × 7500 + 5 ×
        // 1500 = 15000 + 15000 + 7500 = 37500. A change to a line has to be carried into its own
        // amount and into this sum.
        d.total = 37500;
        d.lignes = {{QStringLiteral("Riz 5kg"), 3, 5000, 15000},
                    {QStringLiteral("Huile 2L"), 2, 7500, 15000},
                    {QStringLiteral("Sucre 1kg"), 5, 1500, 7500}};
        const QString chemin = apercus::generer(modele_widget->get_modele(), d);
        // An empty path means that no PDF was made, so there is nothing to open; errors thrown as
        // exceptions end in the handler below.
        if (chemin.isEmpty()) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("❌ Échec génération"));
            return;
        }
        boite::information(this, QStringLiteral("Aperçu"), QStringLiteral("✅ PDF généré"));
        modele_widget->ouvrir_fichier(chemin);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QString::fromUtf8(e.what()));
    }
}

QFrame* FacturationWidget::_create_info_group()
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("info_facturation"));
    frame->setStyleSheet(QStringLiteral("QFrame#info_facturation { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(teinte(PELVOR_ORANGE, "08"), teinte(PELVOR_ORANGE, "30")));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* icone_label = new QLabel;
    icone_label->setPixmap(theme::icone(QStringLiteral("fa5s.info-circle"), QString::fromLatin1(PELVOR_ORANGE)).pixmap(18, 18));
    layout->addWidget(icone_label);
    auto* texte = new QLabel(QStringLiteral("Le numéro s'incrémente automatiquement après chaque facture"));
    texte->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    texte->setWordWrap(true);
    // The stretch factor gives the text all the width left beside the icon, and the word wrap lets
    // it break when the page is narrow.
    layout->addWidget(texte, 1);
    return frame;
}

// Loads the settings while tolerating missing or badly formed values: the number ends up between 1
// and 999999 and the date option defaults to off. sauvegarder_parametres also uses it to show what
// was stored.
void FacturationWidget::set_parametres(const QVariantMap& params)
{
    // A missing key gives FAC, but a key stored with an empty value leaves the prefix empty; that
    // is why contains() is tested instead of the text.
    inputs::montrer_le_debut(*prefixe_facture, params.contains(QStringLiteral("prefixe_facture"))
                                                   ? params.value(QStringLiteral("prefixe_facture")).toString()
                                                   : QStringLiteral("FAC"));
    const QVariant n = params.value(QStringLiteral("prochain_numero_facture"));
    qint64 numero = 1;
    if (!parametres::est_absent(n) && !n.toString().isEmpty()) {
        bool ok = false;
        // The number may arrive as text, so it is read as a whole number first and as a decimal
        // only if that fails: " 42 " gives 42, "12.7" gives 12, and "abc" falls back to 1.
        numero = n.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            const double x = n.toString().trimmed().toDouble(&ok);
            numero = ok ? qint64(x) : 1;
        }
        // Zero can come from "0" or from a decimal such as "0.5" once its fraction is cut;
        // numbering starts at 1.
        if (numero == 0)
            numero = 1;
    }
    // The clamp is done on 64 bits before the conversion to int, so a large stored value becomes
    // 999999 instead of overflowing; a negative one becomes 1.
    prochain_numero_facture->setValue(int(std::clamp<qint64>(numero, 1, 999999)));
    const QVariant d = params.value(QStringLiteral("inclure_date_numero"));
    // Accepts a real boolean or the exact text "True". Other values, including "true", the integer
    // 1 and a missing key, leave the box unchecked.
    inclure_date_numero->setChecked(d.typeId() == QMetaType::Bool ? d.toBool() : d.toString() == QLatin1String("True"));
    // The fields signal only when their value changes, so loading the same values would not
    // refresh the label; this call does so in each case, and also picks up the current date.
    mettre_a_jour_exemple();
}

// Returns the prefix as text, the number as qint64 and the option as a boolean. set_parametres
// recognises the boolean by its type, so the map can be passed straight back to it.
QVariantMap FacturationWidget::get_parametres() const
{
    return {{QStringLiteral("prefixe_facture"), lire_texte(prefixe_facture->text())},
            {QStringLiteral("prochain_numero_facture"), qint64(prochain_numero_facture->value())},
            {QStringLiteral("inclure_date_numero"), inclure_date_numero->isChecked()}};
}

// Rebuilds the example from the fields on each edit. An empty prefix is shown as FAC here, whereas
// valider_parametres refuses it, so the label can show a number for a form that cannot be saved
// yet. The date is today's at the time of the call.
void FacturationWidget::mettre_a_jour_exemple()
{
    QString p = lire_texte(prefixe_facture->text());
    if (p.isEmpty())
        p = QStringLiteral("FAC");
    exemple_numero->setText(regle_numero(p, qint64(prochain_numero_facture->value()), inclure_date_numero->isChecked(),
                                         QDate::currentDate()));
}

// Returns the first reason for refusing the page, or an empty string when it is acceptable. The
// typed number is checked before get_parametres is used, because a spin box's value() yields a
// number even when the text in the field cannot be read as one.
QString FacturationWidget::valider_parametres() const
{
    // A number typed that cannot be read ("12,5", letters) is no number.
    if (const MontantLu lu = prochain_numero_facture->lu(); !lu.ok())
        return lu.erreur;
    const QVariantMap p = get_parametres();
    const QString prefixe = p.value(QStringLiteral("prefixe_facture")).toString();
    if (prefixe.isEmpty())
        return QStringLiteral("Préfixe requis");
    // Goes through the forbidden list, not through the prefix, so "A?B/C" is reported for '/',
    // which comes first in the list.
    for (const QChar c : INTERDITS())
        if (prefixe.contains(c))
            return QStringLiteral("Caractère interdit: '%1'").arg(c);
    if (p.value(QStringLiteral("prochain_numero_facture")).toLongLong() < 1)
        return QStringLiteral("Numéro doit être > 0");
    return QString();
}

// Returns true when the page is refused, after showing the reason, so callers must stop on true.
bool FacturationWidget::avertir_si_refus()
{
    const QString raison = valider_parametres();
    if (raison.isEmpty())
        return false;
    boite::warning(this, QStringLiteral("Erreur"), raison);
    return true;
}

// Shows the numbers that the values on the page would give, without saving them or moving the
// start number.
void FacturationWidget::tester_numerotation()
{
    if (avertir_si_refus())
        return;
    const QVariantMap p = get_parametres();
    const QString prefixe = p.value(QStringLiteral("prefixe_facture")).toString();
    const qint64 n = p.value(QStringLiteral("prochain_numero_facture")).toLongLong();
    const bool date = p.value(QStringLiteral("inclure_date_numero")).toBool();
    const QDate jour = QDate::currentDate();   // one date for all five
    QStringList lignes;
    // The padding grows with the number: from 9998 the list reads 9998, 9999, 10000, 10001, 10002.
    // The numbers are computed outside the field, so they may pass its maximum of 999999.
    for (qint64 i = 0; i < 5; ++i)
        lignes << QStringLiteral("• ") + regle_numero(prefixe, n + i, date, jour);
    boite::information(this, QStringLiteral("Test"), QStringLiteral("5 prochains numéros:\n") + lignes.join(QLatin1Char('\n')));
}

// Checks, stores, refreshes the fields, signals and confirms, in that order. A refusal or a failed
// store ends the method early, with the fields as typed and no signal sent.
void FacturationWidget::sauvegarder_parametres()
{
    if (avertir_si_refus())
        return;
    const QVariantMap params = get_parametres();
    if (!parametres_ui::enregistrer_page(this, m_enregistreur, params))
        return;
    // This call also rebuilds exemple_numero, whose text the success message quotes, so it must
    // come before that message.
    set_parametres(params);   // the prefix as it was stored, not as it was pasted
    emit parametres_sauvegardes(params);
    boite::information(this, QStringLiteral("Succès"),
                       {QStringLiteral("✅ Paramètres sauvegardés\nProchain: %1"), boite::Nom{exemple_numero->text()}});
}
