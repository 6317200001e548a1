#pragma once
// The settings' "Installation" page: whether the books hold an opening, what
// setting them up does, and the button that runs the set-up assistant.
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
struct DonneesInitialisation;

class InstallationWidget : public QWidget {
    Q_OBJECT
public:
    explicit InstallationWidget(QWidget* parent = nullptr);

    void setup_ui();
    // Reads the store for a standing opening entry.
    void check_installation_status();
    QVariantMap get_parametres() const { return {{QStringLiteral("initialise"), true}}; }
    void set_parametres(const QVariantMap&) {}

    QLabel* status_label = nullptr;
    QPushButton* btn_init = nullptr;
    QProgressBar* progress_bar = nullptr;

public slots:
    void lancer_initialisation();
    void on_initialisation_terminee(const DonneesInitialisation& data);

signals:
    void installation_complete();

private:
    void bouton_reinitialiser();
    bool m_ouverture_en_place = false;
};
