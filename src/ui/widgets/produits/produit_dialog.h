#pragma once
// The product catalogue window opened by the main window's stock card: a
// frameless dialog dragged by its blue header, four quick statistics, a
// search field and the product table. Products are added, edited, deleted,
// imported from an XLSX workbook and opened in the details dialog through
// the dialog's long-lived product controller.
//
// The product form is opened by ouvrir_formulaire_ajout /
// ouvrir_formulaire_modification and stores through the submit handlers
// below; afficher_details opens the product's details dialog.
#include "core/controllers/produit_controllers.h"

class GlisseurFenetre;

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QShortcut;
class QVBoxLayout;
class ProductTableWidget;

namespace produit_dialog_couleurs {
inline constexpr char PELVOR_BLUE[] = "#004a8d";
inline constexpr char PELVOR_ORANGE[] = "#ff9900";
inline constexpr char PELVOR_GREEN[] = "#70c9a0";
inline constexpr char PELVOR_RED[] = "#dc3545";
inline constexpr char BG_PRIMARY[] = "#f8fafc";
inline constexpr char SURFACE_WHITE[] = "#ffffff";
inline constexpr char BORDER_LIGHT[] = "#e2e8f0";
inline constexpr char TEXT_PRIMARY[] = "#1e293b";
inline constexpr char TEXT_SECONDARY[] = "#64748b";
} // namespace produit_dialog_couleurs

class ProduitDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur`: the logged-in user's name, for the movements the
    // details dialog records. `url`: the database (empty: the shop file).
    explicit ProduitDialog(QWidget* parent = nullptr, const QString& utilisateur = QString(),
                           const QString& url = QString());
    ~ProduitDialog() override;

    // ---- the four statistics --------------------------------------------------
    static QString titre_total() { return QStringLiteral("📦 Total produits"); }
    static QString titre_valeur() { return QStringLiteral("💰 Valeur stock"); }
    static QString titre_faible() { return QStringLiteral("⚠️ Stock faible"); }
    static QString titre_categories() { return QStringLiteral("📊 Catégories"); }

    void charger_produits();
    // The four cards from the figures of the whole list.
    void update_stats(const produit_controllers::produit_commun::ResumeListe& resume);
    void filtrer_produits(const QString& texte);
    void focus_search();

    // ---- actions --------------------------------------------------------------
    void ouvrir_formulaire_ajout();
    // True once the product is stored (the form closes only then).
    bool ajouter_produit_depuis_formulaire(const QVariantMap& data);
    void ouvrir_formulaire_modification(qint64 produit_id);
    bool modifier_produit_depuis_formulaire(qint64 produit_id, const QVariantMap& data);
    void afficher_details(qint64 produit_id);
    void supprimer_produit(qint64 produit_id);
    void importer_excel();

    // Opens the edit form of that product as soon as the window runs; the
    // window then closes with the form. Call before exec().
    void modifier_a_l_ouverture(qint64 produit_id);
    // The window ends accepted when it stored what it was opened for: the
    // product given to modifier_a_l_ouverture, else at least one new product.
    void reject() override;

    // The workbook chooser; tests put their own in place.
    std::function<QString(QWidget* parent)> choisir_fichier;

    const QString& utilisateur() const { return m_utilisateur; }

    std::unique_ptr<produit_controllers::ProduitController> controller;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
    QHash<QString, QLabel*> stat_labels;
    QFrame* header = nullptr;
    QPushButton* btn_ajouter = nullptr;
    QPushButton* btn_import = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_fermer = nullptr;
    QLineEdit* search_input = nullptr;
    ProductTableWidget* table_widget = nullptr;
    QShortcut* shortcut_f2 = nullptr;
    QShortcut* shortcut_f3 = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_ctrl_f = nullptr;
    QShortcut* shortcut_esc = nullptr;
    QPropertyAnimation* anim = nullptr;

signals:
    void produit_modifie();

protected:

private:
    void setup_ui();
    void setup_header();
    void setup_stats(QVBoxLayout* parent_layout);
    QFrame* create_stat_card(const QString& title, const QString& value, const QString& color, const QString& icon);
    void setup_search_bar(QVBoxLayout* parent_layout);
    void setup_shortcuts();
    void setup_animations();

    QString m_utilisateur;
    std::optional<qint64> m_a_modifier;
    bool m_ajoute = false;
    bool m_modifie = false;
};
