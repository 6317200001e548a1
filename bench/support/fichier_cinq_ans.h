// The five-year shop file a benchmark works on: LOCALAPPDATA names the
// folder of a copy (generer_cinq_ans makes one), so that a real shop's file
// is never used.
#pragma once

#include "core/db/config.h"

#include <QFileInfo>

#include <cstdio>

namespace bench {

// Sets the program's file from LOCALAPPDATA; false, the reason said on
// stderr, when it names no folder or the folder holds no shop file.
inline bool trouver_le_fichier_de_cinq_ans()
{
    if (qEnvironmentVariableIsEmpty("LOCALAPPDATA")) {
        std::fprintf(stderr, "LOCALAPPDATA doit nommer le dossier d'une copie du fichier de cinq ans (generer_cinq_ans)\n");
        return false;
    }
    init_db_location();
    if (!QFileInfo::exists(DB_PATH())) {
        std::fprintf(stderr, "pas de fichier %s : le créer avec generer_cinq_ans\n", qPrintable(DB_PATH()));
        return false;
    }
    return true;
}

} // namespace bench
