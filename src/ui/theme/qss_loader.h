#pragma once
// Joins base.qss and a theme's own stylesheet from one folder and fills in
// the colour variables ($PELVOR_BLUE ...). Reads only: no cache, no writes.
#include <QString>
#include <utility>
#include <vector>

namespace theme {

class QSSLoader {
public:
    explicit QSSLoader(QString styles_dir);

    // Ordered table of the colour variables and their colours.
    static const std::vector<std::pair<QString, QString>>& VARIABLES();

    // base.qss + "\n" (when base.qss exists) + <theme_name>.qss, variables
    // filled in; empty when neither file exists.
    QString load(const QString& theme_name = QStringLiteral("pelvor")) const;

    const QString& styles_dir() const { return m_styles_dir; }

    // Whole text of one file (CR LF read as LF), or empty text; an unreadable
    // or undecodable file prints one "Erreur lecture" line.
    static QString _read_file(const QString& path);

private:
    QString m_styles_dir;
};

} // namespace theme
