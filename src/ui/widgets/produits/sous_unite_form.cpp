/*
 * Edits one sub-unit while keeping stored figures exact. Beside the two number boxes, the form
 * remembers the factor and price given to charger(), and get_values() prefers them to what the
 * boxes show. A change in a box drops the remembered value of that box only, after which the box
 * is the source. vider() drops both and brings the row back to an empty entry.
 */
#include "ui/widgets/produits/sous_unite_form.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"

#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

SousUniteForm::SousUniteForm(QWidget* parent) : QFrame(parent)
{
    setup_ui();
    setup_styles();
}

void SousUniteForm::setup_ui()
{
    main_layout = new QHBoxLayout;
    main_layout->setSpacing(2);
    main_layout->setContentsMargins(6, 2, 2, 2);

    nom = new QLineEdit(this);
    nom->setPlaceholderText(QStringLiteral("Nom (ex: Carton, Pack)"));
    // The `class` property is what the .input-field rules in setup_styles() select on.
    nom->setProperty("class", QStringLiteral("input-field"));

    facteur = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, this);
    facteur->setRange(0.01, 1000);
    facteur->setDecimals(2);
    facteur->setPrefix(QStringLiteral("× "));
    facteur->setProperty("class", QStringLiteral("input-field"));
    facteur->setValue(0.01);

    prix = new inputs::SpinNombre(inputs::SpinNombre::Genre::Montant, this);
    prix->setRange(0, 1000000);
    prix->setDecimals(0);
    prix->setPrefix(QStringLiteral("Prix: "));
    prix->setSuffix(QStringLiteral(" FCFA"));
    prix->setProperty("class", QStringLiteral("input-field"));
    prix->setValue(0);

    btn_delete = new QPushButton(this);
    btn_delete->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("#ef4444")));
    btn_delete->setCursor(Qt::PointingHandCursor);
    btn_delete->setFlat(true);
    btn_delete->setFixedSize(28, 28);
    btn_delete->setProperty("class", QStringLiteral("delete-btn"));
    btn_delete->setToolTip(QStringLiteral("Supprimer"));

    // The stretch factors add up to 100, so they read as shares of the width: half for the name, a
    // twentieth for the button.
    main_layout->addWidget(nom, 50);
    main_layout->addWidget(facteur, 20);
    main_layout->addWidget(prix, 25);
    main_layout->addWidget(btn_delete, 5);
    setLayout(main_layout);

    // An edit of a box drops the stored value it stood for.
    connect(facteur, &QDoubleSpinBox::valueChanged, this, [this] { m_facteur_stocke.reset(); });
    // The flag and the value fall together; a flag left up with no value would make get_values()
    // answer 0 instead of the typed price.
    connect(prix, &QDoubleSpinBox::valueChanged, this, [this] {
        m_prix_stocke = false;
        m_prix_stocke_valeur.reset();
    });
}

void SousUniteForm::setup_styles()
{
    setStyleSheet(QStringLiteral(
        "SousUniteForm { background-color: #ffffff; border: 1px solid #e2e8f0; border-radius: 10px; margin-bottom: 10px; }\n"
        ".input-field { background-color: #f8fafc; border: 1px solid #e2e8f0; border-radius: 1px; padding: 3px 3px;"
        " font-size: 14px; color: #334155; min-height: 40px; }\n"
        "QLineEdit.input-field { font-weight: 500; }\n"
        "QDoubleSpinBox.input-field::up-button, QDoubleSpinBox.input-field::down-button { width: 24px; background-color: transparent; }\n"
        ".input-field:hover { border-color: #a5b4fc; }\n"
        ".input-field:focus { border: 2px solid #3b82f6; background-color: #ffffff; }\n"
        ".delete-btn { background: transparent; border: none; border-radius: 2px; padding: 4px; }\n"
        ".delete-btn:hover { background-color: #fee2e2; }\n"
        ".delete-btn:pressed { background-color: #fecaca; }\n"));
}

void SousUniteForm::charger(const QString& nom_stocke, double facteur_stocke, const std::optional<double>& prix_stocke)
{
    {
        // Filling the boxes is not an edit, so their valueChanged signals are held back until the
        // end of this block.
        const QSignalBlocker b1(facteur);
        const QSignalBlocker b2(prix);
        facteur->setValue(facteur_stocke);
        prix->setValue(prix_stocke.value_or(0.0));
    }
    inputs::montrer_le_debut(*nom, nom_stocke);
    // Kept beside the box: a stored 0.333 is displayed with two decimals, yet get_values() still
    // returns 0.333 until the factor is edited.
    m_facteur_stocke = facteur_stocke;
    // A separate flag is needed because an empty price has two meanings: with the flag up, the
    // stored sub-unit has no price of its own; with it down, nothing is stored and the box counts.
    m_prix_stocke = true;
    m_prix_stocke_valeur = prix_stocke;
}

QVariantMap SousUniteForm::get_values() const
{
    QVariantMap v;
    v.insert(QStringLiteral("nom"), lire_texte(nom->text()));
    v.insert(QStringLiteral("facteur"), m_facteur_stocke.value_or(facteur->value()));
    // An untouched stored price of 1250.5 comes back as 1250.5 although the box has no decimals;
    // once edited to 1300, the box gives 1300.
    if (!m_prix_stocke)
        v.insert(QStringLiteral("prix"), prix->value());
    else
        v.insert(QStringLiteral("prix"), m_prix_stocke_valeur.value_or(0.0));
    return v;
}

void SousUniteForm::vider(double facteur_depart)
{
    nom->clear();
    facteur->setValue(facteur_depart);
    prix->setValue(0.0);
    // The resets cannot be left to the valueChanged handlers, which stay silent when the displayed
    // value does not change. A stored 1.001 shows as 1.00, so vider(1.0) changes nothing in the
    // box and the old 1.001 would survive.
    m_facteur_stocke.reset();
    m_prix_stocke = false;
    m_prix_stocke_valeur.reset();
}
