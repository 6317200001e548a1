#include "ui/widgets/dialogs/enregistrer_sous.h"

#include "docs/document.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

DialogueEnregistrement::DialogueEnregistrement(QWidget* parent, const QString& titre, const QString& chemin_propose,
                                               const QString& filtre, const QString& extension,
                                               Qt::CaseSensitivity casse)
    : QFileDialog(parent, titre, chemin_propose, filtre), m_extension(extension), m_casse(casse)
{
    // The platform's own dialog would never call accept() below.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

QString DialogueEnregistrement::demander(QWidget* parent, const QString& titre, const QString& chemin_propose,
                                         const QString& filtre, const QString& extension, Qt::CaseSensitivity casse)
{
    DialogueEnregistrement dialogue(parent, titre, chemin_propose, filtre, extension, casse);
    if (dialogue.exec() != QDialog::Accepted)
        return {};
    return dialogue.selectedFiles().value(0);
}

void DialogueEnregistrement::accept()
{
    auto* nom = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString tape = nom ? nom->text() : QString();
    // Qt's own ways: ".." goes up, a name ending in a separator or reaching
    // a folder opens it.
    QString vise = tape;
    if (vise == QLatin1String("~") || vise.startsWith(QLatin1String("~/")))
        vise = QDir::homePath() + vise.mid(1);
    const bool a_completer = !tape.isEmpty() && tape != QLatin1String("..") && !tape.endsWith(QLatin1Char('/'))
                             && !tape.endsWith(QDir::separator())
                             && !QFileInfo(QDir(directory()).absoluteFilePath(vise)).isDir();
    if (a_completer) {
        // As the save puts it on after the dialog.
        const QString complet = docs::avec_suffixe(tape, QLatin1Char('.') + m_extension, m_casse);
        if (complet != tape) {
            // A file picked in the list comes before the typed name in Qt's
            // reading: the typed name alone names the file now.
            if (auto* liste = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                if (liste->selectionModel())
                    liste->selectionModel()->clearSelection();
            nom->setText(complet);
        }
    }
    QFileDialog::accept();
}
