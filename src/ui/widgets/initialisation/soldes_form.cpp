/*
 * Builds a scrolling form from a table of fixed accounts and a list of extra rows, then reads it
 * back as one `SoldesOuverture`. The table's keys file each fixed field in `soldes`, and both
 * reading methods find it again by the same key. An extra row lives in two places, `autres_fields`
 * and `autres_layout`, and has the same index in both. Adding and removing must change the two
 * together, and the row labels are renumbered after a removal.
 */
#include "ui/widgets/initialisation/soldes_form.h"

#include "core/utils/texte_saisi.h"
#include "ui/widgets/inputs/money_input.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct CompteFixe {
    const char* cle;
    const char* libelle;   // row label
    const char* nom;       // the field's name in a refusal
    const char* indice;
    const char* sens;
};

// The order counts: `get_soldes()` pairs these rows with its targets by position, so adding,
// moving or removing one means changing its list and its count of 6 too.
const CompteFixe COMPTES[] = {
    {"capital", "💼 Capital social", "Capital social", "Solde créditeur", "credit"},
    {"caisse", "💰 Caisse", "Caisse", "Solde débiteur", "debit"},
    {"banque", "🏦 Banque", "Banque", "Solde débiteur", "debit"},
    {"clients", "👥 Clients", "Clients", "Solde débiteur", "debit"},
    {"fournisseurs", "📦 Fournisseurs", "Fournisseurs", "Solde créditeur", "credit"},
    {"stocks", "📦 Stocks", "Stocks", "Solde débiteur", "debit"},
};

// Positions start at 0 and labels at 1: position 0 gives "Compte 1:". `champ_illisible()` relies
// on the colon being the last character.
QString libelle_ligne(int position) { return QStringLiteral("Compte %1:").arg(position + 1); }

} // namespace

SoldesForm::SoldesForm(QWidget* parent)
    : QWidget(parent)
{
    _setup_ui();
}

void SoldesForm::_setup_ui()
{
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    auto* defilement = new QScrollArea(this);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    racine->addWidget(defilement);

    auto* contenu = new QWidget(defilement);
    auto* mise_en_page = new QVBoxLayout(contenu);

    auto* bilan = new QGroupBox(QStringLiteral("Comptes de bilan"), contenu);
    auto* bilan_layout = new QVBoxLayout(bilan);
    auto* formulaire = new QFormLayout();
    bilan_layout->addLayout(formulaire);
    for (const CompteFixe& c : COMPTES) {
        auto* ligne = new QHBoxLayout();
        auto* champ = new MoneyInput(bilan);
        champ->line_edit->setPlaceholderText(QStringLiteral("0"));
        champ->setMinimumWidth(150);
        auto* indice = new QLabel(QString::fromUtf8(c.indice), bilan);
        indice->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 9pt; }"));
        ligne->addWidget(champ);
        ligne->addWidget(indice);
        ligne->addStretch();
        formulaire->addRow(QString::fromUtf8(c.libelle) + QLatin1Char(':'), ligne);
        // The name kept is the one without emoji or colon, since `champ_illisible()` returns it
        // for use in a message.
        soldes.insert(QString::fromLatin1(c.cle), ChampSolde{champ, QString::fromLatin1(c.sens), QString::fromUtf8(c.nom)});
    }
    mise_en_page->addWidget(bilan);

    auto* autres = new QGroupBox(QStringLiteral("Autres comptes"), contenu);
    auto* autres_box = new QVBoxLayout(autres);
    autres_layout = new QFormLayout();
    autres_box->addLayout(autres_layout);
    auto* ajouter = new QPushButton(QStringLiteral("+ Ajouter un compte"), autres);
    connect(ajouter, &QPushButton::clicked, this, &SoldesForm::_ajouter_compte);
    autres_box->addWidget(ajouter);
    mise_en_page->addWidget(autres);
    mise_en_page->addStretch();

    defilement->setWidget(contenu);
}

void SoldesForm::_ajouter_compte()
{
    // The size before the append is the new row's index in the list and in the layout: with two
    // rows present, n is 2 and the label reads "Compte 3:".
    const int n = int(autres_fields.size());
    // This is the group box around the nested layouts. As its children, the new fields are
    // destroyed with it if the user never removes them.
    QWidget* hote = autres_layout->parentWidget();
    LigneAutre ligne;
    ligne.code = new QLineEdit(hote);
    ligne.code->setPlaceholderText(QStringLiteral("Code (ex: 4111)"));
    // Its 100 px: an account number of eight digits whole (the row would give
    // it half); the placeholder, wider, is cut.
    ligne.code->setFixedWidth(100);
    ligne.libelle = new QLineEdit(hote);
    ligne.libelle->setPlaceholderText(QStringLiteral("Libellé"));
    ligne.montant = new MoneyInput(hote);
    ligne.montant->line_edit->setPlaceholderText(QStringLiteral("0"));
    ligne.sens = new QComboBox(hote);
    ligne.sens->addItem(QStringLiteral("Débit"), QStringLiteral("DEBIT"));
    ligne.sens->addItem(QStringLiteral("Crédit"), QStringLiteral("CREDIT"));
    ligne.supprimer = new QPushButton(QStringLiteral("✖"), hote);
    ligne.supprimer->setFixedSize(24, 24);
    // The row is found by its button at the click, so earlier removals
    // never make a button remove another row.
    QPushButton* bouton = ligne.supprimer;
    connect(bouton, &QPushButton::clicked, this, [this, bouton] {
        for (int i = 0; i < autres_fields.size(); ++i)
            if (autres_fields.at(i).supprimer == bouton) {
                _supprimer_compte(i);
                // The removal has shifted the list, so the loop must not go on.
                return;
            }
    });

    auto* rangee = new QHBoxLayout();
    rangee->addWidget(ligne.code);
    rangee->addWidget(ligne.libelle);
    rangee->addWidget(ligne.montant);
    rangee->addWidget(ligne.sens);
    rangee->addWidget(ligne.supprimer);
    autres_layout->addRow(libelle_ligne(n), rangee);
    autres_fields.append(ligne);
}

void SoldesForm::_supprimer_compte(int row)
{
    if (row < 0 || row >= autres_fields.size())
        return;
    // Unlike `removeRow()`, `takeRow()` deletes nothing: the label, its item and the row's inner
    // layout are now this method's to free.
    const QFormLayout::TakeRowResult pris = autres_layout->takeRow(row);
    if (pris.labelItem && pris.labelItem->widget())
        pris.labelItem->widget()->deleteLater();
    delete pris.labelItem;
    // The same index is taken from the list, which keeps it in step with the layout.
    const LigneAutre ligne = autres_fields.takeAt(row);
    for (QWidget* w : {static_cast<QWidget*>(ligne.code), static_cast<QWidget*>(ligne.libelle),
                       static_cast<QWidget*>(ligne.montant), static_cast<QWidget*>(ligne.sens),
                       static_cast<QWidget*>(ligne.supprimer)}) {
        w->hide();
        // The call may come from this row's own "✖" button, which is still emitting its click.
        // Deleting it at once would destroy the sender under its signal, so deletion waits for the
        // event loop and hiding makes the fields vanish meanwhile.
        w->deleteLater();
    }
    // This frees the horizontal layout and its items but not the widgets, which is why they were
    // handled one by one above.
    delete pris.fieldItem;
    renumeroter();
}

// Makes the labels match the positions again: when the first of three rows goes, "Compte 2:" and
// "Compte 3:" become "Compte 1:" and "Compte 2:". The name given by `champ_illisible()` is then
// the one on screen.
void SoldesForm::renumeroter()
{
    for (int i = 0; i < autres_fields.size(); ++i)
        if (auto* label = qobject_cast<QLabel*>(autres_layout->itemAt(i, QFormLayout::LabelRole)
                                                    ? autres_layout->itemAt(i, QFormLayout::LabelRole)->widget()
                                                    : nullptr))
            label->setText(libelle_ligne(i));
}

SoldesOuverture SoldesForm::get_soldes() const
{
    SoldesOuverture s;
    // Same order as `COMPTES`: its row 2 is "banque", so `cibles[2]` has to be `&s.banque`.
    qint64* cibles[] = {&s.capital, &s.caisse, &s.banque, &s.clients, &s.fournisseurs, &s.stocks};
    // A key missing from the map would give a `ChampSolde` with a null field, so `_setup_ui()`
    // must have filed every key of the table. A field without a value counts as 0.
    for (int i = 0; i < 6; ++i)
        *cibles[i] = soldes.value(QString::fromLatin1(COMPTES[i].cle)).field->get_value().value_or(0);
    for (const LigneAutre& ligne : autres_fields) {
        const QString code = lire_texte(ligne.code->text());
        const QString libelle = lire_texte(ligne.libelle->text());
        const qint64 montant = ligne.montant->get_value().value_or(0);
        // A negative amount goes on, so the controller refuses it by name as
        // it does a fixed row's; dropping it would store a short opening.
        if (code.isEmpty() || montant == 0)
            continue;
        // An account without a label takes its code as label, so code "4111" alone is stored as
        // "4111" twice. Index 0 means debit because "Débit" is the first item added to the box.
        s.autres.append(CompteOuverture{code, libelle.isEmpty() ? code : libelle, montant,
                                        ligne.sens->currentIndex() == 0 ? QStringLiteral("DEBIT")
                                                                        : QStringLiteral("CREDIT")});
    }
    return s;
}

QString SoldesForm::champ_illisible() const
{
    // Fixed accounts are searched first, then the extra rows from the top, so the name returned is
    // the first one met going down the form.
    for (const CompteFixe& c : COMPTES) {
        const ChampSolde champ = soldes.value(QString::fromLatin1(c.cle));
        if (!champ.field->is_valid())
            return champ.libelle;
    }
    for (int i = 0; i < autres_fields.size(); ++i)
        if (!autres_fields.at(i).montant->is_valid())
            return libelle_ligne(i).chopped(1);
    return QString();
}
