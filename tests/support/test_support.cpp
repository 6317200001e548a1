#include "test_support.h"

#include <QtGlobal>

namespace test_support {

TempAppFolder::TempAppFolder()
{
    qputenv("LOCALAPPDATA", m_dir.path().toUtf8());
}

} // namespace test_support
