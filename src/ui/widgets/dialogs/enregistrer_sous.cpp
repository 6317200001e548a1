#include "ui/widgets/dialogs/enregistrer_sous.h"

#include "docs/document.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <optional>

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

namespace {

// The name to write in Qt's field for `chemin`: the file's name where it
// stands in the dialog's folder, else its whole path; none where Qt could
// not read it back as that one file (a quote starts Qt's quoted names, a
// leading "~" a home folder).
std::optional<QString> nom_pour_le_champ(const QString& chemin, const QDir& dossier)
{
    const QFileInfo info(chemin);
    const bool dans_le_dossier = QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(dossier.absolutePath());
    const QString nom = dans_le_dossier && !info.fileName().startsWith(QLatin1Char('~')) ? info.fileName()
                                                                                          : QDir::cleanPath(chemin);
    if (nom.contains(QLatin1Char('"')))
        return std::nullopt;
    return nom;
}

} // namespace

void DialogueEnregistrement::accept()
{
    auto* champ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The file as Qt reads it: the list's pick, else the field's text with
    // its quoted names (the first one), "~" and the folder put before it.
    // The extension goes on that name, never on the text: `"stock"` typed
    // is Qt's stock, and stock.pdf is what the save writes.
    const QString lu = selectedFiles().value(0);
    const QFileInfo info(lu);
    // Nothing read, "..", a folder (also `stock"`, read as the folder
    // itself): Qt's own ways, which open it.
    if (!champ || lu.isEmpty() || info.isDir()) {
        QFileDialog::accept();
        return;
    }
    // A name whose last piece is empty ("nouveau/" for a folder not there
    // yet) names no file: Qt would return it, the save write "nouveau/.pdf".
    if (info.fileName().isEmpty())
        return;
    // As the save puts it on after the dialog.
    const QString complet = docs::avec_suffixe(lu, QLatin1Char('.') + m_extension, m_casse);
    if (complet != lu) {
        const std::optional<QString> nom = nom_pour_le_champ(complet, directory());
        // A file of the list whose name holds a quote: Qt cannot be given its
        // completed name to ask about, so nothing is written unasked.
        if (!nom)
            return;
        // A file picked in the list comes before the field in Qt's reading:
        // the field alone names the file now.
        if (auto* liste = findChild<QAbstractItemView*>(QStringLiteral("listView")))
            if (liste->selectionModel())
                liste->selectionModel()->clearSelection();
        champ->setText(*nom);
    }
    QFileDialog::accept();
}
