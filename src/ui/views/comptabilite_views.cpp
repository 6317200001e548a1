/*
 * Assembles the accounting pages into one tab widget and forwards reloads and tab changes to it.
 * Construction builds the pages in tab order; refresh_all then passes them all to
 * compta_ui::actualiser_pages, whose callback becomes the actualisation_terminee signal.
 */
#include "ui/views/comptabilite_views.h"

#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/plan_comptable_widget.h"

#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

ComptabiliteViews::ComptabiliteViews(QWidget* parent) : QWidget(parent)
{
    _setup_ui();
}

void ComptabiliteViews::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tab widget is a child of the view from the start: a page that
    // fails to build leaves the view's destructor to free the others.
    tabs = new QTabWidget(this);
    // Pages are created without a parent and belong to the tab widget once addTab has taken them.
    // The order of the addTab calls fixes the indexes used by set_current_tab and get_current_tab:
    // 0 is the chart of accounts, 6 the journal.
    plan_widget = new PlanComptableWidget;
    tabs->addTab(plan_widget, QStringLiteral("📊 Plan comptable"));
    ecriture_widget = new EcritureWidget;
    tabs->addTab(ecriture_widget, QStringLiteral("✏️ Écritures"));
    balance_widget = new BalanceWidget;
    tabs->addTab(balance_widget, QStringLiteral("⚖️ Balance"));
    bilan_widget = new BilanWidget;
    tabs->addTab(bilan_widget, QStringLiteral("📑 Bilan"));
    cr_widget = new CompteResultatWidget;
    tabs->addTab(cr_widget, QStringLiteral("📈 Compte de résultat"));
    gl_widget = new GrandLivreWidget;
    tabs->addTab(gl_widget, QStringLiteral("📖 Grand livre"));
    journal_widget = new JournalWidget;
    tabs->addTab(journal_widget, QStringLiteral("📓 Journal"));
    layout->addWidget(tabs);
}

void ComptabiliteViews::refresh_all()
{
    compta_ui::actualiser_pages(this,
                                {plan_widget, ecriture_widget, balance_widget, bilan_widget, cr_widget, gl_widget,
                                 journal_widget},
                                [vue = QPointer<ComptabiliteViews>(this)](bool reussie) {
                                    // The reload can end after the view has been destroyed; the
                                    // QPointer is null by then and no signal is emitted.
                                    if (vue)
                                        emit vue->actualisation_terminee(reussie);
                                });
}

void ComptabiliteViews::set_current_tab(int index)
{
    // QTabWidget ignores an index outside its range, so the current tab then stays as it is.
    tabs->setCurrentIndex(index);
}

int ComptabiliteViews::get_current_tab() const
{
    return tabs->currentIndex();
}
