#include "ui/widgets/dialogs/choix_imprimante.h"

#include "core/db/models/parametre.h"
#include "core/db/session.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace impression_a4 {

namespace {

QString imprimante_des_tickets()
{
    try {
        return session_scope(
            [](Session& s) {
                return Parametre::get(s, QStringLiteral("impression"), QStringLiteral("nom_imprimante")).toString();
            },
            Verrou::Lecture);
    } catch (const std::exception&) {
        return QString();   // unreadable settings: the raw-queue test still holds
    }
}

} // namespace

std::function<bool(QWidget*, QPrinter&)>& dialogue()
{
    static std::function<bool(QWidget*, QPrinter&)> d = [](QWidget* parent, QPrinter& imprimante) {
        QPrintDialog boite(&imprimante, parent);
        boite.setWindowTitle(QStringLiteral("Imprimer sur une imprimante A4"));
        return boite.exec() == QDialog::Accepted;
    };
    return d;
}

bool est_file_de_tickets(const QString& nom)
{
    if (nom.isEmpty())
        return false;
    const QString tickets = imprimante_des_tickets();
    if (!tickets.isEmpty() && nom.compare(tickets, Qt::CaseInsensitive) == 0)
        return true;
    // CUPS names a queue without a driver "Local Raw Printer".
    const QPrinterInfo info = QPrinterInfo::printerInfo(nom);
    return !info.isNull() && info.makeAndModel().contains(QStringLiteral("Raw"), Qt::CaseInsensitive);
}

Choix choisir_imprimante(QWidget* parent, QPrinter& imprimante)
{
    if (est_file_de_tickets(imprimante.printerName()))
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            if (!est_file_de_tickets(info.printerName())) {
                imprimante.setPrinterName(info.printerName());
                break;
            }
    if (!dialogue()(parent, imprimante))
        return {false, QString()};
    if (imprimante.outputFormat() == QPrinter::NativeFormat && est_file_de_tickets(imprimante.printerName()))
        return {false, QStringLiteral("« %1 » est l'imprimante des tickets : choisissez une imprimante A4 pour ce "
                                      "document.")
                           .arg(imprimante.printerName())};
    return {true, QString()};
}

} // namespace impression_a4
