#pragma once

#include "core/services/comptabilite_integration.h"

#include <memory>

namespace test_support {

// The shop's books as the program keeps them: the accounting integration over
// the test shop file, installed as the program's one instance, started (the
// catch-up has run when the constructor returns) and listening to the hub.
// Make it after the shop file and the signal hub; it uninstalls itself.
class LivresBoutique {
public:
    LivresBoutique();
    explicit LivresBoutique(const ComptabiliteIntegration::Options& options);
    ~LivresBoutique();
    LivresBoutique(const LivresBoutique&) = delete;
    LivresBoutique& operator=(const LivresBoutique&) = delete;

    ComptabiliteIntegration& integration() { return *m_integration; }

private:
    std::unique_ptr<ComptabiliteIntegration> m_integration;
};

// The opening entries the set-up assistant stored in the shop's books.
int nombre_ecritures_ouverture();

} // namespace test_support
