/*
 * Builds the tabbed settings pages around one controller and keeps them up to date. The company
 * tab is fed explicitly: its values are pushed in from the controller and its save goes back
 * through a bound callable, while the other tabs load by themselves. construire has to run before
 * rafraichir, which uses the tab pointers it fills.
 */
#include "ui/widgets/parametres/parametre_widget.h"

#include "core/controllers/auth_controller.h"
#include "ui/widgets/parametres/backup_widget.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/page_parametres.h"
#include "ui/widgets/parametres/theme_widget.h"

#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parametres_ui {

namespace {

// A tab's own refresh, when it has one.
void rafraichir_onglet(QWidget* w)
{
    // A BaseWidget is refreshed by virtual call; another widget is looked up by name in its
    // meta-object, which finds refresh() only if declared as a slot or invokable. A null or
    // non-refreshable tab is skipped.
    if (auto* b = qobject_cast<BaseWidget*>(w))
        b->refresh();
    else if (w && w->metaObject()->indexOfMethod("refresh()") >= 0)
        QMetaObject::invokeMethod(w, "refresh");
}

} // namespace

void Onglets::construire(QWidget* vue, ParametreController& controleur)
{
    auto* layout = new QVBoxLayout(vue);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabWidget;

    entreprise_widget = new EntrepriseWidget;
    ParametreController* c = &controleur;
    // The callable holds the controller as a raw pointer, so the controller must be alive whenever
    // the tab saves.
    entreprise_widget->set_enregistreur([c](const QVariantMap& params) -> std::pair<bool, QString> {
        QString raison;
        const auto conn = QObject::connect(c, &ParametreController::erreur_signal, [&raison](const QString& m) { raison = m; });
        const bool ok = c->sauvegarder_parametres_entreprise(params);
        QObject::disconnect(conn);
        if (!ok && raison.isEmpty())
            raison = QStringLiteral("Les paramètres de l'entreprise n'ont pas été enregistrés.");
        return {ok, raison};
    });
    tabs->addTab(entreprise_widget, QStringLiteral("🏢 Entreprise"));

    // Without a current session the users tab is still built, with a null service.
    AuthController* session = AuthController::session_courante();
    utilisateur_widget = new UtilisateurWidget(session ? &session->auth_service() : nullptr);
    tabs->addTab(utilisateur_widget, QStringLiteral("👥 Utilisateurs"));
    backup_widget = new BackupWidget(&controleur);
    tabs->addTab(backup_widget, QStringLiteral("💾 Sauvegarde"));
    theme_widget = new ThemeWidget(&controleur);
    tabs->addTab(theme_widget, QStringLiteral("🎨 Thème"));

    layout->addWidget(tabs);
}

void Onglets::rafraichir(ParametreController& controleur)
{
    entreprise_widget->set_parametres(controleur.charger());
    rafraichir_onglet(utilisateur_widget);
    rafraichir_onglet(backup_widget);
    rafraichir_onglet(theme_widget);
}

} // namespace parametres_ui

ParametreWidget::ParametreWidget(QWidget* parent)
    : BaseWidget(parent), param_controller(std::make_unique<ParametreController>())
{
    construire(this, *param_controller);
    // Only the company tab needs filling here, and only once construire has created it.
    entreprise_widget->set_parametres(param_controller->charger());
}

ParametreWidget::~ParametreWidget() = default;

void ParametreWidget::refresh()
{
    rafraichir(*param_controller);
}
