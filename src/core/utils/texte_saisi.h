#pragma once
// A text a form stores, read once and the same way by every form (as
// lire_montant() reads its figures): trimmed; control characters (C0, DEL,
// C1) removed, a tab becoming a space; the marks that turn a text's
// direction (embeddings, overrides, isolates) and the invisible spaces
// (U+200B, U+2060, U+FEFF) removed, so that two names that look alike are
// one name. Joiners, the left-to-right and right-to-left marks and every
// script stay as typed. Passwords are never read through it.
#include <QString>

// One line: a line or paragraph separator becomes a space, as a line break does.
QString lire_texte(const QString& texte);

// Several lines (an address, an observation): the line breaks stay, as "\n".
QString lire_texte_long(const QString& texte);

// A stored text set in the program's own words (a message, a window's
// title, a list item, a document's line): isolated (U+2068 … U+2069), so
// that the direction marks it may hold turn nothing but itself, and the
// words and figures after it keep their order. A file's name, a query, an
// export's cell, the log and the ticket keep a stored text as stored.
QString isole(const QString& texte);

// A text of several lines (an address) in a slot of one line: its line
// breaks shown as ", ".
QString sur_une_ligne(const QString& texte);
