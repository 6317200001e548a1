#pragma once
// The invoicing settings (category "facturation") and the invoice-number
// counter: prefix `prefixe_facture` ("FACT-" when absent) and next number
// `prochain_numero` ("1" when absent). The invoicing page's own
// `prochain_numero_facture` is another key: it does not move this counter.
#include "core/controllers/parametres/base_controller.h"

namespace parametres {

// The prefix followed by `numero` on at least six characters, zeros after
// a minus sign ("FACT-000001", "FACT--00005", "FACT-1000000").
QString numero_facture(const QString& prefixe, qint64 numero);
// Reads and advances the counter in one writing unit of work, so no two
// callers (threads or programs on the file) ever get the same number.
// Throws on a failed write or a counter that is not a whole number.
QString tirer_numero_facture();

} // namespace parametres

class FacturationController : public BaseParametreController {
    Q_OBJECT
public:
    FacturationController();

    // The next invoice number; empty (and erreur_signal) when none could be
    // drawn: nothing is then written, and no number is ever given twice.
    QString generer_numero_facture();
};
