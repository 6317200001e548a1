#pragma once
// The main window's grid of module cards: one large button per business
// module, the set chosen by the display mode, the cards of pages the role
// may not open hidden in place (their cells stay empty).
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

class GestionnaireAccesSimple;
class MainWindow;
class QGridLayout;
class QLabel;

// One card of a table: dialog type, title, colour ("#RRGGBB"), icon name.
struct CarteModule {
    QString dialog_type;
    QString titre;
    QString couleur;
    QString icone;
};

class DashboardCard : public QPushButton {
    Q_OBJECT
public:
    // `owner` is the window whose show_dialog a click calls; a card without
    // one does nothing when clicked.
    DashboardCard(const QString& dialog_type, const QString& title, const QString& border_color,
                  const QString& icon, MainWindow* owner = nullptr);

    const QString& dialog_type() const { return m_dialog_type; }
    QLabel* icon_label() const { return m_icon_label; }
    QLabel* title_label() const { return m_title_label; }

private:
    QString m_dialog_type;
    MainWindow* m_owner;
    QLabel* m_icon_label = nullptr;
    QLabel* m_title_label = nullptr;
};

class CardsGridWidget : public QWidget {
    Q_OBJECT
public:
    static const QList<CarteModule>& standard_cards();
    static const QList<CarteModule>& expert_cards();

    // Starts with the standard cards, whatever mode is stored.
    explicit CardsGridWidget(MainWindow* owner = nullptr);

    // The expert table for exactly "expert", the standard one otherwise.
    // Every card is new and visible: apply the rights again afterwards.
    void update_by_mode(const QString& mode);
    void update_permissions(const GestionnaireAccesSimple& gestionnaire);

    const QList<DashboardCard*>& cards() const { return m_cards; }
    QGridLayout* grid_layout() const { return m_layout; }
    const QString& current_mode() const { return m_current_mode; }

    // Replaces every card by one per entry: 3 columns up to 6 entries,
    // 4 beyond.
    void _create_cards(const QList<CarteModule>& cards_data);

private:
    MainWindow* m_owner;
    QList<DashboardCard*> m_cards;
    QGridLayout* m_layout;
    QString m_current_mode;
};
