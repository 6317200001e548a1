#pragma once
// The answer of a debt or payment operation of the customer and supplier
// controllers: whether it was done, and the French text to tell the user.
#include <QString>

struct ResultatOperation {
    bool succes = false;
    QString message;
};
