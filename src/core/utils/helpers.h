#pragma once
// Paths of the program's installed resources, and the date text of the screens.
#include <QString>

// The folder of the executable joined with `relative_path` (an absolute path
// is returned as it is). Neither the working folder nor the environment
// takes part; the path is not checked.
QString get_resource_path(const QString& relative_path);

// An ISO 8601 date or date-time text ("2024-03-05", "2024-03-05 14:30:00",
// "2024-03-05T14:30:00.123456+01:00") shown as "05/03/2024"; any other text
// (an impossible date, "hier", "05/03/2024") is returned unchanged.
QString texte_date_iso(const QString& date);
