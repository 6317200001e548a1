#pragma once
// The C library's number texts stay in their C form for the whole process.
//
// QCoreApplication's constructor sets the process's locale from the
// environment (setlocale(LC_ALL, "")). On a French machine snprintf and
// strtod then write and read "0,7": libxlsxwriter puts that into a
// workbook's XML (width="20,7109375", <pageMargins left="0,7" …>), which
// spreadsheet programs refuse, and the program's own number texts
// (db/models/formats.cpp) carry it. So LC_NUMERIC goes back to "C" as each
// application object is built: a start-up routine of this library, run by
// the program's QApplication and by every test executable's own
// application alike. Messages, character classes and collation keep the
// user's locale; Qt's number texts never depended on it.
namespace platform {

// Puts LC_NUMERIC back to "C". Done already once an application object
// exists; a caller that sets the locale again afterwards calls it too.
void nombres_au_format_c();

} // namespace platform
