#include "docs/document_texte.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace docs {

namespace {

QPageLayout page_a4(double marges_mm)
{
    const double m = std::max(0.0, marges_mm);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

Resultat echec(const QString& message)
{
    Resultat r;
    r.message = message;
    return r;
}

} // namespace

Resultat enregistrer_document_texte(const QTextDocument& doc, const QString& chemin, double marges_mm)
{
    if (chemin.trimmed().isEmpty())
        return echec(QStringLiteral("Aucun fichier n'a été indiqué pour le document."));
    const QString dossier = preparer_dossier(chemin);
    if (!dossier.isEmpty())
        return echec(dossier);
    const QString affiche = QDir::toNativeSeparators(chemin);
    if (QFileInfo(chemin).isDir())
        return echec(QStringLiteral("« %1 » est un dossier : le document n'a pas été enregistré.").arg(affiche));
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return echec(QStringLiteral("Impossible d'écrire le fichier « %1 » : accès refusé ou dossier en lecture seule.")
                         .arg(affiche));
    {
        QPdfWriter writer(&fichier);
        writer.setCreator(QStringLiteral("PelvorPOS 360"));
        writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        writer.setPageLayout(page_a4(marges_mm));
        doc.print(&writer);
    }
    if (!fichier.commit())
        return echec(QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré (disque plein, accès refusé ou "
                                    "fichier ouvert dans un autre programme).")
                         .arg(affiche));
    Resultat r;
    r.ok = true;
    r.chemin = chemin;
    r.pages = doc.pageCount();
    return r;
}

Resultat imprimer_document_texte(const QTextDocument& doc, QPrinter& imprimante, const QString& titre, double marges_mm)
{
    if (imprimante.outputFormat() == QPrinter::NativeFormat && imprimante.printerName().isEmpty())
        return echec(QStringLiteral("Aucune imprimante n'est choisie : le document n'a pas été imprimé."));
    imprimante.setDocName(titre);
    imprimante.setPageLayout(page_a4(marges_mm));
    doc.print(&imprimante);
    if (imprimante.printerState() == QPrinter::Error || imprimante.printerState() == QPrinter::Aborted)
        return echec(QStringLiteral("L'impression sur « %1 » a échoué.").arg(imprimante.printerName()));
    Resultat r;
    r.ok = true;
    r.pages = doc.pageCount();
    return r;
}

} // namespace docs
