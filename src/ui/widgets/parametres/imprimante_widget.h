#pragma once
// The printer page: how a validated sale prints (a thermal ticket of 58 or
// 80 mm on a named printer, or an A4 invoice as PDF), the printer list of
// the spooler, and a test print with the values shown, saved or not. The
// page shows what the sale will do: any type word the sale reads as a
// ticket ("thermal", the older "thermique", an unknown one) selects
// "Thermique (Ticket)", so opening and saving the page never moves a shop
// to A4.
#include "ui/widgets/parametres/page_parametres.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;

class ImprimanteWidget : public QWidget, public parametres_ui::RecoitParametres, public parametres_ui::DonneParametres {
    Q_OBJECT
public:
    static inline const QString THERMIQUE = QStringLiteral("Thermique (Ticket)");
    static inline const QString CLASSIQUE = QStringLiteral("Classique (A4/PDF)");
    // Shown when the spooler cannot be read.
    static const QStringList& IMPRIMANTES_SECOURS();

    explicit ImprimanteWidget(QWidget* parent = nullptr);

    void set_parametres(const QVariantMap& params) override;
    QVariantMap get_parametres() const override;

    QComboBox* type_imprimante = nullptr;
    QComboBox* format_ticket = nullptr;
    QComboBox* nom_imprimante = nullptr;
    QComboBox* impression_auto = nullptr;
    QComboBox* dossier_pdf = nullptr;
    QGroupBox* thermal_group = nullptr;
    QGroupBox* classic_group = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_test = nullptr;

    // The save dialog of the test PDF (tests replace it):
    // (parent, caption, proposed path, filter) -> chosen path, "" on cancel.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> demander_fichier;

public slots:
    void on_type_changed(const QString& type_text);
    void actualiser_imprimantes();
    void tester_impression();

signals:
    void parametres_modifies();

private:
    void setup_ui();
};
