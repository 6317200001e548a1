#pragma once
// The invoicing page: the invoice number rule (prefix, next number, date
// part) with a live example, its check and a five-number test. The rule is
// a setting only: sale numbers stay "VTE-<id>", the key that postings and
// till entries refer to. The page refuses to be stored, by its own button
// or the window's save-all, while its prefix is empty or holds a character
// a file name cannot.
#include "ui/widgets/parametres/page_parametres.h"

#include <QDate>
#include <QWidget>

class ChoixModeleReportLabWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace inputs {
class SpinNombre;
}

class FacturationWidget : public QWidget, public parametres_ui::RecoitParametres, public parametres_ui::DonneParametres {
    Q_OBJECT
public:
    // "/ \ : * ? \" < > |", in the order the check reports them.
    static const QString& INTERDITS();
    // P, "-", the date "yyyyMMdd-" when asked, then N on at least four digits.
    static QString regle_numero(const QString& prefixe, qint64 numero, bool avec_date, const QDate& jour);

    explicit FacturationWidget(QWidget* parent = nullptr);

    void set_parametres(const QVariantMap& params) override;
    QVariantMap get_parametres() const override;
    // The French reason the values may not be stored; empty when they may.
    QString valider_parametres() const override;
    void set_enregistreur(parametres_ui::Enregistreur e) { m_enregistreur = std::move(e); }

    QLineEdit* prefixe_facture = nullptr;
    inputs::SpinNombre* prochain_numero_facture = nullptr;
    QCheckBox* inclure_date_numero = nullptr;
    QLabel* exemple_numero = nullptr;
    ChoixModeleReportLabWidget* modele_widget = nullptr;
    QPushButton* btn_test = nullptr;
    QPushButton* btn_sauvegarder = nullptr;

public slots:
    void mettre_a_jour_exemple();
    void tester_numerotation();
    void sauvegarder_parametres();
    void on_modele_change(const QString& modele_id);
    // A sample invoice numbered as the fields show, in the chosen model.
    void afficher_apercu_facture();

signals:
    void parametres_sauvegardes(const QVariantMap& parametres);

private:
    QFrame* _create_modele_group();
    void init_ui();
    QFrame* _create_numerotation_group();
    QFrame* _create_info_group();
    bool avertir_si_refus();
    parametres_ui::Enregistreur m_enregistreur;
};
