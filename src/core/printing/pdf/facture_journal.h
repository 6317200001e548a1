#pragma once
// The sales journal's invoice of one sale on paper: the shop's logo, name
// and contacts over a blue rule, the FACTURE / CLIENT block with the
// status badge, the items table (its header repeated on every page) with
// its TOTAL, Payé and Reste à payer rows, and the closing lines. Built by
// the document layer, so that its rows stand whole on their pages and its
// figures are never broken; the details window shows the same invoice as
// rich text.
#include "core/printing/pdf/facture_pdf.h"
#include "core/services/vente_service.h"
#include "docs/document.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace facture_journal {

// The badge of a sale's status ("paid", "pending", "partial", compared
// exactly); none for any other word.
struct Badge {
    QString texte;
    QColor fond;
    QColor couleur;
};
std::optional<Badge> badge(const QString& status);

// The shop's address, town, telephone and e-mail that are not blank, each
// isolated: a telephone stored with a right-to-left mark turns itself,
// never the e-mail beside it.
QStringList contacts(const EntreprisePdf& boutique);

// The invoice of `vente` from `boutique`'s identity.
docs::Document document(const FicheVente& vente, const EntreprisePdf& boutique);

} // namespace facture_journal
