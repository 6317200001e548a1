#pragma once
// The set-up assistant as the tests walk it.
class InitialisationWizard;
class QPushButton;

namespace test_support {

// `assistant`, shown, moved on page by page to "Soldes initiaux"; its
// "+ Ajouter un compte" button there, or null where a page would not open.
QPushButton* aller_aux_soldes(InitialisationWizard& assistant);

} // namespace test_support
