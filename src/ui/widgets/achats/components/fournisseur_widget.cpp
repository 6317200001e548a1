/*
 * Fills a combo box with suppliers from the controller and keeps each id as the entry's item data,
 * so the choice is read back from the combo and stored nowhere else. Changes of the current index,
 * by the user or by code, pass through _on_fournisseur_changed() and leave as fournisseur_changed.
 * The add button only emits a request; after adding a supplier, the owner has to reload the list
 * and select the new entry.
 */
#include "ui/widgets/achats/components/fournisseur_widget.h"
#include "ui/theme/icone.h"

#include "core/controllers/achat_controllers.h"
#include "core/platform/console.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/inputs/choix_coupe.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

namespace achats {

FournisseurWidget::FournisseurWidget(AchatController* c, QWidget* parent) : QFrame(parent), controller(c)
{
    setup_ui();
    connect(btn_ajouter, &QPushButton::clicked, this, &FournisseurWidget::ajout_fournisseur_requested);
    // Connected before any entry exists, so the first successful load already announces
    // "Ordinaire" when the combo moves from index -1 to 0.
    connect(combo, &QComboBox::currentIndexChanged, this, &FournisseurWidget::_on_fournisseur_changed);
}

void FournisseurWidget::setup_ui()
{
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                      .arg(SURFACE_WHITE, BORDER_LIGHT));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 8, 12, 8);
    layout->setSpacing(12);

    label = new QLabel(QStringLiteral("🏢 Fournisseur:"), this);
    label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: 500; font-size: 13px; }").arg(TEXT_SECONDARY));
    layout->addWidget(label);

    combo = new QComboBox(this);
    inputs::couper_le_choix(*combo);
    combo->setMinimumHeight(38);
    combo->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 8px; padding: 0px 10px; font-size: 13px; }"
                                        "QComboBox:focus { border: 2px solid %4; }"
                                        "QComboBox:hover { border: 1px solid %5; }"
                                        "QComboBox::drop-down { border: none; width: 25px; }"
                                        "QComboBox::down-arrow { image: url(:/pelvor/styles/fleche_bas.svg); width: 10px; height: 10px; }")
                             .arg(SURFACE_WHITE, TEXT_PRIMARY, BORDER_LIGHT, PELVOR_BLUE, TEXT_SECONDARY));
    layout->addWidget(combo, 1);

    // A drawn plus: the emoji "➕" came out as a dark bar on the coloured face.
    btn_ajouter = new QPushButton(this);
    btn_ajouter->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter->setIconSize(QSize(14, 14));
    btn_ajouter->setFixedSize(38, 38);
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    btn_ajouter->setToolTip(QStringLiteral("Ajouter un fournisseur (F4)"));
    btn_ajouter->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                              " border-radius: 8px; font-size: 18px; font-weight: bold; }"
                                              "QPushButton:hover { background-color: #5aa884; }")
                                   .arg(PELVOR_GREEN));
    layout->addWidget(btn_ajouter);
}

void FournisseurWidget::charger_fournisseurs()
{
    try {
        if (!controller)
            throw std::runtime_error("aucun contrôleur");
        // Fetched before the combo is cleared, so a failing query leaves the old entries and the
        // current choice in place.
        const auto liste = controller->get_fournisseurs();
        // A reload loses the choice: clearing moves the index to -1 and the next addItem() to 0,
        // so listeners hear an empty text, then "Ordinaire". Reselect afterwards if the choice
        // must survive.
        combo->clear();
        combo->addItem(QStringLiteral("Ordinaire"), QVariant());
        for (const FournisseurAchat& f : liste)
            combo->addItem(f.Nom_Fournisseur, f.ID_Fournisseur);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement fournisseurs: ") + QString::fromUtf8(e.what()));
        // Keeps "Ordinaire" available even when the very first load fails; a list loaded earlier
        // is left alone.
        if (combo->count() == 0)
            combo->addItem(QStringLiteral("Ordinaire"), QVariant());
    }
}

std::optional<qint64> FournisseurWidget::get_fournisseur_id() const
{
    const QVariant v = combo->currentData();
    // Tests whether an id is present, not its value: an id of 0 would come back as 0, while the
    // invalid QVariant of "Ordinaire" gives nullopt.
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

QString FournisseurWidget::get_fournisseur_nom() const
{
    return combo->currentText();
}

void FournisseurWidget::select_fournisseur_by_nom(const QString& nom)
{
    // The default match is exact and case-sensitive: "ordinaire" does not find "Ordinaire". With
    // two suppliers of the same name the first one wins.
    const int i = combo->findText(nom);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

void FournisseurWidget::_on_fournisseur_changed(int)
{
    // Reads the combo instead of the index argument. While the list is being cleared the id is
    // invalid, as for "Ordinaire", but the text is empty.
    emit fournisseur_changed(combo->currentData(), combo->currentText());
}

} // namespace achats
