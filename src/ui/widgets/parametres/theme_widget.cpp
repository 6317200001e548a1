/*
 * Builds the theme page and moves choices between its controls and the controller's stored
 * settings. Building creates the controls from the colour table, and refresh() then fills them
 * from what is stored. A picked colour is stored straight away and only then painted on its
 * preview, while a theme waits for the apply button, which stores it before restyling the
 * application. Refusals share one path: the controller's error signal leaves its reason in
 * m_derniere_erreur, and the method whose store failed shows it.
 */
#include "ui/widgets/parametres/theme_widget.h"

#include "core/controllers/parametre_controller.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/buttons/primary_button.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes the style sheet that turns a label into a swatch: "#004a8d" gives "QWidget {
// background-color: #004a8d; border-radius: 4px; }". The colour is inserted as it is, so it must
// be text a style sheet accepts.
QString style_apercu(const QString& couleur)
{
    return QStringLiteral("QWidget { background-color: ") + couleur + QStringLiteral("; border-radius: 4px; }");
}

} // namespace

const QList<ThemeWidget::Couleur>& ThemeWidget::COULEURS()
{
    // The order is a contract with _setup_ui(), which pairs row i with entry i of its preview and
    // button arrays; each type must also be known to apercu(). A fifth colour needs all three
    // places changed.
    static const QList<Couleur> table = {
        {QStringLiteral("blue"), QStringLiteral("Bleu principal:"), QStringLiteral("colors.primary"), QStringLiteral("#004a8d")},
        {QStringLiteral("orange"), QStringLiteral("Orange accent:"), QStringLiteral("colors.secondary"), QStringLiteral("#ff9900")},
        {QStringLiteral("green"), QStringLiteral("Vert succès:"), QStringLiteral("colors.success"), QStringLiteral("#70c9a0")},
        {QStringLiteral("red"), QStringLiteral("Rouge erreur:"), QStringLiteral("colors.error"), QStringLiteral("#dc3545")},
    };
    return table;
}

// The controller must not be null: the connection and refresh() use it at once. _setup_ui() has to
// run before refresh(), which writes to the radio buttons and previews it creates.
ThemeWidget::ThemeWidget(ParametreController* controller_, QWidget* parent)
    : BaseWidget(parent), controller(controller_), style_manager(std::make_unique<theme::StyleManager>()),
      theme_group(std::make_unique<QButtonGroup>())
{
    demander_couleur = [](const QColor& initiale, QWidget* p, const QString& titre) {
        return QColorDialog::getColor(initiale, p, titre);
    };
    connect(controller, &ParametreController::erreur_signal, this, [this](const QString& m) { m_derniere_erreur = m; });
    _setup_ui();
    refresh();
}

// Defined here, where StyleManager and QButtonGroup are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
ThemeWidget::~ThemeWidget() = default;

void ThemeWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* groupe_theme = new QGroupBox(QStringLiteral("🎨 Thème"));
    auto* theme_layout = new QVBoxLayout(groupe_theme);
    // Takes the member pointer by reference, so one call creates the button and fills the field.
    // The shared group is exclusive by default: checking one theme unchecks the others.
    const auto radio = [&](QRadioButton*& membre, const QString& libelle, const char* nom) {
        membre = new QRadioButton(libelle);
        membre->setObjectName(QString::fromLatin1(nom));
        theme_group->addButton(membre);
        theme_layout->addWidget(membre);
    };
    radio(theme_pelvor, QStringLiteral("Pelvor (défaut)"), "theme_pelvor");
    radio(theme_light, QStringLiteral("Clair"), "theme_light");
    radio(theme_dark, QStringLiteral("Sombre"), "theme_dark");
    layout->addWidget(groupe_theme);

    auto* groupe_couleurs = new QGroupBox(QStringLiteral("🎨 Couleurs personnalisées"));
    auto* couleurs_layout = new QVBoxLayout(groupe_couleurs);
    // Addresses of the member pointers, in the order of COULEURS(), so that the loop can assign
    // the fields themselves.
    QLabel** apercus[] = {&blue_preview, &orange_preview, &green_preview, &red_preview};
    QPushButton** boutons[] = {&blue_btn, &orange_btn, &green_btn, &red_btn};
    for (int i = 0; i < COULEURS().size(); ++i) {
        const Couleur& c = COULEURS().at(i);
        auto* rangee = new QHBoxLayout;
        rangee->addWidget(new QLabel(c.libelle));
        *apercus[i] = new QLabel;
        (*apercus[i])->setFixedSize(50, 25);
        (*apercus[i])->setStyleSheet(style_apercu(c.defaut));
        rangee->addWidget(*apercus[i]);
        *boutons[i] = new QPushButton(QStringLiteral("Choisir"));
        connect(*boutons[i], &QPushButton::clicked, this, [this, type = c.type] { _choisir_couleur(type); });
        rangee->addWidget(*boutons[i]);
        rangee->addStretch();
        couleurs_layout->addLayout(rangee);
    }
    layout->addWidget(groupe_couleurs);

    btn_apply = new PrimaryButton(QStringLiteral("✅ Appliquer le thème"));
    connect(btn_apply, &QPushButton::clicked, this, &ThemeWidget::_appliquer_theme);
    layout->addWidget(btn_apply);
    btn_reset = new QPushButton(QStringLiteral("🔄 Réinitialiser aux couleurs Pelvor"));
    connect(btn_reset, &QPushButton::clicked, this, &ThemeWidget::_reinitialiser_couleurs);
    layout->addWidget(btn_reset);
    layout->addStretch();
}

// Gives null for an unknown type. The callers here dereference the result unchecked, which holds
// because they pass types taken from COULEURS().
QLabel* ThemeWidget::apercu(const QString& type) const
{
    if (type == QLatin1String("blue"))
        return blue_preview;
    if (type == QLatin1String("orange"))
        return orange_preview;
    if (type == QLatin1String("green"))
        return green_preview;
    if (type == QLatin1String("red"))
        return red_preview;
    return nullptr;
}

void ThemeWidget::refresh()
{
    // A stored theme other than these three leaves the radio buttons as they were.
    const QString t = controller->get_theme();
    if (t == QLatin1String("pelvor"))
        theme_pelvor->setChecked(true);
    else if (t == QLatin1String("light"))
        theme_light->setChecked(true);
    else if (t == QLatin1String("dark"))
        theme_dark->setChecked(true);
    _charger_couleurs();
}

void ThemeWidget::_charger_couleurs()
{
    for (const Couleur& c : COULEURS())
        apercu(c.type)->setStyleSheet(style_apercu(controller->get(c.cle, c.defaut).toString()));
}

void ThemeWidget::_choisir_couleur(const QString& couleur_type)
{
    for (const Couleur& c : COULEURS()) {
        if (c.type != couleur_type)
            continue;
        const QString actuelle = controller->get(c.cle, c.defaut).toString();
        const QColor choisie = demander_couleur(QColor(actuelle), this, QStringLiteral("Choisir une couleur"));
        // A cancelled colour dialog returns an invalid colour; the stored value and the preview
        // then stay as they are.
        if (!choisie.isValid())
            return;
        // HexRgb writes "#rrggbb" without alpha: red 255, green 153, blue 0 becomes "#ff9900", the
        // same form as the table's defaults.
        const QString hex = choisie.name(QColor::HexRgb);
        if (!controller->set(c.cle, hex)) {
            show_error(m_derniere_erreur);
            return;
        }
        apercu(c.type)->setStyleSheet(style_apercu(hex));
        return;
    }
}

void ThemeWidget::_reinitialiser_couleurs()
{
    for (const Couleur& c : COULEURS())
        if (!controller->set(c.cle, c.defaut)) {
            show_error(m_derniere_erreur);
            return;
        }
    _charger_couleurs();
    show_info(QStringLiteral("Couleurs réinitialisées"));
}

void ThemeWidget::_appliquer_theme()
{
    // Also the answer when no radio button is checked.
    QString t = QStringLiteral("pelvor");
    if (theme_light->isChecked())
        t = QStringLiteral("light");
    else if (theme_dark->isChecked())
        t = QStringLiteral("dark");
    // Stored first: a look the next start would not show is no choice made.
    if (!controller->set_theme(t)) {
        show_error(m_derniere_erreur);
        return;
    }
    // apply_without_saving() is given only the application, so the chosen theme has to be set on
    // the manager first.
    style_manager->current_theme = t;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        style_manager->apply_without_saving(*app);
    show_info(QStringLiteral("Thème '") + t + QStringLiteral("' appliqué"));
}
