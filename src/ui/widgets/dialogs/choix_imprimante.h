#pragma once
// An A4 document goes to a printer the user picks in Qt's print dialog,
// never silently to the default printer: in a shop that is often the raw
// ticket queue, which would print the PDF's bytes on the thermal roll. The
// ticket printer of the settings and raw queues are refused with a French
// reason.
#include "docs/document.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace impression_a4 {

// What the user did in the dialog.
struct Choix {
    bool ok = false;
    QString message;   // empty when the user cancelled
};

// The printer the dialog starts on, from the one `actuelle` names (the
// system's default for a new QPrinter): kept unless it is a ticket queue,
// else the first A4 printer, else none (empty).
QString imprimante_de_depart(const QString& actuelle);

// Opens the print dialog over `parent` on `imprimante`, starting on
// imprimante_de_depart(); with none, on the PDF file `fichier` (Qt's own
// dialog; the native ones of Windows and macOS take a printer only and
// start on the system's default), as `fichier_propose` gives it.
Choix choisir_imprimante(QWidget* parent, QPrinter& imprimante, const QString& fichier);

// The file the dialog proposes for `fichier`: itself, its folder made when
// missing, when Qt's dialog can take it; else its name in the home folder.
QString fichier_propose(const QString& fichier);

// Prints `document` on the printer chosen, as the job `nom_du_travail`, and
// says it printed only once the print system took the job: the queue's
// state is read before a page is painted, the answer to the job after it.
docs::Resultat imprimer(const docs::Document& document, QPrinter& imprimante, const QString& nom_du_travail);

// The dialog itself (tests put a scripted choice here): true when the
// user confirmed a printer. Qt's own print dialog by default.
std::function<bool(QWidget* parent, QPrinter& imprimante)>& dialogue();

// Whether `nom` is a queue an A4 document must not reach: the ticket
// printer of the settings, or a raw queue of the spooler.
bool est_file_de_tickets(const QString& nom);

} // namespace impression_a4
