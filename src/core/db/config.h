#pragma once
// Location of the shop's folder and of its database file.
// The folders are created on each call, so a folder deleted while the program
// runs comes back at the next call. DB_PATH and DB_URL are fixed once, by the
// explicit call to init_db_location() at start-up.
#include <QString>

QString get_app_base_dir();   // <root>/PelvorPOS
QString get_db_path();        // <root>/PelvorPOS/data/pelvorpos.db (the file is not created)
QString get_assets_dir();     // <root>/PelvorPOS/assets/images/produits

// Computes DB_PATH and DB_URL from the current folder root. Called by main
// before anything opens the database; a later call recomputes them (tests).
void init_db_location();

// The database path and connection string seen by init_db_location()
// (computed on first use if start-up did not call it).
const QString& DB_PATH();
const QString& DB_URL();    // "sqlite:///" + DB_PATH
