/*
 * Lets the user pick the shop's currency, shows its symbol and code, and saves it after a
 * confirmation. The DEVISES table drives it all: the combo box is filled in the table's order, so
 * a combo index is also a table row, and ligne() turns an index back into a row. Settings come in
 * through set_parametres, which looks up the code, and go out through get_parametres as three
 * texts. Row 0 is the fallback wherever an index or a code is not found.
 */
#include "ui/widgets/parametres/boutique_widget.h"

#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Built at the first call and kept until the program ends, so the references that ligne() returns
// stay valid.
const QList<BoutiqueWidget::Devise>& BoutiqueWidget::DEVISES()
{
    // Columns: libelle, devise, code, symbole. The first row must stay XOF: the fallbacks and the
    // labels' first texts count on it. It is also a row whose devise (FCFA) and code (XOF) differ,
    // so one can't stand in for the other.
    static const QList<Devise> table = {
        {QStringLiteral("🇨🇮 FCFA (Franc CFA)"), QStringLiteral("FCFA"), QStringLiteral("XOF"), QStringLiteral("FCFA")},
        {QStringLiteral("🇪🇺 EUR (Euro)"), QStringLiteral("EUR"), QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("🇺🇸 USD (Dollar US)"), QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$")},
        {QStringLiteral("🇬🇧 GBP (Livre Sterling)"), QStringLiteral("GBP"), QStringLiteral("GBP"), QStringLiteral("£")},
        {QStringLiteral("🇨🇭 CHF (Franc Suisse)"), QStringLiteral("CHF"), QStringLiteral("CHF"), QStringLiteral("CHF")},
        {QStringLiteral("🇨🇦 CAD (Dollar Canadien)"), QStringLiteral("CAD"), QStringLiteral("CAD"), QStringLiteral("C$")},
        {QStringLiteral("🇳🇬 NGN (Naira Nigérian)"), QStringLiteral("NGN"), QStringLiteral("NGN"), QStringLiteral("₦")},
        {QStringLiteral("🇲🇦 MAD (Dirham Marocain)"), QStringLiteral("MAD"), QStringLiteral("MAD"), QStringLiteral("DH")},
    };
    return table;
}

const BoutiqueWidget::Devise& BoutiqueWidget::ligne(int index)
{
    // QComboBox gives -1 when nothing is selected; that and any index past the end give row 0.
    // With eight rows, 7 is the last valid index and 8 falls back.
    return index >= 0 && index < DEVISES().size() ? DEVISES().at(index) : DEVISES().first();
}

BoutiqueWidget::BoutiqueWidget(QWidget* parent) : QWidget(parent)
{
    init_ui();
}

void BoutiqueWidget::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(25);
    layout->setContentsMargins(20, 20, 20, 20);

    // Rules by name: a label is a frame too, and must not take the card's
    // border and padding.
    auto* devise_card = new QFrame;
    devise_card->setObjectName(QStringLiteral("devise_card"));
    devise_card->setStyleSheet(QStringLiteral("QFrame#devise_card { background: white; border: 2px solid #e2e8f0;"
                                              " border-radius: 20px; padding: 30px; }"));
    auto* card_layout = new QVBoxLayout(devise_card);
    card_layout->setSpacing(20);

    auto* icon_label = new QLabel;
    icon_label->setPixmap(theme::icone(QStringLiteral("fa5s.money-bill-wave"), QStringLiteral("#F07A1F")).pixmap(50, 50));
    icon_label->setAlignment(Qt::AlignCenter);
    card_layout->addWidget(icon_label);

    auto* titre_label = new QLabel(QStringLiteral("Devise de la boutique"));
    titre_label->setAlignment(Qt::AlignCenter);
    titre_label->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: #163E73; }"));
    card_layout->addWidget(titre_label);

    devise_combo = new QComboBox;
    devise_combo->setMinimumHeight(50);
    devise_combo->setStyleSheet(QStringLiteral(
        "QComboBox { border: 2px solid #1E5AA8; border-radius: 10px; padding: 10px 15px; font-size: 15px;"
        " font-weight: 500; background: white; }"
        "QComboBox:hover { border: 2px solid #F07A1F; }"
        "QComboBox::drop-down { border: none; width: 40px; }"
        // The 6-px triangle, drawn by an image: style sheets draw no border triangle.
        "QComboBox::down-arrow { image: url(:/pelvor/styles/triangle_bas_bleu.svg); width: 12px; height: 6px;"
        " margin-right: 10px; }"));
    // The rows must go in unsorted and without extras, since get_parametres reads the table by the
    // combo's index.
    for (const Devise& d : DEVISES())
        devise_combo->addItem(d.libelle, d.code);
    devise_combo->setCurrentIndex(0);
    card_layout->addWidget(devise_combo);

    auto* symbole_frame = new QFrame;
    symbole_frame->setObjectName(QStringLiteral("symbole_frame"));
    symbole_frame->setStyleSheet(QStringLiteral("QFrame#symbole_frame { background: #f8fafc; border-radius: 10px; padding: 10px; }"));
    auto* symbole_layout = new QHBoxLayout(symbole_frame);
    // Written out for row 0 because the combo's signal is not connected yet while it is being
    // filled. These two texts must match the first row of DEVISES.
    symbole_label = new QLabel(QStringLiteral("Symbole: FCFA"));
    symbole_label->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; color: #475569; }"));
    code_label = new QLabel(QStringLiteral("Code: XOF"));
    code_label->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; color: #475569; font-weight: 500; }"));
    symbole_layout->addWidget(symbole_label);
    symbole_layout->addWidget(code_label);
    card_layout->addWidget(symbole_frame);
    // The card was made without a parent; adding it to the page's layout gives it one, and with
    // that an owner.
    layout->addWidget(devise_card);

    // The leading space keeps the text off the icon.
    btn_sauvegarder = new QPushButton(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")),
                                      QStringLiteral(" Sauvegarder la devise"));
    btn_sauvegarder->setMinimumHeight(50);
    btn_sauvegarder->setCursor(Qt::PointingHandCursor);
    btn_sauvegarder->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1E5AA8; color: white; border: none; border-radius: 10px; font-size: 16px;"
        " font-weight: bold; padding: 12px; }"
        "QPushButton:hover { background: #163E73; }"));
    layout->addWidget(btn_sauvegarder);
    layout->addStretch();

    // Connected last: adding the first item to an empty combo already changes its index, and the
    // slot writes to labels that are created after the combo.
    connect(btn_sauvegarder, &QPushButton::clicked, this, &BoutiqueWidget::sauvegarder);
    connect(devise_combo, &QComboBox::currentIndexChanged, this, &BoutiqueWidget::mettre_a_jour_symbole);
}

void BoutiqueWidget::set_parametres(const QVariantMap& params)
{
    parametres = params;
    // A map without "code" counts as XOF. A code that is present but empty matches no row and ends
    // on row 0 as well.
    const QString code = params.contains(QStringLiteral("code")) ? params.value(QStringLiteral("code")).toString()
                                                                  : QStringLiteral("XOF");
    int index = 0;
    // The comparison is case-sensitive: "EUR" gives index 1, while "eur" leaves index at 0.
    for (int i = 0; i < DEVISES().size(); ++i)
        if (DEVISES().at(i).code == code) {
            index = i;
            break;
        }
    devise_combo->setCurrentIndex(index);
    // setCurrentIndex() signals only a change. When the index is already the current one, this
    // call is what brings the labels up to date; otherwise they are just written twice with the
    // same texts.
    mettre_a_jour_symbole(index);
}

QVariantMap BoutiqueWidget::get_parametres() const
{
    // Taken from what the combo shows now, saved or not. For the euro: devise "EUR", code "EUR",
    // symbole "€".
    const Devise& d = ligne(devise_combo->currentIndex());
    return {{QStringLiteral("devise"), d.devise}, {QStringLiteral("code"), d.code}, {QStringLiteral("symbole"), d.symbole}};
}

void BoutiqueWidget::mettre_a_jour_symbole(int index)
{
    // Going through ligne() lets the combo's signal pass -1 without reading outside the table.
    const Devise& d = ligne(index);
    symbole_label->setText(QStringLiteral("Symbole: ") + d.symbole);
    code_label->setText(QStringLiteral("Code: ") + d.code);
}

void BoutiqueWidget::sauvegarder()
{
    // Read once, before the question, so that the currency confirmed, stored, announced and shown
    // in the message is the same one.
    const QVariantMap params = get_parametres();
    const QString devise = params.value(QStringLiteral("devise")).toString();
    // A refusal stores nothing and leaves the combo on the new choice; it does not go back to the
    // saved currency.
    if (boite::question(this, QStringLiteral("Confirmation"),
                              QStringLiteral("Changer la devise pour ") + devise + QStringLiteral(" ?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // When the page could not be stored, neither the signal nor the success message follows.
    if (!parametres_ui::enregistrer_page(this, m_enregistreur, params))
        return;
    // Emitted only after a successful store, and before the message, so listeners don't wait for
    // the user to close it.
    emit parametres_sauvegardes(params);
    // Both values go in through one arg() call, which replaces the markers in a single pass; a
    // "%1" inside a value would not be replaced again. Example: "EUR (€)".
    boite::information(this, QStringLiteral("Succès"),
                             QStringLiteral("✅ Devise changée pour %1 (%2)")
                                 .arg(devise, params.value(QStringLiteral("symbole")).toString()));
}
