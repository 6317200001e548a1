/*
 * Walks the wizard with its own next(), so page validation applies, then finds a button by its
 * label.
 */
#include "support/assistant.h"

#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/initialisation/soldes_form.h"

#include <QPushButton>

namespace test_support {

QPushButton* aller_aux_soldes(InitialisationWizard& assistant)
{
    // A refused next() leaves the same page current; without the comparison this would loop
    // forever.
    while (assistant.currentPage() != assistant.page_soldes) {
        const QWizardPage* avant = assistant.currentPage();
        assistant.next();
        if (assistant.currentPage() == avant)
            return nullptr;
    }
    for (QPushButton* b : assistant.page_soldes->soldes_form->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("+ Ajouter un compte"))
            return b;
    // The page was reached, but no button bears that exact text.
    return nullptr;
}

} // namespace test_support
