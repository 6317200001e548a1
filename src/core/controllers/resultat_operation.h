#pragma once
// The answer of a debt or payment operation of the customer and supplier
// controllers: whether it was done, and the French text to tell the user.
#include <QString>

struct ResultatOperation {
    bool succes = false;
    QString message;
};

// The text a failed database operation shows: the French sentence, never
// the driver's text (which the log keeps).
QString texte_erreur_base(const std::exception& e);
