#include "ui/widgets/dialogs/choix_imprimante.h"

#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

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

// Whether Qt's print dialog takes `chemin` as its file: it opens the file
// for appending before it accepts (and refuses, in its own words, a folder
// or a file it cannot open, even in a folder that can be written). A file
// made by the try alone is removed again.
bool fichier_accepte(const QString& chemin)
{
    const QFileInfo info(chemin);
    const bool existait = info.exists() || info.isSymLink();
    if (existait && info.isDir())
        return false;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::Append))
        return false;
    fichier.close();
    if (!existait)
        fichier.remove();
    return true;
}

} // namespace

QString fichier_propose(const QString& fichier)
{
    // The export's folder exists only once an export made it.
    if (docs::preparer_dossier(fichier).isEmpty() && fichier_accepte(fichier))
        return fichier;
    return QDir::home().filePath(QFileInfo(fichier).fileName());
}

namespace {

bool dialogue_de_qt(QWidget* parent, QPrinter& imprimante)
{
    // Asked for no printer (the file): Qt's own dialog (Linux) starts on
    // the system's default whenever the printer names none, so its list
    // is moved to its last entry, the PDF file, once it is filled.
    const bool vers_fichier = imprimante.outputFormat() == QPrinter::PdfFormat;
    QPrintDialog boite(&imprimante, parent);
    boite.setWindowTitle(QStringLiteral("Imprimer sur une imprimante A4"));
    if (vers_fichier)
        QTimer::singleShot(0, &boite, [&boite] {
            if (auto* liste = boite.findChild<QComboBox*>(QStringLiteral("printers")); liste && liste->count() > 0)
                liste->setCurrentIndex(liste->count() - 1);
        });
    return boite.exec() == QDialog::Accepted;
}

} // namespace

std::function<bool(QWidget*, QPrinter&)>& dialogue()
{
    static std::function<bool(QWidget*, QPrinter&)> d = dialogue_de_qt;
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

QString imprimante_de_depart(const QString& actuelle)
{
    if (!est_file_de_tickets(actuelle))
        return actuelle;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (!est_file_de_tickets(info.printerName()))
            return info.printerName();
    return QString();
}

Choix choisir_imprimante(QWidget* parent, QPrinter& imprimante, const QString& fichier)
{
    // The system's default is kept unless it is a ticket queue; then an A4
    // printer, or none at all (Qt's own dialog then offers the PDF file):
    // starting on a queue the answer is refused for would only make a detour.
    const QString depart = imprimante_de_depart(imprimante.printerName());
    if (!depart.isEmpty() && depart != imprimante.printerName()) {
        imprimante.setPrinterName(depart);
    } else if (depart.isEmpty()) {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
        // The native dialogs of Windows and macOS take a native printer only
        // (they would not open): there the choice below refuses the queue.
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(fichier_propose(fichier));
#else
        Q_UNUSED(fichier);
#endif
    }
    if (!dialogue()(parent, imprimante))
        return {false, QString()};
    if (imprimante.outputFormat() == QPrinter::NativeFormat && est_file_de_tickets(imprimante.printerName()))
        return {false, QStringLiteral("« %1 » est l'imprimante des tickets : choisissez une imprimante A4 pour ce "
                                      "document.")
                           .arg(imprimante.printerName())};
    return {true, QString()};
}

docs::Resultat imprimer(const docs::Document& document, QPrinter& imprimante, const QString& nom_du_travail)
{
    docs::ControleImpression controle;
    if (imprimante.outputFormat() == QPrinter::NativeFormat) {
        const QString file = imprimante.printerName();
        controle.avant = [file] { return platform::refus_de_la_file(file); };
        controle.apres = [] { return platform::refus_du_dernier_envoi(); };
    }
    return document.imprimer(imprimante, nom_du_travail, controle);
}

} // namespace impression_a4
