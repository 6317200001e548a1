#pragma once
// The save dialog of the saves that put an extension on the name chosen (an
// invoice's PDF, a workbook, a stock history): Qt's widget dialog, which
// puts the extension on the file Qt reads from the field (its quoted names,
// "~" and all) when it lacks it, and gives Qt that name to look for. So
// Qt's own question ("… existe déjà") names the file that will be written,
// "Non" writes nothing, and the name it returns is the one written: the
// save's own adding then changes nothing (it stays for the paths given in
// code). A name Qt reads as a folder is Qt's to open; one whose last piece
// is empty ("nouveau/") names no file and leaves the dialog open.
//
// Qt's static dialog would look for the typed name ("stock") and the save
// then write "stock.pdf" over the user's file unasked; a default suffix
// would not do either, Qt putting one only on a name without any
// ("stock.v2" came back as it was, where the save writes "stock.v2.pdf").
#include <QFileDialog>

class DialogueEnregistrement : public QFileDialog {
    Q_OBJECT
public:
    // `extension` without its dot ("pdf"); `casse`: how a name's end is
    // compared with it, as the save's own adding compares it.
    DialogueEnregistrement(QWidget* parent, const QString& titre, const QString& chemin_propose,
                           const QString& filtre, const QString& extension, Qt::CaseSensitivity casse);

    // The dialog run to its end: the path chosen, empty when cancelled. The
    // arguments of Qt's static `getSaveFileName`, and the extension.
    static QString demander(QWidget* parent, const QString& titre, const QString& chemin_propose,
                            const QString& filtre, const QString& extension, Qt::CaseSensitivity casse);

public slots:
    void accept() override;

private:
    QString m_extension;
    Qt::CaseSensitivity m_casse;
};
