#pragma once
// Paths of the program's installed resources.
#include <QString>

// The folder of the executable joined with `relative_path` (an absolute path
// is returned as it is). Neither the working folder nor the environment
// takes part; the path is not checked.
QString get_resource_path(const QString& relative_path);
