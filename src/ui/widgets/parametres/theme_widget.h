#pragma once
// The theme page of the tabbed settings views: one of three themes applied
// to the running application, and four custom colours stored as settings.
// The theme is stored first (app/theme, which start-up applies) and applied
// only once stored; a refused store shows its reason and changes no look.
#include "ui/widgets/base_widget.h"

#include <QColor>

#include <functional>
#include <memory>

class ParametreController;
class PrimaryButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
namespace theme {
class StyleManager;
}

class ThemeWidget : public BaseWidget {
    Q_OBJECT
public:
    struct Couleur {
        QString type, libelle, cle, defaut;
    };
    static const QList<Couleur>& COULEURS();

    explicit ThemeWidget(ParametreController* controller, QWidget* parent = nullptr);
    ~ThemeWidget() override;

    ParametreController* controller;
    std::unique_ptr<theme::StyleManager> style_manager;
    std::unique_ptr<QButtonGroup> theme_group;
    QRadioButton* theme_pelvor = nullptr;
    QRadioButton* theme_light = nullptr;
    QRadioButton* theme_dark = nullptr;
    QLabel* blue_preview = nullptr;
    QLabel* orange_preview = nullptr;
    QLabel* green_preview = nullptr;
    QLabel* red_preview = nullptr;
    QPushButton* blue_btn = nullptr;
    QPushButton* orange_btn = nullptr;
    QPushButton* green_btn = nullptr;
    QPushButton* red_btn = nullptr;
    PrimaryButton* btn_apply = nullptr;
    QPushButton* btn_reset = nullptr;

    // The colour dialog (tests replace it): (initial, parent, title) -> colour.
    std::function<QColor(const QColor&, QWidget*, const QString&)> demander_couleur;

    QLabel* apercu(const QString& type) const;

public slots:
    void refresh() override;
    void _choisir_couleur(const QString& couleur_type);
    void _reinitialiser_couleurs();
    void _appliquer_theme();

private:
    void _setup_ui();
    void _charger_couleurs();
    QString m_derniere_erreur;
};
