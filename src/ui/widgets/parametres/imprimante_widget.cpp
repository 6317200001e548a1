/*
 * Builds the printer settings form, fills it from a parameter map, reads it back into one and runs
 * a test print from the same reading. The type combo drives which option group is visible, while
 * the values that are stored come from each combo's item data and not from its label. The printer
 * combo is filled from the spooler, or from a fixed list when that fails, and set_parametres puts
 * the saved name in afterwards. The test goes through PrinterController, either to the named
 * printer or to a PDF at a path the user picks.
 */
#include "ui/widgets/parametres/imprimante_widget.h"

#include "core/controllers/parametres/imprimante_controller.h"
#include "core/db/config.h"
#include "core/platform/app_data.h"
#include "core/platform/console.h"
#include "core/platform/spooler.h"
#include "core/printing/printer_controller.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using platform::console;

// The list is built on the first call and shared by the later ones, so the returned reference
// stays valid for the life of the program.
const QStringList& ImprimanteWidget::IMPRIMANTES_SECOURS()
{
    static const QStringList noms{QStringLiteral("POS-80"), QStringLiteral("EPSON TM-T20"),
                                  QStringLiteral("Thermal Printer")};
    return noms;
}

ImprimanteWidget::ImprimanteWidget(QWidget* parent) : QWidget(parent)
{
    // The default is the real save dialog. tester_impression calls this member without checking
    // it, so a replacement must be callable: an empty std::function would throw there and end in
    // its error box.
    demander_fichier = [](QWidget* p, const QString& titre, const QString& chemin, const QString& filtre) {
        return QFileDialog::getSaveFileName(p, titre, chemin, filtre);
    };
    // The widgets must exist first, since actualiser_imprimantes writes straight into
    // nom_imprimante.
    setup_ui();
    actualiser_imprimantes();
}

void ImprimanteWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    const QString style_groupe = QStringLiteral(
        "QGroupBox { font-weight: bold; font-size: 13px; border: 1px solid #e2e8f0; border-radius: 8px;"
        " margin-top: 10px; padding-top: 10px; }");

    auto* type_group = new QGroupBox(QStringLiteral("🖨️ Type d'imprimante"));
    type_group->setStyleSheet(style_groupe);
    auto* type_layout = new QFormLayout(type_group);
    type_imprimante = new QComboBox;
    // The label is what the user sees and what on_type_changed compares; the second argument is
    // the word that get_parametres returns. Changing a label does not touch saved settings,
    // changing the data does.
    type_imprimante->addItem(THERMIQUE, ImprimanteController::TYPE_THERMIQUE);
    type_imprimante->addItem(CLASSIQUE, ImprimanteController::TYPE_CLASSIQUE);
    type_layout->addRow(QStringLiteral("Type d'imprimante:"), type_imprimante);
    // Connected after the two items are added: the first item put in an empty combo becomes
    // current and emits currentTextChanged, and the slot would then use thermal_group and
    // classic_group while they are still null.
    connect(type_imprimante, &QComboBox::currentTextChanged, this, &ImprimanteWidget::on_type_changed);

    thermal_group = new QGroupBox(QStringLiteral("⚙️ Options thermique"));
    thermal_group->setStyleSheet(style_groupe);
    auto* thermal_layout = new QFormLayout(thermal_group);
    format_ticket = new QComboBox;
    format_ticket->addItem(QStringLiteral("80mm"), QStringLiteral("80mm"));
    format_ticket->addItem(QStringLiteral("58mm"), QStringLiteral("58mm"));
    thermal_layout->addRow(QStringLiteral("Format ticket:"), format_ticket);
    auto* imprimante_layout = new QHBoxLayout;
    nom_imprimante = new QComboBox;
    // Editable, so that a printer the spooler does not list can still be typed and saved.
    nom_imprimante->setEditable(true);
    nom_imprimante->lineEdit()->setPlaceholderText(QStringLiteral("Sélectionner ou entrer le nom..."));
    nom_imprimante->setMinimumWidth(250);
    imprimante_layout->addWidget(nom_imprimante, 1);
    btn_refresh = new QPushButton;
    btn_refresh->setIcon(theme::icone(QStringLiteral("fa5s.sync-alt"), QStringLiteral("#1E5AA8")));
    btn_refresh->setFixedSize(32, 32);
    btn_refresh->setToolTip(QStringLiteral("Actualiser la liste des imprimantes"));
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setStyleSheet(QStringLiteral("QPushButton { background-color: #f1f5f9; border: none; border-radius: 6px; }"
                                              "QPushButton:hover { background-color: #e2e8f0; }"));
    connect(btn_refresh, &QPushButton::clicked, this, &ImprimanteWidget::actualiser_imprimantes);
    imprimante_layout->addWidget(btn_refresh);
    thermal_layout->addRow(QStringLiteral("Nom imprimante:"), imprimante_layout);

    classic_group = new QGroupBox(QStringLiteral("⚙️ Options classique"));
    classic_group->setStyleSheet(style_groupe);
    auto* classic_layout = new QFormLayout(classic_group);
    impression_auto = new QComboBox;
    // The data words "non" and "oui" are the ones set_parametres looks up and tester_impression
    // compares, so the three places must change together.
    impression_auto->addItem(QStringLiteral("Manuelle (choisir dossier)"), QStringLiteral("non"));
    impression_auto->addItem(QStringLiteral("Auto (dossier par défaut)"), QStringLiteral("oui"));
    classic_layout->addRow(QStringLiteral("Mode impression:"), impression_auto);
    dossier_pdf = new QComboBox;
    // No folder is ever added to this combo here; it serves as a text field, read through
    // currentText and not through item data.
    dossier_pdf->setEditable(true);
    dossier_pdf->lineEdit()->setPlaceholderText(QStringLiteral("Dossier de destination..."));
    classic_layout->addRow(QStringLiteral("Dossier PDF:"), dossier_pdf);

    auto* test_group = new QGroupBox(QStringLiteral("🧪 Test d'impression"));
    test_group->setStyleSheet(style_groupe);
    auto* test_layout = new QVBoxLayout(test_group);
    auto* test_info = new QLabel(
        QStringLiteral("Cliquez sur le bouton ci-dessous pour tester l'impression avec les paramètres actuels"));
    test_info->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    test_info->setWordWrap(true);
    test_layout->addWidget(test_info);
    btn_test = new QPushButton(theme::icone(QStringLiteral("fa5s.print"), QStringLiteral("white")),
                               QStringLiteral(" 🧪 Imprimer une page de test"));
    btn_test->setFixedHeight(40);
    btn_test->setCursor(Qt::PointingHandCursor);
    btn_test->setStyleSheet(QStringLiteral("QPushButton { background-color: #f59e0b; color: white; border: none;"
                                           " border-radius: 6px; font-size: 13px; font-weight: bold; }"
                                           "QPushButton:hover { background-color: #d97706; }"));
    connect(btn_test, &QPushButton::clicked, this, &ImprimanteWidget::tester_impression);
    test_layout->addWidget(btn_test);

    layout->addWidget(type_group);
    layout->addWidget(thermal_group);
    layout->addWidget(classic_group);
    layout->addWidget(test_group);
    layout->addStretch();
}

// Takes the visible label, not the stored word. Any text other than THERMIQUE shows the classic
// group, so exactly one of the two groups is left unhidden after a call.
void ImprimanteWidget::on_type_changed(const QString& type_text)
{
    thermal_group->setVisible(type_text == THERMIQUE);
    classic_group->setVisible(type_text != THERMIQUE);
}

// Runs at construction and on each click of the refresh button. It asks for the printer list, then
// for the default printer, and a failure of either leads to the fallback names.
void ImprimanteWidget::actualiser_imprimantes()
{
    // One list, the one the printing controller offers; the default first.
    bool echec = false;
    QStringList noms = PrinterController().get_imprimantes_disponibles(&echec);
    QString defaut;
    // The default printer is asked for only when the list itself was read.
    if (!echec) {
        try {
            defaut = platform::spooler()->default_printer();
        } catch (const std::exception& e) {
            // Raising the same flag as a failed list sends this case to the fallback below, so the
            // names already read are not shown without their default.
            console(QStringLiteral("❌ Erreur chargement imprimantes: ") + QString::fromUtf8(e.what()));
            echec = true;
        }
    }
    if (echec) {
        // Shown once: a second failing refresh adds nothing.
        for (const QString& n : IMPRIMANTES_SECOURS())
            if (nom_imprimante->findText(n) < 0)
                nom_imprimante->addItem(n);
        // Leaves before clear(), so the names already offered from an earlier successful read stay
        // in the list.
        return;
    }
    // The default is added only when the list lacks it: with a list of A and B and a default of C
    // the combo offers C, A, B, while a default of B leaves the order A, B.
    if (!defaut.isEmpty() && !noms.contains(defaut))
        noms.prepend(defaut);
    // Must be read before clear(), which also empties the edit field.
    const QString avant = nom_imprimante->currentText();
    nom_imprimante->clear();
    nom_imprimante->addItems(noms);
    // The earlier choice is put back only if the new list holds it; otherwise the default printer
    // is selected. With neither, the combo keeps what addItems left as current.
    if (!avant.isEmpty() && noms.contains(avant))
        nom_imprimante->setCurrentText(avant);
    else if (!defaut.isEmpty())
        nom_imprimante->setCurrentText(defaut);
    console(QStringLiteral("✅ %1 imprimantes trouvées").arg(noms.size()));
}

// Each choice is mapped to one of the combo's own data words before findData, so an unknown or
// absent value falls back to a default entry instead of index -1, which would blank the combo.
void ImprimanteWidget::set_parametres(const QVariantMap& params)
{
    // A missing key yields an empty string, which the code below treats as "not set".
    const auto texte = [&](const char* cle) { return params.value(QString::fromUtf8(cle)).toString(); };
    // The sale's rule: only "classic" or "pdf" prints on A4.
    const bool a4 = params.contains(QStringLiteral("type_impression")) && ImprimanteController::est_a4(texte("type_impression"));
    type_imprimante->setCurrentIndex(type_imprimante->findData(a4 ? ImprimanteController::TYPE_CLASSIQUE
                                                                  : ImprimanteController::TYPE_THERMIQUE));
    // Only the exact text "58mm" selects the narrow ticket; "80mm", an empty value or "58" all
    // select 80mm.
    format_ticket->setCurrentIndex(format_ticket->findData(texte("format_ticket") == QLatin1String("58mm") ? QStringLiteral("58mm")
                                                                                                          : QStringLiteral("80mm")));
    // Set 100 ms later, from a copy of the name, as the map may be gone by then. Passing this as
    // the context drops the call if the page is destroyed first. The combo is editable, so a saved
    // name that is not in the list is shown all the same. An empty name leaves the current one
    // alone.
    if (const QString nom = texte("nom_imprimante"); !nom.isEmpty())
        QTimer::singleShot(100, this, [this, nom] { nom_imprimante->setCurrentText(nom); });
    impression_auto->setCurrentIndex(impression_auto->findData(texte("impression_auto") == QLatin1String("oui") ? QStringLiteral("oui")
                                                                                                              : QStringLiteral("non")));
    // An empty or missing folder leaves the field as it is instead of clearing it.
    if (const QString dossier = texte("dossier_pdf"); !dossier.isEmpty())
        dossier_pdf->setCurrentText(dossier);
    // Called by hand because setCurrentIndex emits nothing when the index does not change: a
    // thermal setting loaded while thermal is already selected would otherwise leave the groups'
    // visibility untouched.
    on_type_changed(type_imprimante->currentText());
}

// The keys are those set_parametres reads. The fields of the hidden group are returned too, so
// switching type does not lose the other type's settings.
QVariantMap ImprimanteWidget::get_parametres() const
{
    return {
        {QStringLiteral("type_impression"), type_imprimante->currentData().toString()},
        {QStringLiteral("format_ticket"), format_ticket->currentData().toString()},
        {QStringLiteral("nom_imprimante"), lire_texte(nom_imprimante->currentText())},
        {QStringLiteral("impression_auto"), impression_auto->currentData().toString()},
        {QStringLiteral("dossier_pdf"), lire_texte(dossier_pdf->currentText())},
    };
}

void ImprimanteWidget::tester_impression()
{
    // Reading through get_parametres gives the test the same words that a save would receive.
    const QVariantMap p = get_parametres();
    const bool thermique = p.value(QStringLiteral("type_impression")).toString() == ImprimanteController::TYPE_THERMIQUE;
    try {
        auto options = std::make_shared<ImpressionOptions>();
        if (thermique) {
            options->type_impression = TypeImpression::THERMIQUE;
            // Same rule as set_parametres: anything but "58mm" means 80 mm.
            options->format_ticket = p.value(QStringLiteral("format_ticket")).toString() == QLatin1String("58mm")
                                         ? FormatTicket::LARGEUR_58
                                         : FormatTicket::LARGEUR_80;
            options->nom_imprimante = p.value(QStringLiteral("nom_imprimante")).toString();
            PrinterController controleur(options);
            if (controleur.imprimer_test()) {
                boite::information(this, QStringLiteral("Test"), QStringLiteral("✅ Impression test réussie !"));
            } else {
                // The reason is asked of the same controller that printed. With a reason X the box
                // reads "❌ Échec de l'impression test : X." and then the advice line; with none,
                // the part after "test" is left out.
                const QString raison = controleur.derniere_erreur();
                boite::warning(this, QStringLiteral("Test"),
                               (raison.isEmpty() ? QStringLiteral("❌ Échec de l'impression test")
                                                 : QStringLiteral("❌ Échec de l'impression test : ") + raison
                                                       + QLatin1Char('.'))
                                   + QStringLiteral("\nVérifiez que l'imprimante est allumée et connectée."));
            }
            // The thermal test ends here; what follows serves the PDF type only.
            return;
        }
        options->type_impression = TypeImpression::PDF;
        options->impression_auto = p.value(QStringLiteral("impression_auto")).toString() == QLatin1String("oui");
        options->dossier_pdf = p.value(QStringLiteral("dossier_pdf")).toString();
        // The path is asked for whatever the print mode, so the test file goes where the user
        // chose even when automatic printing is selected.
        const QString chemin = demander_fichier(this, QStringLiteral("Enregistrer la page de test"),
                                                platform::proposed_save_path(QStringLiteral("test_impression.pdf")),
                                                QStringLiteral("PDF (*.pdf)"));
        // A cancelled dialog gives an empty path: nothing is printed and no box is shown.
        if (chemin.isEmpty())
            return;
        PrinterController controleur(options);
        if (controleur.imprimer_test(chemin))
            boite::information(this, QStringLiteral("Test"), QStringLiteral("✅ PDF généré: ") + chemin);
        else
            boite::warning(this, QStringLiteral("Test"), boite::avec_la_raison(QStringLiteral("❌ Erreur génération PDF"),
                                                                         controleur.derniere_erreur()));
    } catch (const std::exception& e) {
        // Covers both branches, so an exception from the controller or from the file dialog
        // becomes a box and does not leave the slot.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur test: ") + QString::fromUtf8(e.what()));
    }
}
